// What a caller of the sound quality check fills and reads: the processing
// steps and lists, the quality thresholds and the summary.
#pragma once

#include <cstdint>
#include <vector>

#include "signal/quality/sr_operator_type.h"

// The step ids of a processing list.
enum SRProcessingStep : std::int32_t {
  SQC_COLLECT_SOUND_BLOCK = 0,
  SQC_CONSTANT_PASS_FILTER = 1,
  SQC_CONSTANT_PASS_DETECTOR = 2,
  SQC_SILENCE_FILTER = 3,
  SQC_SILENCE_DETECTOR = 4,
  SQC_SNR_ESTIMATOR = 5,
  SQC_DISTORTION_DETECTOR = 6,
  SQC_CLIPPING_DETECTOR = 7,
  SQC_DC_FILTER = 8,
  SQC_SIGNAL_STATISTIC_DETECTOR = 9,
  SQC_CLICK_FILTER = 10,
  SQC_CLICK_DETECTOR = 11,
  SQC_LIMITER_DETECTOR = 12,
};

// The stage type of a step id; an id without a stage of its own (negative or
// above 12) is a collect block.
SROperatorType OperatorTypeOfStep(std::int32_t step);
// The step id of a stage type; -1 for the types no step names (1, 3, 7, 8,
// 12, 14 and those without stage).
std::int32_t StepOfOperatorType(SROperatorType type);

// One entry of a processing list: a step id and which built-in parameter set
// its stage uses (0 the standard one).
struct SRProcessingEntry {
  std::int32_t step = SQC_COLLECT_SOUND_BLOCK;
  std::int32_t variant = 0;

  bool operator==(const SRProcessingEntry&) const = default;
};

// The stages of a chain in order, the head first.
using SRProcessingList = std::vector<SRProcessingEntry>;

struct SRQualityThresholds {
  std::int32_t min_snr = 0;           // dB
  double max_clipping = 0.0;          // %
  double max_cp_ratio = 0.0;          // %, constant passages
  std::int32_t min_signal_level = 0;  // dB
  double max_distortion = 0.0;
};

// The measured values of one stream and the verdicts on them. A new summary
// holds 0 everywhere and no steps.
struct SRQualitySummary {
  // 1 = acceptable, 0 = not. The overall verdict holds when the
  // constant-pass, SNR and clipping limits are met and at least one of the
  // signal-level and distortion limits.
  std::uint8_t overall = 0;
  std::uint8_t clipping_ok = 0;
  std::uint8_t snr_ok = 0;
  std::uint8_t level_ok = 0;

  double clipping = 0.0;  // %
  double distortion = 0.0;
  double cp_ratio = 0.0;           // %, constant passages
  double sil_ratio = 0.0;          // %, silence
  double min_value = 0.0;          // %, of full scale
  double max_value = 0.0;          // %
  double dc_value = 0.0;           // %
  std::int32_t min_energy = 0;     // dB
  std::int32_t max_energy = 0;     // dB
  std::int32_t mean_energy = 0;    // dB
  std::int32_t signal_level = 0;   // dB
  std::int32_t noise_level = 0;    // dB
  std::int32_t snr = 0;            // dB
  std::int32_t limiter_state = 0;  // SRLimiterDResult::State
  // The step ids of the results this summary holds, in chain order.
  std::vector<std::int32_t> steps;
};
