// The CELP frame coder: a 20th-order linear-prediction analysis over a 25 ms
// window, scalar quantisation of the reflection coefficients, and per
// subframe an adaptive-codebook (pitch) search and a search of five ternary
// pulses in the perceptually weighted domain W(z) = A(z) / Aw(z), with
// Aw(z) = A(z / 0.8). Deterministic: the same input gives the same frames.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <iterator>
#include <utility>

#include "codecs/CQlCELPCodec.h"
#include "codecs/CelpFilters.h"
#include "codecs/CelpSearch.h"

namespace {

constexpr float kHighPassPole = 0.985f;
constexpr float kTiltFactor = 0.8f;
constexpr int kLags = kCelpOrder + 1;

constexpr auto kWeighting = celp_powers(0.8);

// What the analysis of a frame hands to the subframes.
struct FrameAnalysis {
  int32_t energy;
  double k1;  // first reflection coefficient, before bandwidth expansion
  int32_t indices[kCelpOrder];
};

// Autocorrelation r[0..20] of the history (n samples) under the symmetric
// Hamming window whose first half is `half`, summed in double.
void WindowedAutocorrelation(const float* history, const float* half, int n, double r[kLags]) {
  double u[kCelpMaxWindow + kLags] = {};
  for (int i = 0; i < n / 2; ++i) {
    u[i] = history[i] * half[i];
    u[n - 1 - i] = history[n - 1 - i] * half[i];
  }
  double acc[kLags] = {};
  for (int i = 0; i < n; ++i) {
    const double x = u[i];
    for (int j = 0; j < kLags; ++j) acc[j] += x * u[i + j];
  }
  std::copy(acc, acc + kLags, r);
}

// 18 ln(max(1, r0) / N) - 172, truncated toward zero, within -127..127.
int32_t EnergyCode(double r0, int n) {
  const double code = 18.0 * std::log(std::max(1.0, r0) / n) - 172.0;
  return static_cast<int32_t>(std::clamp(code, -127.0, 127.0));
}

// The recursions below run order by order with the order a constant, so
// that each unrolls into straight code whose coefficients stay in registers.

// One order M of the Levinson recursion on a[1..M-1]; false (and nothing
// changed) when its reflection coefficient is not inside the unit circle.
template <int M>
bool LevinsonOrder(double (&a)[kLags], const double (&r)[kLags], double& err, double& k1) {
  double acc = r[M];
#pragma GCC unroll 20
  for (int i = 1; i < M; ++i) acc -= a[i] * r[M - i];
  const double km = acc / err;
  if (!(std::fabs(km) < 1.0)) return false;
  double old[M + 1];
#pragma GCC unroll 21
  for (int i = 0; i <= M; ++i) old[i] = a[i];
#pragma GCC unroll 20
  for (int i = 1; i < M; ++i) a[i] = old[i] - km * old[M - i];
  a[M] = km;
  err *= 1.0 - km * km;
  if (M == 1) k1 = km;
  return true;
}

template <int... M>
double LevinsonOrders(double (&a)[kLags], const double (&r)[kLags], std::integer_sequence<int, M...>) {
  double err = r[0];
  double k1 = 0.0;
  (LevinsonOrder<M + 1>(a, r, err, k1) && ...);  // stops at the first refused order
  return k1;
}

// Levinson recursion into a[1..20]; stops at the first order whose
// reflection coefficient is not inside the unit circle. Returns k1.
double Levinson(const double (&r)[kLags], double (&a)[kLags]) {
  std::fill(std::begin(a), std::end(a), 0.0);
  if (r[0] == 0.0) return 0.0;
  return LevinsonOrders(a, r, std::make_integer_sequence<int, kCelpOrder>{});
}

// One order M of the step-down recursion; false when the coefficient is not
// inside the unit circle, which zeroes it and every lower order.
template <int M>
bool StepDownOrder(double (&a)[kLags], double (&k)[kCelpOrder]) {
  const double km = a[M];
  if (!(std::fabs(km) < 1.0)) {
    std::fill(k, k + M, 0.0);
    return false;
  }
  k[M - 1] = km;
  const double scale = 1.0 - km * km;
  double old[M + 1];
#pragma GCC unroll 21
  for (int i = 0; i <= M; ++i) old[i] = a[i];
#pragma GCC unroll 20
  for (int i = 1; i < M; ++i) a[i] = (old[i] + km * old[M - i]) / scale;
  return true;
}

template <int... M>
void StepDownOrders(double (&a)[kLags], double (&k)[kCelpOrder], std::integer_sequence<int, M...>) {
  (StepDownOrder<kCelpOrder - M>(a, k) && ...);  // from order 20 down
}

// Step-down recursion of a[1..20] into k[0..19].
void StepDown(double (&a)[kLags], double (&k)[kCelpOrder]) {
  StepDownOrders(a, k, std::make_integer_sequence<int, kCelpOrder>{});
}

// y[n] = x[n] - x[n-1] + 0.985 y[n-1] four outputs at a time: with
// d = x[n] - x[n-1], y[l] = sum over i <= l of 0.985^(l-i) d[i] + 0.985^(l+1)
// y[-1], so that each block waits for the one before through one product.
void HighPass(const int16_t* pcm, int n, float& previous_input, float& previous_output, float* out) {
  constexpr float a1 = kHighPassPole;
  constexpr float a2 = a1 * a1;
  constexpr float a3 = a2 * a1;
  constexpr float a4 = a3 * a1;
  const celp::Lanes g[4] = {
      {1.0f, a1, a2, a3}, {0.0f, 1.0f, a1, a2}, {0.0f, 0.0f, 1.0f, a1}, {0.0f, 0.0f, 0.0f, 1.0f}};
  const celp::Lanes carry = {a1, a2, a3, a4};
  float x1 = previous_input;
  float y1 = previous_output;
  for (int b = 0; b < n; b += 4) {
    float d[4];
    for (int l = 0; l < 4; ++l) {
      const float x = pcm[b + l];
      d[l] = x - x1;
      x1 = x;
    }
    const celp::Lanes y = ((g[0] * celp::Splat(d[0]) + g[1] * celp::Splat(d[1])) +
                           (g[2] * celp::Splat(d[2]) + g[3] * celp::Splat(d[3]))) +
                          carry * celp::Splat(y1);
    celp::Store(out + b, y);
    y1 = y[3];
  }
  previous_input = x1;
  previous_output = y1;
}

// Step up from the window's lowest level while k is above the level's
// threshold.
int32_t QuantiseReflection(double k, int i) {
  // The thresholds rise: the steps taken are the thresholds below k.
  int32_t steps = 0;
  for (int level = kCelpWindows[i].lo; level < kCelpWindows[i].hi; ++level)
    steps += k > kCelpGridThreshold[level] ? 1 : 0;
  return steps;
}

// The pulse positions of the subframe: the phase with the most target
// energy, the signs of the target there and its strongest pulse.
CelpPulseFrame PlacePulses(const float* d2, int32_t spacing) {
  CelpPulseFrame pulses{};
  pulses.spacing = spacing;
  float best = -1.0f;
  for (int p = 0; p < spacing; ++p) {
    float sum = 0.0f;
    for (int j = 0; j < kCelpPulses; ++j) sum += std::fabs(d2[p + j * spacing]);
    if (sum > best) {
      best = sum;
      pulses.phase = p;
    }
  }
  float strongest = -1.0f;
  for (int j = 0; j < kCelpPulses; ++j) {
    const float v = d2[pulses.phase + j * spacing];
    pulses.signs[j] = v > 0.0f ? int8_t{1} : int8_t{-1};
    if (std::fabs(v) > strongest) {
      strongest = std::fabs(v);
      pulses.marked = j;
    }
  }
  return pulses;
}

}  // namespace

