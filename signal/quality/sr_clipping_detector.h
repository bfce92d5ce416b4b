// The chain stage that measures how much of a recording is clipped.
//
// A sample below the low threshold or above the high one is beyond it (one
// equal to a threshold is inside); it counts as clipped within a run of at
// least the required length beyond the same threshold (3 in mode 1, else 1).
// The samples of a run leave only when the run is decided, so the stream is
// delayed by up to two samples and passes otherwise unchanged. The clipped
// share is over the whole input or, sliding, over the most recent window of
// decisions. Mode 2 also measures the spacing of clipped samples of each
// polarity, the half-wave period of a clipped periodic signal, and reports
// the clipping as the clipped fraction times the mean period in ms.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "signal/quality/sr_sound_operator.h"

class SRClippingDetector final : public SRSoundOperator {
 public:
  // Takes an SRClippingDPars. Throws std::invalid_argument for parameters of
  // another class, a sliding window below 1 sample or, in mode 2, samples per
  // millisecond that are not above 0.
  SRClippingDetector(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream);
  ~SRClippingDetector() override;

  void InputSample16(std::int16_t sample) override;
  std::int32_t GetDelay(std::int32_t accumulated) const override;

  // Values not computable yet (no decided sample, too few decisions in the
  // window, no periods) keep what they last were, -1.0 at first.
  bool GetResult(SRSoundOperatorResult* result) override;
  // The period statistics and the overflow rate of the counters so far.
  void WriteStatistics() override;
  // Clears the counters; the last computed values, a pending run and the
  // held samples stay.
  void ResetStatistics() override;
  std::unique_ptr<SRSoundOperatorResult> CreateResult() const override;

 protected:
  // Decides a pending short run as not clipped and releases it.
  void Flush() override;

 private:
  enum class Run { kInside, kBelow, kAbove };

  void ClassifySample(std::int16_t sample);
  void EmitShortRun(std::int32_t count);
  void EmitRun(std::int32_t count, bool not_clipped);
  void EmitSample(bool not_clipped);
  void TrackHalfWave(bool positive);
  double OverflowRate() const;

  std::int32_t low_;
  std::int32_t high_;
  std::int32_t mode_;
  std::int32_t min_period_;
  double samples_per_ms_;
  bool sliding_;
  std::int32_t window_length_;
  std::int32_t min_count_;
  std::int32_t required_run_;

  // 64-bit positions and counts: a long stream must neither wrap them to
  // negative ring positions nor skew the shares.
  std::vector<std::int16_t> delay_ring_;
  std::int64_t written_ = 0;
  std::int64_t emitted_ = 0;
  std::size_t write_slot_ = 0;  // written_ and emitted_ on the ring
  std::size_t emit_slot_ = 0;
  Run state_ = Run::kInside;
  std::int32_t run_length_ = 0;
  std::vector<std::int16_t> decisions_;  // 1 clipped, 0 not; sliding only
  std::int64_t decisions_written_ = 0;
  std::size_t decision_slot_ = 0;
  std::int64_t emitted_samples_ = 0;
  std::int64_t clipped_samples_ = 0;
  // The sample of the last clipped half-wave of each polarity (or of the
  // last reset): the spacing of the next one is counted from it.
  std::int64_t positive_at_ = 0;
  std::int64_t negative_at_ = 0;
  std::int64_t periods_ = 0;
  std::int64_t positive_sum_ = -1;  // -1 until the first clipped sample of the polarity
  std::int64_t negative_sum_ = -1;
  double sum_of_squares_ = 0.0;
  std::int64_t out_of_range_ = 0;

  double clipping_ = -1.0;
  double average_period_ = -1.0;
  double std_period_ = -1.0;
  double rel_std_period_ = -1.0;
};
