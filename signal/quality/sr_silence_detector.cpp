/*
 * Cuts the input into frames, takes a level from each and decides between speech and silence once
 * the frames ahead of it are known. Samples wait in a ring until the state of their frame is
 * final; CloseFrame then counts the frame and passes it on or drops it. Frames are written,
 * decided and closed in that order, and the three counters say which ring slots are still in use.
 * The threshold follows a histogram of the latest levels. Flush settles the waiting frames and
 * starts afresh but leaves the statistics for GetResult, until ResetStatistics clears them.
 */
#include "signal/quality/sr_silence_detector.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "signal/quality/sr_ring_slot.h"

namespace {

// Level units 0 to 269: three a dB over 90 dB.
constexpr std::size_t kLevelBins = 270;
// The level is 30 times the base 10 logarithm of the mean square: a constant 1000 gives 180, which
// is 60 dB.
constexpr double kLevelUnitsPerBel = 30.0;

void Require(bool ok, const char* what) {
  RequirePars(ok, "SRSilenceDetector", what);
}

// The most frames a pending change of state holds back beyond the decided
// one: while speech fades (before the hangover is reached) or while an onset
// builds up behind the preroll.
std::int64_t LongestHold(const SRSilenceDPars& p) {
  // The terms follow the holds in DecideFrames just before a change of state. With hangover 20,
  // tail 5, onset 3 and preroll 4 they are 14, 6 and 4, so up to 14 frames wait. The sums are
  // 64-bit so that large parameters cannot overflow.
  return std::max({std::int64_t{p.hangover} - 1 - p.tail, std::int64_t{p.onset} - 1 + p.preroll,
                   std::int64_t{p.preroll}});
}

const SRSilenceDPars& CheckedPars(const SRSoundFilterPars& pars) {
  const auto& p = StageParsAs<SRSilenceDPars>(pars, "SRSilenceDetector");
  Require(p.frame_length >= 1, "a frame of no samples");
  Require(p.sample_rate >= 1, "a sample rate below 1 Hz");
  Require(p.window >= 1, "a level window of no frames");
  Require(p.look_ahead >= 0 && p.preroll >= 0 && p.tail >= 0, "a negative look-ahead, preroll or tail");
  Require(p.onset >= 1 && p.hangover >= 1, "an onset or hangover of no frames");
  const std::int64_t ring_frames = std::int64_t{p.look_ahead} + p.window;
  // Nothing is decided or closed during the warm-up, so all its frames must fit in the ring at
  // once.
  Require(p.warm_up <= ring_frames, "a warm-up longer than the frames held");
  // Undecided and held frames share the sample ring with the frame being
  // written; more would overwrite samples not yet passed on.
  Require(LongestHold(p) < p.window, "more frames held back than the window keeps");
  // The bytes held must fit the chain's delay.
  Require(ring_frames * p.frame_length <= std::numeric_limits<std::int32_t>::max() / 2,
          "a sample ring beyond 2^30 samples");
  return p;
}

// The remainder of a negative number is negative or zero in C++, hence the second step: position
// -1 in a ring of 10 becomes 9.
std::size_t RingIndex(std::int64_t position, std::size_t size) {
  const auto n = static_cast<std::int64_t>(size);
  return static_cast<std::size_t>(((position % n) + n) % n);
}

}  // namespace

SRSilenceDetector::SRSilenceDetector(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream)
    : SRSoundOperator(pars, std::move(downstream)) {
  const SRSilenceDPars& p = CheckedPars(pars);
  frame_length_ = p.frame_length;
  look_ahead_ = p.look_ahead;
  onset_ = p.onset;
  hangover_ = p.hangover;
  preroll_ = p.preroll;
  tail_ = p.tail;
  warm_up_ = p.warm_up;
  window_ = p.window;
  spread_ = p.spread;
  fraction_ = p.fraction;
  position_ = p.position;
  sample_rate_ = p.sample_rate;
  labels_ = p.labels;
  // A frame longer than 100 ms updates the threshold every frame.
  const double frame_ms = static_cast<double>(frame_length_) * 1000.0 / static_cast<double>(sample_rate_);
  // Frames of 30 ms give 3, the fraction being dropped; frames of 200 ms would give 0, which the
  // lower limit turns into 1.
  frames_per_100ms_ = std::max(1, static_cast<std::int32_t>(100.0 / frame_ms));
  const auto ring_frames = static_cast<std::size_t>(look_ahead_ + window_);
  samples_.assign(ring_frames * static_cast<std::size_t>(frame_length_), 0);
  frame_end_slot_ = static_cast<std::size_t>(frame_length_);
  levels_.assign(ring_frames, 0.0);
  histogram_.assign(kLevelBins, 0.0);
}

