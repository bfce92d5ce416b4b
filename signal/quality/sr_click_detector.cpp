/*
 * Finds short loud bursts in a sample stream and passes the samples on late, each marked as click
 * or not. A sample goes into the internal estimator and comes back through
 * InputRedirectedSample16, which stores it in a ring and closes a frame every frame_length_
 * samples. The frame's energy then drives DetectClick, which holds samples back while a burst is
 * pending and releases them once it is judged. The filter class changes only what becomes of a
 * released sample: marked ones are replaced by noise or dropped. Flush must end a stream, since it
 * lets go of what is still held.
 */
#include "signal/quality/sr_click_detector.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "signal/quality/sr_redirector.h"
#include "signal/quality/sr_ring_slot.h"

namespace {

// The internal estimator: frames of 320 samples, the noise level at 10 %.
constexpr std::int32_t kEstimatorFrame = 320;
constexpr double kEstimatorPercentile = 10.0;
constexpr std::int32_t kUpdatesPerAnalysis = 20;
// The replacement noise lies this far above the noise level.
constexpr double kReplacementAboveNoiseDb = 7.96;

void Require(bool ok, const char* what) {
  RequirePars(ok, "SRClickDetector", what);
}

const SRClickFPars& CheckedPars(const SRSoundFilterPars& pars) {
  const auto& own = StageParsAs<SRClickFPars>(pars, "SRClickDetector");
  Require(own.frame_length >= 1, "a frame of no samples");
  // This also keeps the update interval at 320 / 20 = 16 samples or more and gives the estimator a
  // minimum of at least one frame.
  Require(own.analysis_length >= kEstimatorFrame, "an analysis shorter than one estimator frame");
  Require(own.min_click_frames >= 0 && own.max_segment_frames >= 0 && own.quiet_frames_before_click >= 0 &&
              own.hangover >= 0 && own.max_extra_segments >= 0 && own.look_back_frames >= 0 &&
              own.tail_frames >= 0,
          "a negative number of frames");
  Require(own.quiet_ring_length >= 1, "a quiet-frame ring of no frames");
  return own;
}

// Room for what is held before a burst and for a burst of every segment the
// parameters allow, each with a hangover nearly full.
std::size_t SampleRingSize(const SRClickFPars& p) {
  // With 10 quiet frames, 5 look-back frames, a hangover of 5, segments of up to 10 frames and 1
  // extra segment, this is 10 + 1 + 15 * 2 = 41 frames. Doubles keep large parameters from
  // overflowing before the check below.
  const double frames =
      static_cast<double>(std::max(p.quiet_frames_before_click, p.look_back_frames)) + 1.0 +
      (static_cast<double>(p.hangover) + p.max_segment_frames) * (p.max_extra_segments + 1.0);
  const double samples = frames * p.frame_length;
  // The bytes held must fit the chain's delay.
  Require(samples <= std::numeric_limits<std::int32_t>::max() / 2, "a sample ring beyond 2^30 samples");
  return static_cast<std::size_t>(samples);
}

// Builds the estimator with a redirector as its downstream stage, which leads the samples back to
// the detector. An analysis length of 32000 gives a window of 600 frames and a minimum of 100.
std::unique_ptr<SRSNREstimator> SlidingEstimator(std::int32_t analysis_length, SRSoundFilter& detector) {
  SRDefParamsEntry entry;
  entry.log_file_name = "snr_sliding.log";
  const double analysis = analysis_length;
  // Frames, sliding, window, percentile, minimum frames (the look-ahead), no
  // silence filter.
  entry.values = {kEstimatorFrame,
                  1,
                  std::trunc(analysis * 6.0 / kEstimatorFrame),
                  kEstimatorPercentile,
                  std::trunc(analysis / kEstimatorFrame),
                  0};
  return std::make_unique<SRSNREstimator>(SRSNRPars(entry),
                                          std::make_unique<SRRedirector>(SRSoundFilterPars(), detector));
}

std::string ThresholdText(double value) {
  std::ostringstream text;
  text << value;
  return text.str();
}

}  // namespace

