// The chain stage that finds constant passes: stretches where neighbouring
// samples hardly differ.
//
// A sample is decided in the middle of a window of the latest differences
// of neighbouring samples, so the stream is delayed by half the window: it
// lies in a constant pass when their mean is below the activity threshold.
// Passes of up to the short length are held back until they end, and then
// count as constant and as short; longer ones count as constant only. The
// detector passes every sample on unchanged and reports both shares of the
// samples decided; at the end of input the samples not decided pass
// unchanged and count only in the total.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "signal/quality/sr_noise_source.h"
#include "signal/quality/sr_sound_operator.h"

class SRConstantPassDetector : public SRSoundOperator {
 public:
  // Takes an SRConstantPDPars. Throws std::invalid_argument for parameters of
  // another class, a window of no samples, an activity threshold that is not
  // above 0, a negative short length, or samples held back that would not fit
  // the chain's delay.
  SRConstantPassDetector(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream);
  ~SRConstantPassDetector() override;

  void InputSample16(std::int16_t sample) override;
  // Adds the bytes of the samples not yet passed on.
  std::int32_t GetDelay(std::int32_t accumulated) const override;

  // Both shares into an SRCPDetectorResult; without samples decided they
  // keep what they were, 0 at first. False for a result of another class.
  bool GetResult(SRSoundOperatorResult* result) override;
  // Clears the counts; the shares keep their values.
  void ResetStatistics() override;
  std::unique_ptr<SRSoundOperatorResult> CreateResult() const override;

 protected:
  // Passes on what is held, unchanged, and starts afresh, the replacement
  // noise from its first sample again.
  void Flush() override;
  // A sample leaving; the detector passes every one on.
  virtual void PassSample(std::int16_t sample);
  // The sample leaving lies outside a constant pass (or leaves at the end).
  bool IsActive() const { return active_; }
  SRNoiseSource& Noise() { return noise_; }
  std::int32_t GetNoiseLevel() const { return noise_level_; }

 private:
  void Decide();
  void EndRun();
  void ReleaseSamples(std::int64_t count, bool not_constant, bool not_short);
  void PassOldest();

  std::int32_t window_;        // N
  std::int64_t active_sum_;    // the least sum of differences at which the window is active
  std::int32_t short_length_;  // M
  std::int32_t noise_level_;
  SRNoiseSource noise_;

  // 64-bit counts: a long recording must not wrap them.
  std::vector<std::int16_t> ring_;
  std::int64_t written_ = 0;  // Wr
  std::int64_t read_ = 0;     // R
  std::size_t write_slot_ = 0;
  std::size_t read_slot_ = 0;
  std::size_t leaving_slot_ = 0;  // the older sample of the difference leaving the window
  std::int64_t sum_ = 0;          // S
  bool active_ = true;
  std::int64_t run_ = 0;

  std::int64_t total_ = 0;
  std::int64_t constant_ = 0;
  std::int64_t short_ = 0;
  double cp_ratio_ = 0.0;
  double short_cp_ratio_ = 0.0;
};

// The same stage replacing the samples of longer constant passes by low
// uniform noise of its level, or dropping them when the level is below 1 dB.
class SRConstantPassFilter : public SRConstantPassDetector {
 public:
  SRConstantPassFilter(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream);

  // One sample of the noise of a level in dB.
  std::int16_t MakeNoiseSample(double level_db);

 protected:
  void PassSample(std::int16_t sample) override;

 private:
  double amplitude_;
};
