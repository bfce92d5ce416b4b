/*
 * Loads a dictation in two stages: the sound-file reader supplies the format and then one frame at
 * a time, and a SoundDecoder opened for that format appends each frame's samples to the file's
 * sound. The reader's failures, some thrown and some returned, become driver error numbers here.
 * The coding is set to decode-only.
 */
#include "platform/audiodrv/DssStore.h"

#include <strings.h>

#include <array>

#include "platform/driverproto/driver_protocol.h"
#include "platform/system/win_file.h"
#include "snxapi/dss_file.h"
#include "snxapi/snx_error.h"

namespace qlaudiodrv {

namespace {

// Decodes every frame the reader hands out; the reader raises its SNX codes.
DWORD DecodeFrames(CDssFile& dss, SoundDecoder& decoder, SoundBuffer& sound) {
  std::array<BYTE, 64> unit{};
  for (;;) {
    DWORD align = 0, frame = 0;
    BYTE id = 0;
    try {
      // A nonzero answer is the regular end of the frames; a failed read arrives as an exception.
      if (dss.transfer_from_file_to_buffer(unit.data(), &align, &frame, &id) != 0) break;
    } catch (const snx::SnxError& e) {
      // A file cut inside its last frame plays up to the last whole frame.
      if (e.code == SNX_ERR_READ_FILE && dss.is_cut()) break;
      return MCIERR_INVALID_FILE;
    }
    if (dss.check_compressionId(id) != SNX_OK || align > unit.size()) return MCIERR_INVALID_FILE;
    if (const DWORD error = decoder.Decode(std::span(unit).first(align), sound)) return error;
  }
  // Reached after a cut file too, so the sound of its whole frames is completed in the same way.
  return decoder.Finish(sound);
}

}  // namespace

bool HasExtension(const std::string& path, const char* extension) {
  const auto dot = path.find_last_of('.');
  // The last dot of the whole path counts, so for "a.dss/b" the text compared is "dss/b", which
  // does not match.
  return dot != std::string::npos && strcasecmp(path.c_str() + dot + 1, extension) == 0;
}

bool IsDssPath(const std::string& path) {
  return HasExtension(path, "dss") || HasExtension(path, "ds2");
}

DWORD LoadDssFile(const std::string& path, SoundFile& file) {
  CDssFile dss;
  if (dss.create_file(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL, FALSE) != SNX_OK) {
    // The reader's failure does not say why, so the attributes are asked to tell a missing file
    // from one that is no dictation.
    return GetFileAttributesA(path.c_str()) == INVALID_FILE_ATTRIBUTES ? MCIERR_FILE_NOT_FOUND
                                                                       : MCIERR_INVALID_FILE;
  }
  WAVEFORMATEX wave{};
  if (dss.read_format(&wave, sizeof wave) != SNX_OK) return MCIERR_INVALID_FILE;
  file.format = {};
  SoundFormat::FromRecord(reinterpret_cast<const BYTE*>(&wave), sizeof wave, file.format);
  file.coding = Coding::kDecodeOnly;
  file.sound = SoundBuffer(1);
  file.foreign.clear();
  SoundDecoder decoder;
  // Opened before any frame is read, so a coding without a decoder answers with its own error.
  if (const DWORD error = decoder.Open(file.format)) return error;
  const DWORD error = DecodeFrames(dss, decoder, file.sound);
  dss.cleanup();
  return error;
}

}  // namespace qlaudiodrv
