/*
 * Turns a stream of 16-bit samples into frame values, counts those in a working histogram and
 * sends the samples on downstream. Each sample goes first through AddToFrame, which closes the
 * frame once it is full, and then through PassOn, which outputs it or hands it to Hold. Counting
 * does not wait for the look-ahead, so while samples are held the histogram is ahead of the
 * output. GetResult hands out a second histogram, which ResetStatistics leaves alone.
 */
#include "signal/quality/sr_histogram_builder.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "signal/quality/sr_ring_slot.h"

namespace {

void Require(bool ok, const char* what) {
  RequirePars(ok, "SRHistogramBuilder", what);
}

// The reference returned points into pars. The constructor calls this for each of its
// initialisers, the first time before any histogram is built.
const SRHistoBuilderPars& CheckedPars(const SRSoundFilterPars& pars) {
  const auto& own = StageParsAs<SRHistoBuilderPars>(pars, "SRHistogramBuilder");
  Require(own.frame_length >= 1, "a frame of no samples");
  Require(!own.sliding || own.window_length >= 1, "a sliding window of no frames");
  Require(own.look_ahead_frames >= 0, "a negative look-ahead");
  return own;
}

bool LooksAhead(const SRHistoBuilderPars& pars) {
  return pars.sliding && pars.block_length == 0;
}

std::int64_t LookAheadSamples(const SRHistoBuilderPars& pars) {
  if (!LooksAhead(pars)) return 0;
  // Widened before multiplying, since 100000 * 100000 overflows 32 bits. The limit below is 2^30 -
  // 1 samples, which GetDelay doubles to 2^31 - 2 bytes, still an int32.
  const std::int64_t samples = std::int64_t{pars.frame_length} * pars.look_ahead_frames;
  // The bytes held must fit the chain's delay.
  Require(samples <= std::numeric_limits<std::int32_t>::max() / 2, "a look-ahead beyond 2^30 samples");
  return samples;
}

}  // namespace

SRHistogramBuilder::SRHistogramBuilder(const SRSoundFilterPars& pars,
                                       std::unique_ptr<SRSoundFilter> downstream)
    : SRSoundOperator(pars, std::move(downstream)),
      working_(CheckedPars(pars).histo),
      result_(CheckedPars(pars).histo),
      energy_(CheckedPars(pars).energy),
      sliding_(CheckedPars(pars).sliding),
      frame_length_(CheckedPars(pars).frame_length),
      look_ahead_samples_(LookAheadSamples(CheckedPars(pars))),
      window_length_(CheckedPars(pars).window_length) {
  if (look_ahead_samples_ > 0) held_.assign(static_cast<std::size_t>(look_ahead_samples_) + 1, 0);
  // One slot more than the window, so the frame that leaves is still there when the newest is
  // written.
  if (sliding_) recent_.assign(static_cast<std::size_t>(window_length_) + 1, 0.0);
  per_sample_ = frame_length_ == 1 && !energy_ && !sliding_;
  if (per_sample_) {
    sample_bins_.resize(65536);
    bool direct = true;
    for (std::int32_t value = -32768; value <= 32767; ++value) {
      const std::int32_t bin = working_.BinIndex(value);
      sample_bins_[static_cast<std::size_t>(value + 32768)] = bin;
      direct = direct && bin == value + 32768;
    }
    // The table would only cost a second memory access a sample.
    if (direct) sample_bins_.clear();
  }
}

SRHistogramBuilder::~SRHistogramBuilder() = default;

void SRHistogramBuilder::InputSample16(std::int16_t sample) {
  AddToFrame(sample, energy_);
  PassOn(sample);
}

void SRHistogramBuilder::CloseFrame(bool energy) {
  in_frame_ = 0;
  const double mean = static_cast<double>(frame_sum_) / frame_length_;
  frame_sum_ = 0;
  AddFrameValue(energy ? 10.0 * std::log10(mean) : mean);
}

void SRHistogramBuilder::AddFrameValue(double value) {
  if (!sliding_) {
    working_.AddValue(value);
    ++frames_added_;
    return;
  }
  recent_[recent_slot_] = value;
  const std::size_t next = NextRingSlot(recent_slot_, recent_.size());
  // With a window of 3 the ring has 4 slots: the fourth value goes into slot 3 and replaces the
  // one in slot 0.
  if (frames_added_ < window_length_) {
    working_.AddValue(value);
  } else {
    // The slot after the newest holds the frame that leaves the window.
    working_.ReplaceValue(value, recent_[next]);
  }
  recent_slot_ = next;
  ++frames_added_;
}

// held_count_ stops at the look-ahead and is not reset, so PassOn bypasses this method once the
// buffer has filled.
void SRHistogramBuilder::Hold(std::int16_t sample) {
  held_[static_cast<std::size_t>(held_count_)] = sample;
  if (++held_count_ < look_ahead_samples_) return;
  while (released_up_to_ < held_count_) OutputSample16(held_[static_cast<std::size_t>(released_up_to_++)]);
}

// released_up_to_ keeps its place, so samples held after a flush go out without repeating earlier
// ones.
void SRHistogramBuilder::Flush() {
  if (held_count_ >= look_ahead_samples_) return;
  while (released_up_to_ < held_count_) OutputSample16(held_[static_cast<std::size_t>(released_up_to_++)]);
}

std::int32_t SRHistogramBuilder::GetDelay(std::int32_t accumulated) const {
  const std::int64_t held = held_count_ < look_ahead_samples_ ? held_count_ - released_up_to_ : 0;
  return SRSoundOperator::GetDelay(accumulated + static_cast<std::int32_t>(2 * held));
}

bool SRHistogramBuilder::GetResult(SRSoundOperatorResult* result) {
  auto* own = dynamic_cast<SRHistoBuilderResult*>(result);
  if (own == nullptr) return false;
  if (working_.GetTotalCount() > 0) result_ = working_;
  if (own->histogram != nullptr) {
    *own->histogram = result_;
  } else {
    own->histogram = &result_;
  }
  return true;
}

void SRHistogramBuilder::RegisterHistograms(std::vector<SRHistogram*>& list) {
  list.push_back(&working_);
  list.push_back(&result_);
}

// recent_ needs no clearing: with frames_added_ back at 0, each slot is written again before
// AddFrameValue reads it.
void SRHistogramBuilder::ResetStatistics() {
  frames_added_ = 0;
  recent_slot_ = 0;
  working_.Clear();
  in_frame_ = 0;
  frame_sum_ = 0;
}
