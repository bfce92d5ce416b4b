// One stream of the LPC_BB driver: 16-bit mono PCM at 16000 Hz to LPC_BB
// (tag 0x0098, 243-byte blocks of 20 ms, 12150 bytes per second), or back,
// on a codec of its own; and the two formats it serves.
//
// A PCM block is 640 bytes (320 samples). Coded output lags its input by one
// block (the codec's delay). Nothing here throws on its input.
#pragma once

#include <optional>

#include "codecs/CQlLPCCodec.h"
#include "platform/acm/acm_driver.h"

class LpcBbStream {
 public:
  enum class Direction { kEncode, kDecode };

  static constexpr DWORD kPcmBlockBytes = 2 * CQlLPCCodec::kFrameSamples;  // 640
  static constexpr DWORD kCodedBlockBytes = CQlLPCCodec::kFrameBytes;      // 243
  static constexpr DWORD kCodedFormatSize = sizeof(WAVEFORMATEX) + 2;      // one extra word

  // The PCM side: tag 1, one channel, 16000 Hz, 16 bits, block 2, 32000 B/s.
  static bool IsPcm(const WAVEFORMATEX& format);
  // The coded side: tag 0x0098, one channel, 16000 Hz, block 243, 12150 B/s.
  static bool IsLpcBb(const WAVEFORMATEX& format);
  // The direction a pair of formats asks for; none for a pair not served.
  static std::optional<Direction> DirectionOf(const WAVEFORMATEX& source, const WAVEFORMATEX& destination);
  // Writes the format that `source` converts to into `destination` (room for
  // `room` bytes), within the fields that the ACM_FORMATSUGGESTF_ flags fix
  // there. ACMERR_NOTPOSSIBLE for a source not served, fixed fields that
  // disagree or too little room; `destination` is then unchanged.
  static MMRESULT Suggest(const WAVEFORMATEX& source, WAVEFORMATEX* destination, DWORD room, DWORD flags);

  explicit LpcBbStream(Direction direction) : direction_(direction) {}

  // The output length for a source length (ACM_STREAMSIZEF_SOURCE: a part
  // PCM block counts whole) or the source length that fits a destination
  // length (ACM_STREAMSIZEF_DESTINATION: whole blocks). ACMERR_NOTPOSSIBLE
  // when the answer is 0 or above 32 bits, MMSYSERR_INVALFLAG for other kinds.
  MMRESULT Size(ACMDRVSTREAMSIZE& size) const;
  // Converts as many whole blocks as source and destination hold; without
  // ACM_STREAMCONVERTF_BLOCKALIGN a last part PCM block is coded padded with
  // silence when there is room. ACM_STREAMCONVERTF_START resets the codec
  // first. Sets the used lengths; MMSYSERR_INVALPARAM for a null buffer with
  // a length.
  MMRESULT Convert(ACMDRVSTREAMHEADER& header);

 private:
  void Encode(ACMDRVSTREAMHEADER& header, bool block_align);
  void Decode(ACMDRVSTREAMHEADER& header);

  Direction direction_;
  CQlLPCCodec codec_;
};
