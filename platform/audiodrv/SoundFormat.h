// A sound file's wave format as the driver keeps it: the fields of the
// record and the extra bytes behind it.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/system/win_types.h"

namespace qlaudiodrv {

struct SoundFormat {
  WORD tag = WAVE_FORMAT_PCM;
  WORD channels = 1;
  DWORD rate = 16000;
  DWORD bytesPerSecond = 32000;
  WORD blockAlign = 2;
  WORD bits = 16;
  std::vector<BYTE> extra;  // the bytes behind the record (cbSize of them)

  static SoundFormat Pcm(DWORD rate, WORD channels = 1, WORD bits = 16);
  bool IsPcm() const { return tag == WAVE_FORMAT_PCM; }
  // The record followed by its extra bytes, as a fmt chunk stores it.
  std::vector<BYTE> Record() const;
  // The format of a fmt chunk's `size` bytes: 16 bytes are a record without
  // extra bytes; of longer ones the extra bytes that cbSize announces and the
  // chunk holds are kept. False below 16 bytes.
  static bool FromRecord(const BYTE* record, std::size_t size, SoundFormat& format);
};

}  // namespace qlaudiodrv
