/*
 * Shapes the ends of signal blocks with raised-cosine weights and generates closed-form signals.
 * One falling weight drives both the fades and the crossfade, so a rise and a fall of the same
 * length add up to one. The loop preparation relies on that: it fades both ends in place and only
 * then adds the tail onto the head. The functions keep no state and write straight into the
 * caller's buffers.
 */
#include "signal/srprep/dsp_signal.h"

#include <cmath>
#include <numbers>

namespace SRPREP {

namespace {

constexpr double kPi = std::numbers::pi;

// Runs from exactly 1 at i = 0 towards 0, which it would reach only at i = n; for n = 4 the
// weights are 1, 0.854, 0.5 and 0.146.
double FallingWeight(int i, int n) {
  return (1.0 + std::cos(kPi * i / n)) / 2.0;
}

}  // namespace

void fade(float* x, int n, bool rising) {
  for (int i = 0; i < n; ++i) {
    const double w = FallingWeight(i, n);
    x[i] = static_cast<float>(x[i] * (rising ? 1.0 - w : w));
  }
}

void crossfade(float* dest, const float* src, int n) {
  for (int i = 0; i < n; ++i) {
    const double w = FallingWeight(i, n);
    dest[i] = static_cast<float>(w * src[i] + (1.0 - w) * dest[i]);
  }
}

void make_loopable(float* x, int total, int n, bool fade_in, bool fade_out) {
  if (total < 1 || n < 1) return;
  // With total 5 and n 40 this gives n = 2: the head is 0..1, the tail 3..4, and sample 2 belongs
  // to neither. With total 1, n becomes 0 and the loops do nothing.
  if (n > total / 2) n = total / 2;
  float* tail = x + (total - n);
  if (fade_in) {
    fade(x, n, true);
  } else {
    for (int i = 0; i < n; ++i) x[i] = 0.0f;
  }
  if (fade_out) {
    fade(tail, n, false);
  } else {
    for (int i = 0; i < n; ++i) tail[i] = 0.0f;
  }
  // Must come after both ends are shaped, since it sums the weighted samples. The tail itself
  // keeps its faded values.
  for (int i = 0; i < n; ++i) x[i] += tail[i];
}

void sine(float* out, int n, double frequency, double phase) {
  const double step = 2.0 * kPi * frequency;
  for (int i = 0; i < n; ++i) {
    out[i] = static_cast<float>(std::sin(phase));
    phase += step;
  }
}

void hann_weighting(const float* window, float* out, int n, double scale) {
  for (int i = 0; i < n; ++i) {
    // The shift by one keeps the ends above zero: n = 3 gives 0.5, 1, 0.5. The entries of window
    // are divisors and so must not be zero.
    const double hann = 0.5 - 0.5 * std::cos(2.0 * kPi * (i + 1) / (n + 1));
    out[i] = static_cast<float>(hann * scale / window[i]);
  }
}

ComplexValue dirichlet_kernel(double w, int n) {
  const double denominator = std::sin(w / 2.0);
  // Covers 0 / 0 at w = 0, where all n terms of the sum are 1.
  if (denominator == 0.0) return ComplexValue{static_cast<double>(n), 0.0};
  const double magnitude = std::sin(n * w / 2.0) / denominator;
  const double angle = (n - 1) * w / 2.0;
  return ComplexValue{std::cos(angle) * magnitude, std::sin(angle) * magnitude};
}

double periodic_sinc(double x) {
  const double denominator = std::sin(x / 2.0);
  // For small x the quotient tends to 6.7831855 x / (pi x), which is this constant.
  if (denominator == 0.0) return 2.159155;
  return std::sin(6.7831855 * x) / (2.0 * kPi * denominator);
}

}  // namespace SRPREP
