/*
 * Performs power-of-two transforms in place from tables prepared once by Plan, which has to
 * succeed before any transform runs. The complex passes reorder the input by bit reversal and then
 * merge groups of doubling size. The real transforms pack N samples as N / 2 complex values and
 * add a step that separates or recombines the spectra of even and odd samples. Transforms only
 * read the tables, and their work happens in the caller's buffer.
 */
#include "signal/srprep/fft.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "signal/srprep/dsp_math.h"

namespace SRPREP {

bool CFft::Plan(int n) {
  // A power of two shares no bit with its predecessor: 8 & 7 is 0, whereas 12 & 11 is 8 and is
  // refused.
  if (n < 4 || (n & (n - 1)) != 0) return false;
  const int m = n / 2;
  const int bits = log2_floor(m);
  std::vector<int> reversed(static_cast<std::size_t>(m));
  for (int i = 0; i < m; ++i) {
    int r = 0;
    // Mirrors the low bits of i; with 3 bits, 1 (001) becomes 4 (100).
    for (int b = 0; b < bits; ++b) r |= ((i >> b) & 1) << (bits - 1 - b);
    reversed[static_cast<std::size_t>(i)] = r;
  }
  std::vector<Twiddle> butterfly;
  // The tables for h = 1, 2, 4, ... lie end to end, so they start at 0, 1, 3, ...; Passes steps
  // through them in this same order.
  for (int h = 1; h <= m / 2; h *= 2) {
    for (int j = 0; j < h; ++j) {
      const double angle = std::numbers::pi * j / h;
      butterfly.push_back(Twiddle{std::cos(angle), std::sin(angle)});
    }
  }
  std::vector<Twiddle> split;
  for (int k = 0; k <= n / 4; ++k) {
    const double angle = std::numbers::pi * k / m;
    split.push_back(Twiddle{std::cos(angle), std::sin(angle)});
  }
  // Members change only here, after all checks and table building, so a refused size leaves the
  // earlier plan usable.
  n_ = n;
  reversed_ = std::move(reversed);
  butterfly_ = std::move(butterfly);
  split_ = std::move(split);
  return true;
}

void CFft::Butterflies(float* a, float* b, const float* end, double wr, double wi, int step) {
  do {
    // Both products are taken before b is overwritten, and a is read before its own update.
    const double tr = wr * b[0] - wi * b[1];
    const double ti = wr * b[1] + wi * b[0];
    const double ar = a[0];
    const double ai = a[1];
    b[0] = static_cast<float>(ar - tr);
    b[1] = static_cast<float>(ai - ti);
    a[0] = static_cast<float>(ar + tr);
    a[1] = static_cast<float>(ai + ti);
    a += step;
    b += step;
  } while (a < end);
}

// The case w = 1, without the multiplications; Passes uses it for the first pair of each group.
void CFft::ButterfliesUnity(float* a, float* b, const float* end, int step) {
  do {
    const double ar = a[0];
    const double ai = a[1];
    const double br = b[0];
    const double bi = b[1];
    b[0] = static_cast<float>(ar - br);
    b[1] = static_cast<float>(ai - bi);
    a[0] = static_cast<float>(ar + br);
    a[1] = static_cast<float>(ai + bi);
    a += step;
    b += step;
  } while (a < end);
}

void CFft::Passes(float* z, double sign) const {
  const int m = n_ / 2;
  for (int i = 0; i < m; ++i) {
    const int r = reversed_[static_cast<std::size_t>(i)];
    // Swapping only when r > i exchanges each pair once; without the test the second visit would
    // undo the first.
    if (r > i) {
      std::swap(z[2 * i], z[2 * r]);
      std::swap(z[2 * i + 1], z[2 * r + 1]);
    }
  }
  const float* end = z + 2 * m;
  std::size_t stage = 0;
  for (int h = 1; h <= m / 2; h *= 2) {
    const int step = 4 * h;  // one group of 2h complex values
    ButterfliesUnity(z, z + 2 * h, end, step);
    for (int j = 1; j < h; ++j) {
      const Twiddle& w = butterfly_[stage + static_cast<std::size_t>(j)];
      // Multiplying the sine by sign conjugates the factor, so one table serves both directions.
      Butterflies(z + 2 * j, z + 2 * (j + h), end, w.c, sign * w.s, step);
    }
    stage += static_cast<std::size_t>(h);
  }
}

void CFft::Complex(float* z) const {
  Passes(z, 1.0);
}

void CFft::ComplexConjugate(float* z) const {
  Passes(z, -1.0);
}

void CFft::RealForward(float* x) const {
  const int m = n_ / 2;
  // Even-numbered samples act as real parts and odd-numbered ones as imaginary parts.
  Complex(x);
  // Bin N / 2 of the packed spectrum equals bin 0, and the copy lets k = 0 pair with m - k = m.
  // This is what needs the two extra floats.
  x[2 * m] = x[0];
  x[2 * m + 1] = x[1];
  // Combines the 1 / N scale with the half from splitting the spectrum into its even and odd
  // parts.
  const float f = 0.5f / static_cast<float>(n_);
  for (int k = 0; k <= m / 2; ++k) {
    const float c = static_cast<float>(split_[static_cast<std::size_t>(k)].c);
    const float s = static_cast<float>(split_[static_cast<std::size_t>(k)].s);
    float* a = x + 2 * k;
    float* b = x + 2 * (m - k);
    // e and o are the spectra of the even and odd samples, and t is o times the twiddle. Bin k is
    // e + t and bin m - k is the conjugate of e - t. At k = m / 2 both pointers name the same bin,
    // so all inputs are read before any write.
    const float e_re = (a[0] + b[0]) * f;
    const float e_im = (a[1] - b[1]) * f;
    const float o_re = (a[1] + b[1]) * f;
    const float o_im = -(a[0] - b[0]) * f;
    const float t_re = c * o_re - s * o_im;
    const float t_im = s * o_re + c * o_im;
    a[0] = e_re + t_re;
    a[1] = t_im + e_im;
    b[0] = e_re - t_re;
    b[1] = t_im - e_im;
  }
}

void CFft::RealInverse(float* z) const {
  const int m = n_ / 2;
  for (int k = 0; k <= m / 2; ++k) {
    const float c = static_cast<float>(split_[static_cast<std::size_t>(k)].c);
    const float s = static_cast<float>(split_[static_cast<std::size_t>(k)].s);
    float* a = z + 2 * k;
    float* b = z + 2 * (m - k);
    const float sum_re = a[0] + b[0];
    const float diff_re = a[0] - b[0];
    const float sum_im = a[1] + b[1];
    const float diff_im = a[1] - b[1];
    // Reverses the split with the conjugate twiddle. No halving is needed: the doubled sums,
    // scaled by 1 / N, match the factor N / 2 that the unnormalised passes bring in.
    const float u = c * sum_im - s * diff_re;
    const float v = s * sum_im + c * diff_re;
    a[0] = sum_re - u;
    a[1] = v + diff_im;
    b[0] = sum_re + u;
    b[1] = v - diff_im;
  }
  // The negative exponent undoes the positive one of RealForward. Only the first N floats take
  // part; the two after them keep intermediate values.
  ComplexConjugate(z);
}

}  // namespace SRPREP
