/*
 * Encoding filters each new frame into the upper half of frames_ while the old upper half moves
 * down, then analyses and packs the older frame with the newer one as look-ahead. Decoding unpacks
 * the codes, rebuilds the residual and runs the inverse lattice. AnalyseFB feeds the same buffers
 * and DC filter in 160-sample halves. The encoder, the decoder and AnalyseFB share first_frame_.
 * LatticeAnalysis overwrites its input, so the band and autocorrelation steps must run before it.
 */
#include "codecs/CQlLPCCodec.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>

#include "codecs/CodecFrameHelpers.h"

using namespace lpc_kernel;

namespace {

constexpr int kHalfFrame = CQlLPCCodec::kFbSamplesPerAnalysis;       // 160
constexpr int kWords = 60;                                           // 24-bit words of a frame
constexpr int kFbOffset = 3 * kWords;                                // 180: the filter-bank bytes
constexpr int kFbFrameBytes = CQlLPCCodec::kFrameBytes - kFbOffset;  // 63, the spare included
constexpr float kSampleLimit = 32767.0f;

// Low byte first: 0x123456 at word 1 gives out[3] = 0x56, out[4] = 0x34, out[5] = 0x12.
void Put24(uint8_t* out, int word, uint32_t value) {
  out[3 * word] = static_cast<uint8_t>(value);
  out[3 * word + 1] = static_cast<uint8_t>(value >> 8);
  out[3 * word + 2] = static_cast<uint8_t>(value >> 16);
}

uint32_t Get24(const uint8_t* in, int word) {
  return static_cast<uint32_t>(in[3 * word]) | static_cast<uint32_t>(in[3 * word + 1]) << 8 |
         static_cast<uint32_t>(in[3 * word + 2]) << 16;
}

// The top `bits` bits of a code, as a field of the frame.
uint32_t Field(int32_t code, int bits) {
  // The cast comes before the shift so that zeros enter from the left: 0x80000000 with 12 bits
  // gives 0x800, with no sign bits spread over the neighbouring field.
  return static_cast<uint32_t>(code) >> (32 - bits);
}

// A frame field of `bits` bits, back in the top bits of a code.
int32_t Code(uint32_t field, int bits) {
  // The mask drops the fields above this one, so a caller may pass a whole word. The field's top
  // bit becomes the sign: 0x800 with 12 bits gives 0x80000000, a negative code.
  return static_cast<int32_t>((field & ((1u << bits) - 1)) << (32 - bits));
}

// The spare byte 242 carries nothing, so it does not make a frame audible.
bool IsSilentFrame(const uint8_t* frame) {
  return std::all_of(frame, frame + CQlLPCCodec::kFrameBytes - 1, [](uint8_t b) { return b == 0; });
}

// Runs `step(f, &level)` for the count / 20 frames (none without buffers) and
// writes the integer mean of their levels, 0 for no frame.
template <typename FrameStep>
void EachFrame(int count, bool have_buffers, uint32_t* level, FrameStep step) {
  // A trailing half frame is dropped: a count of 39 gives one frame. Zero and negative counts run
  // no step and report level 0.
  const int frames = have_buffers ? count / 20 : 0;
  uint64_t sum = 0;
  for (int f = 0; f < frames; ++f) {
    uint32_t frame_level = 0;
    step(f, &frame_level);
    sum += frame_level;
  }
  if (level != nullptr) *level = frames > 0 ? static_cast<uint32_t>(sum / frames) : 0;
}

}  // namespace

CQlLPCCodec::CQlLPCCodec() {
  hamming_window(window_, kWindowLength);
  build_band_filters(filters_, kSmoothingWidths);
  ResetEncoder();
}

// The explicit clear matters to AnalyseFB: priming pushes the old current frame into the previous
// one, and AnalyseFB's first call replaces just 160 of those samples before its window reads all
// 320.
bool CQlLPCCodec::ResetEncoder() {
  encoder_first_frame_ = true;
  first_frame_ = true;
  // Nothing of the frames before the reset may reach a later analysis window.
  std::fill(std::begin(frames_), std::end(frames_), 0.0f);
  const float silence[kFrameSamples] = {};
  // This pass returns before it writes any output, so null is allowed. It also leaves first_frame_
  // set, so the next coded frame clears the analysis lattice.
  EncodeFloatFrame(silence, nullptr);
  return true;
}

