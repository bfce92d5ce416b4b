#include "codecs/LpcSpectralKernel.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace lpc_kernel {

const int32_t kBandCentres[kBandCount] = {23, 26,  29,  32,  35,  38,  41,  44,  47,  50,
                                          54, 58,  62,  66,  70,  74,  78,  82,  86,  90,
                                          94, 100, 108, 118, 130, 144, 160, 178, 198, 220};
const int32_t kSmoothingWidths[kFilterCount] = {24, 32, 48, 64, 80, 96, 112, 128, 144, 160, 176};
const uint32_t kReflectionMasks[kOrder + 1] = {0,          0xFFF00000, 0xFFF00000, 0xFFF00000,
                                               0xFFF00000, 0xFF000000, 0xFF000000, 0xFF000000,
                                               0xFF000000, 0xFF000000, 0xFF000000};

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
// 2^-31 exactly, so that encoder and decoder filter with the same values.
constexpr float kCodeScale = 0x1p-31f;

float Cos(float x) {
  return static_cast<float>(std::cos(static_cast<double>(x)));
}
float Sin(float x) {
  return static_cast<float>(std::sin(static_cast<double>(x)));
}

// The transforms' fixed tables, built once per process.
struct FftTables {
  uint8_t bit_reversal[256];
  float butterfly[2 * 255];  // (cos, sin)(pi m / h) at entry h - 1 + m
  float split[2 * 129];      // (cos, sin)(pi k / 256)

  FftTables() {
    for (int i = 0; i < 256; ++i) {
      int r = 0;
      for (int bit = 0; bit < 8; ++bit) r |= ((i >> bit) & 1) << (7 - bit);
      bit_reversal[i] = static_cast<uint8_t>(r);
    }
    for (int h = 1; h <= 128; h *= 2) {
      for (int m = 0; m < h; ++m) {
        const float angle = kPi * static_cast<float>(m) / static_cast<float>(h);
        butterfly[2 * (h - 1 + m)] = Cos(angle);
        butterfly[2 * (h - 1 + m) + 1] = Sin(angle);
      }
    }
    for (int k = 0; k <= 128; ++k) {
      const float angle = kPi * static_cast<float>(k) / 256.0f;
      split[2 * k] = Cos(angle);
      split[2 * k + 1] = Sin(angle);
    }
  }
};

const FftTables& Tables() {
  static const FftTables tables;
  return tables;
}

// The number of pairs a pass does: a, a + step, ... below end, at least one.
std::ptrdiff_t PairCount(const float* a, const float* end, int32_t step) {
  const std::ptrdiff_t span = end - a;
  if (span <= 0 || step <= 0) return 1;
  return (span + step - 1) / step;
}

// trunc(v) held to 0..255; NaN gives 0.
uint32_t ByteOf(double v) {
  if (!(v > 0.0)) return 0;
  if (v >= 255.0) return 255;
  return static_cast<uint32_t>(v);
}

// trunc(v) held to the 32-bit signed range; NaN gives 0.
int32_t Int32Of(double v) {
  if (std::isnan(v)) return 0;
  if (v >= 2147483647.0) return std::numeric_limits<int32_t>::max();
  if (v <= -2147483648.0) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

// The mantissa code of x at exponent e (0..15): the top nibble of
// trunc(x 2^16) shifted left by e, that is floor(x 2^(e - 12)).
uint32_t MantissaCode(float x, int e) {
  const auto scaled = static_cast<uint32_t>(static_cast<int32_t>(x * 65536.0f));
  return (scaled << e) & 0xF0000000u;
}

// floor(x / 4096) held to the nibble range, in the top four bits: the
// mantissa at exponent 0 for a block too loud for the code.
uint32_t SaturatedMantissaCode(float x) {
  const float m = std::floor(x / 4096.0f);
  const int nibble = m >= 7.0f ? 7 : (m <= -8.0f ? -8 : static_cast<int>(m));
  return static_cast<uint32_t>(nibble) << 28;
}

}  // namespace

void fft_butterfly_pass(float* a, float* b, const float* end, float wr, float wi, int32_t step) {
  const std::ptrdiff_t pairs = PairCount(a, end, step);
  for (std::ptrdiff_t p = 0; p < pairs; ++p) {
    float* pa = a + p * step;
    float* pb = b + p * step;
    const double ar = pa[0], ai = pa[1], br = pb[0], bi = pb[1];
    const double tr = wr * br - wi * bi;
    const double ti = wr * bi + wi * br;
    pb[0] = static_cast<float>(ar - tr);
    pb[1] = static_cast<float>(ai - ti);
    pa[0] = static_cast<float>(ar + tr);
    pa[1] = static_cast<float>(ai + ti);
  }
}

