// Hostile CELP and CELPFB frames through each decoding direction of the CELP
// stream, as a reader of a damaged file would hand them over: the first byte
// chooses the format (bit 0: 8000 Hz, bit 1: 40-byte CELPFB frames at
// 16000 Hz, bit 2: restart each piece with ACM_STREAMCONVERTF_START), the
// second the destination room in frames (bit 7: one byte more), the third
// the piece size; the rest is fed to the driver piece by piece, then whole
// through the codec stream layer, then drained. No crash, no sanitizer
// report; the stream never claims more source than it was given, never
// writes more than the room nor a part frame, and refuses only for room.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "codecs/QlAcmDriver.h"
#include "codecs/QlCELPDriver.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 3) return 0;
  const bool filter_bank = (data[0] & 2) != 0;
  const DWORD rate = (data[0] & 1) != 0 && !filter_bank ? 8000 : 16000;
  const DWORD restart = (data[0] & 4) != 0 ? ACM_STREAMCONVERTF_START : 0;
  const WORD block = filter_bank ? 40 : 24;
  const DWORD frame_bytes = rate / 50;
  const DWORD room = (data[1] & 0x0F) * frame_bytes + (data[1] & 0x80 ? 1 : 0);
  const std::size_t piece = 1 + data[2] * 3u;
  std::vector<BYTE> source(data + 3, data + size);
  WAVEFORMATEX coded{WAVE_FORMAT_BRX_CELP, 1, rate, filter_bank ? 4000u : 2400u, block, 0, 2};
  WAVEFORMATEX pcm{WAVE_FORMAT_PCM, 1, rate, 2 * rate, 2, 16, 0};
  HACMSTREAM has = nullptr;
  Check(CELPDriverStreamOpen(&has, &coded, &pcm) == MMSYSERR_NOERROR);
  std::vector<BYTE> out(room + 1);
  for (std::size_t at = 0; at < source.size();) {
    const auto length = static_cast<DWORD>(std::min(piece, source.size() - at));
    ACMSTREAMHEADER header{};
    header.cbStruct = sizeof header;
    header.pbSrc = source.data() + at;
    header.cbSrcLength = length;
    header.pbDst = out.data();
    header.cbDstLength = room;
    Check(CELPDriverStreamPrepareHeader(has, &header) == MMSYSERR_NOERROR);
    const MMRESULT result = CELPDriverStreamConvert(has, &header, ACM_STREAMCONVERTF_BLOCKALIGN | restart);
    const DWORD whole = length / block;
    Check(result == MMSYSERR_NOERROR || (result == ACMERR_NOTPOSSIBLE && whole * frame_bytes > room));
    Check(header.cbSrcLengthUsed <= length && header.cbDstLengthUsed <= room);
    Check(header.cbDstLengthUsed % frame_bytes == 0);
    at += header.cbSrcLengthUsed == 0 ? length : header.cbSrcLengthUsed;
  }
  DWORD written = 0;
  const MMRESULT whole = AcmSyncStreamConvert(has, source.data(), static_cast<DWORD>(source.size()),
                                              out.data(), room, &written, CODEC_TYPE_CELP);
  Check(whole == MMSYSERR_NOERROR || whole == ACMERR_NOTPOSSIBLE);
  Check(written <= room);
  if (!source.empty()) {
    AcmAudioBufferInfo from{}, to{};
    from.pbData = source.data();
    to.pbData = out.data();
    const MMRESULT drained = AcmGetPendingData(has, &from, static_cast<DWORD>(source.size()),
                                               static_cast<DWORD>(source.size()), &to, room, CODEC_TYPE_CELP);
    Check(drained == MMSYSERR_NOERROR || drained == ACMERR_NOTPOSSIBLE);
    Check(to.dwBytesWritten <= room);
  }
  Check(AcmStreamClose(has, CODEC_TYPE_CELP) == MMSYSERR_NOERROR);
  return 0;
}
