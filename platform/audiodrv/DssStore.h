// Loading DSS dictations: the sound-file library's DSS reader hands out the
// frames, the codec stream layer decodes them into the working copy. The
// driver cannot code DSS, so such a file can only be played.
#pragma once

#include <string>

#include "platform/audiodrv/WaveStore.h"
#include "platform/system/win_types.h"

namespace qlaudiodrv {

// Whether the text after the last '.' of `path` is `extension` (any case).
bool HasExtension(const std::string& path, const char* extension);
// Whether `path` names a DSS or DS2 dictation.
bool IsDssPath(const std::string& path);

// Reads the DSS file at `path`. Answers 0 or a driver error:
// MCIERR_FILE_NOT_FOUND (also for a file the reader cannot open),
// MCIERR_INVALID_FILE (a frame of an unknown id or another coding family, a
// block the decoder refuses), QLERR_UNSUPPORTED_WAVE_FORMAT (no decoder).
// A file cut inside a frame is read up to its last whole frame.
DWORD LoadDssFile(const std::string& path, SoundFile& file);

}  // namespace qlaudiodrv
