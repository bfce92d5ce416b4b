/*
 * Sorts 16-bit samples into inside, below or above the thresholds and passes them on once their
 * run is decided. InputSample16 puts a sample into the delay ring, ClassifySample moves the run
 * state on, and EmitSample counts the decision and sends out the oldest held sample. TrackHalfWave
 * gathers the spacings beside this, using written_ as the index of the current sample. GetResult
 * turns the counters into figures and stores them, and WriteStatistics later prints those stored
 * figures.
 */
#include "signal/quality/sr_clipping_detector.h"

#include <cmath>
#include <numeric>
#include <stdexcept>
#include <utility>

#include "signal/quality/sr_ring_slot.h"

namespace {

constexpr std::int32_t kRunOfMode1 = 3;
constexpr std::int32_t kPeriodMode = 2;
// Spacings from the minimum period to this many times it are periods.
constexpr std::int32_t kPeriodRange = 20;

// The returned reference points into the caller's parameters and is valid only as long as they
// are.
const SRClippingDPars& CheckedPars(const SRSoundFilterPars& pars) {
  const auto& own = StageParsAs<SRClippingDPars>(pars, "SRClippingDetector");
  if (own.sliding && own.window_length < 1) {
    throw std::invalid_argument("SRClippingDetector: a sliding window of no samples");
  }
  // Written as a negated comparison so that a NaN rate is refused too.
  if (own.mode == kPeriodMode && !(own.samples_per_ms > 0.0)) {
    throw std::invalid_argument("SRClippingDetector: periods without a sample rate");
  }
  return own;
}

}  // namespace

SRClippingDetector::SRClippingDetector(const SRSoundFilterPars& pars,
                                       std::unique_ptr<SRSoundFilter> downstream)
    : SRSoundOperator(pars, std::move(downstream)) {
  const SRClippingDPars& own = CheckedPars(pars);
  low_ = own.low_threshold;
  high_ = own.high_threshold;
  mode_ = own.mode;
  min_period_ = own.min_period;
  samples_per_ms_ = own.samples_per_ms;
  sliding_ = own.sliding;
  window_length_ = own.window_length;
  min_count_ = own.min_count;
  required_run_ = mode_ == 1 ? kRunOfMode1 : 1;
  // One slot for each sample of the required run is enough: at most required_run_ - 1 samples are
  // held when the next one is written, so no unsent sample is overwritten.
  delay_ring_.assign(static_cast<std::size_t>(required_run_), 0);
  if (sliding_) decisions_.assign(static_cast<std::size_t>(window_length_), 0);
}

SRClippingDetector::~SRClippingDetector() = default;

void SRClippingDetector::InputSample16(std::int16_t sample) {
  // In the inside state nothing is held and both ring slots are equal, so both may stay where they
  // are. A sliding window has to take the long way, because EmitSample records the decision.
  if (state_ == Run::kInside && sample >= low_ && sample <= high_ && !sliding_) {
    // The common case, nothing held and the sample inside: it passes at once,
    // as the ring would hand it back.
    ++written_;
    ++emitted_;
    ++emitted_samples_;
    OutputSample16(sample);
    return;
  }
  delay_ring_[write_slot_] = sample;
  write_slot_ = NextRingSlot(write_slot_, delay_ring_.size());
  ClassifySample(sample);
  // Raised only after classification, since TrackHalfWave reads written_ as the index of this
  // sample.
  ++written_;
}

