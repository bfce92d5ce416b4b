/*
 * Translates between the step ids callers use and the stage types of the chain, with one table
 * searched in both directions.
 */
#include "signal/quality/sr_quality_records.h"

namespace {

struct StepRow {
  SRProcessingStep step;
  SROperatorType type;
};

// No step and no type occurs twice, so the first match is the only one and the lookups are
// inverses: step 3 gives type 5, and type 5 gives step 3.
constexpr StepRow kSteps[] = {
    {SQC_COLLECT_SOUND_BLOCK, SROP_COLLECT_SOUND_BLOCK},
    {SQC_CONSTANT_PASS_FILTER, SROP_CONSTANT_PASS_FILTER},
    {SQC_CONSTANT_PASS_DETECTOR, SROP_CONSTANT_PASS_DETECTOR},
    {SQC_SILENCE_FILTER, SROP_SILENCE_FILTER},
    {SQC_SILENCE_DETECTOR, SROP_SILENCE_DETECTOR},
    {SQC_SNR_ESTIMATOR, SROP_SNR_ESTIMATOR},
    {SQC_DISTORTION_DETECTOR, SROP_DISTORTION_DETECTOR},
    {SQC_CLIPPING_DETECTOR, SROP_CLIPPING_DETECTOR},
    {SQC_DC_FILTER, SROP_DC_FILTER},
    {SQC_SIGNAL_STATISTIC_DETECTOR, SROP_SIGNAL_STATISTIC_DETECTOR},
    {SQC_CLICK_FILTER, SROP_CLICK_FILTER},
    {SQC_CLICK_DETECTOR, SROP_CLICK_DETECTOR},
    {SQC_LIMITER_DETECTOR, SROP_LIMITER_DETECTOR},
};

}  // namespace

SROperatorType OperatorTypeOfStep(std::int32_t step) {
  for (const StepRow& row : kSteps) {
    if (row.step == step) return row.type;
  }
  // Step 13 or -1 ends here and looks the same as step 0.
  return SROP_COLLECT_SOUND_BLOCK;
}

std::int32_t StepOfOperatorType(SROperatorType type) {
  for (const StepRow& row : kSteps) {
    if (row.type == type) return row.step;
  }
  return -1;
}
