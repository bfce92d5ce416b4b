// Arbitrary bytes as a sound file the audio driver opens. No crash; a file
// the driver loads is saved and loaded again with the same format and kept
// chunks: PCM with the same samples, coded data at least as long (padded to
// whole blocks); a file only the platform decodes is refused for saving.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "platform/audiodrv/WaveStore.h"
#include "platform/driverproto/driver_protocol.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const fuzz::ScratchFolder folder("wave_loader_fuzz");
  const std::string input = folder.Write("in.wav", data, size);
  qlaudiodrv::SoundFile file;
  if (qlaudiodrv::LoadSoundFile(input, file) != 0) return 0;
  const std::string output = folder / "out.wav";
  const DWORD saved = qlaudiodrv::SaveSoundFile(output, file);
  if (file.coding == qlaudiodrv::Coding::kDecodeOnly) {
    if (saved != QLERR_UNSUPPORTED_WAVE_FORMAT) __builtin_trap();
    return 0;
  }
  if (saved != 0) __builtin_trap();
  qlaudiodrv::SoundFile again;
  if (qlaudiodrv::LoadSoundFile(output, again) != 0) __builtin_trap();
  if (again.format.tag != file.format.tag || again.format.rate != file.format.rate ||
      again.format.bits != file.format.bits || again.format.channels != file.format.channels)
    __builtin_trap();
  if (file.coding == qlaudiodrv::Coding::kPcm ? again.sound.ReadAll() != file.sound.ReadAll()
                                              : again.sound.size() < file.sound.size())
    __builtin_trap();
  if (again.foreign.size() != file.foreign.size()) __builtin_trap();
  for (std::size_t i = 0; i < file.foreign.size(); ++i) {
    if (again.foreign[i].id != file.foreign[i].id || again.foreign[i].bytes != file.foreign[i].bytes)
      __builtin_trap();
  }
  return 0;
}
