// The CELP frame decoder: interpolated reflection coefficients, adaptive and
// fixed codebook, 20th-order synthesis filter and post-filter.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "codecs/CQlCELPCodec.h"
#include "codecs/CelpFilters.h"
#include "codecs/CodecFrameHelpers.h"

namespace {

constexpr float kPostFilterTilt = 0.3f;
constexpr float kGainKeep = 0.9375f;
constexpr float kGainFollow = 0.0625f;

}  // namespace

void CQlCELPCodec::DecodeCELPFrame(const uint8_t* coded, int16_t* pcm) {
  if (celp_frame_resets(coded)) InitDecoderState();
  CelpFrameFields fields;
  unpack_celp_frame(coded, fields);
  float fixed_gain = 0.0f;
  for (int s = 0; s < kCelpSubframes; ++s) {
    DecodeSubframe(fields, s, fixed_gain, pcm + s * geometry_.subframe);
  }
  for (int i = 0; i < kCelpOrder; ++i) decoder_.previous_indices[i] = static_cast<float>(fields.indices[i]);
  // A hostile run of frames (adaptive gains far above 1, say) can drive the
  // synthesis beyond the float range; start again rather than carry that on.
  if (!DecoderStateIsFinite()) InitDecoderState();
}

void CQlCELPCodec::DecodeSubframe(const CelpFrameFields& fields, int s, float& fixed_gain, int16_t* pcm) {
  CelpDecoderState& d = decoder_;
  const int length = geometry_.subframe;
  const int history = geometry_.history;
  const CelpSubframeFields& sub = fields.subframes[s];

  float a[kCelpOrder];
  celp_subframe_predictor(&d.flat_subframes, fields.indices, d.previous_indices, s, a);
  const float ga = celp_adaptive_gain(sub.adaptive_gain);
  fixed_gain = s == 0 ? kCelpFixedGain[sub.fixed_gain] : kCelpRelativeGain[sub.fixed_gain] * fixed_gain;

  std::memmove(d.history, d.history + length, sizeof(float) * static_cast<size_t>(history - length));
  std::copy(d.previous_excitation, d.previous_excitation + length, d.history + history - length);
  // At 8 kHz the history reaches lag indices up to 127 only.
  const int lag = std::min(sub.lag_index, geometry_.max_lag_index) + length;
  celp_excitation(ga, d.history + history - lag, fixed_gain, sub.pulse_code, sub.pulse_phase,
                  geometry_.spacing, length, d.previous_excitation);

  float synthesis[celp::kMaxBlock];
  celp::AllPole(a, d.synthesis_memory, d.previous_excitation, synthesis, length);
  PostFilter(a, synthesis, pcm);
}

void CQlCELPCodec::PostFilter(const float a[kCelpOrder], const float* s, int16_t* pcm) {
  CelpDecoderState& d = decoder_;
  const int length = geometry_.subframe;
  float numerator[kCelpOrder];
  float denominator[kCelpOrder];
  celp::Weighted(a, d.weight1, numerator);
  celp::Weighted(a, d.weight2, denominator);
  float y[celp::kMaxBlock];
  celp::AllZero(numerator, d.postfilter_input, s, y, length);
  celp::AllPole(denominator, d.postfilter_output, y, y, length);

  const float g = d.postfilter_gain;
  float before[celp::kMaxBlock + 1];  // y[n-1]
  before[0] = d.postfilter_previous;
  std::copy(y, y + length, before + 1);
  float out[celp::kMaxBlock];
  for (int n = 0; n < length; ++n) out[n] = (y[n] - kPostFilterTilt * before[n]) * g;
  d.postfilter_previous = y[length - 1];
  for (int n = 0; n < length; ++n) pcm[n] = float_to_pcm16(out[n]);
  const float input_energy = celp::Dot(s, s, length);
  const float output_energy = celp::Dot(out, out, length);
  const float ratio = output_energy == 0.0f ? 1.0f : input_energy / output_energy;
  d.postfilter_gain = kGainKeep * g + kGainFollow * std::sqrt(ratio);
}

bool CQlCELPCodec::DecoderStateIsFinite() const {
  const CelpDecoderState& d = decoder_;
  using celp::AllFinite;
  return AllFinite(d.history, geometry_.history) && AllFinite(d.previous_excitation, geometry_.subframe) &&
         AllFinite(d.synthesis_memory, kCelpOrder) && AllFinite(d.postfilter_input, kCelpOrder) &&
         AllFinite(d.postfilter_output, kCelpOrder) && std::isfinite(d.postfilter_previous) &&
         std::isfinite(d.postfilter_gain);
}