SRClickDetector::SRClickDetector(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream)
    : SRSoundOperator(pars, std::move(downstream)), noise_(SRNoiseSource::Generator::kMersenneTwister) {
  const SRClickFPars& p = CheckedPars(pars);
  frame_length_ = p.frame_length;
  min_click_frames_ = p.min_click_frames;
  max_segment_frames_ = p.max_segment_frames;
  quiet_before_click_ = p.quiet_frames_before_click;
  hangover_ = p.hangover;
  max_extra_segments_ = p.max_extra_segments;
  click_margin_db_ = p.click_margin_db;
  offline_margin_db_ = p.offline_margin_db;
  look_back_frames_ = p.look_back_frames;
  tail_frames_ = p.tail_frames;
  level_weight_ = p.level_weight;
  min_distance_db_ = p.min_distance_db;
  adaptive_ = p.adaptive;
  update_interval_ = p.analysis_length / kUpdatesPerAnalysis;
  // Counts as if enough quiet had already passed, so that a burst in the first frames is not
  // refused as too early.
  frames_since_loud_ = quiet_before_click_;
  samples_.assign(SampleRingSize(p), 0);
  quiet_ring_.assign(static_cast<std::size_t>(p.quiet_ring_length), 0.0);
  estimator_ = SlidingEstimator(p.analysis_length, *this);
}

SRClickDetector::~SRClickDetector() = default;

void SRClickDetector::InputSample16(std::int16_t sample) {
  estimator_->InputSample16(sample);
}

void SRClickDetector::InputRedirectedSample16(std::int16_t sample) {
  // The periodic refresh is held off while a burst is pending; the quiet frames of the burst and
  // its end refresh the thresholds themselves.
  if (in_interval_ == 0 && segment_frames_ == 0) UpdateThresholds();
  if (++in_interval_ == update_interval_) in_interval_ = 0;
  const double x = sample;
  frame_energy_ += x * x;
  samples_[write_slot_] = sample;
  write_slot_ = NextRingSlot(write_slot_, samples_.size());
  ++written_;
  if (++in_frame_ < frame_length_) return;
  in_frame_ = 0;
  // Runs after the frame's last sample is stored, so written_ is a whole number of frames whenever
  // DetectClick computes positions from it.
  ProcessFrameEnergy(frame_energy_ / frame_length_);
  frame_energy_ = 0.0;
}

void SRClickDetector::UpdateThresholds() {
  estimator_->GetResult(&snr_);
  const double signal = snr_.signal_level;
  const double noise = snr_.noise_level;
  const double ratio = snr_.snr;
  // With noise 30, signal 60, ratio 30, weight 0.2 and minimum distance 3, the floor is 33 and the
  // weighted level 0.8 * 30 + 0.2 * 60 = 36, so the threshold is 36.
  offline_threshold_ = min_distance_db_ + noise;
  if (ratio > min_distance_db_) {
    offline_threshold_ =
        std::max((1.0 - level_weight_) * noise + level_weight_ * signal, min_distance_db_ + noise);
  }
  const bool quiet_ring_full = quiet_count_ >= static_cast<std::int64_t>(quiet_ring_.size());
  // Once the ring is full, the mean of the quiet frames replaces the estimator's noise level: a
  // mean of 28 with the numbers above gives 28 + max(3, 6) = 34. A pending burst keeps to the
  // offline values.
  if (adaptive_ && quiet_ring_full && segment_frames_ == 0) {
    noise_threshold_ = quiet_sum_ / static_cast<double>(quiet_ring_.size()) +
                       std::max(min_distance_db_, level_weight_ * ratio);
    onset_threshold_ = noise_threshold_;
    click_threshold_ = noise_threshold_ + click_margin_db_;
    return;
  }
  onset_threshold_ = offline_threshold_;
  click_threshold_ = offline_threshold_ + offline_margin_db_;
}

void SRClickDetector::ProcessFrameEnergy(double mean_square) {
  // A frame of zeros counts as the bottom of the 16-bit scale: minus infinity
  // would stay in the quiet frames' sum and blind the adaptive threshold for
  // the rest of the stream.
  const double energy = mean_square > 0.0 ? 10.0 * std::log10(mean_square) : 0.0;
  ++frames_seen_;
  // Only frames below the onset threshold enter the mean, so loud ones cannot lift the floor they
  // are measured against.
  if (adaptive_ && energy < onset_threshold_) {
    quiet_sum_ += energy;
    // The value about to be overwritten leaves the sum first, which keeps quiet_sum_ equal to the
    // sum of the ring without adding it up again.
    if (quiet_count_ >= static_cast<std::int64_t>(quiet_ring_.size())) quiet_sum_ -= quiet_ring_[quiet_slot_];
    quiet_ring_[quiet_slot_] = energy;
    quiet_slot_ = NextRingSlot(quiet_slot_, quiet_ring_.size());
    ++quiet_count_;
  }
  DetectClick(energy);
}

