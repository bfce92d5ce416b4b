#include "platform/audiodrv/SoundFormat.h"

#include <algorithm>
#include <cstring>

namespace qlaudiodrv {

SoundFormat SoundFormat::Pcm(DWORD rate, WORD channels, WORD bits) {
  SoundFormat format;
  format.channels = channels;
  format.rate = rate;
  format.bits = bits;
  format.blockAlign = static_cast<WORD>(channels * bits / 8);
  format.bytesPerSecond = rate * format.blockAlign;
  return format;
}

std::vector<BYTE> SoundFormat::Record() const {
  const WAVEFORMATEX wave{
      tag, channels, rate, bytesPerSecond, blockAlign, bits, static_cast<WORD>(extra.size())};
  std::vector<BYTE> record(sizeof wave + extra.size());
  std::memcpy(record.data(), &wave, sizeof wave);
  std::copy(extra.begin(), extra.end(), record.begin() + sizeof wave);
  return record;
}

bool SoundFormat::FromRecord(const BYTE* record, std::size_t size, SoundFormat& format) {
  constexpr std::size_t kBase = offsetof(WAVEFORMATEX, cbSize);
  if (record == nullptr || size < kBase) return false;
  WAVEFORMATEX wave{};
  std::memcpy(&wave, record, std::min(size, sizeof wave));
  if (size < sizeof wave) wave.cbSize = 0;
  format.tag = wave.wFormatTag;
  format.channels = wave.nChannels;
  format.rate = wave.nSamplesPerSec;
  format.bytesPerSecond = wave.nAvgBytesPerSec;
  format.blockAlign = wave.nBlockAlign;
  format.bits = wave.wBitsPerSample;
  format.extra.clear();
  if (size > sizeof wave) {
    const std::size_t extra = std::min<std::size_t>(wave.cbSize, size - sizeof wave);
    format.extra.assign(record + sizeof wave, record + sizeof wave + extra);
  }
  return true;
}

}  // namespace qlaudiodrv
