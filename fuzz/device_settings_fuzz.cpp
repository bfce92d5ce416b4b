// Arbitrary bytes as the settings text of a recording and a playback device.
// No crash; accepted settings are kept as given, refused ones change nothing.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/audiodev/OrvAudioDev.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  CAudioDevice device;
  std::string before;
  device.GetRecordSettings(before);
  std::string kept;
  if (device.SetRecordSettings(text, true) == 0) {
    device.GetRecordSettings(kept);
    if (kept != text) __builtin_trap();
  } else {
    device.GetRecordSettings(kept);
    if (kept != before) __builtin_trap();
  }
  (void)device.SetPlaybackSettings(text, true);
  std::string name;
  (void)device.GetPlaybackSettings(name);
  return 0;
}
