// Arbitrary bytes as a compressed container: probed, then unpacked into a
// folder of its own. No crash, no file outside that folder, and no partial
// output left behind a failure. An input starting with 'P' is the payload
// itself: the rest is gzip-compressed first, so that mutations reach the
// header fields instead of dying in the gzip framing.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <zlib.h>

#include "Tessel/brx_base/ql_gz_container.h"
#include "fuzz/fuzz_scratch.h"
#include "fuzz/library_file_name.h"

namespace fs = std::filesystem;

namespace {

const fs::path& Scratch() {
  static const fuzz::ScratchFolder folder("container_unpack_fuzz");
  static const bool made = fs::create_directories(folder.path() / "out");
  (void)made;
  return folder.path();
}

size_t CountEntries(const fs::path& folder) {
  size_t n = 0;
  for (auto it = fs::directory_iterator(folder); it != fs::directory_iterator(); ++it) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const fs::path container = Scratch() / "in.zrd";
  const fs::path out = Scratch() / "out";
  if (size > 0 && data[0] == 'P') {
    gzFile gz = gzopen(container.string().c_str(), "wb");
    if (size > 1) gzwrite(gz, data + 1, static_cast<unsigned>(size - 1));
    gzclose(gz);
  } else {
    std::ofstream file(container, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  uint32_t isContainer = 7;
  CQlFileName stored;
  uint32_t probe = QlGzProbeContainer(fuzz::LibraryFileName(container.string(), false), &isContainer, stored);
  if (probe != kQlGzOk && isContainer != 0) __builtin_trap();

  const CQlFileName destination = fuzz::LibraryFileName(out.string(), true);
  uint32_t result =
      QlGzUnpackFile(fuzz::LibraryFileName(container.string(), false), &destination, nullptr, 0);
  // Only a success leaves a file, and only inside the destination folder.
  if (CountEntries(Scratch()) != 2) __builtin_trap();
  if (CountEntries(out) != (result == kQlGzOk ? 1u : 0u)) __builtin_trap();
  if (result == kQlGzOk && probe != kQlGzOk) __builtin_trap();
  std::error_code ignored;
  for (auto& entry : fs::directory_iterator(out)) fs::remove_all(entry.path(), ignored);
  return 0;
}
