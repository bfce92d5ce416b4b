// The LPC_BB speech codec: 16 kHz mono 16-bit PCM in frames of 320 samples
// (20 ms) to frames of 243 bytes and back (12150 bytes per second). A frame
// carries a 10th-order lattice predictor with its residual in block floating
// point (180 bytes) and the filter-bank values of two 400-sample windows
// (63 bytes), which the decoder does not use.
//
// Every coded frame describes the input frame before it: after a reset the
// first coded frame carries a silent frame, and decoded output lags the input
// by 320 samples. The same object serves the CELPFB coder through AnalyseFB.
//
// No operation fails, throws, logs or allocates; all report true. One object
// serves one caller at a time; objects are independent of each other.
#pragma once

#include <cstdint>

#include "codecs/CQlCodecBase.h"
#include "codecs/LpcSpectralKernel.h"

class CQlLPCCodec final : public CQlCodecBase {
 public:
  static constexpr int kFrameSamples = lpc_kernel::kFrameLength;  // 320
  static constexpr int kFrameBytes = 243;
  static constexpr int kFbBytesPerAnalysis = 16;  // AnalyseFB's output per 10 ms
  static constexpr int kFbSamplesPerAnalysis = 160;

  // Clears the filters and primes the encoder with one silent frame.
  CQlLPCCodec();

  // Both first-frame flags set, both frame buffers and the DC filter cleared
  // and one silent frame passed through the encoder.
  bool ResetEncoder() override;
  // Sets the first-frame flag: the next lattice run starts from a zero state.
  bool ResetDecoder() override;
  // Codes count / 20 frames (count is ten times the number of 10 ms frames) of
  // 320 samples into 243 bytes each; `level` gets the integer mean of the
  // frames' input levels, 0 when count is below 20.
  bool Encode(const int16_t* pcm, uint8_t* coded, int count, uint32_t* level) override;
  // `level` = pcm_level of the 320 samples; then codes them into 243 bytes.
  bool EncodeFrame(const int16_t* pcm, uint8_t* coded, uint32_t* level) override;
  // Decodes count / 20 frames; `level` gets the integer mean of the frames'
  // output levels (a silent frame adds 0), 0 when count is below 20.
  bool Decode(const uint8_t* coded, int16_t* pcm, int count, uint32_t* level) override;
  // A frame whose bytes 0..241 are all zero is the silent frame: 320 zeros,
  // level 0, state untouched. Otherwise the frame is synthesised; samples are
  // held to -32767..32767 and truncated toward zero.
  bool DecodeFrame(const uint8_t* coded, int16_t* pcm, uint32_t* level) override;

  bool PCMToLPC(const int16_t* pcm, uint8_t* coded, int count, uint32_t* level) {
    return Encode(pcm, coded, count, level);
  }
  bool EncodeLPCFrame(const int16_t* pcm, uint8_t* coded, uint32_t* level) {
    return EncodeFrame(pcm, coded, level);
  }
  bool LPCToPCM(const uint8_t* coded, int16_t* pcm, int count, uint32_t* level) {
    return Decode(coded, pcm, count, level);
  }
  bool DecodeLPCFrame(const uint8_t* coded, int16_t* pcm, uint32_t* level) {
    return DecodeFrame(coded, pcm, level);
  }
  bool ResetPCMToLPC() { return ResetEncoder(); }
  bool ResetLPCToPCM() { return ResetDecoder(); }

  // Codes 320 float samples (the value range of 16-bit PCM) into 243 bytes.
  // While priming it writes nothing and `out` may be null.
  void EncodeFloatFrame(const float samples[kFrameSamples], uint8_t* out);
  // Decodes one frame into floats: no silent-frame test and no level; the
  // lattice itself keeps the samples within -32767..32767.
  void DecodeFloatFrame(const uint8_t* in, float out[kFrameSamples]);

  // The filter-bank step of a CELPFB frame: takes the next n = 160 samples
  // and writes 16 bytes (the 15 even-numbered relative band values and the
  // mean level of the 400 samples ending 80 samples into this block). Any
  // other n writes 16 zero bytes and leaves the state as it was.
  void AnalyseFB(const float samples[], uint8_t* out, uint32_t n);

  static constexpr uint32_t GetFBBytesPerSecond() { return 3150; }
  static constexpr uint32_t GetCodedBytesPerSecond() { return 9000; }
  static constexpr uint32_t GetPCMBytesPerSecond() { return 32000; }

 private:
  static constexpr int kLatticeState = lpc_kernel::kOrder + 1;

  float* previous() { return frames_; }
  float* current() { return frames_ + kFrameSamples; }

  void RemoveDC(const float* input, float* destination, int count, bool reset);
  void AnalyseBands(const float* window_start, uint32_t* outputs);
  void PowerSpectrumDB();
  void LatticeAnalysis(float* samples, const float* k, bool clear);
  void LatticeSynthesis(float* samples, const float* k, bool clear);
  void PackFrame(uint8_t* out) const;
  void UnpackFrame(const uint8_t* in);

  bool encoder_first_frame_ = true;
  bool first_frame_ = true;
  bool second_half_ = false;  // AnalyseFB's half selector
  float dc_input_ = 0.0f;
  float dc_output_ = 0.0f;
  float analysis_state_[kLatticeState] = {};
  float synthesis_state_[kLatticeState] = {};
  float window_[lpc_kernel::kWindowLength] = {};
  float filters_[lpc_kernel::kFilterTaps] = {};
  float spectrum_[lpc_kernel::kSpectrumLength] = {};
  float autocorrelation_[lpc_kernel::kOrder + 1] = {};
  float reflection_[lpc_kernel::kOrder + 1] = {};
  int32_t reflection_codes_[lpc_kernel::kOrder + 1] = {};
  uint32_t residual_codes_[lpc_kernel::kResidualCodes] = {};
  uint32_t fb_bytes_[64] = {};  // 31 of window A, 31 of window B, two spare
  // The previous frame, then the current one, in one array: the DC filter
  // moves a sample 320 places back as it stores the new one.
  float frames_[2 * kFrameSamples] = {};
  float decoder_reflection_[lpc_kernel::kOrder + 1] = {};
  int32_t decoder_reflection_codes_[lpc_kernel::kOrder + 1] = {};
  uint32_t decoder_residual_codes_[lpc_kernel::kResidualCodes] = {};
  float transform_[516] = {};
};
