// The chain stage that replaces each sample by the mean of a window of L
// samples around it (truncated toward zero), the first sample standing in
// before the start and the last one after the end. It delays by L / 2
// samples and gives as many samples as it takes once the input ends.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "signal/quality/sr_sound_filter.h"

class SRMovingAverageFilter : public SRSoundFilter {
 public:
  // Takes an SRMovingAFPars. Throws std::invalid_argument for parameters of
  // another class or a length below 1.
  SRMovingAverageFilter(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream);
  ~SRMovingAverageFilter() override;

  void InputSample16(std::int16_t sample) override;
  std::int32_t GetDelay(std::int32_t accumulated) const override;

  std::int32_t GetLength() const { return length_; }

 protected:
  // Releases the held samples, then starts afresh.
  void Flush() override;

 private:
  std::int16_t At(std::int64_t position) const;
  void Step(std::int16_t sample);
  void Emit(std::int64_t sum);

  std::int32_t length_;
  std::int32_t half_;
  std::vector<std::int16_t> ring_;  // the last length + 1 inputs
  std::int64_t inputs_ = 0;
  std::int64_t outputs_ = 0;
  // Wide enough for any window of 16-bit samples.
  std::int64_t window_sum_ = 0;
};
