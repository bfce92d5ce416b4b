// The CELP speech codec: 16-bit mono PCM at 8000 or 16000 Hz in frames of
// 24 bytes per 10 ms (2400 bytes per second at either rate) and back; see
// CelpFrame.h for the frame. CELPFB frames are 40 bytes: a CELP frame, then
// 16 filter-bank bytes of the LPC codec's analysis.
//
// The encoder keeps a copy of everything the decoder will know (the
// interpolated coefficients, the flat-filter count, the excitation history),
// so that its choices are made against the decoder's own reconstruction.
// Coded frames lag the input by 220 samples at 16 kHz, 110 at 8 kHz.
//
// Encoder and decoder state are independent: one object may encode and
// decode interleaved, and each direction resets on its own. Nothing here
// allocates per frame. The owning stream serialises every call.
#pragma once

#include <cstdint>

#include "codecs/CQlCodecBase.h"
#include "codecs/CelpFrame.h"

class CQlLPCCodec;

// The geometry of one sample rate R; all divisions are integer divisions.
struct CelpGeometry {
  int32_t rate;
  int32_t frame;          // samples per 10 ms frame: R / 100
  int32_t subframe;       // L = frame / 4
  int32_t window;         // analysis window N = 25 (R / 1000)
  int32_t candidates;     // fixed grid of lag candidates a row: (L - 1) / 3 + 1
  int32_t spacing;        // pulse spacing S = L / 5
  int32_t min_lag;        // L
  int32_t max_lag_index;  // 16 (R / 1000) - 1
  int32_t history;        // adaptive-codebook history H = max lag index + L
  int32_t pcm_bytes_per_second;
  int32_t pcm_bytes_per_frame;
  int32_t level_samples;  // samples a frame for the level meter
};

CelpGeometry celp_geometry(int32_t rate);

// Sizes at the larger of the two rates, which bound every buffer.
inline constexpr int kCelpMaxFrame = 160;
inline constexpr int kCelpMaxSubframe = 40;
inline constexpr int kCelpMaxWindow = 400;
inline constexpr int kCelpMaxHistory = 295;
inline constexpr int kCelpMaxCandidates = 14;
inline constexpr int kCelpCandidateRows = 3;
inline constexpr int kCelpFlatSubframes = 3;  // subframes synthesised flat after a reset

struct CelpDecoderState {
  int32_t flat_subframes;
  float history[kCelpMaxHistory];  // adaptive codebook, oldest first
  float previous_excitation[kCelpMaxSubframe];
  float weight1[kCelpOrder];           // 0.65^k
  float weight2[kCelpOrder];           // 0.75^k
  float synthesis_memory[kCelpOrder];  // past outputs, oldest first
  // Post-filter: past inputs and past outputs (oldest first) and the previous
  // output before the tilt and the gain.
  float postfilter_input[kCelpOrder];
  float postfilter_output[kCelpOrder];
  float postfilter_previous;
  float postfilter_gain;
  float previous_indices[kCelpOrder];  // the frame last decoded, for interpolation
};

struct CelpEncoderState {
  int32_t flat_subframes;
  float analysis[kCelpMaxWindow];  // high-passed input, oldest first
  float previous_input;
  float previous_highpass;
  float previous_indices[kCelpOrder];  // the frame last coded, for interpolation
  // Inverse energies of the adaptive-codebook candidates: row r, entry e for
  // lag index r L + 3 e.
  float energy_cache[kCelpCandidateRows][kCelpMaxCandidates];
  float tilt;
  float excitation[kCelpMaxHistory];  // the decoder's adaptive codebook, oldest first
  float weighting_numerator[kCelpOrder];
  float weighting_denominator[kCelpOrder];
  float weighted_synthesis[kCelpOrder];
  float window[kCelpMaxWindow / 2];  // first half of a symmetric Hamming window
};

class CQlCELPCodec : public CQlCodecBase {
 public:
  // Set up for 16000 Hz, both directions reset.
  CQlCELPCodec();

