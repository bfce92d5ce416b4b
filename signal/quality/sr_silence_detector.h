// The chain stage that tells silence from speech, frame by frame.
//
// Each frame's level (three level units per dB of the 16-bit scale) goes into
// a running histogram of the most recent frames, from which the noise and
// speech levels and so the threshold between them are taken. A frame is
// decided on the mean level of itself and its neighbours on each side; a run
// of loud frames (the onset) starts speech, a run of quiet frames (the
// hangover) starts silence. The first frames of a silence (the tail) still
// count as speech, and the frames just before an onset (the preroll) go out
// as speech. Samples are held until their frame is closed and then pass
// unchanged; the samples of an incomplete last frame are dropped at the end
// of input. The result is the share of silent frames and the length
// statistics of the silent periods that ended.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "signal/quality/sr_sound_operator.h"

class SRSilenceDetector : public SRSoundOperator {
 public:
  // Takes an SRSilenceDPars. Throws std::invalid_argument for parameters of
  // another class, a frame length, sample rate, window, onset or hangover
  // below 1, a look-ahead, preroll or tail below 0, a warm-up beyond the
  // look-ahead plus the window, frames held back while a change is pending
  // that would not fit the window, or a sample ring beyond 2^30 samples.
  SRSilenceDetector(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream);
  ~SRSilenceDetector() override;

  void InputSample16(std::int16_t sample) override;
  // Adds the bytes of the frames written but not yet closed.
  std::int32_t GetDelay(std::int32_t accumulated) const override;

  // Values not computable yet (no frame closed, no silent period ended)
  // keep what they last were: a ratio of 0 and periods of -1.0 at first.
  bool GetResult(SRSoundOperatorResult* result) override;
  // The silent-period statistics, in the lines of the result's report.
  void WriteStatistics() override;
  // Clears the counts; the last computed values stay.
  void ResetStatistics() override;
  std::unique_ptr<SRSoundOperatorResult> CreateResult() const override;

 protected:
  // Decides the remaining frames with a final threshold, closes every whole
  // frame and starts afresh for the next input.
  void Flush() override;
  // Whether the samples of the frame being closed go on; the detector passes
  // every one.
  virtual bool PassesFrame() const { return true; }
  bool InSpeech() const { return speech_; }

 private:
  void AddFrameEnergy(double mean_energy);
  void UpdateLevelHistogram(double level);
  static std::size_t GetLevelBin(double level);
  void UpdateThreshold();
  void DecideFrames();
  double SmoothedLevel(std::int64_t frame) const;
  void CloseFrame(std::int64_t up_to);
  void WriteSegmentLabel(std::int64_t frame, bool silent);
  void StartAfresh();

  std::int32_t frame_length_;
  std::int32_t look_ahead_;
  std::int32_t onset_;
  std::int32_t hangover_;
  std::int32_t preroll_;
  std::int32_t tail_;
  std::int32_t warm_up_;
  std::int32_t window_;
  double spread_;
  double fraction_;
  double position_;
  std::int32_t sample_rate_;
  bool labels_;
  std::int32_t frames_per_100ms_;

  // The ring of samples, whole frames; the frames closed are read from it.
  std::vector<std::int16_t> samples_;
  // The slots of the next sample written and read, and the slot behind the
  // frame being written: stepped, not divided out, for every sample.
  std::size_t write_slot_ = 0;
  std::size_t read_slot_ = 0;
  std::size_t frame_end_slot_ = 0;
  // The frame's sum of squares, exact (and as a double would hold it for any
  // frame below 2^23 samples).
  std::int64_t energy_ = 0;
  std::vector<double> levels_;
  std::vector<double> histogram_;
  // 64-bit counts: a long recording must not wrap them to negative ring
  // positions.
  std::int64_t frames_written_ = 0;  // W
  std::int64_t frames_counted_ = 0;  // K
  std::int64_t frames_decided_ = 0;  // D
  std::int64_t frames_closed_ = 0;   // E
  bool speech_ = false;
  std::int32_t count_ = 0;
  double threshold_ = 0.0;

  std::int64_t total_frames_ = 0;
  std::int64_t silent_frames_ = 0;
  std::int64_t silent_run_ = 0;
  std::int64_t runs_ = 0;
  std::int64_t run_sum_ = 0;
  double run_square_sum_ = 0.0;

  double sil_ratio_ = 0.0;
  double mean_period_ = -1.0;
  double std_period_ = -1.0;
  double rel_std_period_ = -1.0;
};

// The same stage, passing on only the samples of frames closed as speech:
// its output is the input without its silent stretches.
class SRSilenceFilter : public SRSilenceDetector {
 public:
  using SRSilenceDetector::SRSilenceDetector;

 protected:
  bool PassesFrame() const override;
};
