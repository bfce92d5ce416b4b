// The chain stage that gathers plain level statistics: the smallest and the
// largest sample and the mean sample (the DC offset) in percent of 32767, and
// the smallest, largest and mean frame energy in dB. It passes every sample
// on unchanged and without delay, and judges nothing.
//
// The smallest and largest sample start at 0, so the minimum is never above
// 0 and the maximum never below 0; the energies start at 90 dB (minimum) and
// 0 dB (maximum). A frame of zeros has an energy of minus infinity, which
// then is the minimum and makes the mean minus infinity too; an integer
// energy of minus infinity reads as the lowest 32-bit value.
#pragma once

#include <cstdint>
#include <memory>

#include "signal/quality/sr_sound_operator.h"

class SRSignalStatisticDetector : public SRSoundOperator {
 public:
  // Takes an SRSignalStatDPars. Throws std::invalid_argument for parameters
  // of another class, a frame length below 1 sample, or a block length above
  // 0 (the stage makes no block results).
  SRSignalStatisticDetector(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream);
  ~SRSignalStatisticDetector() override;

  void InputSample16(std::int16_t sample) override;

  // Fills an SRSignalStatDResult once a whole frame has passed; before that
  // the result keeps what it holds. False only for a result of another class.
  bool GetResult(SRSoundOperatorResult* result) override;
  void ResetStatistics() override;

 private:
  void UpdateSampleStatistics(std::int16_t sample);
  void UpdateEnergyStatistics(double energy);
  void FillResult(SRSignalStatDResult& result) const;

  std::int32_t frame_length_;
  std::int32_t min_sample_ = 0;
  std::int32_t max_sample_ = 0;
  // 64-bit counts: a long recording must not wrap them.
  std::int64_t sample_count_ = 0;
  double sample_sum_ = 0.0;
  std::int32_t in_frame_ = 0;
  double frame_energy_sum_ = 0.0;
  std::int64_t frame_count_ = 0;
  double min_energy_ = 0.0;
  double max_energy_ = 0.0;
  double energy_sum_ = 0.0;
};
