// The fmt, fact and data chunks of a RIFF WAVE file, walked on its bytes
// without the platform's RIFF functions: for tests and benchmarks that check
// what the audio driver wrote.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace audiodrv_test {

struct WaveChunks {
  std::vector<std::uint8_t> format;
  std::vector<std::uint8_t> data;
  bool fact = false;

  // The format tag of the fmt chunk, 0 without one.
  std::uint16_t tag() const {
    return format.size() < 2 ? 0 : static_cast<std::uint16_t>(format[0] | format[1] << 8);
  }
};

// Empty chunks for a file that is missing or no RIFF WAVE file; a chunk cut
// by the end of the file holds what is there.
inline WaveChunks ReadWaveChunks(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
  WaveChunks chunks;
  if (bytes.size() < 12 || std::memcmp(bytes.data(), "RIFF", 4) != 0 ||
      std::memcmp(&bytes[8], "WAVE", 4) != 0)
    return chunks;
  for (std::size_t at = 12; at + 8 <= bytes.size();) {
    const std::uint32_t declared = bytes[at + 4] | bytes[at + 5] << 8 | bytes[at + 6] << 16 |
                                   static_cast<std::uint32_t>(bytes[at + 7]) << 24;
    const std::size_t size = std::min<std::size_t>(declared, bytes.size() - at - 8);
    const std::vector<std::uint8_t> body(bytes.begin() + static_cast<long>(at + 8),
                                         bytes.begin() + static_cast<long>(at + 8 + size));
    if (std::memcmp(&bytes[at], "fmt ", 4) == 0) chunks.format = body;
    if (std::memcmp(&bytes[at], "data", 4) == 0) chunks.data = body;
    if (std::memcmp(&bytes[at], "fact", 4) == 0) chunks.fact = true;
    at += 8 + size + (size & 1);
  }
  return chunks;
}

}  // namespace audiodrv_test