bool CQlLPCCodec::ResetDecoder() {
  first_frame_ = true;
  return true;
}

bool CQlLPCCodec::Encode(const int16_t* pcm, uint8_t* coded, int count, uint32_t* level) {
  EachFrame(count, pcm != nullptr && coded != nullptr, level, [&](int f, uint32_t* frame_level) {
    EncodeFrame(pcm + f * kFrameSamples, coded + f * kFrameBytes, frame_level);
  });
  return true;
}

bool CQlLPCCodec::EncodeFrame(const int16_t* pcm, uint8_t* coded, uint32_t* level) {
  pcm_level(pcm, kFrameSamples, level);
  if (pcm == nullptr || coded == nullptr) return true;
  float samples[kFrameSamples];
  std::copy(pcm, pcm + kFrameSamples, samples);
  EncodeFloatFrame(samples, coded);
  return true;
}

bool CQlLPCCodec::Decode(const uint8_t* coded, int16_t* pcm, int count, uint32_t* level) {
  EachFrame(count, pcm != nullptr && coded != nullptr, level, [&](int f, uint32_t* frame_level) {
    DecodeFrame(coded + f * kFrameBytes, pcm + f * kFrameSamples, frame_level);
  });
  return true;
}

bool CQlLPCCodec::DecodeFrame(const uint8_t* coded, int16_t* pcm, uint32_t* level) {
  if (level != nullptr) *level = 0;
  if (coded == nullptr || pcm == nullptr) return true;
  // Returning here keeps first_frame_ and the synthesis state for the next real frame. Silence
  // coded by EncodeFrame does not take this path, as its residual and filter-bank bytes are not
  // all zero.
  if (IsSilentFrame(coded)) {
    std::fill(pcm, pcm + kFrameSamples, int16_t{0});
    return true;
  }
  float samples[kFrameSamples];
  DecodeFloatFrame(coded, samples);
  for (int i = 0; i < kFrameSamples; ++i)
    pcm[i] = float_to_pcm16(std::clamp(samples[i], -kSampleLimit, kSampleLimit));
  pcm_level(pcm, kFrameSamples, level);
  return true;
}

void CQlLPCCodec::EncodeFloatFrame(const float samples[kFrameSamples], uint8_t* out) {
  RemoveDC(samples, current(), kFrameSamples, encoder_first_frame_);
  if (encoder_first_frame_) {
    encoder_first_frame_ = false;
    return;
  }
  // The windows start at samples 0 and 160 of the 640 buffered ones. The second ends at 560, so it
  // needs 240 samples of the newer frame.
  AnalyseBands(previous(), fb_bytes_);
  AnalyseBands(previous() + kHalfFrame, fb_bytes_ + kBandOutputs);
  lpc_autocorrelation(previous(), autocorrelation_);
  schur_reflection(autocorrelation_, reflection_);
  quantise_reflection(reflection_, reflection_codes_, kReflectionMasks);
  // Turns previous() into the residual in place. The next RemoveDC overwrites it with current(),
  // so the filtered samples are not needed again.
  LatticeAnalysis(previous(), reflection_, first_frame_);
  quantise_residual(previous(), residual_codes_);
  if (out != nullptr) PackFrame(out);
  first_frame_ = false;
}

void CQlLPCCodec::DecodeFloatFrame(const uint8_t* in, float out[kFrameSamples]) {
  UnpackFrame(in);
  dequantise_residual(decoder_residual_codes_, out);
  dequantise_reflection(decoder_reflection_codes_, decoder_reflection_);
  LatticeSynthesis(out, decoder_reflection_, first_frame_);
  first_frame_ = false;
}

