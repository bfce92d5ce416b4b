// The 20th-order filters of the CELP coder and decoder. Memories hold the
// 20 past samples, oldest first. Each sum runs in the same order on every
// machine, so that encoder and decoder results are reproducible.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "codecs/CelpFrame.h"

namespace celp {

inline constexpr int kMaxBlock = 40;  // the longest subframe

// Four floats side by side (the compilers' vector extension; plain scalar
// code where the target has no vector unit).
typedef float Lanes __attribute__((vector_size(16)));

inline Lanes Load(const float* p) {
  Lanes v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// sum of a[j] b[j] for j < n (n a multiple of 4), in four interleaved
// partial sums (lane l sums the terms j = l mod 4), added as
// (l0 + l1) + (l2 + l3).
inline float Dot(const float* a, const float* b, int n) {
  Lanes acc = {0.0f, 0.0f, 0.0f, 0.0f};
  for (int j = 0; j < n; j += 4) acc += Load(a + j) * Load(b + j);
  return (acc[0] + acc[1]) + (acc[2] + acc[3]);
}

// True when none of x[0..n-1] is infinite or not a number: x - x is 0 for
// every finite x and not a number otherwise.
inline bool AllFinite(const float* x, int n) {
  Lanes acc = {0.0f, 0.0f, 0.0f, 0.0f};
  int i = 0;
  for (; i + 4 <= n; i += 4) {
    const Lanes v = Load(x + i);
    acc += v - v;
  }
  float rest = (acc[0] + acc[1]) + (acc[2] + acc[3]);
  for (; i < n; ++i) rest += x[i] - x[i];
  return rest == 0.0f;
}

inline void Store(float* p, Lanes v) {
  std::memcpy(p, &v, sizeof v);
}

inline Lanes Splat(float x) {
  return Lanes{x, x, x, x};
}

// Each of the 20 coefficients in all four lanes.
struct SplatCoefficients {
  explicit SplatCoefficients(const float c[kCelpOrder]) {
    for (int k = 0; k < kCelpOrder; ++k) lanes[k] = Splat(c[k]);
  }
  Lanes lanes[kCelpOrder];
};

// Filters run in blocks of four outputs (n a multiple of 4, at most 40).

// y[n] = x[n] + sum over k = 1..20 of c_k y[n-k] (c[k-1] holds c_k), n a
// multiple of 4 up to 40. x and y may be the same array.
//
// A recursion that waits for each output before the next is slow, so the
// outputs come four at a time. The taps 8 to 20 reach only outputs two
// blocks back or older and run four outputs wide: u = x + far. Inside the
// block the seven near taps are solved once per call. With h[0..3] the
// impulse response of the near taps and y[-j] the outputs before the block,
// y[l] = sum over i <= l of h[l-i] u[i] + sum over j = 1..7 of P_j[l] y[-j],
// P_j[l] = sum over i <= l of h[l-i] c_(j+i) (c_(j+i) = 0 past the seventh
// tap). Each block then waits for the one before through one product and
// two sums only.
inline void AllPole(const float c[kCelpOrder], float memory[kCelpOrder], const float* x, float* y, int n) {
  constexpr int kNear = 7;
  const float h1 = c[0];
  const float h2 = c[0] * h1 + c[1];
  const float h3 = (c[0] * h2 + c[1] * h1) + c[2];
  const Lanes g[4] = {
      {1.0f, h1, h2, h3}, {0.0f, 1.0f, h1, h2}, {0.0f, 0.0f, 1.0f, h1}, {0.0f, 0.0f, 0.0f, 1.0f}};
  Lanes p[kNear + 1];
  for (int j = 1; j <= kNear; ++j) {
    Lanes sum = g[0] * Splat(c[j - 1]);
    for (int i = 1; i < 4 && j + i <= kNear; ++i) sum += g[i] * Splat(c[j + i - 1]);
    p[j] = sum;
  }
  Lanes far_taps[kCelpOrder - kNear];  // c_8 .. c_20
  for (int k = kNear + 1; k <= kCelpOrder; ++k) far_taps[k - kNear - 1] = Splat(c[k - 1]);

  float buffer[kCelpOrder + kMaxBlock];
  std::copy(memory, memory + kCelpOrder, buffer);
  float* out = buffer + kCelpOrder;
  Lanes previous = Load(out - 4);  // y[-4] .. y[-1]
  for (int b = 0; b < n; b += 4) {
    // Two partial sums (taps 20, 18, .. and 19, 17, ..) halve the chain of
    // additions.
    Lanes far_even = Splat(0.0f);
    Lanes far_odd = Splat(0.0f);
#pragma GCC unroll 7
    for (int k = kCelpOrder; k > kNear + 1; k -= 2) {
      far_even += far_taps[k - kNear - 1] * Load(out + b - k);
      far_odd += far_taps[k - kNear - 2] * Load(out + b - k + 1);
    }
    far_even += far_taps[0] * Load(out + b - kNear - 1);
    const Lanes u = Load(x + b) + (far_even + far_odd);
    Lanes older = (g[0] * Splat(u[0]) + g[1] * Splat(u[1])) + (g[2] * Splat(u[2]) + g[3] * Splat(u[3]));
    older += (p[7] * Splat(out[b - 7]) + p[6] * Splat(out[b - 6])) + p[5] * Splat(out[b - 5]);
    const Lanes newest = (p[4] * Splat(previous[0]) + p[3] * Splat(previous[1])) +
                         (p[2] * Splat(previous[2]) + p[1] * Splat(previous[3]));
    previous = older + newest;
    Store(out + b, previous);
  }
  std::copy(out, out + n, y);
  std::copy(buffer + n, buffer + n + kCelpOrder, memory);
}

// y[n] = x[n] - sum over k = 1..20 of c_k x[n-k]. x and y may be the same
// array.
inline void AllZero(const float c[kCelpOrder], float memory[kCelpOrder], const float* x, float* y, int n) {
  float buffer[kCelpOrder + kMaxBlock];
  std::copy(memory, memory + kCelpOrder, buffer);
  std::copy(x, x + n, buffer + kCelpOrder);
  const float* in = buffer + kCelpOrder;
  const SplatCoefficients cs(c);
  for (int b = 0; b < n; b += 4) {
    // Two partial sums (taps 20, 18, .. and 19, 17, ..) halve the chain of
    // additions.
    Lanes even = Splat(0.0f);
    Lanes odd = Splat(0.0f);
#pragma GCC unroll 10
    for (int k = kCelpOrder; k >= 2; k -= 2) {
      even += cs.lanes[k - 1] * Load(in + b - k);
      odd += cs.lanes[k - 2] * Load(in + b - k + 1);
    }
    Store(y + b, Load(in + b) - (even + odd));
  }
  std::copy(buffer + n, buffer + n + kCelpOrder, memory);
}

// Ten lanes of four: a whole subframe of accumulators in registers.
struct Block40 {
  Lanes v[kMaxBlock / 4];
};

// y[i] = sum over j = 0..i of x[j] h[i-j], i < n (n a multiple of 4, at most
// 40), each output summing its terms in increasing j. Every step runs over
// the whole block (h is zero before 0), so no loop depends on the data or on
// j.
inline void Convolve(const float* x, const float* h, float* y, int n) {
  float hz[2 * kMaxBlock] = {};  // hz[kMaxBlock + m] = h[m], zeros before
  std::copy(h, h + n, hz + kMaxBlock);
  Block40 acc{};
  for (int j = 0; j < n; ++j) {
    const Lanes xj = Splat(x[j]);
    const float* hj = hz + kMaxBlock - j;  // hj[i] = h[i - j]
#pragma GCC unroll 10
    for (int q = 0; q < kMaxBlock / 4; ++q) acc.v[q] += xj * Load(hj + 4 * q);
  }
  for (int q = 0; q < n / 4; ++q) Store(y + 4 * q, acc.v[q]);
}

// d[i] = sum over k = i..n-1 of t[k] h[k-i], i < n (n a multiple of 4, at
// most 40), summed in increasing k: the target filtered backwards through
// h. As in Convolve every step runs over the whole block.
inline void BackwardFilter(const float* t, const float* h, float* d, int n) {
  float hr[2 * kMaxBlock] = {};  // hr[kMaxBlock - 1 - m] = h[m], zeros after
  for (int m = 0; m < n; ++m) hr[kMaxBlock - 1 - m] = h[m];
  Block40 acc{};
  for (int k = 0; k < n; ++k) {
    const Lanes tk = Splat(t[k]);
    const float* hk = hr + kMaxBlock - 1 - k;  // hk[i] = h[k - i]
#pragma GCC unroll 10
    for (int q = 0; q < kMaxBlock / 4; ++q) acc.v[q] += tk * Load(hk + 4 * q);
  }
  for (int q = 0; q < n / 4; ++q) Store(d + 4 * q, acc.v[q]);
}

// c[k] w[k] for k = 0..19.
inline void Weighted(const float c[kCelpOrder], const float w[kCelpOrder], float out[kCelpOrder]) {
  for (int k = 0; k < kCelpOrder; ++k) out[k] = c[k] * w[k];
}

}  // namespace celp
