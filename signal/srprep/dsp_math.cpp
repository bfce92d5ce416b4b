/*
 * Provides the numeric helpers for peak analysis, rounding and integer arithmetic. The peak
 * functions work on caller-owned arrays and compare so that NaN ends a search or takes the
 * fallback. The integer functions build on one another: nearest_odd rounds through nearest_int,
 * and nearest_power_of_two shifts by the two logarithms. Conversions from double are range-checked
 * first, because casting a value that does not fit is undefined.
 */
#include "signal/srprep/dsp_math.h"

#include <climits>
#include <cmath>

namespace SRPREP {

bool is_peak(const float* x) {
  return x[0] > x[-1] && x[0] > x[1];
}

ParabolicPeak parabolic_peak(float left, float middle, float right) {
  const float h = (right - left) / 2.0f;
  // The parabola is c*t^2 + h*t + middle, with its vertex at -h / (2c). For (0, 4, 3), h = 1.5 and
  // c = -2.5 give an offset of 0.3 and a height of 4.225.
  const float c = h + left - middle;
  if (c == 0.0f || std::isnan(c)) {
    return right > left ? ParabolicPeak{1.0f, right} : ParabolicPeak{-1.0f, left};
  }
  const float d = -0.5f * h / c;
  return ParabolicPeak{d, (c * d + h) * d + middle};
}

namespace {

// Walks from p in direction step (+1 or -1); see find_valleys.
int FindValley(const float* x, int n, int p, int step) {
  // The top of a peak counts as curving downwards, so the first change is the one to upward
  // curvature.
  int previous_sign = -1;
  int changes = 0;
  float previous_slope = 0.0f;
  for (int i = p + step; i >= 0 && i < n; i += step) {
    const float slope = x[i] - x[i - step];
    // Written as a negation so that NaN ends the walk as well as a level or rising value.
    if (!(slope < 0.0f)) return 0;
    if (i != p + step) {
      const float curvature = slope - previous_slope;
      // Zero curvature keeps the previous sign, so a straight stretch is not counted as a change.
      const int sign = curvature > 0.0f ? 1 : (curvature < 0.0f ? -1 : previous_sign);
      if (sign != previous_sign) {
        previous_sign = sign;
        if (++changes == 2) {
          const int end = i + 2 * step;
          if (end < 0) return 0;
          return end < n ? end : n - 1;
        }
      }
    }
    previous_slope = slope;
  }
  return 0;
}

}  // namespace

Valleys find_valleys(const float* x, int n, int p) {
  if (p < 0 || p >= n) return Valleys{0, 0};
  return Valleys{FindValley(x, n, p, -1), FindValley(x, n, p, +1)};
}

int peak_span(const float* x, int n, int p, float db) {
  if (p < 0 || p >= n) return 0;
  const double threshold = x[p] * std::pow(10.0, -db / 10.0);
  // Fails for a db of 0 or less, for a peak value that is not positive, and for NaN, so the count
  // never starts in those cases.
  if (!(x[p] > threshold)) return 0;
  int count = 1;
  for (int i = p - 1; i >= 0 && x[i] > threshold; --i) ++count;
  for (int i = p + 1; i < n && x[i] > threshold; ++i) ++count;
  return count;
}

int nearest_int(double x) {
  if (std::isnan(x)) return 0;
  const double r = std::round(x);
  if (r >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (r <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(r);
}

int nearest_int(float x) {
  return nearest_int(static_cast<double>(x));
}

int nearest_odd(double x) {
  // The value is already whole, so nearest_int merely limits it to the int range and turns NaN
  // into 0.
  const int t = nearest_int(std::trunc(x));
  if (t % 2 != 0) return t;
  if (t == INT_MAX || t == INT_MIN) return t;  // cannot move further out
  // The sign comes from x, not t: -0.4 truncates to 0 and must still become -1.
  return x < 0.0 ? t - 1 : t + 1;
}

int log2_floor(std::int64_t v) {
  if (v < 1) return -1;
  int k = 0;
  while (v > 1) {
    v >>= 1;
    ++k;
  }
  return k;
}

int log2_ceil(std::int64_t v) {
  int k = 0;
  while (k < 62 && (std::int64_t{1} << k) < v) ++k;
  return k;
}

std::int64_t nearest_power_of_two(std::int64_t v, int mode) {
  if (v < 1) return 1;
  const std::int64_t lower = std::int64_t{1} << log2_floor(v);
  const std::int64_t upper = std::int64_t{1} << log2_ceil(v);
  if (mode == 2) return lower;
  // A tie goes up: 48 is 16 away from both 32 and 64 and gives 64, while 40 gives 32. For an exact
  // power both bounds are the same.
  if (mode == 1) return v - lower < upper - v ? lower : upper;
  return upper;
}

double log2(double x) {
  return std::log(x) * 1.442695;
}

std::int64_t binomial(int n, int k) {
  if (k < 0) return 0;
  double product = 1.0;
  // Factors need not be whole, as in 10/3 * 9/2 * 8/1 = 120, so the 0.5 added below absorbs the
  // rounding error. For 0 <= n < k one factor is 0.
  for (int i = 0; i < k; ++i) product *= static_cast<double>(n - i) / static_cast<double>(k - i);
  const double rounded = product + 0.5;
  // The negated comparison also catches NaN, which then gives 0; too large a product gives
  // INT64_MAX.
  if (!(rounded < 9.2e18)) return rounded > 0.0 ? INT64_MAX : 0;
  if (rounded <= -9.2e18) return INT64_MIN;
  return static_cast<std::int64_t>(rounded);
}

std::int64_t int_power(int n, int k) {
  // Unsigned so that a result beyond 64 bits wraps instead of being undefined.
  std::uint64_t result = 1;
  // Widening to signed 64 bits first extends the sign, so the wrapped product is also right for
  // negative bases: (-3)^3 gives -27.
  for (int i = 0; i < k; ++i) result *= static_cast<std::uint64_t>(static_cast<std::int64_t>(n));
  return static_cast<std::int64_t>(result);
}

std::int64_t factorial(int n) {
  // 20! is the largest factorial that fits in a signed 64-bit integer.
  if (n > 20) return 0;
  std::int64_t result = 1;
  for (int i = 2; i <= n; ++i) result *= i;
  return result;
}

}  // namespace SRPREP