// Takes one frame through the burst logic, where segment_frames_ above 0 means that a burst is
// pending. Outside a burst frames_since_loud_ counts quiet frames; inside one it is hangover_ + 1
// after a loud frame and restarts from 1 with the first quiet frame.
void SRClickDetector::DetectClick(double energy) {
  const std::int64_t frame = frame_length_;
  if (frames_seen_ == 1) WriteClickLabel(false);
  const bool quiet = energy < click_threshold_;
  if (quiet && segment_frames_ == 0) {
    // With frames of 160 samples, a look-back of 5 and 2 quiet frames so far, the later of
    // written_ - 320 and written_ - 800 is taken, so 2 frames stay held.
    ++frames_since_loud_;
    // At most the last look-back frames stay.
    ReleaseSamples(std::max(written_ - frame * frames_since_loud_, written_ - frame * look_back_frames_),
                   false);
    return;
  }
  if (quiet) {
    UpdateThresholds();
    // With a hangover of 3, a loud frame leaves 4 here; the next quiet frames make it 1, 2 and 3,
    // and the third closes the burst.
    if (frames_since_loud_ > hangover_) frames_since_loud_ = 0;
    if (++frames_since_loud_ == hangover_) CloseBurst();
    return;
  }
  // Too little quiet since the last loud frame: this is ongoing sound and not a separate burst.
  if (segment_frames_ == 0 && frames_since_loud_ < quiet_before_click_) {
    CancelClick();
    return;
  }
  if (segment_frames_ > 0 && frames_since_loud_ < hangover_) {
    // Loud again within the hangover: a further segment of the same burst.
    if (extra_segments_ >= max_extra_segments_) {
      CancelClick();
      return;
    }
    ++extra_segments_;
    // The finished segment moves into the total, and the count restarts at 1 for this frame, so
    // the length limit applies to each segment by itself.
    click_frames_ += segment_frames_;
    segment_frames_ = 1;
    frames_since_loud_ = std::int64_t{hangover_} + 1;
    return;
  }
  if (++segment_frames_ == 1) click_threshold_ = noise_threshold_ + click_margin_db_;
  frames_since_loud_ = std::int64_t{hangover_} + 1;
  if (segment_frames_ > max_segment_frames_) CancelClick();
}

// Judges a burst by the loud frames of all its segments. The held look-back frames before it leave
// with the same mark, as does the tail: with a hangover of 5 and a tail of 2, the last 3 quiet
// frames stay unmarked.
void SRClickDetector::CloseBurst() {
  const std::int64_t frame = frame_length_;
  click_frames_ += segment_frames_;
  if (click_frames_ >= min_click_frames_) {
    // A label takes its position from released_, so this one must come before the release and the
    // closing one after it.
    WriteClickLabel(true);
    ReleaseSamples(written_ - (std::int64_t{hangover_} - tail_frames_) * frame, true);
    WriteClickLabel(false);
  }
  ReleaseSamples(written_ - frame * look_back_frames_, false);
  segment_frames_ = 0;
  click_frames_ = 0;
  extra_segments_ = 0;
  // Comes after segment_frames_ is cleared, since the adaptive thresholds are only set without a
  // pending burst.
  UpdateThresholds();
}

// Gives up the pending burst, if there is one, and lets everything held go unmarked, look-back
// included. Zeroing frames_since_loud_ restarts the wait for quiet_before_click_ quiet frames.
void SRClickDetector::CancelClick() {
  ReleaseSamples(written_, false);
  frames_since_loud_ = 0;
  segment_frames_ = 0;
  click_frames_ = 0;
  extra_segments_ = 0;
  UpdateThresholds();
}

// Moves samples out of the ring up to an absolute stream position; a position already passed
// releases nothing. The mark is set first because ReplaceClickSamples reads it for each sample.
void SRClickDetector::ReleaseSamples(std::int64_t up_to, bool click) {
  mark_ = click;
  // Never beyond what was written: a tail longer than the hangover would
  // reach into samples still to come.
  up_to = std::min(up_to, written_);
  if (released_ >= up_to) return;
  released_samples_ += up_to - released_;
  // Counted before the samples leave, so clicks that the filter cuts out still count in the share.
  if (mark_) click_samples_ += up_to - released_;
  while (released_ < up_to) {
    const std::int16_t sample = samples_[release_slot_];
    release_slot_ = NextRingSlot(release_slot_, samples_.size());
    ++released_;
    ReplaceClickSamples(sample);
  }
}

