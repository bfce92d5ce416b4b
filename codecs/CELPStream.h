// The built-in conversion stream between 16-bit mono PCM and the CELP
// formats of wave tag 0x0120: CELP in 24-byte blocks at 8000 or 16000 Hz
// (2400 bytes per second) and CELPFB in 40-byte blocks at 16000 Hz (4000
// bytes per second: a CELP frame, then 16 filter-bank bytes of the LPC
// codec). A block is one 10 ms frame. It offers the operations of a
// compression-manager stream on ACMSTREAMHEADER; every failure is a code
// (see QlAcmDriver.h) with one error line, and nothing is thrown out of a
// member. Open, Size and Convert hold the stream's critical section.
#pragma once

#include <memory>

#include "platform/acm/win_acm.h"
#include "platform/system/win_sync.h"

class CQlCELPCodec;
class CQlLPCCodec;

class CCELPStream {
 public:
  // Copies both records (the first 18 bytes of each); no codecs yet.
  CCELPStream(const WAVEFORMATEX& source, const WAVEFORMATEX& destination);
  virtual ~CCELPStream();
  CCELPStream(const CCELPStream&) = delete;
  CCELPStream& operator=(const CCELPStream&) = delete;

  // 16-bit mono PCM with block 2 and 2 x rate bytes a second, at any rate.
  static bool PCMIsValidFormat(const WAVEFORMATEX* format);
  // Tag 0x0120, mono, 0 bits, extra size 2, and one of 16000 Hz with 2400
  // bytes a second in blocks of 24, the same at 8000 Hz, or 16000 Hz with
  // 4000 in blocks of 40 (CELPFB).
  static bool CELPIsValidFormat(const WAVEFORMATEX* format);
  // Writes the format a valid PCM source (CELP at its rate, never CELPFB) or
  // a valid CELP or CELPFB source (PCM) converts to. 11 for a null pointer or
  // a destination below 18 bytes, 512 for any other source (the destination's
  // channels and rate are written first even then).
  static MMRESULT FormatSuggest(const WAVEFORMATEX* source, WAVEFORMATEX* destination,
                                DWORD destination_size);

  // Creates and resets the codecs for the pair. Only what the codecs can
  // serve opens: 16-bit mono PCM (block 2) on one side, mono CELP (block 24)
  // or CELPFB (block 40) on the other, both at 8000 or 16000 Hz, CELPFB at
  // 16000 Hz only; anything else is 512. 11 null format, 7 no memory, 1 when
  // a codec cannot be reset. A refused open leaves no codec behind.
  MMRESULT Open(const WAVEFORMATEX* source, const WAVEFORMATEX* destination);
  // Writes its entry line; the codecs go with the object. Always 0.
  MMRESULT Close();
  // Without ACM_STREAMSIZEF_DESTINATION the output bytes for `input` source
  // bytes (a part PCM frame counts whole); with it the source bytes that
  // fill `input` destination bytes in whole frames. 11 null output, 512 when
  // no whole frame results or the answer does not fit 32 bits.
  MMRESULT Size(DWORD input, LPDWORD output, DWORD flags);
  MMRESULT PrepareHeader(LPACMSTREAMHEADER header);
  // 514 when the header is not prepared; the bit is never cleared.
  MMRESULT UnprepareHeader(LPACMSTREAMHEADER header);
  // Codes or decodes the whole frames of the header's source; sets the used
  // lengths and the DONE bit. ACM_STREAMCONVERTF_START resets the codecs
  // first. Decoding: a source below one block is used whole and gives
  // nothing. Encoding: only whole frames are coded and counted as used;
  // with ACM_STREAMCONVERTF_BLOCKALIGN a source below one frame is refused
  // by the sizes (512), without it (a drain) it gives nothing. 11 null
  // header or buffer, 514 unprepared header, 512 when the output does not
  // fit `cbDstLength` (nothing is written then), and 512 when the coder
  // raises an exception; that direction then starts afresh with the next
  // conversion.
  MMRESULT Convert(LPACMSTREAMHEADER header, DWORD flags);

 private:
  MMRESULT Reset(const WAVEFORMATEX* source, const WAVEFORMATEX* destination);
  MMRESULT ComputeSize(const WAVEFORMATEX* from, const WAVEFORMATEX* to, DWORD input, LPDWORD output,
                       LPDWORD used, bool block_align);
  MMRESULT Decode(ACMSTREAMHEADER& header, DWORD flags);
  MMRESULT Encode(ACMSTREAMHEADER& header, DWORD flags);
  MMRESULT Code(ACMSTREAMHEADER& header, DWORD flags);
  void ReleaseCodecs();

  std::unique_ptr<CQlCELPCodec> celp_;
  std::unique_ptr<CQlLPCCodec> lpc_;  // only when encoding to CELPFB
  WAVEFORMATEX source_;
  WAVEFORMATEX destination_;
  bool destination_is_fb_ = false;
  bool source_is_fb_ = false;
  CRITICAL_SECTION section_;
};
