// The length of a sound from a WAV image, as PlaySoundA reads beep files that
// anybody may replace next to the module.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/msgloop/play_sound.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<std::uint8_t> image(data, data + size);
  auto duration = platform::WaveDurationMicros(image);
  // A duration never exceeds what the bytes can hold at one byte a second.
  if (duration && *duration > static_cast<std::uint64_t>(size) * 1'000'000u) __builtin_trap();
  return 0;
}
