// Arbitrary bytes as an MP3 file converted to WAV: the frames found, counted
// and decoded through the compression manager's MPEG layer-3 decoder into a
// 16-bit mono PCM WAV file. No crash, no sanitizer report; a conversion that
// succeeds leaves a WAV that reads back as 16-bit mono PCM at the MP3's rate
// with whole samples.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "fuzz/fuzz_scratch.h"
#include "platform/mmio/win_mmio.h"
#include "platform/system/win_file.h"
#include "snxapi/mp3_convert.h"
#include "snxapi/mp3_file.h"
#include "snxapi/snx_error.h"
#include "snxapi/snx_result.h"
#include "snxapi/wav_file.h"

namespace {

// Source and destination in the temporary folder, named for this process.
std::string ScratchName(const char* extension) {
  static const fuzz::ScratchFolder folder("mp3_convert_fuzz");
  return folder / (std::string("input") + extension);
}

// The rate the reader finds in the file, 0 when it refuses it.
DWORD RateOf(const std::string& path) {
  CMp3File mp3;
  if (mp3.create_file(path.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL) !=
      SNX_OK)
    return 0;
  return mp3.sample_info().nSamplesPerSec;
}

void CheckWav(const std::string& path, DWORD rate) {
  CWavFile wav;
  try {
    wav.open_file(path.c_str(), 0);
  } catch (const snx::SnxError&) {
    __builtin_trap();
  }
  const WAVEFORMATEX* format = wav.get_format();
  if (!format || format->wFormatTag != WAVE_FORMAT_PCM || format->nChannels != 1 ||
      format->wBitsPerSample != 16 || format->nSamplesPerSec != rate || wav.get_data_size() % 2 != 0)
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string source = ScratchName(".mp3");
  const std::string destination = ScratchName(".wav");
  {
    std::ofstream out(source, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  std::filesystem::remove(destination);
  const DWORD rate = RateOf(source);
  CMp3Convert convert;
  DWORD result = convert.init(source.c_str(), destination.c_str(), nullptr, 0, FALSE, 0, 100);
  if (result == SNX_OK) result = convert.conversion();
  convert.cleanup();
  if (result == SNX_OK) {
    if (rate == 0) __builtin_trap();  // converted what the reader refuses
    CheckWav(destination, rate);
  }
  std::filesystem::remove(destination);
  std::filesystem::remove(source);
  return 0;
}