SRSilenceDetector::~SRSilenceDetector() = default;

void SRSilenceDetector::InputSample16(std::int16_t sample) {
  // Squares reach 2^30, so a 32-bit sum could overflow after two samples.
  energy_ += std::int64_t{sample} * sample;
  samples_[write_slot_] = sample;
  // The ring holds whole frames: it wraps only where a frame ends.
  if (++write_slot_ < frame_end_slot_) return;
  if (write_slot_ == samples_.size()) write_slot_ = 0;
  frame_end_slot_ = write_slot_ + static_cast<std::size_t>(frame_length_);
  AddFrameEnergy(static_cast<double>(energy_) / frame_length_);
  energy_ = 0;
}

void SRSilenceDetector::AddFrameEnergy(double mean_energy) {
  // No energy gives minus infinity, which counts in the lowest bin.
  const double level = kLevelUnitsPerBel * std::log10(mean_energy);
  if (frames_written_ == 0) {
    // Smoothing the first frames looks back before frame 0. Those positions fall on the last
    // look_ahead_ slots, which take the first level so that the start is not averaged with zeros.
    std::fill(levels_.end() - look_ahead_, levels_.end(), level);
  }
  // Must come before the level is stored: with a look-ahead of 0 the level leaving the window sits
  // in the very slot about to be overwritten.
  UpdateLevelHistogram(level);
  ++frames_counted_;
  levels_[RingIndex(frames_written_, levels_.size())] = level;
  ++frames_written_;
  if (frames_counted_ < warm_up_) return;
  // The threshold is set before the first decision, which then catches up on the frames of the
  // warm-up in one go.
  if (frames_counted_ == warm_up_ || frames_counted_ % frames_per_100ms_ == 0) UpdateThreshold();
  DecideFrames();
}

void SRSilenceDetector::UpdateLevelHistogram(double level) {
  if (frames_counted_ >= window_) {
    histogram_[GetLevelBin(levels_[RingIndex(frames_written_ - window_, levels_.size())])] -= 1.0;
  }
  histogram_[GetLevelBin(level)] += 1.0;
}

std::size_t SRSilenceDetector::GetLevelBin(double level) {
  // The negated test also catches minus infinity and NaN, neither of which may reach the cast
  // below.
  if (!(level >= 0.0)) return 0;
  if (level >= static_cast<double>(kLevelBins - 1)) return kLevelBins - 1;
  return static_cast<std::size_t>(level);
}

void SRSilenceDetector::UpdateThreshold() {
  const double m = static_cast<double>(std::min<std::int64_t>(frames_counted_, window_));
  // Until the window is full the target shrinks with the square of the frame count: with a
  // fraction of 0.1 and a window of 100 it is 2.5 frames after 50 frames and 10 after 100.
  const double target = fraction_ * m * m / window_;
  double noise = static_cast<double>(kLevelBins);
  double sum = 0.0;
  for (std::size_t bin = 0; bin < kLevelBins; ++bin) {
    sum += histogram_[bin];
    if (sum > target) {
      noise = static_cast<double>(bin);
      break;
    }
  }
  double speech = -1.0;
  sum = 0.0;
  for (std::size_t bin = kLevelBins; bin-- > 0;) {
    sum += histogram_[bin];
    if (sum > target) {
      speech = static_cast<double>(bin);
      break;
    }
  }
  threshold_ = noise + spread_;
  if (speech - noise > spread_) {
    // With noise 60, speech 180, spread 20 and position 0.3 the two candidates are 80 and 96, so
    // the threshold is 96. If the levels lie no further apart than the spread, it stays at noise
    // plus spread, and a steady signal does not rise above it.
    threshold_ = std::max(noise + spread_, (1.0 - position_) * noise + position_ * speech);
  }
}

