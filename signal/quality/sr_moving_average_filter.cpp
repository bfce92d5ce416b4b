/*
 * Computes a sliding mean from a ring of recent inputs and a running sum. InputSample16 and Flush
 * both go through Step, which calls Emit once half a window has arrived; the input and output
 * counters give the ring positions, the delay and the end of flushing.
 */
#include "signal/quality/sr_moving_average_filter.h"

#include <stdexcept>
#include <utility>

namespace {

std::int32_t CheckedLength(const SRSoundFilterPars& pars) {
  // Runs in the initializer of the length, before the ring is sized from it.
  const std::int32_t length = StageParsAs<SRMovingAFPars>(pars, "SRMovingAverageFilter").length;
  if (length < 1) throw std::invalid_argument("SRMovingAverageFilter: a window of no samples");
  return length;
}

}  // namespace

SRMovingAverageFilter::SRMovingAverageFilter(const SRSoundFilterPars& pars,
                                             std::unique_ptr<SRSoundFilter> downstream)
    : SRSoundFilter(pars, std::move(downstream)),
      length_(CheckedLength(pars)),
      half_(length_ / 2),
      ring_(static_cast<std::size_t>(length_) + 1, 0) {}

SRMovingAverageFilter::~SRMovingAverageFilter() = default;

std::int16_t SRMovingAverageFilter::At(std::int64_t position) const {
  return ring_[static_cast<std::size_t>(position % static_cast<std::int64_t>(ring_.size()))];
}

void SRMovingAverageFilter::Emit(std::int64_t sum) {
  OutputSample16(static_cast<std::int16_t>(sum / length_));
  ++outputs_;
}

void SRMovingAverageFilter::InputSample16(std::int16_t sample) {
  Step(sample);
}

void SRMovingAverageFilter::Step(std::int16_t sample) {
  ring_[static_cast<std::size_t>(inputs_ % static_cast<std::int64_t>(ring_.size()))] = sample;
  window_sum_ += sample;
  if (inputs_ >= half_) {
    // The window still reaches before the start, so the first sample fills the gap: for length 3
    // and inputs 3, 6 the sum is 1 * 3 + 9 = 12, mean 4.
    if (inputs_ < length_) {
      Emit((length_ - inputs_ - 1) * static_cast<std::int64_t>(At(0)) + window_sum_);
    } else {
      // The sample leaving is length positions back, which is why the ring holds one more than the
      // window.
      window_sum_ -= At(inputs_ - length_);
      Emit(window_sum_);
    }
  }
  ++inputs_;
}

void SRMovingAverageFilter::Flush() {
  // Feeding the last sample again until every input has left gives the
  // windows past the end, the last sample standing in there, also for an
  // input shorter than the window.
  if (inputs_ > 0) {
    // Both values are taken first because Step advances the input count.
    const std::int64_t taken = inputs_;
    const std::int16_t last = At(inputs_ - 1);
    while (outputs_ < taken) Step(last);
  }
  inputs_ = 0;
  outputs_ = 0;
  window_sum_ = 0;
}

std::int32_t SRMovingAverageFilter::GetDelay(std::int32_t accumulated) const {
  return SRSoundFilter::GetDelay(accumulated + static_cast<std::int32_t>(2 * (inputs_ - outputs_)));
}