  // Slot 1 and 2: InitEncoderState and InitDecoderState.
  bool ResetEncoder() override;
  bool ResetDecoder() override;
  // PCMToCELP, one frame of it, CELPToPCM and one frame of it.
  bool Encode(const int16_t* pcm, uint8_t* coded, int count, uint32_t* level) override;
  bool EncodeFrame(const int16_t* pcm, uint8_t* coded, uint32_t* level) override;
  bool Decode(const uint8_t* coded, int16_t* pcm, int count, uint32_t* level) override;
  bool DecodeFrame(const uint8_t* coded, int16_t* pcm, uint32_t* level) override;

  // Sets the geometry for 8000 or 16000 Hz and resets both directions (the
  // analysis window and the post-filter weights are rebuilt). Any other rate
  // is refused with false and changes nothing.
  bool ResetCodec(int32_t rate);
  bool ResetPCMToCELP();
  bool ResetCELPToPCM();
  void InitEncoderState();
  void InitDecoderState();

  // count is ten times the number of 10 ms frames (25 codes two frames); only
  // whole frames are coded. `level` (may be null) receives the integer mean
  // of the frame levels (see pcm_level), 0 when no frame was coded. PCM
  // frames are samples-per-frame long, coded frames 24 bytes (40 for
  // CELPFB). An encoder input with non-numbers cannot occur from 16-bit
  // samples; the searches throw std::out_of_range should their scores ever
  // not be numbers. All return true.
  bool PCMToCELP(const int16_t* pcm, uint8_t* coded, int count, uint32_t* level);
  // As PCMToCELP into 40-byte CELPFB frames: the CELP frame fills bytes 0 to
  // 23, the filter-bank analysis of `lpc` over the same samples bytes 24 to
  // 39. The float copy of a frame that `lpc` reads is allocated once per
  // call (std::bad_alloc when it cannot be). False, with nothing written,
  // for a null `lpc`.
  bool PCMToCELPFB(const int16_t* pcm, uint8_t* coded, int count, uint32_t* level, CQlLPCCodec* lpc);
  // An all-zero 24-byte frame decodes to silence with level 0 and leaves the
  // decoder state as it was.
  bool CELPToPCM(const uint8_t* coded, int16_t* pcm, int count, uint32_t* level);
  // As CELPToPCM on 40-byte frames, of which the first 24 are decoded.
  bool CELPFBToPCM(const uint8_t* coded, int16_t* pcm, int count, uint32_t* level);
  // Without levels; the decoder without the all-zero test.
  bool EncodeFrames(const int16_t* pcm, uint8_t* coded, int count);
  bool DecodeFrames(const uint8_t* coded, int16_t* pcm, int count);
  bool PCMToCELPFrame(const int16_t* pcm, uint8_t* coded, uint32_t* level) {
    return EncodeFrame(pcm, coded, level);
  }

  // Copies bytes 24 to 39 of count / 10 40-byte frames to `out` (16 bytes a
  // frame) and returns true; copies nothing and returns false when a pointer
  // is null or count is 0 or not a multiple of 10.
  static bool ExtractFBBytes(const uint8_t* coded, uint8_t* out, int count);

  int32_t GetCodedBytesPerSecond() const { return 2400; }
  int32_t GetPCMBytesPerSecond() const { return geometry_.pcm_bytes_per_second; }

  // One frame: samples-per-frame samples in, 24 bytes out.
  void EncodeCELPFrame(const int16_t* pcm, uint8_t* coded);
  // One frame: 24 bytes in, samples-per-frame samples out. A frame from
  // outside is not trusted: its fields are clamped before they index a
  // table, and a synthesis state that is no longer finite resets the decoder.
  void DecodeCELPFrame(const uint8_t* coded, int16_t* pcm);

  const CelpGeometry& geometry() const { return geometry_; }
  const CelpEncoderState& encoder_state() const { return encoder_; }
  const CelpDecoderState& decoder_state() const { return decoder_; }

 private:
  void SetFrameGeometry(int32_t rate);
  bool DecodeLoop(const uint8_t* coded, int stride, int16_t* pcm, int count, uint32_t* level);
  void DecodeSubframe(const CelpFrameFields& fields, int s, float& fixed_gain, int16_t* pcm);
  void PostFilter(const float a[kCelpOrder], const float* s, int16_t* pcm);
  bool DecoderStateIsFinite() const;

  CelpGeometry geometry_{};
  CelpDecoderState decoder_{};
  CelpEncoderState encoder_{};
  bool weights_built_ = false;
  bool window_built_ = false;
  bool first_frame_after_reset_ = false;
};
