/*
 * Implements elementwise, reducing and searching loops over plain buffers. The float and int
 * overloads share templates for summing, filling and the non-zero test, and the std::vector
 * overloads pass their data and size to the same fill. Lengths are not checked against the
 * buffers, so the caller must supply n valid entries.
 */
#include "signal/srprep/dsp_vector.h"

#include <cmath>

namespace SRPREP {

namespace {

// Accumulates in T itself, in index order, so a float sum is rounded at each addition and an int
// sum must fit in an int.
template <typename T>
T Sum(const T* x, int n) {
  T sum = 0;
  for (int i = 0; i < n; ++i) sum += x[i];
  return sum;
}

template <typename T>
void Fill(T* x, int n, T value) {
  for (int i = 0; i < n; ++i) x[i] = value;
}

template <typename T>
bool AnyNonzero(const T* x, int n) {
  for (int i = 1; i < n; ++i) {
    // A NaN compares unequal to 0 and so counts as non-zero.
    if (x[i] != 0) return true;
  }
  return false;
}

}  // namespace

float vector_sum(const float* x, int n) {
  return Sum(x, n);
}

int vector_sum(const int* x, int n) {
  return Sum(x, n);
}

float vector_energy(const float* x, int n) {
  float sum = 0.0f;
  for (int i = 0; i < n; ++i) sum += x[i] * x[i];
  return sum;
}

void vector_scale(float* x, int n, float factor) {
  for (int i = 0; i < n; ++i) x[i] *= factor;
}

void vector_multiply(float* x, const float* y, int n) {
  // Passing x as the output works because each product reads its own index before writing it.
  vector_multiply(x, y, x, n);
}

void vector_multiply(const float* x, const float* y, float* out, int n) {
  for (int i = 0; i < n; ++i) out[i] = x[i] * y[i];
}

void vector_add(float* dest, const float* src, int n) {
  for (int i = 0; i < n; ++i) dest[i] += src[i];
}

void vector_fill(float* x, int n, float value) {
  Fill(x, n, value);
}

void vector_fill(int* x, int n, int value) {
  Fill(x, n, value);
}

void vector_zero(float* x, int n) {
  Fill(x, n, 0.0f);
}

void vector_zero(int* x, int n) {
  Fill(x, n, 0);
}

void vector_zero(std::vector<float>& x) {
  Fill(x.data(), static_cast<int>(x.size()), 0.0f);
}

void vector_zero(std::vector<int>& x) {
  Fill(x.data(), static_cast<int>(x.size()), 0);
}

int vector_max(const float* x, int n, float* value) {
  // Returns before touching *value, so a caller's preset survives an empty input.
  if (n < 1) return -1;
  int best = 0;
  for (int i = 1; i < n; ++i) {
    // The strict comparison keeps the earlier of equal entries: {1, 5, 5, 2} gives 1.
    if (x[i] > x[best]) best = i;
  }
  if (value != nullptr) *value = x[best];
  return best;
}

int first_not_above(const float* x, int n, float threshold) {
  for (int i = 0; i < n; ++i) {
    // Written as a negated "greater than" so that a NaN stops the search too; x[i] <= threshold
    // would pass over it.
    if (!(x[i] > threshold)) return i;
  }
  return -1;
}

void complex_power(const float* complex, float* power, int n) {
  for (int i = 0; i < n; ++i) {
    // Both parts are read before power[i] is written, and i never runs ahead of the pair being
    // read, so power may be the same buffer as complex.
    const float re = complex[2 * i];
    const float im = complex[2 * i + 1];
    power[i] = re * re + im * im;
  }
}

void log_floor(const float* x, float* out, int n, float floor_value) {
  for (int i = 0; i < n; ++i) {
    // The test sends zero, negative and NaN entries to floor_value, so the logarithm sees positive
    // input only.
    out[i] = x[i] > 0.0f ? static_cast<float>(std::log(static_cast<double>(x[i]))) : floor_value;
  }
}

bool is_ascending(const float* x, int n) {
  for (int i = 0; i + 1 < n; ++i) {
    // The negated form makes a NaN neighbour fail the order, just as an equal one does.
    if (!(x[i] < x[i + 1])) return false;
  }
  return true;
}

bool any_nonzero(const int* x, int n) {
  return AnyNonzero(x, n);
}

bool any_nonzero(const float* x, int n) {
  return AnyNonzero(x, n);
}

float abs_difference(float a, float b) {
  return std::fabs(a - b);
}

void row_pointers(float* base, int stride, int count, float** table) {
  // The cast makes the multiplication run in long instead of int.
  for (int i = 0; i < count; ++i) table[i] = base + static_cast<long>(i) * stride;
}

}  // namespace SRPREP
