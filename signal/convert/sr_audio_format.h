// SRAudioFormat, the signal library's audio-format record of plain values.
#pragma once

#include <cstdint>

#include "platform/system/wave_format_tags.h"
#include "platform/system/win_types.h"

enum SRFormatKind : std::uint32_t {
  kSrFormatNone = 0,
  kSrFormatPcm = 1,
  kSrFormatLpc16000 = 2,
  kSrFormatCelp16000 = 3,
  kSrFormatCelp8000 = 4,
  kSrFormatSpeex16000 = 6,
};

struct SRAudioFormat {
  SRAudioFormat() = default;
  SRAudioFormat(std::uint32_t kind_, double rate_, std::uint16_t bits_, std::uint16_t channels_)
      : kind(kind_), rate(rate_), bits(bits_), channels(channels_) {}
  // Kind by the record's tag: PCM keeps rate, bits and channels; the coded
  // tags give their fixed rates; any other tag is kind 0 with the rest copied.
  explicit SRAudioFormat(const WAVEFORMATEX& format);

  // All four fields equal, the rates compared exactly.
  bool operator==(const SRAudioFormat& other) const = default;

  std::uint32_t kind = kSrFormatNone;
  double rate = 0.0;
  std::uint16_t bits = 0;
  std::uint16_t channels = 1;
};

// SRAudioFormat from a WAVEFORMATEX, into `format`.
void WaveFormatToSRAudioFormat(SRAudioFormat& format, const WAVEFORMATEX& wave);
