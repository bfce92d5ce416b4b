// The stage types of the quality-check chain and the (type, variant) pairs
// that describe a chain.
#pragma once

#include <cstdint>
#include <vector>

// Any other value (3, negative or above 18) names no stage and is carried
// through the lists without objects.
enum SROperatorType : std::int32_t {
  SROP_COLLECT_SOUND_BLOCK = 0,
  SROP_MOVING_AVERAGE_FILTER = 1,
  SROP_DC_FILTER = 2,
  SROP_CONSTANT_PASS_FILTER = 4,
  SROP_SILENCE_FILTER = 5,
  SROP_CLICK_FILTER = 6,
  SROP_LABELER_TONE = 7,
  SROP_LABELER_AGC = 8,
  SROP_CONSTANT_PASS_DETECTOR = 9,
  SROP_SILENCE_DETECTOR = 10,
  SROP_CLICK_DETECTOR = 11,
  SROP_HISTOGRAM_BUILDER = 12,
  SROP_SNR_ESTIMATOR = 13,
  SROP_SAMPLED_SNR = 14,
  SROP_DISTORTION_DETECTOR = 15,
  SROP_CLIPPING_DETECTOR = 16,
  SROP_SIGNAL_STATISTIC_DETECTOR = 17,
  SROP_LIMITER_DETECTOR = 18,
};

// Stages of types 4 to 18 report into a result object.
inline bool OperatorTypeHasResult(SROperatorType type) {
  return type >= SROP_CONSTANT_PASS_FILTER && type <= SROP_LIMITER_DETECTOR;
}

// One stage of a chain: its type and which built-in parameter set it uses
// (0 the standard set).
struct SROperatorEntry {
  SROperatorType type = SROP_COLLECT_SOUND_BLOCK;
  std::int32_t variant = 0;
};

using SROperatorList = std::vector<SROperatorEntry>;
