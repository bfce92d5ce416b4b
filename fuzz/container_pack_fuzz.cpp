// Arbitrary bytes as a file to pack into a container, with the first byte
// choosing the chunk size. No crash; the container probes as one, holds the
// file's name, and unpacks into the same bytes. No temporary is left behind.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "Tessel/brx_base/ql_gz_container.h"
#include "fuzz/fuzz_scratch.h"
#include "fuzz/library_file_name.h"

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  std::string text(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
  in.seekg(0);
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ScratchFolder folder("container_pack_fuzz");
  static const bool made = std::filesystem::create_directories(folder.path() / "out");
  (void)made;
  const uint32_t chunk = size > 0 ? 1u << (data[0] % 16) : 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const std::string source = folder.Write("dictation.wav", bytes.data(), bytes.size());
  const CQlFileName container = fuzz::LibraryFileName(folder / "dictation.zrd", false);
  if (QlGzPackFile(fuzz::LibraryFileName(source, false), nullptr, nullptr, chunk) != kQlGzOk)
    __builtin_trap();
  uint32_t isContainer = 0;
  CQlFileName stored;
  if (QlGzProbeContainer(container, &isContainer, stored) != kQlGzOk || isContainer != 1) __builtin_trap();
  if (std::string(stored.GetName().GetBuffer()) != "dictation") __builtin_trap();
  const CQlFileName destination = fuzz::LibraryFileName(folder / "out", true);
  if (QlGzUnpackFile(container, &destination, nullptr, chunk) != kQlGzOk) __builtin_trap();
  if (ReadAll(folder / "out/dictation.wav") != bytes) __builtin_trap();
  std::size_t entries = 0;
  for (auto it = std::filesystem::directory_iterator(folder.path());
       it != std::filesystem::directory_iterator(); ++it)
    ++entries;
  if (entries != 3) __builtin_trap();  // the source, the container and the folder "out"
  return 0;
}
