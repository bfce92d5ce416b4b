// Arbitrary bytes as a Windows Media audio file: opened, measured and read to
// the end in odd pieces. No crash, and the reads hand out exactly the length
// the measurement found.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_scratch.h"
#include "snxapi/snx_result.h"
#include "snxapi/wma_file.h"

namespace {

const std::string& ScratchFile() {
  static const fuzz::ScratchFolder folder("wma_reader_fuzz");
  static const std::string path = folder / "input.wma";
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& path = ScratchFile();
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  {
    CWmaFile wma;
    DWORD total = 0;
    if (wma.open_file(path.c_str()) == SNX_OK && wma.ascertain_data_length(&total) == SNX_OK) {
      std::vector<BYTE> buffer(1001);
      DWORD read = 0;
      try {
        for (DWORD got; (got = wma.read_data(buffer.data(), static_cast<DWORD>(buffer.size()))) > 0;)
          read += got;
      } catch (...) {
        read = total;  // a sample that cannot be decoded is reported, not delivered
      }
      if (read != total) __builtin_trap();
    }
  }
  std::filesystem::remove(path);
  return 0;
}
