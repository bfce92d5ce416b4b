/*
 * Feeds each sample to a limiter model, passes it on unchanged and reports the model's state as
 * the result.
 */
#include "signal/quality/sr_limiter_detector.h"

#include <utility>

SRLimiterDetector::SRLimiterDetector(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream)
    : SRSoundOperator(pars, std::move(downstream)),
      pars_(StageParsAs<SRLimiterDPars>(pars, "SRLimiterDetector")),
      model_(pars_) {}

SRLimiterDetector::~SRLimiterDetector() = default;

void SRLimiterDetector::InputSample16(std::int16_t sample) {
  model_.ProcessSample(sample);
  OutputSample16(sample);
}

bool SRLimiterDetector::GetResult(SRSoundOperatorResult* result) {
  // Checked before GetState, which finishes the measurement, so a result of another class does not
  // use it up.
  auto* own = dynamic_cast<SRLimiterDResult*>(result);
  if (own == nullptr) return false;
  own->state = model_.GetState();
  return true;
}

void SRLimiterDetector::ResetStatistics() {
  // A new model from the kept parameters also forgets that a result was already asked for.
  model_ = SRLimiterModel(pars_);
}
