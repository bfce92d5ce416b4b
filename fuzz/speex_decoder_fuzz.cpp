// Hostile Speex frames through the decoder stream: the first two bytes choose
// the destination room (in frames) and the piece size, the rest is fed to
// the stream piece by piece, as a reader of a damaged file would. No crash,
// no sanitizer report, no hang; the stream never claims more source than it
// was given nor writes more than the room or a part frame.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "codecs/QlAcmDriver.h"
#include "codecs/QlSpeexDriver.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const DWORD room = (data[0] % 9) * 640 + (data[0] & 0x80 ? 1 : 0);
  const std::size_t piece = 1 + data[1] * 4;
  std::vector<BYTE> source(data + 2, data + size);
  WAVEFORMATEX speex{WAVE_FORMAT_ORVANE_SPEEX, 1, 16000, 3475, 139, 16, 0};
  WAVEFORMATEX pcm{WAVE_FORMAT_PCM, 1, 16000, 32000, 2, 16, 0};
  HACMSTREAM has = nullptr;
  if (AcmSyncStreamOpen(&has, &speex, &pcm, 4, CODEC_TYPE_SPEEX) != MMSYSERR_NOERROR) std::abort();
  std::vector<BYTE> out(room + 1);
  for (std::size_t at = 0; at < source.size();) {
    const DWORD length = static_cast<DWORD>(std::min(piece, source.size() - at));
    ACMSTREAMHEADER header{};
    header.cbStruct = sizeof header;
    header.pbSrc = source.data() + at;
    header.cbSrcLength = length;
    header.pbDst = out.data();
    header.cbDstLength = room;
    if (SpeexDriverStreamPrepareHeader(has, &header) != MMSYSERR_NOERROR) std::abort();
    if (SpeexDriverStreamConvert(has, &header, ACM_STREAMCONVERTF_BLOCKALIGN) != MMSYSERR_NOERROR)
      std::abort();
    if (header.cbSrcLengthUsed > length || header.cbDstLengthUsed > room || header.cbDstLengthUsed % 640 != 0)
      std::abort();
    at += header.cbSrcLengthUsed == 0 ? length : header.cbSrcLengthUsed;
  }
  DWORD written = 0;
  if (AcmSyncStreamConvert(has, source.data(), static_cast<DWORD>(source.size()), out.data(), room, &written,
                           CODEC_TYPE_SPEEX) != MMSYSERR_NOERROR &&
      !source.empty())
    std::abort();
  if (written > room) std::abort();
  if (AcmStreamClose(has, CODEC_TYPE_SPEEX) != MMSYSERR_NOERROR) std::abort();
  return 0;
}
