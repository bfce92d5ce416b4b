// The abstract base of the product's own speech codecs (CELP and LPC). A
// codec turns 16-bit mono PCM into fixed-size frames and back; the stream that
// owns it serialises every call. `count` is always ten times the number of
// 10 ms frames (a count of 25 codes two frames); only whole frames are coded.
// Every operation reports success as true and none throws on its input.
#pragma once

#include <cstdint>

class CQlCodecBase {
 public:
  virtual ~CQlCodecBase() = default;

  virtual bool ResetEncoder() = 0;
  virtual bool ResetDecoder() = 0;
  // Codes count / 10 frames; `level` receives the integer mean of the frame
  // levels (0..100, see pcm_level), 0 when no whole frame was given.
  virtual bool Encode(const int16_t* pcm, uint8_t* coded, int count, uint32_t* level) = 0;
  virtual bool EncodeFrame(const int16_t* pcm, uint8_t* coded, uint32_t* level) = 0;
  virtual bool Decode(const uint8_t* coded, int16_t* pcm, int count, uint32_t* level) = 0;
  virtual bool DecodeFrame(const uint8_t* coded, int16_t* pcm, uint32_t* level) = 0;

 protected:
  CQlCodecBase() = default;
  CQlCodecBase(const CQlCodecBase&) = default;
  CQlCodecBase& operator=(const CQlCodecBase&) = default;
};
