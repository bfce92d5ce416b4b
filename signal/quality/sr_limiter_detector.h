// The chain stage that tells whether a limiter or a strong gain control has
// flattened the loud parts of a recording (see SRLimiterModel): short (too
// little to tell), not limited, limited, or an error when the result is asked
// for a second time without a reset between. It reports and judges nothing
// else, and passes every sample on unchanged and without delay.
//
// The stage makes no block results.
#pragma once

#include <cstdint>
#include <memory>

#include "signal/quality/sr_limiter_model.h"
#include "signal/quality/sr_sound_operator.h"

class SRLimiterDetector final : public SRSoundOperator {
 public:
  // Takes an SRLimiterDPars; throws std::invalid_argument for parameters of
  // another class and as SRLimiterModel does.
  SRLimiterDetector(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream);
  ~SRLimiterDetector() override;

  void InputSample16(std::int16_t sample) override;

  // Finishes the measurement into an SRLimiterDResult's state; false for a
  // result of another class.
  bool GetResult(SRSoundOperatorResult* result) override;
  // Starts a new measurement.
  void ResetStatistics() override;

  const SRLimiterModel& GetModel() const { return model_; }

 private:
  SRLimiterDPars pars_;
  // Held in place: every sample reaches it.
  SRLimiterModel model_;
};
