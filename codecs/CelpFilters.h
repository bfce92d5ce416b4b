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

// y[n] = x[n] + sum over k = 1..20 of c_k y[n-k] (c[k-1] holds c_k). x and
// y may be the same array. For a block of four outputs the taps 8 to 20
// reach only outputs of the blocks before the previous one and run four
// outputs wide; the seven nearest taps follow one output at a time, newest
// last, so that each output waits for little more than one product on the
// one before.
inline void AllPole(const float c[kCelpOrder], float memory[kCelpOrder], const float* x, float* y, int n) {
  constexpr int kNear = 4;
  float buffer[kCelpOrder + kMaxBlock];
  std::copy(memory, memory + kCelpOrder, buffer);
  float* out = buffer + kCelpOrder;
  const SplatCoefficients cs(c);
  for (int b = 0; b < n; b += 4) {
    Lanes far = Splat(0.0f);
#pragma GCC unroll 16
    for (int k = kCelpOrder; k > kNear; --k) far += cs.lanes[k - 1] * Load(out + b - k);
#pragma GCC unroll 4
    for (int l = 0; l < 4; ++l) {
      const float* past = out + b + l;
      float acc = x[b + l] + far[l];
#pragma GCC unroll 6
      for (int k = kNear; k > 1; --k) acc += c[k - 1] * past[-k];
      out[b + l] = acc + c[0] * past[-1];
    }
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
    Lanes sum = Splat(0.0f);
#pragma GCC unroll 20
    for (int k = kCelpOrder; k >= 1; --k) sum += cs.lanes[k - 1] * Load(in + b - k);
    Store(y + b, Load(in + b) - sum);
  }
  std::copy(buffer + n, buffer + n + kCelpOrder, memory);
}

// y[i] = sum over j = 0..i of x[j] h[i-j], i < n (n <= 40): each output
// sums its terms in increasing j.
inline void Convolve(const float* x, const float* h, float* y, int n) {
  float hp[kMaxBlock + 4] = {};  // zeros past the end feed the lanes past n
  float yp[kMaxBlock + 4] = {};
  std::copy(h, h + n, hp);
  for (int j = 0; j < n; ++j) {
    const Lanes xj = Splat(x[j]);
    for (int m = 0; m < n - j; m += 4) Store(yp + j + m, Load(yp + j + m) + xj * Load(hp + m));
  }
  std::copy(yp, yp + n, y);
}

// Four doubles side by side.
typedef double DoubleLanes __attribute__((vector_size(32)));

// d[i] = sum over k = i..n-1 of t[k] h[k-i], i < n (n <= 40), summed in
// double (lane l sums the terms k - i = l mod 4): the target filtered
// backwards through h.
inline void BackwardFilter(const float* t, const float* h, float* d, int n) {
  double td[kMaxBlock + 4] = {};  // zeros past the end feed the lanes past n
  double hd[kMaxBlock + 4] = {};
  for (int k = 0; k < n; ++k) {
    td[k] = t[k];
    hd[k] = h[k];
  }
  for (int i = 0; i < n; ++i) {
    DoubleLanes acc = {0.0, 0.0, 0.0, 0.0};
    for (int k = i; k < n; k += 4) {
      DoubleLanes tk;
      DoubleLanes hk;
      std::memcpy(&tk, td + k, sizeof tk);
      std::memcpy(&hk, hd + k - i, sizeof hk);
      acc += tk * hk;
    }
    d[i] = static_cast<float>((acc[0] + acc[1]) + (acc[2] + acc[3]));
  }
}

// c[k] w[k] for k = 0..19.
inline void Weighted(const float c[kCelpOrder], const float w[kCelpOrder], float out[kCelpOrder]) {
  for (int k = 0; k < kCelpOrder; ++k) out[k] = c[k] * w[k];
}

}  // namespace celp
