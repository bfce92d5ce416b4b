// A module with one WAVE resource, 201, as the sound tests load it: 16-bit
// mono PCM at 22050 Hz, 0.25 s.
#include <array>
#include <cstdint>

#include "platform/system/module_resources.h"

namespace {

constexpr std::uint32_t kDataBytes = 44100 / 4;

// Builds the file at compile time as a 44-byte header followed by samples. The samples keep the
// zeros of the initialisation, which is silence in signed 16-bit PCM.
constexpr std::array<unsigned char, 44 + kDataBytes> MakeWave() {
  std::array<unsigned char, 44 + kDataBytes> b{};
  // Stores the low byte first whatever the host's byte order: 22050 is 0x5622 and becomes 22 56 00
  // 00.
  auto put32 = [&b](std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
      b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(v >> (8 * i));
  };
  auto put16 = [&b](std::size_t at, std::uint16_t v) {
    b[at] = static_cast<unsigned char>(v);
    b[at + 1] = static_cast<unsigned char>(v >> 8);
  };
  auto id = [&b](std::size_t at, const char* text) {
    for (int i = 0; i < 4; ++i) b[at + static_cast<std::size_t>(i)] = static_cast<unsigned char>(text[i]);
  };
  id(0, "RIFF");
  // The RIFF size leaves out its own first 8 bytes, hence 36 and not 44.
  put32(4, 36 + kDataBytes);
  id(8, "WAVE");
  id(12, "fmt ");
  put32(16, 16);
  put16(20, 1);
  put16(22, 1);
  put32(24, 22050);
  // Bytes per second: 22050 samples of 2 bytes.
  put32(28, 44100);
  put16(32, 2);
  put16(34, 16);
  id(36, "data");
  put32(40, kDataBytes);
  return b;
}

// Needs static storage, because the resource entry below keeps a pointer into it.
constexpr auto kWave = MakeWave();

constexpr QlResourceEntry kResources[] = {
    {0, "WAVE", 201, nullptr, 0, kWave.data(), static_cast<DWORD>(kWave.size())},
};

constexpr QlResourceTable kTable = {kResources, 1, nullptr, 0};

}  // namespace

extern "C" QL_MODULE_EXPORT const QlResourceTable* QlModuleResources() {
  return &kTable;
}
