// The numerical kernel of the LPC codec: a 512-point real spectrum, the
// analysis window and the band smoothing filters, the 31 filter-bank bytes of
// a dB spectrum, and the linear prediction and quantisers of the LPC_BB frame.
//
// Arithmetic is 32-bit float unless a function says otherwise; sin, cos and
// log10 are evaluated in double on a float argument and rounded to float. A
// complex value is a pair of floats, real part first. Nothing allocates;
// nothing fails or throws; the caller supplies arrays of the stated sizes.
#pragma once

#include <cstdint>

namespace lpc_kernel {

inline constexpr int kWindowLength = 400;    // samples of one band analysis
inline constexpr int kFrameLength = 320;     // samples of one LPC_BB frame (20 ms)
inline constexpr int kSpectrumLength = 396;  // dB spectrum: bins -17..378, mirrored
inline constexpr int kSpectrumOffset = 17;   // entry of bin 0
inline constexpr int kBandCount = 30;
inline constexpr int kBandOutputs = 31;  // 30 relative band bytes and the mean level
inline constexpr int kFilterCount = 11;
inline constexpr int kFilterTaps = 1064;  // the 11 half-kernels one after the other
inline constexpr int kOrder = 10;         // lattice order; k1..k10 sit in entries 1..10
inline constexpr int kResidualBlocks = 16;
inline constexpr int kResidualBlockLength = 20;
inline constexpr int kResidualCodes = kResidualBlocks * (1 + kResidualBlockLength);  // 336
inline constexpr int kLog10TableLength = 4096;

// Band centres (indices into the dB spectrum), the taps of the smoothing
// half-kernels, and the reflection-code masks (top 12 bits for k1..k4, top 8
// for k5..k10; entry 0 unused).
extern const int32_t kBandCentres[kBandCount];
extern const int32_t kSmoothingWidths[kFilterCount];
extern const uint32_t kReflectionMasks[kOrder + 1];

// In place: 256 complex values (512 floats) become their unnormalised DFT
// with positive exponent, X_k = sum x_n e^(+2 pi i n k / 256). Butterflies are
// evaluated in double and stored as float.
void fft256(float x[512]);

// In place: entries 0..511 are 512 real samples; afterwards the 257 complex
// values in entries 0..513 hold X_k = (1/512) sum x_n e^(+2 pi i n k / 512).
void real_fft512(float x[514]);

// One butterfly pass with twiddle w = wr + i wi: for each pair (a, b),
// t = w b, b = a - t, a = a + t (in double); a and b advance by `step` floats
// after each pair while a lies below `end`. At least one pair is done.
void fft_butterfly_pass(float* a, float* b, const float* end, float wr, float wi, int32_t step);
// The same with w = 1.
void fft_butterfly_pass_unity(float* a, float* b, const float* end, int32_t step);

// w[i] = 0.54 - 0.46 cos(2 pi i / (n - 1)), i = 0..n-1; n at least 2.
void hamming_window(float w[], int32_t n);
// out[i] = x[i] w[i] for the 400 samples.
void apply_window400(const float x[400], float out[400], const float w[400]);

// One smoothing half-kernel of n taps: a normalised sinc whose first zero lies
// at tap n / 4; h[0] carries half the weight of the centre.
void sinc_table(float h[], int32_t n);
// The 11 half-kernels of `widths`, one after the other.
void build_band_filters(float h[kFilterTaps], const int32_t widths[kFilterCount]);
// sum over j = 0..n-1 of (c[j] + c[-j]) h[j], accumulated in ascending j.
float symmetric_fir(const float* c, const float* h, int32_t n);

// The 30 relative band values and the mean level of a dB spectrum: band i is
// the smoothed spectrum at its centre (0 when negative); out[i] = band - mean
// + 128.5 truncated and held to 0..255 (a band far from the mean saturates,
// it does not wrap); out[30] = the mean, at most 255, truncated.
void band_values(uint32_t out[kBandOutputs], const float spec[kSpectrumLength],
                 const int32_t centres[kBandCount], const int32_t widths[kFilterCount],
                 const float filters[kFilterTaps]);

// r_k = sum over j = 0..319-k of x_j x_j+k, k = 0..10, each in ascending j.
void lpc_autocorrelation(const float x[kFrameLength], float r[kOrder + 1]);
// Reflection coefficients k1..k10 into entries 1..10 by the Schur recursion;
// the rest are 0 once the error power is 0 or below the next correlation.
void schur_reflection(const float r[kOrder + 1], float k[kOrder + 1]);
// codes_i = trunc(k_i 2^31), held to 32 bits, masked to its top bits;
// k_i = codes_i 2^-31 afterwards, i = 1..10.
void quantise_reflection(float k[kOrder + 1], int32_t codes[kOrder + 1], const uint32_t masks[kOrder + 1]);
// k_i = codes_i 2^-31, i = 1..10.
void dequantise_reflection(const int32_t codes[kOrder + 1], float k[kOrder + 1]);

// 16 blocks of 20 samples, each as its exponent code and 20 mantissa codes,
// every code in the top four bits of its word. A sample is m 2^(12 - e) for
// the mantissa nibble m (-8..7) and exponent e (0..15); a block of zeros gets
// e = 15. A block whose peak is 32768 or more gets e = 0 and saturated
// mantissas.
void quantise_residual(const float x[kFrameLength], uint32_t codes[kResidualCodes]);
void dequantise_residual(const uint32_t codes[kResidualCodes], float x[kFrameLength]);

// t[0] = 0, t[i] = log10(i), i = 1..n-1.
void log10_table(float t[], int32_t n);
// A table-driven approximation of the dB spectrum of the 257 bins of X, with
// the layout of the direct one; `t` is log10_table of 4096 entries. A bin of
// zero power gives 20 log10 of the smallest step; a spectrum of zero power
// everywhere gives 0 in every entry.
void power_spectrum_db_table(const float X[514], float out[kSpectrumLength],
                             const float t[kLog10TableLength]);

// The filter-bank bytes of an LPC_BB frame: a = bytes 180..210 (window A),
// b = bytes 211..241 (window B).
void extract_fb_bytes(const uint8_t frame[243], uint8_t a[31], uint8_t b[31]);

}  // namespace lpc_kernel
