// The chain stage that judges how far the distribution of the sample values
// departs from a smooth shape, in percent.
//
// At result time the value histogram is smoothed (the filtered histogram),
// and a reference is built from it: near the mode the filtered histogram
// itself, in the tails interpolations of ever coarser rebinnings, joined where
// they cross. The distortion is the weighted difference of the two. Clipping,
// limiting and quantisation leave spikes and edges that the reference does
// not have. The stream passes on as through the histogram builder.
//
// The stage makes no block results.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "signal/quality/sr_histogram_builder.h"

class SRDistortionDetector : public SRHistogramBuilder {
 public:
  // Takes an SRDistortionDPars; throws as the histogram builder does, and
  // std::invalid_argument for a width exponent outside 0 to 30.
  SRDistortionDetector(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream);
  ~SRDistortionDetector() override;

  // With at least the minimum number of values, computes the distortion
  // afresh; without, the last one stays (0.0 at first). Into an
  // SRDisDResult; false for a result of another class.
  bool GetResult(SRSoundOperatorResult* result) override;
  // Dumps the working, the filtered and the reference histogram, named after
  // the log file.
  void WriteStatistics() override;
  // The working, the filtered and the reference histogram.
  void RegisterHistograms(std::vector<SRHistogram*>& list) override;
  // Clears only with at least the minimum number of values: a shorter
  // stretch carries over into the next one.
  void ResetStatistics() override;

  // (|down sum| + |up sum|) / norm of the walks towards both ends, comparing
  // the shares of each bin; identical histograms give 0. The walks start at
  // a's mode, moved to the middle of the bins that share its count, so that
  // a mirrored histogram starts at the mirrored bin.
  double CompareHistograms(const SRHistogram& a, const SRHistogram& b) const;
  // The smoothed histogram's reference shape.
  void BuildReference(const SRHistogram& filtered, SRHistogram& reference);
  // From a's mode (or the fullest bin of the central half when the mode lies
  // in an outer quarter) towards each end: the value at which the counts of
  // a and b have crossed `count` times; a bound when they never do.
  void FindCrossings(const SRHistogram& a, const SRHistogram& b, std::int32_t count);
  // 1 / (2 range) inside the range, 0 outside.
  double UniformWeight(double x) const;
  // log(|x| + 1), normalised to integrate to 1 over the range; 0 outside.
  double LogWeight(double x) const;

  double GetLowPoint() const { return low_point_; }
  double GetHighPoint() const { return high_point_; }
  const SRHistogram& GetFilteredHistogram() const { return filtered_; }
  const SRHistogram& GetReferenceHistogram() const { return reference_; }

 private:
  void ComputeDistortion();
  // The log file's name, the dumps' suffix; null without log file.
  const std::string* DumpSuffix() const;

  std::int32_t min_frames_;
  std::int32_t first_width_;
  std::int32_t second_width_;
  std::int32_t third_width_;
  SRHistogram filtered_;
  SRHistogram reference_;
  double low_point_ = 0.0;
  double high_point_ = 0.0;
  double range_limit_;
  bool debug_dump_;
  double distortion_ = 0.0;
};
