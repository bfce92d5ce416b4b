// SRMultiStageSRConverter: 16-bit mono PCM between two rates through a chain
// of single-stage converters with small ratios, planned from the prime
// factors of the two conversion factors.
#pragma once

#include <memory>
#include <vector>

#include "signal/convert/sr_multi_buffer_unit_converter.h"
#include "signal/convert/sr_sampling_rate_converter.h"

class SRMultiStageSRConverter : public SRSamplingRateConverter, public SRMultiBufferUnitConverter {
 public:
  // Throws 101 and 102 as the base does, 102 for bits other than 16 (from
  // the stages), 202 when a stage has no filter and 401 when the rates give
  // no usable plan.
  explicit SRMultiStageSRConverter(const SRSamplingRateConverterPars& pars);

  void Setup() override;
  void Convert(SRJBuffer& in, SRJBuffer& out) override;
  void ConvertUnits(SRJBuffer& in, SRJBuffer& out) override;
  void Reset() override;

  // Runs the planner when the rates differ.
  void PlanStages() override;
  void MakeStages() override;

  virtual void Plan();
  // Shortens the longer of two descending factor lists to the length of the
  // shorter one by multiplying its smallest factors together.
  virtual std::vector<std::uint32_t> ShortenFactors(const std::vector<std::uint32_t>& longer,
                                                    const std::vector<std::uint32_t>& shorter);
  // Orders the ratios so that their running product stays above 1.
  virtual std::vector<double> OrderRatios(const std::vector<double>& ratios);
  virtual void AppendStages(const std::vector<double>& ratios);

  const std::vector<std::unique_ptr<SRSamplingRateConverterPars>>& StagePars() const { return stage_pars_; }

 private:
  std::vector<std::unique_ptr<SRSamplingRateConverterPars>> stage_pars_;
};
