/*
 * Turns the driver's wave format into the little-endian bytes of a fmt chunk and back. Record
 * writes 18 bytes of fixed fields and the extra bytes behind them, FromRecord takes such bytes
 * apart, and Pcm derives the block size and byte rate instead of taking them from the caller.
 */
#include "platform/audiodrv/SoundFormat.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace qlaudiodrv {

SoundFormat SoundFormat::Pcm(DWORD rate, WORD channels, WORD bits) {
  SoundFormat format;
  format.channels = channels;
  format.rate = rate;
  format.bits = bits;
  // 22050 Hz with 2 channels of 16 bits gives a block of 4 bytes and 88200 bytes a second.
  format.blockAlign = static_cast<WORD>(channels * bits / 8);
  format.bytesPerSecond = rate * format.blockAlign;
  return format;
}

std::vector<BYTE> SoundFormat::Record() const {
  // Field by field, little-endian, as the record is stored.
  std::vector<BYTE> record;
  record.reserve(sizeof(WAVEFORMATEX) + extra.size());
  const auto put = [&record](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) record.push_back(static_cast<BYTE>(value >> (8 * i)));
  };
  put(tag, 2);
  put(channels, 2);
  put(rate, 4);
  put(bytesPerSecond, 4);
  put(blockAlign, 2);
  put(bits, 2);
  put(static_cast<std::uint32_t>(extra.size()), 2);
  record.insert(record.end(), extra.begin(), extra.end());
  return record;
}

bool SoundFormat::FromRecord(const BYTE* record, std::size_t size, SoundFormat& format) {
  constexpr std::size_t kBase = offsetof(WAVEFORMATEX, cbSize);
  if (record == nullptr || size < kBase) return false;
  WAVEFORMATEX wave{};
  std::memcpy(&wave, record, std::min(size, sizeof wave));
  // A 17-byte chunk would have filled only half of cbSize, so the count is cleared.
  if (size < sizeof wave) wave.cbSize = 0;
  format.tag = wave.wFormatTag;
  format.channels = wave.nChannels;
  format.rate = wave.nSamplesPerSec;
  format.bytesPerSecond = wave.nAvgBytesPerSec;
  format.blockAlign = wave.nBlockAlign;
  format.bits = wave.wBitsPerSample;
  format.extra.clear();
  if (size > sizeof wave) {
    // A 20-byte chunk that announces 10 extra bytes keeps 2.
    const std::size_t extra = std::min<std::size_t>(wave.cbSize, size - sizeof wave);
    format.extra.assign(record + sizeof wave, record + sizeof wave + extra);
  }
  return true;
}

}  // namespace qlaudiodrv
