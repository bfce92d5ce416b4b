// Loading and saving the driver's sound files: RIFF WAVE with 8- or 16-bit
// PCM of one or two channels, held in memory as 16-bit frames of its
// channels, or with coded data (SoundCodec.h), decoded when loaded and
// encoded when saved. Chunks the driver does not own (LIST, cue, anything
// else) are kept byte for byte and written back in their places around the
// data chunk; the fact chunk of coded data is made anew.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/audiodrv/SoundBuffer.h"
#include "platform/audiodrv/SoundCodec.h"
#include "platform/audiodrv/SoundFormat.h"
#include "platform/system/win_types.h"

namespace qlaudiodrv {

// A chunk the driver keeps as it found it.
struct ForeignChunk {
  DWORD id;
  std::vector<char> bytes;
  bool beforeData;
};

struct SoundFile {
  SoundFormat format;
  Coding coding = Coding::kPcm;
  SoundBuffer sound;  // of format.channels for PCM, mono for coded data
  std::vector<ForeignChunk> foreign;
};

// Reads `path` (native or Windows form). Answers 0 or a driver error:
// MCIERR_FILE_NOT_FOUND, QLERR_PATH_NOT_FOUND, QLERR_FILE_IN_USE,
// MCIERR_INVALID_FILE (not a RIFF WAVE file, cut, or coded data its decoder
// refuses), QLERR_UNSUPPORTED_WAVE_FORMAT (nothing here decodes it).
DWORD LoadSoundFile(const std::string& path, SoundFile& file);

// Writes `file` to `path` completely and closes it; an existing file keeps
// its permissions. Answers 0 or a driver error (QLERR_FILE_READ_ONLY, also
// for a read-only file at `path`, QLERR_PATH_NOT_FOUND, QLERR_FILE_IN_USE,
// QLERR_DRIVE_WRITE_PROTECTED, MCIERR_FILE_NOT_SAVED,
// QLERR_UNSUPPORTED_WAVE_FORMAT for a format nothing here encodes); a failed
// save leaves an existing file as it was.
DWORD SaveSoundFile(const std::string& path, const SoundFile& file);

// Whether the file at `path` exists and may not be written.
bool IsReadOnlyFile(const std::string& path);

}  // namespace qlaudiodrv
