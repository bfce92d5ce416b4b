// Peak, rounding and integer helpers of the pre-processing.
#pragma once

#include <cstdint>

namespace SRPREP {

// x[0] > x[-1] and x[0] > x[1]: x points at the middle of three readable
// entries.
bool is_peak(const float* x);

struct ParabolicPeak {
  float offset;  // from the middle entry, in entries
  float value;   // interpolated height
};

// The vertex of the parabola through (-1, left), (0, middle), (1, right). A
// flat or undefined curvature gives the higher neighbour: offset +1 and
// right when right > left, else offset -1 and left.
ParabolicPeak parabolic_peak(float left, float middle, float right);

struct Valleys {
  int left;   // 0 when that side has none
  int right;  // 0 when that side has none
};

// The valleys on both sides of the peak at p: on each side the walk away
// from p goes on while the values keep falling and counts the changes of
// curvature; at the second change the valley is two entries further out.
// A side whose values stop falling first, or which reaches the end of the
// array, has no valley. A right valley beyond the array is the last entry.
// p outside 0..n-1 gives no valleys.
Valleys find_valleys(const float* x, int n, int p);

// Number of consecutive entries around p (p included) that stay above
// x[p] * 10^(-db / 10); 0 when p lies outside 0..n-1.
int peak_span(const float* x, int n, int p, float db);

// Nearest integer, halves away from zero; not a number gives 0, values
// beyond the int range its nearer end.
int nearest_int(double x);
int nearest_int(float x);

// x truncated; an even result moves one step away from zero (0 moves to the
// sign of x, +1 for 0 itself).
int nearest_odd(double x);

// floor(log2 v), -1 for v below 1.
int log2_floor(std::int64_t v);
// The smallest k with 2^k >= v, 0 for v below 2.
int log2_ceil(std::int64_t v);

// The power of two around v: mode 1 the nearer one (the upper one unless the
// lower is strictly nearer), mode 2 the lower one, any other mode the upper
// one. v below 1 gives 1.
std::int64_t nearest_power_of_two(std::int64_t v, int mode);

// ln(x) * 1.442695, the rounded constant the stored results were made with.
double log2(double x);

// The product of (n - i) / (k - i) for i < k in double, plus 0.5, truncated;
// 1 for k = 0, 0 for k < 0 (and for k > n >= 0).
std::int64_t binomial(int n, int k);

// n^k, wrapping beyond 64 bits; 1 for k below 1.
std::int64_t int_power(int n, int k);

// n!; 1 for n below 1. Results beyond 20! do not fit and give 0.
std::int64_t factorial(int n);

}  // namespace SRPREP