void fft_butterfly_pass_unity(float* a, float* b, const float* end, int32_t step) {
  const std::ptrdiff_t pairs = PairCount(a, end, step);
  for (std::ptrdiff_t p = 0; p < pairs; ++p) {
    float* pa = a + p * step;
    float* pb = b + p * step;
    const double ar = pa[0], ai = pa[1], br = pb[0], bi = pb[1];
    pb[0] = static_cast<float>(ar - br);
    pb[1] = static_cast<float>(ai - bi);
    pa[0] = static_cast<float>(ar + br);
    pa[1] = static_cast<float>(ai + bi);
  }
}

void fft256(float x[512]) {
  const FftTables& tables = Tables();
  for (int i = 0; i < 256; ++i) {
    const int j = tables.bit_reversal[i];
    if (j > i) {
      std::swap(x[2 * i], x[2 * j]);
      std::swap(x[2 * i + 1], x[2 * j + 1]);
    }
  }
  const float* end = x + 512;
  for (int h = 1; h <= 128; h *= 2) {
    const int32_t step = 4 * h;  // one group of 2h complex values
    fft_butterfly_pass_unity(x, x + 2 * h, end, step);
    for (int m = 1; m < h; ++m) {
      const float* w = tables.butterfly + 2 * (h - 1 + m);
      fft_butterfly_pass(x + 2 * m, x + 2 * (m + h), end, w[0], w[1], step);
    }
  }
}

void real_fft512(float x[514]) {
  fft256(x);
  x[512] = x[0];
  x[513] = x[1];
  const float* split = Tables().split;
  const float f = 1.0f / 1024.0f;
  for (int k = 0; k <= 128; ++k) {
    float* A = x + 2 * k;
    float* B = x + 2 * (256 - k);
    const float c = split[2 * k], s = split[2 * k + 1];
    const float e_re = (A[0] + B[0]) * f;
    const float e_im = (A[1] - B[1]) * f;
    const float o_re = (A[1] + B[1]) * f;
    const float o_im = (A[0] - B[0]) * -f;
    const float t_re = c * o_re - s * o_im;
    const float t_im = s * o_re + c * o_im;
    A[0] = e_re + t_re;
    A[1] = t_im + e_im;
    B[0] = e_re - t_re;
    B[1] = t_im - e_im;
  }
}

void hamming_window(float w[], int32_t n) {
  const auto intervals = static_cast<float>(n - 1);
  for (int32_t i = 0; i < n; ++i) w[i] = 0.54f - 0.46f * Cos(kTwoPi * static_cast<float>(i) / intervals);
}

void apply_window400(const float x[400], float out[400], const float w[400]) {
  for (int i = 0; i < 400; ++i) out[i] = x[i] * w[i];
}

void sinc_table(float h[], int32_t n) {
  const float inverse = 1.0f / static_cast<float>(n);
  float sum = 0.0f;
  for (int32_t j = 1; j < n; ++j) {
    const float x = static_cast<float>(j) * 12.566371f * inverse;
    h[j] = Sin(x) / x;
    sum += h[j];
  }
  const float total = 1.0f + 2.0f * sum;
  h[0] = 0.5f / total;
  for (int32_t j = 1; j < n; ++j) h[j] /= total;
}

void build_band_filters(float h[kFilterTaps], const int32_t widths[kFilterCount]) {
  for (int i = 0; i < kFilterCount; ++i) {
    sinc_table(h, widths[i]);
    h += widths[i];
  }
}

float symmetric_fir(const float* c, const float* h, int32_t n) {
  float sum = 0.0f;
  for (int32_t j = 0; j < n; ++j) sum += (c[j] + c[-j]) * h[j];
  return sum;
}

void band_values(uint32_t out[kBandOutputs], const float spec[kSpectrumLength],
                 const int32_t centres[kBandCount], const int32_t widths[kFilterCount],
                 const float filters[kFilterTaps]) {
  int32_t offsets[kFilterCount];
  for (int i = 0, at = 0; i < kFilterCount; at += widths[i], ++i) offsets[i] = at;
  float bands[kBandCount];
  float sum = 0.0f;
  for (int i = 0; i < kBandCount; ++i) {
    const int kernel = i < 10 ? 0 : (i < 21 ? 1 : i - 19);
    const float value = symmetric_fir(spec + centres[i], filters + offsets[kernel], widths[kernel]);
    bands[i] = value < 0.0f ? 0.0f : value;
    sum += bands[i];
  }
  const float mean = sum / 30.0f;
  for (int i = 0; i < kBandCount; ++i) out[i] = ByteOf(static_cast<double>(bands[i] - mean) + 128.5);
  out[kBandCount] = ByteOf(std::min(mean, 255.0f));
}

void lpc_autocorrelation(const float x[kFrameLength], float r[kOrder + 1]) {
  // All lags in one sweep; each sum still runs in ascending j.
  float sums[kOrder + 1] = {};
  for (int j = 0; j < kFrameLength; ++j) {
    const int lags = std::min(kOrder, kFrameLength - 1 - j);
    for (int k = 0; k <= lags; ++k) sums[k] += x[j] * x[j + k];
  }
  std::memcpy(r, sums, sizeof sums);
}

