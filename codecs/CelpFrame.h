// The 24-byte CELP frame (one per 10 ms) and the quantiser tables that give
// its fields their meaning, shared by the frame coder and the frame decoder.
//
// Bytes 0 to 22 hold 184 bits, bit 0 being the most significant bit of byte
// 0, every field written most significant bit first: two bits of 1, the 20
// spectral indices in seven radix groups, the four subframes (adaptive-gain
// field, lag index, fixed-gain index, pulse phase, pulse code), a bit of 1
// and the reset mark (0 in the first frame after an encoder reset). Byte 23
// is the energy code as a signed byte. A 40-byte CELPFB frame is this frame
// followed by 16 filter-bank bytes that the CELP decoder does not read.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

inline constexpr int kCelpOrder = 20;         // reflection coefficients a frame
inline constexpr int kCelpSubframes = 4;      // subframes a frame
inline constexpr int kCelpPulses = 5;         // ternary pulses a subframe
inline constexpr int kCelpFrameBytes = 24;    // a CELP frame
inline constexpr int kCelpFbFrameBytes = 40;  // a CELPFB frame: CELP, then 16 LPC bytes
inline constexpr int kCelpFbExtraBytes = kCelpFbFrameBytes - kCelpFrameBytes;
inline constexpr int kCelpGridLevels = 49;         // reflection-coefficient levels
inline constexpr int kCelpPulseCodeSilent = 242;   // no pulse at all
inline constexpr int kCelpFixedGainLevels = 31;    // subframe 0, absolute
inline constexpr int kCelpRelativeGainLevels = 8;  // subframes 1 to 3
inline constexpr int kCelpAdaptiveGainLevels = 32;
inline constexpr int kCelpResetByte = 22;  // holds bits 176..183; bit 183 is its lowest

struct CelpSubframeFields {
  int32_t adaptive_gain;  // m for a gain of +TA[m], -(m + 1) for -TA[m]
  int32_t lag_index;      // lag = lag index + subframe length
  int32_t fixed_gain;     // index into TF0 (subframe 0) or TF1 (subframes 1 to 3)
  int32_t pulse_phase;    // first pulse position
  int32_t pulse_code;     // base-3 digits d0..d4: 1 for +1, 0 for -1, 2 for no pulse
};

// The unpacked frame: the interface between the frame functions and the coder.
struct CelpFrameFields {
  int32_t indices[kCelpOrder];  // c0..c19, each on its window of the grid
  int32_t energy;               // -127..127
  CelpSubframeFields subframes[kCelpSubframes];
};
static_assert(sizeof(CelpFrameFields) == 41 * sizeof(int32_t));

// The level window lo..hi of each reflection coefficient on the shared grid;
// index ci runs from 0 to hi - lo.
struct CelpWindow {
  int8_t lo;
  int8_t hi;
};
inline constexpr CelpWindow kCelpWindows[kCelpOrder] = {
    {13, 48}, {0, 27},  {16, 30}, {12, 25}, {16, 28}, {13, 25}, {16, 27}, {14, 24}, {18, 26}, {16, 23},
    {18, 25}, {17, 23}, {19, 25}, {17, 24}, {19, 25}, {18, 23}, {19, 24}, {17, 23}, {19, 24}, {18, 23},
};
// Level j of the shared grid: its upper decision threshold t(j) and its
// reconstruction value v(j).
inline constexpr float kCelpGridThreshold[kCelpGridLevels] = {
    -0.9882f, -0.9848f, -0.9806f, -0.9751f, -0.9682f, -0.9593f, -0.9481f, -0.9338f, -0.9158f, -0.8932f,
    -0.8649f, -0.8298f, -0.7866f, -0.7341f, -0.671f,  -0.5964f, -0.5098f, -0.4116f, -0.3027f, -0.1853f,
    -0.0624f, 0.0624f,  0.1853f,  0.3027f,  0.4116f,  0.5098f,  0.5964f,  0.671f,   0.7341f,  0.7866f,
    0.8298f,  0.8649f,  0.8932f,  0.9158f,  0.9338f,  0.9481f,  0.9593f,  0.9682f,  0.9751f,  0.9806f,
    0.9848f,  0.9882f,  0.9908f,  0.9928f,  0.9944f,  0.9956f,  0.9966f,  0.9973f,  0.9999f,
};

