// Loading and saving the driver's sound files: RIFF WAVE with 8- or 16-bit
// PCM, held in memory as 16-bit mono. Chunks the driver does not own (LIST,
// cue, anything else) are kept byte for byte and written back in their
// places around the data chunk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audiodrv/SoundBuffer.h"
#include "platform/system/win_types.h"

namespace qlaudiodrv {

struct SoundFormat {
  WORD tag = WAVE_FORMAT_PCM;
  WORD channels = 1;
  DWORD rate = 16000;
  WORD bits = 16;

  // Whether the driver can hold and store this format.
  bool Storable() const {
    return tag == WAVE_FORMAT_PCM && channels == 1 && (bits == 8 || bits == 16) && rate > 0;
  }
  WORD BlockAlign() const { return static_cast<WORD>(channels * bits / 8); }
  DWORD BytesPerSecond() const { return rate * BlockAlign(); }
};

// A chunk the driver keeps as it found it.
struct ForeignChunk {
  DWORD id;
  std::vector<char> bytes;
  bool beforeData;
};

struct SoundFile {
  SoundFormat format;
  SoundBuffer sound;
  std::vector<ForeignChunk> foreign;
};

// Reads `path` (native or Windows form). Answers 0 or a driver error:
// MCIERR_FILE_NOT_FOUND, QLERR_PATH_NOT_FOUND, QLERR_FILE_IN_USE,
// MCIERR_INVALID_FILE (not a RIFF WAVE file, or cut), QLERR_UNSUPPORTED_WAVE_FORMAT.
DWORD LoadSoundFile(const std::string& path, SoundFile& file);

// Writes `file` to `path` completely and closes it. Answers 0 or a driver
// error (QLERR_FILE_READ_ONLY, QLERR_PATH_NOT_FOUND, QLERR_FILE_IN_USE,
// QLERR_DRIVE_WRITE_PROTECTED, MCIERR_FILE_NOT_SAVED); a failed save leaves
// an existing file as it was.
DWORD SaveSoundFile(const std::string& path, const SoundFile& file);

}  // namespace qlaudiodrv
