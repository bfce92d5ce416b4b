// The chain stage that estimates the signal-to-noise ratio from the
// histogram of frame energies (whole dB, 0 to 90): the noise level is the
// energy below which the given percentage of frames lie, the signal level the
// one below which all but that percentage lie, the ratio their difference.
//
// With the silence filter, only the frames the stage's own silence filter
// keeps are counted: the samples run through that filter into the stage's
// second input, while the stream itself passes on at once and unchanged. The
// chain's reset does not reach that filter; frames it still holds count
// after the reset.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "signal/quality/sr_histogram_builder.h"
#include "signal/quality/sr_silence_detector.h"

class SRSNREstimator : public SRHistogramBuilder {
 public:
  // Takes an SRSNRPars or a class derived from it; throws as the histogram
  // builder does, and std::invalid_argument for the silence filter of a frame
  // of more than 2^31 / 100 samples.
  SRSNREstimator(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream);
  ~SRSNREstimator() override;

  void InputSample16(std::int16_t sample) override;
  // Counts the sample as InputSample16 does, without passing it on. Defined
  // here: it runs for every sample.
  void Measure(std::int16_t sample) {
    if (silence_filter_ == nullptr) {
      AddToFrame(sample, IsEnergy());
    } else {
      MeasureBehindSilenceFilter(sample);
    }
  }
  // The samples the silence filter lets through.
  void InputRedirectedSample16(std::int16_t sample) override;

  // Signal level, noise level and ratio into an SRSNRResult (or a class
  // derived from it); with fewer frames than the minimum they keep what they
  // were, 0 at first and after a reset. False for a result of another class.
  bool GetResult(SRSoundOperatorResult* result) override;
  // Dumps the working histogram, named after the log file.
  void WriteStatistics() override;
  // The working histogram only.
  void RegisterHistograms(std::vector<SRHistogram*>& list) override;
  void ResetStatistics() override;
  std::unique_ptr<SRSoundOperatorResult> CreateResult() const override;

  std::int32_t GetSignalLevel() const { return signal_level_; }
  std::int32_t GetNoiseLevel() const { return noise_level_; }
  std::int32_t GetSnr() const { return snr_; }
  // Null without the silence filter.
  const SRSilenceFilter* GetSilenceFilter() const { return silence_filter_.get(); }

 protected:
  // Ends the silence filter's input, so that the frames it holds are counted,
  // then releases the look-ahead.
  void Flush() override;

 private:
  void MeasureBehindSilenceFilter(std::int16_t sample);
  void CreateSilenceFilter(std::int32_t frame_length);

  double percentile_;
  std::int32_t min_frames_;
  std::int32_t signal_level_ = 0;
  std::int32_t noise_level_ = 0;
  std::int32_t snr_ = 0;
  std::unique_ptr<SRSilenceFilter> silence_filter_;
};