inline constexpr float kCelpGridValue[kCelpGridLevels] = {
    -0.9896f, -0.9866f, -0.9828f, -0.978f,  -0.9719f, -0.964f,  -0.954f,  -0.9414f, -0.9253f, -0.9051f,
    -0.8798f, -0.8483f, -0.8093f, -0.7616f, -0.7039f, -0.6351f, -0.5546f, -0.4621f, -0.3584f, -0.2449f,
    -0.1244f, 0.0f,     0.1244f,  0.2449f,  0.3584f,  0.4621f,  0.5546f,  0.6351f,  0.7039f,  0.7616f,
    0.8093f,  0.8483f,  0.8798f,  0.9051f,  0.9253f,  0.9414f,  0.954f,   0.964f,   0.9719f,  0.978f,
    0.9828f,  0.9866f,  0.9896f,  0.9919f,  0.9937f,  0.9951f,  0.9961f,  0.997f,   0.9977f,
};

extern const float kCelpAdaptiveGain[kCelpAdaptiveGainLevels];  // TA
extern const float kCelpFixedGain[kCelpFixedGainLevels];        // TF0
extern const float kCelpRelativeGain[kCelpRelativeGainLevels];  // TF1

// Writes the frame; bits 182 and 183 as 1 and byte 23 as the energy code.
// Fields are expected in their windows; one outside is cut to its bit width
// so that it cannot spill into its neighbours.
void pack_celp_frame(const CelpFrameFields& fields, uint8_t frame[kCelpFrameBytes]);

// Splits the groups again by their radices and reads byte 23 sign-extended.
// A frame from outside is not trusted: every field that its bits can carry
// beyond its window is clamped to it (c0 up to 36, c1, c4, c8, c14 and c17,
// the subframe-0 fixed-gain index 31, pulse codes 243 to 255), so that every
// field indexes its table. Lag and phase limits depend on the rate and are
// the decoder's (see CQlCELPCodec). The exact inverse of pack_celp_frame for
// fields in their windows.
void unpack_celp_frame(const uint8_t frame[kCelpFrameBytes], CelpFrameFields& fields);

// True when bits 182 and 183 read 1 and 0: the frame asks for a decoder reset.
inline bool celp_frame_resets(const uint8_t frame[kCelpFrameBytes]) {
  return (frame[kCelpResetByte] & 3) == 2;
}

// The adaptive gain of an unpacked adaptive-gain code.
float celp_adaptive_gain(int32_t code);

// The 20 reflection coefficients of a subframe: the indices interpolated as
// x = w c + (1 - w) p (p the previous frame's indices as floats), then
// h = trunc(2 (lo + x)) selects the level's value (h even) or the threshold
// above it (h odd). Encoder and decoder both call this, so that they agree
// bit for bit.
void celp_reflection(const int32_t indices[kCelpOrder], const float previous[kCelpOrder], float weight,
                     float k[kCelpOrder]);

// Step-up recursion: the predictor a[0..19] (a_1..a_20 of
// A(z) = 1 - sum a_k z^-k) of reflection coefficients k[0..19].
void celp_step_up(const float k[kCelpOrder], float a[kCelpOrder]);

// The predictor of subframe s (0..3) as the decoder builds it: flat (all
// zero) while *flat_subframes is above 0, which counts it down; otherwise
// from the indices interpolated with the previous frame's at weight
// (s + 1) / 4.
void celp_subframe_predictor(int32_t* flat_subframes, const int32_t indices[kCelpOrder],
                             const float previous[kCelpOrder], int s, float a[kCelpOrder]);

// The excitation of a subframe: e[n] = ga v[n] + gf f[n], f holding the five
// pulses of `pulse_code` at phase + j spacing (positions at or beyond the
// subframe length have no effect).
void celp_excitation(float ga, const float* v, float gf, int32_t pulse_code, int32_t phase, int32_t spacing,
                     int32_t length, float* e);

// The five pulses of a pulse code: +1, -1 or 0 (no pulse), first pulse first.
// The code must be at most 242.
void celp_pulse_signs(int32_t code, int8_t signs[kCelpPulses]);
// The pulse code of five signs (+1, -1 or 0).
int32_t celp_pulse_code(const int8_t signs[kCelpPulses]);

// The spectral envelope a frame carries: its 20 indices dequantised at full
// steps (no interpolation), the residual power E times the product of
// (1 - k^2) with E = exp((energy + 172) / 18) x window_length, and the
// predictor a[0..19] with a_k multiplied by 0.9883^k.
void celp_frame_envelope(const uint8_t frame[kCelpFrameBytes], int32_t window_length, float a[kCelpOrder],
                         float* power);

// base^k for k = 1..20 (index k - 1): repeated multiplication in double,
// each power rounded once to single precision.
constexpr std::array<float, kCelpOrder> celp_powers(double base) {
  std::array<float, kCelpOrder> powers{};
  double p = 1.0;
  for (size_t k = 0; k < powers.size(); ++k) {
    p *= base;
    powers[k] = static_cast<float>(p);
  }
  return powers;
}

// 0.9883^k, the analysis's bandwidth expansion.
inline constexpr std::array<float, kCelpOrder> kCelpBandwidthExpansion = celp_powers(0.9883);
