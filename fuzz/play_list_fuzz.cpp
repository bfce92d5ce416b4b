// Arbitrary bytes as the driver's play-list text. No crash; an accepted list
// is whole groups, and writing them out again gives a list that is read the
// same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/audiodrv/PlayList.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::vector<std::pair<DWORD, DWORD>> groups;
  if (!qlaudiodrv::ParsePlayList(text.c_str(), groups)) return 0;
  if (groups.empty()) __builtin_trap();
  std::string written;
  for (const auto& [start, end] : groups) written += std::to_string(start) + "," + std::to_string(end) + ";";
  std::vector<std::pair<DWORD, DWORD>> again;
  if (!qlaudiodrv::ParsePlayList(written.c_str(), again) || again != groups) __builtin_trap();
  return 0;
}
