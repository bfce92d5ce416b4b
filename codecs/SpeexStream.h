// The built-in conversion stream between 16-bit mono PCM at 16000 Hz and
// Speex wideband in blocks of 139 bytes (two 20 ms frames, 3475 bytes per
// second), offering the operations of a compression-manager stream on
// ACMSTREAMHEADER. Every failure is a code (see QlAcmDriver.h) with one error
// line; nothing is thrown out of a member. Open, Close, Size and Convert hold
// the stream's critical section.
#pragma once

#include <memory>

#include "platform/acm/win_acm.h"
#include "platform/system/win_sync.h"

struct SpeexBits;

namespace codecs {

// The libspeex state of one direction; released by its destructor.
class SpeexCoder;

}  // namespace codecs

inline constexpr DWORD kSpeexPcmBlockBytes = 1280;  // 40 ms: 640 samples
inline constexpr DWORD kSpeexBlockBytes = 139;      // two wideband frames

class CSpeexStream {
 public:
  // Copies both records (the first 18 bytes of each).
  CSpeexStream(const WAVEFORMATEX& source, const WAVEFORMATEX& destination);
  virtual ~CSpeexStream();
  CSpeexStream(const CSpeexStream&) = delete;
  CSpeexStream& operator=(const CSpeexStream&) = delete;

  // 16-bit mono PCM with consistent block and byte rate, at any rate.
  static bool PCMIsValidFormat(const WAVEFORMATEX* format);
  // The Speex record: tag 0x5700, mono, 16000 Hz, block 139, 16 bits, no extra.
  static bool speexIsValidFormat(const WAVEFORMATEX* format);
  // Writes the format a valid PCM or Speex source converts to. 11 for a null
  // pointer or a destination below 18 bytes, 512 for any other source (the
  // destination's channels and rate are written first even then).
  static MMRESULT FormatSuggest(const WAVEFORMATEX* source, WAVEFORMATEX* destination,
                                DWORD destination_size);

  // Creates the encoder (PCM to Speex) or the decoder (Speex to PCM) by the
  // tags; the PCM side must be 16-bit mono at 16000 Hz. 11 null format, 512
  // already open, another pair or other PCM.
  MMRESULT Open(const WAVEFORMATEX* source, const WAVEFORMATEX* destination);
  // Releases the libspeex state; 0 also when nothing was open.
  MMRESULT Close();
  // Output bytes for `input` bytes in whole 40 ms blocks (a part block counts
  // whole); with ACM_STREAMSIZEF_DESTINATION the other way round. 11 null
  // output, 512 for a pair of formats other than PCM and Speex or an answer
  // above 32 bits.
  MMRESULT Size(DWORD input, LPDWORD output, DWORD flags);
  MMRESULT PrepareHeader(LPACMSTREAMHEADER header);
  // 514 when the header is not prepared.
  MMRESULT UnprepareHeader(LPACMSTREAMHEADER header);
  // Encodes whole blocks or decodes the frames of the header's whole blocks
  // that the destination has room for; a frame that libspeex refuses is
  // concealed as a lost frame (counted, with a warning line), so that the
  // output keeps its length. Sets the used lengths and the DONE bit. 11 null header or buffer, 514
  // unprepared header, 512 with ACM_STREAMCONVERTF_START (the stream is open
  // already) or when the stream is not open.
  MMRESULT Convert(LPACMSTREAMHEADER header, DWORD flags);

  DWORD frames_encoded() const { return frames_encoded_; }
  DWORD frames_decoded() const { return frames_decoded_; }
  // Decoded frames that libspeex refused (or would have) and that were
  // concealed as lost frames.
  DWORD frames_corrupt() const { return frames_corrupt_; }

 private:
  enum Direction : DWORD { kNotOpen = 0, kEncode = 1, kDecode = 2 };

  MMRESULT ComputeSize(const WAVEFORMATEX* from, const WAVEFORMATEX* to, DWORD input, LPDWORD output);
  MMRESULT Encode(ACMSTREAMHEADER& header);
  MMRESULT Decode(ACMSTREAMHEADER& header);
  void Release();

  WAVEFORMATEX source_;
  WAVEFORMATEX destination_;
  DWORD frames_encoded_ = 0;
  DWORD frames_decoded_ = 0;
  DWORD frames_corrupt_ = 0;
  std::unique_ptr<codecs::SpeexCoder> coder_;
  DWORD direction_ = kNotOpen;
  CRITICAL_SECTION section_;
};
