// The codebook searches of the CELP frame coder, each in the perceptually
// weighted domain of one subframe of length L. Every search takes the first
// of equal scores and skips scores that are not numbers; when no score is a
// number it throws std::out_of_range with the text
// "invalid index in function <name>".
#pragma once

#include <cstdint>

#include "codecs/CQlCELPCodec.h"
#include "codecs/CelpFrame.h"

// Smallest normal float: keeps every energy in a denominator above zero.
inline constexpr float kCelpTiny = 1.1754944e-38f;

// Adaptive-codebook preselection over the grid of lag indices r L + 3 e
// (rows r = 0..2, e = 0..Q-1) of the encoder's excitation history (H
// floats, oldest first): scores (sum of segment[n] d[n])^2 times the
// candidate's inverse tilted energy from `cache`. With `all_rows` every row
// of the cache is computed anew; otherwise rows 0 and 1 move to rows 1 and 2
// (the history has moved on by L) and row 0 is computed. Returns the lag
// index of the best candidate, row 0 first.
int32_t cba_preselection(const float* history, const float* d, const CelpGeometry& geometry, float tilt,
                         float cache[kCelpCandidateRows][kCelpMaxCandidates], bool all_rows);

struct CelpAdaptiveChoice {
  int32_t lag_index;
  int32_t code;                      // m, or -(m + 1) for a negative gain
  float gain;                        // the reconstructed gain, as the decoder has it
  float filtered[kCelpMaxSubframe];  // the chosen segment through 1 / Aw(z)
};

// Adaptive-codebook search over the lag indices first, first + 1 and
// first + 2: the segment filtered through 1 / Aw(z) (impulse response h)
// that best matches the target t, with its quantised gain.
CelpAdaptiveChoice cba_search(const float* history, const float* h, const float* t, int32_t first,
                              const CelpGeometry& geometry);

// The five pulse positions of a subframe with their signs and the marked
// (strongest) pulse.
struct CelpPulseFrame {
  int32_t phase;
  int32_t spacing;
  int8_t signs[kCelpPulses];  // +1 or -1
  int32_t marked;             // 0..4
};

// The sixteen pulse patterns: the marked pulse is always present; the other
// four, taken in increasing position, are the bits 0 to 3 of the pattern
// number b, present (with their sign) where the bit is set. Patterns are
// tried in increasing b, so on a tie the lower number wins: the marked pulse
// alone first, all five pulses last.
inline constexpr int kCelpPatterns = 16;
void celp_pattern_signs(const CelpPulseFrame& pulses, int32_t pattern, int8_t signs[kCelpPulses]);

// Fixed-codebook preselection: each pattern scores (sum of s_j d2[pos_j]
// over its pulses)^2 over its tilted energy; returns the best pattern number.
int32_t cbf_preselection(const float* d2, const CelpPulseFrame& pulses, float tilt, int32_t length);

struct CelpFixedChoice {
  int32_t index;                     // into TF0 (subframe 0) or TF1
  float gain;                        // the reconstructed gain, as the decoder has it
  float filtered[kCelpMaxSubframe];  // the pattern through 1 / Aw(z)
};

// Fixed-codebook search: the gain of the pattern (signs at the pulse
// positions) through 1 / Aw(z) against the second target t2, quantised
// absolutely in subframe 0 and relative to `reference` (the previous
// subframe's gain) in subframes 1 to 3.
CelpFixedChoice cbf_search(const int8_t signs[kCelpPulses], const CelpPulseFrame& pulses, const float* h,
                           const float* t2, int32_t subframe, float reference, int32_t length);
