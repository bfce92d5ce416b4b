// The SNR stage that also measures the ratio block by block: an inner
// estimator sees each block of samples on its own, the blocks' ratios go into
// a histogram, and its 20th percentile (the moment) tells how low the ratio
// gets for a fifth of the recording. Above the confidence threshold the
// result is confident.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "signal/quality/sr_snr_estimator.h"

class SRSampledSNR : public SRSNREstimator {
 public:
  // Takes an SRSampledSNRPars; throws as the SNR estimator does, and
  // std::invalid_argument for blocks of no samples.
  SRSampledSNR(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream);
  ~SRSampledSNR() override;

  void InputSample16(std::int16_t sample) override;

  // The whole input's levels and ratio, and the moment, into an SRSSNRResult;
  // a moment above the threshold sets the confident flag, one at or below it
  // leaves the flag as the result holds it. Without block ratios the moment
  // keeps its last value, 0.0 at first. False for a result of another class.
  bool GetResult(SRSoundOperatorResult* result) override;
  // Dumps the histogram of the block ratios, named after the log file.
  void WriteStatistics() override;
  // The working histogram, then that of the block ratios.
  void RegisterHistograms(std::vector<SRHistogram*>& list) override;
  // Also drops the partial block and the block ratios.
  void ResetStatistics() override;
  std::unique_ptr<SRSoundOperatorResult> CreateResult() const override;

  const SRHistogram& GetBlockHistogram() const { return snr_histogram_; }

 private:
  std::unique_ptr<SRSNREstimator> inner_;
  SRHistogram snr_histogram_;
  std::int32_t samples_per_block_;
  std::int32_t in_block_ = 0;
  double confidence_threshold_;
  double moment_ = 0.0;
};