// Needs the levels up to frame + look_ahead_, which the loop in DecideFrames ensures. One frame of
// zeros makes every average it is part of minus infinity, and thus silent.
double SRSilenceDetector::SmoothedLevel(std::int64_t frame) const {
  double sum = 0.0;
  for (std::int64_t f = frame - look_ahead_; f <= frame + look_ahead_; ++f) {
    sum += levels_[RingIndex(f, levels_.size())];
  }
  return sum / (2.0 * look_ahead_ + 1.0);
}

// hold is the number of latest frames, the one being decided included, whose state may still
// change. A change of state sets speech_ before CloseFrame runs, so the frames held until then
// close in the new state.
void SRSilenceDetector::DecideFrames() {
  while (frames_decided_ + look_ahead_ < frames_written_) {
    const double level = SmoothedLevel(frames_decided_);
    std::int64_t hold = 0;
    if (speech_) {
      if (level < threshold_) {
        ++count_;
        // The first tail_ quiet frames close as speech at once; later ones wait, and become speech
        // after all if a loud frame comes before the hangover is reached.
        hold = std::max(count_ - tail_, 0);
        if (count_ == hangover_) {
          hold = preroll_;
          count_ = 0;
          speech_ = false;
          // With tail 2 and hangover 4, quiet frames 20 to 23 end the speech. Frames 20 and 21 are
          // closed by then, so 22 - 2 names frame 20, the first quiet one. The label must be
          // written before CloseFrame moves the counter.
          WriteSegmentLabel(frames_closed_ - tail_, true);
        }
      } else {
        count_ = 0;
      }
    } else {
      if (frames_decided_ == 0) WriteSegmentLabel(0, true);
      if (level >= threshold_) {
        ++count_;
        hold = count_ + preroll_;
        if (count_ == onset_) {
          hold = 0;
          count_ = 0;
          speech_ = true;
          // With onset 3 and preroll 2, loud frames 10 to 12 start speech while 8 frames are
          // closed: the label names frame 10, and frames 8 to 12 then close as speech.
          WriteSegmentLabel(frames_closed_ + preroll_, false);
        }
      } else {
        hold = preroll_;
        count_ = 0;
      }
    }
    CloseFrame(frames_decided_ - hold + 1);
    ++frames_decided_;
  }
}

void SRSilenceDetector::CloseFrame(std::int64_t up_to) {
  // up_to may lie below the frames already closed, as when silence begins with a long preroll, or
  // below 0 at the start; nothing happens then.
  while (frames_closed_ < up_to) {
    if (speech_) {
      // A silent run enters the statistics only when speech follows it, so one still open has no
      // part in the mean period.
      if (silent_run_ > 0) {
        ++runs_;
        run_sum_ += silent_run_;
        run_square_sum_ += static_cast<double>(silent_run_) * static_cast<double>(silent_run_);
        silent_run_ = 0;
      }
    } else {
      ++silent_frames_;
      ++silent_run_;
    }
    ++total_frames_;
    // Decided once a frame: the samples of a frame share its state. The ring
    // holds whole frames, and every frame before this one is read.
    const bool passes = PassesFrame();
    std::size_t slot = read_slot_;
    const std::size_t slots = samples_.size();
    for (std::int32_t i = 0; i < frame_length_; ++i) {
      const std::int16_t sample = samples_[slot];
      slot = NextRingSlot(slot, slots);
      if (passes) OutputSample16(sample);
    }
    // The slot has moved on for dropped frames too, which keeps it at the start of the oldest
    // frame still open.
    read_slot_ = slot;
    ++frames_closed_;
  }
}

