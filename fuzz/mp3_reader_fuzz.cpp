// Arbitrary bytes as an MP3 file: the first frame searched, the frames
// counted and every counted frame handed out. No crash, no frame larger than
// the buffer or than the largest size the count found, no position that
// goes back.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "fuzz/fuzz_scratch.h"
#include "platform/system/win_file.h"
#include "snxapi/mp3_file.h"
#include "snxapi/snx_result.h"

namespace {

const std::string& ScratchFile() {
  static const fuzz::ScratchFolder folder("mp3_reader_fuzz");
  static const std::string path = folder / "input.mp3";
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
    CMp3File mp3;
    if (mp3.create_file(path.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL) ==
        SNX_OK) {
      if (mp3.total_frames() == 0 || mp3.first_frame_offset() >= size) __builtin_trap();
      WAVEFORMATEX format{};
      if (mp3.read_format(&format, sizeof format) != SNX_OK) __builtin_trap();
      std::vector<BYTE> buffer(mp3.max_frame_size());
      DWORD position = 0;
      for (DWORD i = 0; i < mp3.total_frames(); ++i) {
        DWORD capacity = static_cast<DWORD>(buffer.size()), frame_size = 0;
        const DWORD before = position;
        if (mp3.transfer_from_file_to_buffer(&position, buffer.data(), &capacity, &frame_size) != 0) break;
        // Bytes skipped over a damaged header count as passed.
        if (frame_size > buffer.size() || position - before < frame_size) __builtin_trap();
      }
    }
  }
  std::filesystem::remove(path);
  return 0;
}
