// The chain stage that finds clicks: short bursts of frame energy well above
// the noise floor that end again within a few frames.
//
// An internal sliding SNR estimator tracks the noise floor (and, adaptive,
// so does the running mean of the quiet frames' energies); the samples come
// back from it through a redirector and wait in a ring until the burst they
// belong to is judged: a burst closes after the hangover of quiet frames and
// is a click when its loud frames reach the minimum; a segment longer than
// the maximum, too many segments, or a burst too soon after the last loud
// frame cancel it. The samples then leave, marked as click or not. The
// detector passes them on unchanged and reports the share marked as click;
// the stream is delayed by the estimator's look-ahead at the start and by
// the samples held.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "signal/quality/sr_noise_source.h"
#include "signal/quality/sr_snr_estimator.h"
#include "signal/quality/sr_sound_operator.h"

class SRClickDetector : public SRSoundOperator {
 public:
  // Takes an SRClickFPars. Throws std::invalid_argument for parameters of
  // another class, a frame of no samples, an analysis length below 320
  // samples, negative frame counts, an empty quiet-frame ring, or a sample
  // ring that would not fit the chain's delay.
  SRClickDetector(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream);
  ~SRClickDetector() override;

  // Into the internal estimator, which hands the sample back.
  void InputSample16(std::int16_t sample) override;
  void InputRedirectedSample16(std::int16_t sample) override;
  std::int32_t GetDelay(std::int32_t accumulated) const override;

  // The click share into an SRClickDResult; without samples released it
  // keeps what it was, 0 at first. False for a result of another class.
  bool GetResult(SRSoundOperatorResult* result) override;
  // Clears the counts of released and marked samples.
  void ResetStatistics() override;
  std::unique_ptr<SRSoundOperatorResult> CreateResult() const override;

  double GetNoiseThreshold() const { return noise_threshold_; }
  double GetOfflineThreshold() const { return offline_threshold_; }
  double GetClickThreshold() const { return click_threshold_; }

 protected:
  // Ends the estimator's input, marks a pending burst as click whatever its
  // length, releases the rest unmarked and starts afresh, the replacement
  // noise from its first sample again.
  void Flush() override;
  // A sample leaving with its mark; the detector passes every one on.
  virtual void ReplaceClickSamples(std::int16_t sample);
  bool IsMarked() const { return mark_; }
  SRNoiseSource& Noise() { return noise_; }
  // The noise level of the estimator's last result, dB.
  std::int32_t GetNoiseLevel() const { return snr_.noise_level; }

 private:
  void UpdateThresholds();
  void ProcessFrameEnergy(double mean_square);
  void DetectClick(double energy);
  void CloseBurst();
  void CancelClick();
  void ReleaseSamples(std::int64_t up_to, bool click);
  void WriteClickLabel(bool click);

  std::int32_t frame_length_;
  std::int32_t min_click_frames_;
  std::int32_t max_segment_frames_;
  std::int32_t quiet_before_click_;
  std::int32_t hangover_;
  std::int32_t max_extra_segments_;
  double click_margin_db_;
  double offline_margin_db_;
  std::int32_t look_back_frames_;
  std::int32_t tail_frames_;
  double level_weight_;
  double min_distance_db_;
  bool adaptive_;
  std::int32_t update_interval_;

  std::unique_ptr<SRSNREstimator> estimator_;
  SRSNRResult snr_;
  double offline_threshold_ = 0.0;
  double noise_threshold_ = 0.0;
  double onset_threshold_ = 0.0;
  double click_threshold_ = 0.0;

  std::vector<double> quiet_ring_;
  std::int64_t quiet_count_ = 0;
  std::size_t quiet_slot_ = 0;
  double quiet_sum_ = 0.0;

  // 64-bit positions: a long recording must not wrap them.
  std::vector<std::int16_t> samples_;
  std::int64_t written_ = 0;
  std::int64_t released_ = 0;
  std::size_t write_slot_ = 0;
  std::size_t release_slot_ = 0;
  std::int32_t in_frame_ = 0;     // written, within the frame
  std::int32_t in_interval_ = 0;  // written, within the update interval
  double frame_energy_ = 0.0;
  std::int64_t frames_seen_ = 0;

  std::int64_t frames_since_loud_;
  std::int64_t segment_frames_ = 0;  // 0: no burst pending
  std::int64_t click_frames_ = 0;
  std::int64_t extra_segments_ = 0;
  bool mark_ = false;

  std::int64_t released_samples_ = 0;
  std::int64_t click_samples_ = 0;
  double click_ratio_ = 0.0;

  SRNoiseSource noise_;
};

// The same stage whose marked samples are replaced by low noise just above
// the noise level or, without the replace flag, removed from the stream.
class SRClickFilter : public SRClickDetector {
 public:
  SRClickFilter(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream);

  // One sample of the noise of a level in dB.
  std::int16_t MakeNoiseSample(double level_db);

 protected:
  void ReplaceClickSamples(std::int16_t sample) override;

 private:
  bool replace_;
  // The amplitude for the noise level it was computed for.
  std::int32_t amplitude_level_;
  double amplitude_;
};