void SRClickDetector::ReplaceClickSamples(std::int16_t sample) {
  OutputSample16(sample);
}

void SRClickDetector::WriteClickLabel(bool click) {
  if (GetLogFile() == nullptr) return;
  GetLogFile()->WriteLine(std::to_string(released_ / frame_length_) +
                          VerdictLabel(SRVerdictLabels::kClick, click) +
                          "\t\tnoiseThreshold = " + ThresholdText(noise_threshold_) +
                          "\toffLineThreshold = " + ThresholdText(offline_threshold_));
}

void SRClickDetector::Flush() {
  // Has to come first: samples the estimator hands back at its end still pass through the frame
  // logic and can change the pending burst.
  estimator_->EndOfInput();
  if (segment_frames_ > 0) {
    WriteClickLabel(true);
    std::int64_t kept = 0;
    // In an unfinished hangover the quiet frames beyond the tail stay unmarked: 3 quiet frames, a
    // tail of 1 and frames of 160 keep 320 samples back. After a loud frame nothing is kept.
    if (frames_since_loud_ < hangover_) {
      kept = std::max<std::int64_t>(0, (frames_since_loud_ - tail_frames_) * frame_length_);
    }
    ReleaseSamples(written_ - kept, true);
    WriteClickLabel(false);
  }
  // Releases the remaining samples, so it must run before the positions are set to 0.
  CancelClick();
  noise_.Restart();
  written_ = 0;
  released_ = 0;
  write_slot_ = 0;
  release_slot_ = 0;
  in_frame_ = 0;
  in_interval_ = 0;
  frame_energy_ = 0.0;
  frames_seen_ = 0;
  std::fill(quiet_ring_.begin(), quiet_ring_.end(), 0.0);
  quiet_count_ = 0;
  quiet_slot_ = 0;
  quiet_sum_ = 0.0;
}

std::int32_t SRClickDetector::GetDelay(std::int32_t accumulated) const {
  const std::int32_t behind_estimator = estimator_->GetDelay(accumulated);
  // Two bytes for each sample held; the ring's size limit keeps this product within 32 bits.
  return SRSoundOperator::GetDelay(behind_estimator + static_cast<std::int32_t>(2 * (written_ - released_)));
}

bool SRClickDetector::GetResult(SRSoundOperatorResult* result) {
  auto* own = dynamic_cast<SRClickDResult*>(result);
  // A null pointer also ends here, as the cast then gives null.
  if (own == nullptr) return false;
  if (released_samples_ > 0) {
    click_ratio_ = static_cast<double>(click_samples_) / static_cast<double>(released_samples_) * 100.0;
  }
  own->click_ratio = click_ratio_;
  return true;
}

void SRClickDetector::ResetStatistics() {
  released_samples_ = 0;
  click_samples_ = 0;
}

std::unique_ptr<SRSoundOperatorResult> SRClickDetector::CreateResult() const {
  return std::make_unique<SRClickDResult>();
}

// The base is built first, so the noise level can be read here. amplitude_ is computed from
// amplitude_level_ and relies on being declared after it.
SRClickFilter::SRClickFilter(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream)
    : SRClickDetector(pars, std::move(downstream)),
      replace_(StageParsAs<SRClickFPars>(pars, "SRClickFilter").replace),
      amplitude_level_(GetNoiseLevel()),
      amplitude_(SRNoiseSource::Amplitude(amplitude_level_ + kReplacementAboveNoiseDb)) {}

std::int16_t SRClickFilter::MakeNoiseSample(double level_db) {
  return Noise().Sample(SRNoiseSource::Amplitude(level_db));
}

// Called for each sample that leaves the ring; unmarked ones pass unchanged.
void SRClickFilter::ReplaceClickSamples(std::int16_t sample) {
  if (!IsMarked()) {
    OutputSample16(sample);
    return;
  }
  // Without the replace flag a click is cut out: the stream gets shorter.
  if (!replace_) return;
  // The amplitude is recomputed only when the noise level has changed, not for every sample.
  if (GetNoiseLevel() != amplitude_level_) {
    amplitude_level_ = GetNoiseLevel();
    amplitude_ = SRNoiseSource::Amplitude(amplitude_level_ + kReplacementAboveNoiseDb);
  }
  OutputSample16(Noise().Sample(amplitude_));
}
