// Vector operations of the pre-processing on caller buffers of n entries.
//
// Arithmetic is single precision like the buffers. A count below 1 makes
// every operation a no-op (sums give 0, searches give -1 or false).
#pragma once

#include <vector>

namespace SRPREP {

float vector_sum(const float* x, int n);
int vector_sum(const int* x, int n);
float vector_energy(const float* x, int n);
void vector_scale(float* x, int n, float factor);
// x[i] *= y[i].
void vector_multiply(float* x, const float* y, int n);
// out[i] = x[i] * y[i]; out may be x or y.
void vector_multiply(const float* x, const float* y, float* out, int n);
// dest[i] += src[i].
void vector_add(float* dest, const float* src, int n);
void vector_fill(float* x, int n, float value);
void vector_fill(int* x, int n, int value);
void vector_zero(float* x, int n);
void vector_zero(int* x, int n);
void vector_zero(std::vector<float>& x);
void vector_zero(std::vector<int>& x);
// Index of the largest entry (the first of equal ones), -1 for n < 1; the
// entry itself into *value when value is given.
int vector_max(const float* x, int n, float* value = nullptr);
// Index of the first entry not above the threshold, -1 when there is none.
int first_not_above(const float* x, int n, float threshold);
// power[i] = re^2 + im^2 of the interleaved complex value i.
void complex_power(const float* complex, float* power, int n);
// out[i] = ln(x[i]) for x[i] > 0, else floor_value; out may be x.
void log_floor(const float* x, float* out, int n, float floor_value);
// True when every entry is smaller than the next (and for n < 2).
bool is_ascending(const float* x, int n);
// True when any of the entries 1..n-1 is non-zero. Entry 0 is not examined:
// the callers pass the window that begins one before the bins they test.
bool any_nonzero(const int* x, int n);
bool any_nonzero(const float* x, int n);
float abs_difference(float a, float b);
// table[i] = base + i * stride for i < count.
void row_pointers(float* base, int stride, int count, float** table);

}  // namespace SRPREP