void SRClippingDetector::ClassifySample(std::int16_t sample) {
  const bool below = sample < low_;
  const bool above = sample > high_;
  switch (state_) {
    case Run::kInside:
      if (below) {
        state_ = Run::kBelow;
        TrackHalfWave(false);
        ++run_length_;
      } else if (above) {
        state_ = Run::kAbove;
        TrackHalfWave(true);
        ++run_length_;
      } else {
        EmitSample(true);
      }
      break;
    case Run::kBelow:
      if (below) {
        TrackHalfWave(false);
        // Beyond the required length the run is known to be clipped, so the sample leaves at once.
        if (++run_length_ > required_run_) EmitSample(false);
      } else if (above) {
        // Changing sides ends the run. In mode 1, two samples above followed by one below release
        // the two as not clipped, and the new run starts at 1.
        EmitShortRun(run_length_);
        state_ = Run::kAbove;
        TrackHalfWave(true);
        run_length_ = 1;
      } else {
        EmitShortRun(run_length_);
        state_ = Run::kInside;
        run_length_ = 0;
        EmitSample(true);
      }
      break;
    case Run::kAbove:
      if (below) {
        EmitShortRun(run_length_);
        state_ = Run::kBelow;
        TrackHalfWave(false);
        run_length_ = 1;
      } else if (above) {
        if (++run_length_ > required_run_) EmitSample(false);
        TrackHalfWave(true);
      } else {
        EmitShortRun(run_length_);
        state_ = Run::kInside;
        run_length_ = 0;
        EmitSample(true);
      }
      break;
  }
  // A run that has just become long enough releases its held samples.
  if (run_length_ == required_run_) EmitRun(required_run_, false);
}

void SRClippingDetector::EmitShortRun(std::int32_t count) {
  // A run that reached the required length has already been sent as clipped, so there is nothing
  // left to release.
  if (count < required_run_) EmitRun(count, true);
}

void SRClippingDetector::EmitRun(std::int32_t count, bool not_clipped) {
  for (std::int32_t i = 0; i < count; ++i) EmitSample(not_clipped);
}

void SRClippingDetector::EmitSample(bool not_clipped) {
  if (!not_clipped) ++clipped_samples_;
  ++emitted_samples_;
  if (sliding_) {
    decisions_[decision_slot_] = not_clipped ? 0 : 1;
    decision_slot_ = NextRingSlot(decision_slot_, decisions_.size());
    ++decisions_written_;
  }
  const std::int16_t sample = delay_ring_[emit_slot_];
  emit_slot_ = NextRingSlot(emit_slot_, delay_ring_.size());
  ++emitted_;
  OutputSample16(sample);
}

// Called for each sample beyond a threshold, also for those of a run that later proves too short.
// Neighbours in a run have a spacing of 1.
void SRClippingDetector::TrackHalfWave(bool positive) {
  std::int64_t& sum = positive ? positive_sum_ : negative_sum_;
  std::int64_t& at = positive ? positive_at_ : negative_at_;
  // The sample being classified is sample written_.
  const std::int64_t spacing = written_ - at;
  at = written_;
  // The first sample of a polarity has no predecessor to measure from; it only sets the starting
  // position.
  if (sum == -1) {
    sum = 0;
    return;
  }
  // With a minimum period of 10, spacings from 10 to 200 count as periods. The product is formed
  // in 64 bits so that a large minimum cannot overflow.
  if (spacing >= min_period_ && spacing <= static_cast<std::int64_t>(kPeriodRange) * min_period_) {
    ++periods_;
    sum += spacing;
    sum_of_squares_ += static_cast<double>(spacing) * static_cast<double>(spacing);
  } else {
    ++out_of_range_;
  }
}

void SRClippingDetector::Flush() {
  state_ = Run::kInside;
  // The held samples must go out before the length and the ring slots are cleared, because the
  // release reads both. The statistics counters are kept.
  EmitShortRun(run_length_);
  run_length_ = 0;
  written_ = 0;
  emitted_ = 0;
  write_slot_ = 0;
  emit_slot_ = 0;
  positive_at_ = 0;
  negative_at_ = 0;
}

std::int32_t SRClippingDetector::GetDelay(std::int32_t accumulated) const {
  // A held sample takes 2 bytes, so two held samples add 4.
  return SRSoundOperator::GetDelay(accumulated + static_cast<std::int32_t>(2 * (written_ - emitted_)));
}

double SRClippingDetector::OverflowRate() const {
  // No spacing at all is no overflow.
  const std::int64_t spacings = out_of_range_ + periods_;
  return spacings == 0 ? 0.0 : static_cast<double>(out_of_range_) / static_cast<double>(spacings) * 100.0;
}