void CQlCELPCodec::EncodeCELPFrame(const int16_t* pcm, uint8_t* coded) {
  CelpEncoderState& e = encoder_;
  const CelpGeometry& g = geometry_;
  const int frame = g.frame;
  const int window = g.window;
  const int length = g.subframe;

  // The high-passed input joins the end of the analysis history.
  std::memmove(e.analysis, e.analysis + frame, sizeof(float) * static_cast<size_t>(window - frame));
  HighPass(pcm, frame, e.previous_input, e.previous_highpass, e.analysis + window - frame);

  double r[kLags];
  WindowedAutocorrelation(e.analysis, e.window, window, r);

  FrameAnalysis analysis{};
  analysis.energy = EnergyCode(r[0], window);
  double a[kLags];
  analysis.k1 = Levinson(r, a);
  for (int k = 1; k <= kCelpOrder; ++k) a[k] *= kCelpBandwidthExpansion[k - 1];
  double k[kCelpOrder] = {};
  StepDown(a, k);
  for (int i = 0; i < kCelpOrder; ++i) analysis.indices[i] = QuantiseReflection(k[i], i);

  CelpFrameFields fields{};
  std::copy(analysis.indices, analysis.indices + kCelpOrder, fields.indices);
  fields.energy = analysis.energy;
  float fixed_reference = 0.0f;
  for (int s = 0; s < kCelpSubframes; ++s) {
    if (s == 2) e.tilt = kTiltFactor * static_cast<float>(analysis.k1);
    float predictor[kCelpOrder];
    celp_subframe_predictor(&e.flat_subframes, analysis.indices, e.previous_indices, s, predictor);
    float weighted[kCelpOrder];
    celp::Weighted(predictor, kWeighting.data(), weighted);

    // Weighted target, less the zero-input response of 1 / Aw(z).
    const float* x = e.analysis + length / 2 + s * length;
    float target[kCelpMaxSubframe];
    celp::AllZero(predictor, e.weighting_numerator, x, target, length);
    celp::AllPole(weighted, e.weighting_denominator, target, target, length);
    float h[kCelpMaxSubframe] = {1.0f};
    float memory[kCelpOrder] = {};
    celp::AllPole(weighted, memory, h, h, length);
    float zero_input[kCelpMaxSubframe] = {};
    std::copy(e.weighted_synthesis, e.weighted_synthesis + kCelpOrder, memory);
    celp::AllPole(weighted, memory, zero_input, zero_input, length);
    for (int n = 0; n < length; ++n) target[n] -= zero_input[n];

    float d[kCelpMaxSubframe];
    celp::BackwardFilter(target, h, d, length);
    const int32_t preselected = cba_preselection(e.excitation, d, g, e.tilt, e.energy_cache, s == 2);
    const CelpAdaptiveChoice adaptive = cba_search(e.excitation, h, target, std::max(0, preselected - 1), g);

    float second[kCelpMaxSubframe];
    for (int n = 0; n < length; ++n) second[n] = target[n] - adaptive.gain * adaptive.filtered[n];
    float d2[kCelpMaxSubframe];
    celp::BackwardFilter(second, h, d2, length);
    const CelpPulseFrame pulses = PlacePulses(d2, g.spacing);
    int8_t signs[kCelpPulses];
    celp_pattern_signs(pulses, cbf_preselection(d2, pulses, e.tilt, length), signs);
    const CelpFixedChoice fixed = cbf_search(signs, pulses, h, second, s, fixed_reference, length);
    fixed_reference = fixed.gain;

    CelpSubframeFields& sub = fields.subframes[s];
    sub.adaptive_gain = adaptive.code;
    sub.lag_index = adaptive.lag_index;
    sub.fixed_gain = fixed.index;
    sub.pulse_phase = pulses.phase;
    sub.pulse_code = celp_pulse_code(signs);

    // The decoder's excitation joins the history. Through 1 / Aw(z) it gives
    // the zero-input response plus the two filtered codebook vectors; their
    // last 20 samples are the weighted-synthesis memory.
    float excitation[kCelpMaxSubframe];
    celp_excitation(adaptive.gain, e.excitation + g.history - (adaptive.lag_index + length), fixed.gain,
                    sub.pulse_code, sub.pulse_phase, g.spacing, length, excitation);
    std::memmove(e.excitation, e.excitation + length,
                 sizeof(float) * static_cast<size_t>(g.history - length));
    std::copy(excitation, excitation + length, e.excitation + g.history - length);
    for (int i = 0, n = length - kCelpOrder; i < kCelpOrder; ++i, ++n) {
      e.weighted_synthesis[i] =
          zero_input[n] + adaptive.gain * adaptive.filtered[n] + fixed.gain * fixed.filtered[n];
    }
  }

  for (int i = 0; i < kCelpOrder; ++i) e.previous_indices[i] = static_cast<float>(analysis.indices[i]);
  pack_celp_frame(fields, coded);
  if (first_frame_after_reset_) {
    coded[kCelpResetByte] &= static_cast<uint8_t>(~1u);
    first_frame_after_reset_ = false;
  }
}
