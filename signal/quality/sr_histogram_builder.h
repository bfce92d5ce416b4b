// The chain stage that counts frame values into a histogram: each frame of
// samples becomes its mean sample value or, counting energies, 10 log10 of
// its mean squared sample (a frame of zeros gives minus infinity, counted in
// the lowest bin). The histogram covers the whole input or, sliding, only the
// most recent window of frames.
//
// Samples pass on unchanged. Only a sliding builder whose results are taken
// for the whole input with clearing (block length 0) first holds back its
// look-ahead frames: once they are full they leave at once, and from then on
// every sample passes without delay; an input that ends before leaves at its
// end. The look-ahead fills once in the builder's life.
//
// The builder makes no block results.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "signal/quality/sr_histogram.h"
#include "signal/quality/sr_sound_operator.h"

class SRHistogramBuilder : public SRSoundOperator {
 public:
  // Takes an SRHistoBuilderPars or a class derived from it. Throws
  // std::invalid_argument for parameters of another class, a frame of no
  // samples, a sliding window of no frames, a negative look-ahead or one whose
  // samples would not fit the chain's delay; the histogram's exceptions for
  // its parameters.
  SRHistogramBuilder(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream);
  ~SRHistogramBuilder() override;

  void InputSample16(std::int16_t sample) override;
  // Adds the bytes of the samples the look-ahead holds.
  std::int32_t GetDelay(std::int32_t accumulated) const override;

  // An SRHistoBuilderResult that points to no histogram is pointed at the
  // builder's result histogram (which the result does not own); one that
  // does gets a copy of it. The result histogram is a copy of the working
  // histogram taken whenever that holds values. False for a result of another
  // class.
  bool GetResult(SRSoundOperatorResult* result) override;
  // The working histogram, then the result histogram.
  void RegisterHistograms(std::vector<SRHistogram*>& list) override;
  // Empties the working histogram and the frame being counted; the
  // look-ahead keeps its state.
  void ResetStatistics() override;

  // A frame value computed elsewhere, counted as a frame's own.
  void AddFrameValue(double value);

  const SRHistogram& GetWorkingHistogram() const { return working_; }
  const SRHistogram& GetResultHistogram() const { return result_; }

 protected:
  // Releases what the look-ahead holds while it is still filling.
  void Flush() override;
  // Adds the sample (its square with `energy`) to the frame and counts the
  // frame's value when the frame is complete. Defined here, as PassOn: they
  // run for every sample.
  void AddToFrame(std::int16_t sample, bool energy) {
    if (!energy && per_sample_) {
      // The frame's mean is the sample.
      const std::int32_t value = sample + 32768;
      working_.AddToBin(sample_bins_.empty() ? value : sample_bins_[static_cast<std::size_t>(value)]);
      ++frames_added_;
      return;
    }
    frame_sum_ += energy ? std::int64_t{sample} * sample : std::int64_t{sample};
    if (++in_frame_ < frame_length_) return;
    CloseFrame(energy);
  }
  // Passes the sample on, through the look-ahead.
  void PassOn(std::int16_t sample) {
    if (held_count_ >= look_ahead_samples_) {
      OutputSample16(sample);
    } else {
      Hold(sample);
    }
  }
  SRHistogram& WorkingHistogram() { return working_; }
  bool IsEnergy() const { return energy_; }

 private:
  void CloseFrame(bool energy);
  void Hold(std::int16_t sample);

  SRHistogram working_;
  SRHistogram result_;
  bool energy_;
  bool sliding_;
  std::int32_t frame_length_;

  // Whole-input histograms of the samples themselves (frames of one sample,
  // no energies): the bin of every 16-bit value, looked up instead of
  // computed for every sample; no table when every value has a bin of its
  // own, value + 32768.
  bool per_sample_ = false;
  std::vector<std::int32_t> sample_bins_;

  // The frame being counted; samples in frame wrap at the frame length.
  std::int32_t in_frame_ = 0;
  // Exact: no frame of 16-bit squares reaches 2^63.
  std::int64_t frame_sum_ = 0;

  // 0 when the look-ahead does not apply.
  std::int64_t look_ahead_samples_ = 0;
  std::vector<std::int16_t> held_;
  std::int64_t released_up_to_ = 0;
  std::int64_t held_count_ = 0;

  // Sliding only: the last window + 1 frame values.
  std::int32_t window_length_;
  std::vector<double> recent_;
  std::size_t recent_slot_ = 0;  // frames added, on the ring
  std::int64_t frames_added_ = 0;
};