void schur_reflection(const float r[kOrder + 1], float k[kOrder + 1]) {
  float u[kOrder + 1];
  float v[kOrder];  // v[1..9]
  std::memcpy(u, r, sizeof u);
  for (int i = 1; i < kOrder; ++i) v[i] = r[i];
  v[0] = 0.0f;
  for (int m = 1; m <= kOrder; ++m) {
    if (u[0] < std::fabs(u[1]) || u[0] == 0.0f) {
      for (int i = m; i <= kOrder; ++i) k[i] = 0.0f;
      return;
    }
    const float km = -(u[1] / u[0]);
    k[m] = km;
    if (m == kOrder) return;
    u[0] = u[0] + km * u[1];
    for (int i = 1; i <= kOrder - m; ++i) {
      const float next = u[i + 1];
      u[i] = next + km * v[i];
      v[i] = v[i] + km * next;
    }
  }
}

void quantise_reflection(float k[kOrder + 1], int32_t codes[kOrder + 1], const uint32_t masks[kOrder + 1]) {
  for (int i = 1; i <= kOrder; ++i) {
    const double v = static_cast<double>(k[i]) * 2147483648.0;
    codes[i] = static_cast<int32_t>(static_cast<uint32_t>(Int32Of(v)) & masks[i]);
    k[i] = static_cast<float>(codes[i]) * kCodeScale;
  }
}

void dequantise_reflection(const int32_t codes[kOrder + 1], float k[kOrder + 1]) {
  for (int i = 1; i <= kOrder; ++i) k[i] = static_cast<float>(codes[i]) * kCodeScale;
}

void quantise_residual(const float x[kFrameLength], uint32_t codes[kResidualCodes]) {
  for (int b = 0; b < kResidualBlocks; ++b) {
    const float* block = x + b * kResidualBlockLength;
    float peak = 0.0f;
    for (int i = 0; i < kResidualBlockLength; ++i) peak = std::max(peak, std::fabs(block[i]));
    uint32_t* out = codes + b * (1 + kResidualBlockLength);
    if (peak >= 32768.0f) {
      // Too loud for the code: the steepest exponent, mantissas held to -8..7.
      out[0] = 0;
      for (int i = 0; i < kResidualBlockLength; ++i) out[1 + i] = SaturatedMantissaCode(block[i]);
      continue;
    }
    const auto v = static_cast<int32_t>(peak);
    const int e = v == 0 ? 15 : 14 - static_cast<int>(std::ilogb(static_cast<double>(v)));
    out[0] = static_cast<uint32_t>(e) << 28;
    for (int i = 0; i < kResidualBlockLength; ++i) out[1 + i] = MantissaCode(block[i], e);
  }
}

void dequantise_residual(const uint32_t codes[kResidualCodes], float x[kFrameLength]) {
  for (int b = 0; b < kResidualBlocks; ++b) {
    const uint32_t* in = codes + b * (1 + kResidualBlockLength);
    const int shift = static_cast<int>(in[0] >> 28) + 16;
    for (int i = 0; i < kResidualBlockLength; ++i)
      x[b * kResidualBlockLength + i] = static_cast<float>(static_cast<int32_t>(in[1 + i]) >> shift);
  }
}

void log10_table(float t[], int32_t n) {
  if (n > 0) t[0] = 0.0f;
  for (int32_t i = 1; i < n; ++i)
    t[i] = static_cast<float>(std::log10(static_cast<double>(static_cast<float>(i))));
}

void power_spectrum_db_table(const float X[514], float out[kSpectrumLength],
                             const float t[kLog10TableLength]) {
  float largest = 0.0f;
  for (int k = 0; k <= 256; ++k) {
    const float p = (X[2 * k + 1] * X[2 * k + 1] + X[2 * k] * X[2 * k]) * 1024.0f;
    out[kSpectrumOffset + k] = p;
    if (k <= kSpectrumOffset) out[kSpectrumOffset - k] = p;
    largest = std::max(largest, p);
  }
  constexpr int kDirect = kSpectrumOffset + 257;  // entries 0..273
  if (!(largest > 0.0f) || !std::isfinite(largest)) {
    // No power to scale by: the silent spectrum of the direct form.
    std::fill(out, out + kSpectrumLength, 0.0f);
    return;
  }
  const float scale = 4095.0f / largest;
  const float offset = static_cast<float>(std::log10(static_cast<double>(1.0f / scale)));
  for (int i = 0; i < kDirect; ++i) {
    const float position = out[i] * scale + 0.5f;
    const int index = position >= 4095.0f ? 4095 : (position > 0.0f ? static_cast<int>(position) : 0);
    out[i] = (t[index] + offset) * 20.0f;
  }
  for (int j = 0; j < kSpectrumLength - kDirect; ++j) out[kDirect + j] = out[kDirect - 2 - j];
}

void extract_fb_bytes(const uint8_t frame[243], uint8_t a[31], uint8_t b[31]) {
  std::memcpy(a, frame + 180, 31);
  std::memcpy(b, frame + 211, 31);
}

}  // namespace lpc_kernel