bool SRClippingDetector::GetResult(SRSoundOperatorResult* result) {
  auto* own = dynamic_cast<SRClippingDResult*>(result);
  if (own == nullptr) return false;

  if (sliding_) {
    const auto window = static_cast<std::int64_t>(decisions_.size());
    // Once the ring is full its order does not matter for the sum.
    if (decisions_written_ >= window) {
      const std::int64_t clipped = std::accumulate(decisions_.begin(), decisions_.end(), std::int64_t{0});
      clipping_ = static_cast<double>(clipped) / static_cast<double>(window) * 100.0;
    } else if (decisions_written_ > 0 && decisions_written_ >= min_count_) {
      const std::int64_t clipped =
          std::accumulate(decisions_.begin(), decisions_.begin() + decisions_written_, std::int64_t{0});
      clipping_ = static_cast<double>(clipped) / static_cast<double>(decisions_written_) * 100.0;
    }
  } else if (emitted_samples_ > 0) {
    clipping_ = static_cast<double>(clipped_samples_) / static_cast<double>(emitted_samples_) * 100.0;
  }

  double overflow_rate = -1.0;
  // With at least one period, this branch replaces the share computed above, the sliding one
  // included, by a figure over all samples since the last reset.
  if (mode_ == kPeriodMode && periods_ > 0) {
    const std::int64_t total =
        (positive_sum_ != -1 ? positive_sum_ : 0) + (negative_sum_ != -1 ? negative_sum_ : 0);
    const double mean = static_cast<double>(total) / static_cast<double>(periods_);
    average_period_ = mean / samples_per_ms_;
    const double mean_square =
        sum_of_squares_ / samples_per_ms_ / samples_per_ms_ / static_cast<double>(periods_);
    std_period_ = -1.0;
    rel_std_period_ = -1.0;
    const double variance = mean_square - average_period_ * average_period_;
    // Equal spacings give a variance of 0, and rounding may push it slightly below; both leave the
    // spread at -1. Spacings 20 and 40 at 1 sample per ms give 1000 - 900 = 100, so a deviation of
    // 10.
    if (variance > 0.0) {
      std_period_ = std::sqrt(variance);
      rel_std_period_ = std_period_ / average_period_;
    }
    if (emitted_samples_ > 0) {
      clipping_ = static_cast<double>(clipped_samples_) / static_cast<double>(emitted_samples_) * mean /
                  samples_per_ms_;
    }
    overflow_rate = OverflowRate();
  }

  own->clipping = clipping_;
  own->avg_period = average_period_;
  own->std_period = std_period_;
  own->rel_std_period = rel_std_period_;
  own->overflow_rate = overflow_rate;
  return true;
}

void SRClippingDetector::WriteStatistics() {
  if (GetLogFile() == nullptr) return;
  SRClippingDResult lines;
  lines.avg_period = average_period_;
  // These are the values of the last GetResult call, so that call has to come first for them to be
  // current.
  lines.std_period = std_period_;
  lines.rel_std_period = rel_std_period_;
  lines.overflow_rate = OverflowRate();
  lines.PrintPeriodLines(GetLogFile());
}

void SRClippingDetector::ResetStatistics() {
  // The old decisions stay in the ring but are not read again: with count and slot back at 0, only
  // rewritten slots enter the share.
  decisions_written_ = 0;
  decision_slot_ = 0;
  emitted_samples_ = 0;
  clipped_samples_ = 0;
  positive_at_ = written_;
  negative_at_ = written_;
  periods_ = 0;
  out_of_range_ = 0;
  // Back to "not seen", so no spacing is measured across the reset.
  positive_sum_ = -1;
  negative_sum_ = -1;
  sum_of_squares_ = 0.0;
}

std::unique_ptr<SRSoundOperatorResult> SRClippingDetector::CreateResult() const {
  return std::make_unique<SRClippingDResult>();
}