void CQlLPCCodec::AnalyseFB(const float samples[], uint8_t* out, uint32_t n) {
  if (out == nullptr) return;
  if (samples == nullptr || n != kHalfFrame) {
    std::fill(out, out + kFbBytesPerAnalysis, uint8_t{0});
    return;
  }
  const float* window = previous();
  // A set flag forces the first half, whatever second_half_ held from earlier calls.
  if (first_frame_) {
    second_half_ = false;
    RemoveDC(samples, current(), kHalfFrame, encoder_first_frame_);
    first_frame_ = false;
  } else {
    second_half_ = !second_half_;
    if (second_half_) {
      RemoveDC(samples, current() + kHalfFrame, kHalfFrame, encoder_first_frame_);
      window = previous() + kHalfFrame;
    } else {
      RemoveDC(samples, current(), kHalfFrame, encoder_first_frame_);
      // RemoveDC moved down just the first 160 samples. Without this copy the window would read an
      // older second half at samples 160 to 319.
      std::copy(current() + kHalfFrame, current() + kFrameSamples, previous() + kHalfFrame);
    }
  }
  uint32_t bands[kBandOutputs];
  AnalyseBands(window, bands);
  for (int j = 0; j < kFbBytesPerAnalysis; ++j) out[j] = static_cast<uint8_t>(bands[2 * j]);
}

void CQlLPCCodec::RemoveDC(const float* input, float* destination, int count, bool reset) {
  if (reset) dc_input_ = dc_output_ = 0.0f;
  for (int i = 0; i < count; ++i) {
    const float x = input[i];
    // First-order high-pass with its corner near 50 Hz at 16 kHz: a step from 0 to 1000 gives
    // 990.3, then 971.1, and fades by the factor 0.980601 per sample.
    const float y = 0.980601f * dc_output_ + 0.9903004f * (x - dc_input_);
    // The old sample must move before the new one replaces it, so the destination has to lie at
    // least 320 floats into frames_.
    destination[i - kFrameSamples] = destination[i];
    destination[i] = y;
    dc_input_ = x;
    dc_output_ = y;
  }
}

void CQlLPCCodec::AnalyseBands(const float* window_start, uint32_t* outputs) {
  // The transform works in place and leaves its spectrum here, so everything past the 400 windowed
  // samples must be zeroed each time.
  std::fill(transform_ + kWindowLength, std::end(transform_), 0.0f);
  apply_window400(window_start, transform_, window_);
  real_fft512(transform_);
  PowerSpectrumDB();
  band_values(outputs, spectrum_, kBandCentres, kSmoothingWidths, filters_);
}

void CQlLPCCodec::PowerSpectrumDB() {
  constexpr int kBins = 257;
  for (int k = 0; k < kBins; ++k) {
    const float re = transform_[2 * k], im = transform_[2 * k + 1];
    const float power = re * re + im * im;
    // Zero power maps to 0 because its logarithm would be minus infinity. A power of 1 gives about
    // 60.2.
    spectrum_[kSpectrumOffset + k] =
        power == 0.0f ? 0.0f : static_cast<float>(20.0 * std::log10(static_cast<double>(1024.0f * power)));
  }
  // Mirrors about bin 0 without repeating it: with the offset of 17, entry 16 takes bin 1 and
  // entry 0 takes bin 17. The loop below does the same about bin 256, so entry 274 takes bin 255.
  for (int j = 1; j <= kSpectrumOffset; ++j) spectrum_[kSpectrumOffset - j] = spectrum_[kSpectrumOffset + j];
  constexpr int kLast = kSpectrumOffset + kBins - 1;  // 273: bin 256
  for (int j = 1; kLast + j < kSpectrumLength; ++j) spectrum_[kLast + j] = spectrum_[kLast - j];
}

// s[i] keeps the backward error of order i, and d carries the value s[i - 1] had one sample ago.
// s[i] must be set before f changes. With k[1] = 0.5, the other coefficients 0 and a zero state,
// the inputs 100, 100 become 100, 150.
void CQlLPCCodec::LatticeAnalysis(float* samples, const float* k, bool clear) {
  float* s = analysis_state_;
  if (clear) std::fill(s, s + kLatticeState, 0.0f);
  for (int n = 0; n < kFrameSamples; ++n) {
    float f = samples[n];
    float d = s[0];
    s[0] = f;
    for (int i = 1; i <= kOrder; ++i) {
      const float e = s[i];
      s[i] = k[i] * f + d;
      f = f + k[i] * d;
      d = e;
    }
    samples[n] = f;
  }
}