void SRSilenceDetector::WriteSegmentLabel(std::int64_t frame, bool silent) {
  if (!labels_ || GetLogFile() == nullptr) return;
  GetLogFile()->WriteLine(std::to_string(frame) + VerdictLabel(SRVerdictLabels::kSilence, silent));
}

void SRSilenceDetector::Flush() {
  UpdateThreshold();
  DecideFrames();
  // The last look_ahead_ frames lack the levels that smoothing needs, so they and the frames still
  // held close in the present state.
  CloseFrame(frames_written_);
  StartAfresh();
}

void SRSilenceDetector::StartAfresh() {
  std::fill(samples_.begin(), samples_.end(), std::int16_t{0});
  std::fill(levels_.begin(), levels_.end(), 0.0);
  std::fill(histogram_.begin(), histogram_.end(), 0.0);
  write_slot_ = 0;
  read_slot_ = 0;
  frame_end_slot_ = static_cast<std::size_t>(frame_length_);
  energy_ = 0;
  frames_written_ = 0;
  frames_counted_ = 0;
  frames_decided_ = 0;
  frames_closed_ = 0;
  speech_ = false;
  count_ = 0;
  // A silent run open at the end of input is dropped here, though its frames stay in the silence
  // ratio.
  silent_run_ = 0;
}

std::int32_t SRSilenceDetector::GetDelay(std::int32_t accumulated) const {
  // Two bytes a sample: 3 frames of 160 samples held back make 960 bytes.
  const std::int64_t held = (frames_written_ - frames_closed_) * frame_length_ * 2;
  return SRSoundOperator::GetDelay(accumulated + static_cast<std::int32_t>(held));
}

bool SRSilenceDetector::GetResult(SRSoundOperatorResult* result) {
  auto* own = dynamic_cast<SRSilDetectorResult*>(result);
  if (own == nullptr) return false;
  if (total_frames_ > 0) {
    sil_ratio_ = static_cast<double>(silent_frames_) / static_cast<double>(total_frames_) * 100.0;
  }
  if (runs_ > 0) {
    const double frame_ms = frame_length_ / (sample_rate_ / 1000.0);
    const auto runs = static_cast<double>(runs_);
    mean_period_ = static_cast<double>(run_sum_) * frame_ms / runs;
    std_period_ = -1.0;
    rel_std_period_ = -1.0;
    // Mean of the squares minus square of the mean, in ms. Runs of 2 and 4 frames of 10 ms give
    // 1000 - 900 = 100, so a deviation of 10 ms around a mean of 30. A single run has no spread,
    // and both deviations stay at -1.
    const double variance = run_square_sum_ / runs * frame_ms * frame_ms - mean_period_ * mean_period_;
    if (variance > 0.0) {
      std_period_ = std::sqrt(variance);
      rel_std_period_ = std_period_ / mean_period_;
    }
  }
  own->sil_ratio = sil_ratio_;
  own->avg_sil_period = mean_period_;
  own->std_sil_period = std_period_;
  own->rel_std_sil_period = rel_std_period_;
  return true;
}

void SRSilenceDetector::WriteStatistics() {
  if (GetLogFile() == nullptr) return;
  // Prints the periods as the last GetResult left them, so that call has to come first.
  SRSilDetectorResult lines;
  lines.avg_sil_period = mean_period_;
  lines.std_sil_period = std_period_;
  lines.rel_std_sil_period = rel_std_period_;
  lines.PrintPeriodLines(GetLogFile());
}

// Clears the counts only: the frames held, the threshold and the speech state go on, and a silent
// run in progress is counted from here.
void SRSilenceDetector::ResetStatistics() {
  total_frames_ = 0;
  silent_frames_ = 0;
  silent_run_ = 0;
  runs_ = 0;
  run_sum_ = 0;
  run_square_sum_ = 0.0;
}

std::unique_ptr<SRSoundOperatorResult> SRSilenceDetector::CreateResult() const {
  return std::make_unique<SRSilDetectorResult>();
}

bool SRSilenceFilter::PassesFrame() const {
  // Asked when a frame closes, so the preroll and the tail are judged by their final state.
  return InSpeech();
}
