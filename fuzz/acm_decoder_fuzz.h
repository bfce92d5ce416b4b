// The body of the fuzz targets of the compression manager's decoders:
// hostile coded bytes through a decoder stream, fed as a reader of a damaged
// file would. The first byte chooses the destination's room (in units, and
// whether a part unit of room is added), the second the piece size; the rest
// is the coded stream. No crash, no sanitizer report, no hang; the stream
// never claims more source than it was given, writes whole units only and
// exactly one unit's samples for each unit of source it takes.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "platform/acm/win_acm.h"

namespace acm_fuzz {

inline int DecodeHostileStream(const WAVEFORMATEX& coded, DWORD pcm_rate, DWORD unit_pcm_bytes,
                               const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const DWORD unit = coded.nBlockAlign;
  const DWORD room = (data[0] % 16) * unit_pcm_bytes + (data[0] & 0x80 ? 1 : 0);
  const std::size_t piece = 1 + data[1] * 2;
  std::vector<BYTE> source(data + 2, data + size);
  const WAVEFORMATEX pcm{WAVE_FORMAT_PCM, 1, pcm_rate, 2 * pcm_rate, 2, 16, 0};
  HACMSTREAM has = nullptr;
  if (acmStreamOpen(&has, nullptr, &coded, &pcm, nullptr, 0, 0, ACM_STREAMOPENF_NONREALTIME) !=
      MMSYSERR_NOERROR)
    std::abort();
  std::vector<BYTE> out(room + 1);
  for (std::size_t at = 0; at < source.size();) {
    const auto length = static_cast<DWORD>(std::min(piece, source.size() - at));
    ACMSTREAMHEADER header{};
    header.cbStruct = sizeof header;
    header.pbSrc = source.data() + at;
    header.cbSrcLength = length;
    header.pbDst = out.data();
    header.cbDstLength = room + 1;
    if (acmStreamPrepareHeader(has, &header, 0) != MMSYSERR_NOERROR) std::abort();
    header.cbDstLength = room;
    const bool last = at + length == source.size();
    if (acmStreamConvert(has, &header, last ? ACM_STREAMCONVERTF_END : 0) != MMSYSERR_NOERROR) std::abort();
    header.cbDstLength = room + 1;
    if (acmStreamUnprepareHeader(has, &header, 0) != MMSYSERR_NOERROR) std::abort();
    if (header.cbSrcLengthUsed > length || header.cbSrcLengthUsed % unit != 0) std::abort();
    if (header.cbDstLengthUsed != header.cbSrcLengthUsed / unit * unit_pcm_bytes) std::abort();
    at += header.cbSrcLengthUsed == 0 ? length : header.cbSrcLengthUsed;
  }
  if (acmStreamClose(has, 0) != MMSYSERR_NOERROR) std::abort();
  return 0;
}

}  // namespace acm_fuzz