// Undoes LatticeAnalysis. The orders run downwards so that s[i - 1] still belongs to the previous
// sample when it is read: 150 becomes 150 - 0.5 * 100 = 100 again.
void CQlLPCCodec::LatticeSynthesis(float* samples, const float* k, bool clear) {
  float* s = synthesis_state_;
  if (clear) std::fill(s, s + kLatticeState, 0.0f);
  for (int n = 0; n < kFrameSamples; ++n) {
    float before[kLatticeState];
    std::copy(s, s + kLatticeState, before);
    float f = samples[n];
    for (int i = kOrder; i >= 1; --i) {
      f = f - k[i] * s[i - 1];
      s[i] = k[i] * f + s[i - 1];
    }
    // The negated comparison also catches NaN, for which <= is false.
    if (!(std::fabs(f) <= kSampleLimit)) {
      // A corrupt frame can drive the filter past the sample range. Hold the
      // sample there and rebuild the backward errors from it, as the analysis
      // filter would: with |k| <= 1 they then stay within 2^10 times the
      // range, and the filter never overflows into infinities or NaN.
      f = std::isnan(f) ? 0.0f : std::clamp(f, -kSampleLimit, kSampleLimit);
      float forward = f;
      for (int i = 1; i <= kOrder; ++i) {
        s[i] = k[i] * forward + before[i - 1];
        forward = forward + k[i] * before[i - 1];
      }
    }
    s[0] = f;
    samples[n] = f;
  }
}

// Four words of coefficients and 56 words of six nibbles fill the 180 bytes, the earlier code in
// the higher bits. The two analyses fill fb_bytes_[0..61], so entry 62 keeps its initial zero and
// becomes byte 242.
void CQlLPCCodec::PackFrame(uint8_t* out) const {
  const int32_t* c = reflection_codes_;
  Put24(out, 0, Field(c[1], 12) << 12 | Field(c[2], 12));
  Put24(out, 1, Field(c[3], 12) << 12 | Field(c[4], 12));
  Put24(out, 2, Field(c[5], 8) << 16 | Field(c[6], 8) << 8 | Field(c[7], 8));
  Put24(out, 3, Field(c[8], 8) << 16 | Field(c[9], 8) << 8 | Field(c[10], 8));
  for (int w = 4; w < kWords; ++w) {
    uint32_t word = 0;
    for (int j = 0; j < 6; ++j) word |= (residual_codes_[(w - 4) * 6 + j] >> 28) << (20 - 4 * j);
    Put24(out, w, word);
  }
  for (int i = 0; i < kFbFrameBytes; ++i) out[kFbOffset + i] = static_cast<uint8_t>(fb_bytes_[i]);
}

void CQlLPCCodec::UnpackFrame(const uint8_t* in) {
  int32_t* c = decoder_reflection_codes_;
  const uint32_t w0 = Get24(in, 0), w1 = Get24(in, 1), w2 = Get24(in, 2), w3 = Get24(in, 3);
  c[1] = Code(w0 >> 12, 12);
  c[2] = Code(w0, 12);
  c[3] = Code(w1 >> 12, 12);
  c[4] = Code(w1, 12);
  c[5] = Code(w2 >> 16, 8);
  c[6] = Code(w2 >> 8, 8);
  c[7] = Code(w2, 8);
  c[8] = Code(w3 >> 16, 8);
  c[9] = Code(w3 >> 8, 8);
  c[10] = Code(w3, 8);
  for (int w = 4; w < kWords; ++w) {
    const uint32_t word = Get24(in, w);
    for (int j = 0; j < 6; ++j)
      decoder_residual_codes_[(w - 4) * 6 + j] = ((word >> (20 - 4 * j)) & 0xF) << 28;
  }
}
