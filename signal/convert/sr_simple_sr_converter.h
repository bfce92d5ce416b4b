// SRSimpleSRConverter: 16-bit mono PCM from one rate to another in one step:
// L - 1 zeros after every input sample, a designed sixth-order IIR low-pass
// at the common rate, gain L, every M-th sample kept, rounded and clipped.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "signal/convert/sr_filter_designer.h"
#include "signal/convert/sr_sampling_rate_converter.h"

// L x y as a 16-bit sample: clipped to +-32767, rounded half away from zero
// (NaN gives 0).
inline std::int16_t SRRoundToSample(double v) {
  if (!(v < 32767.0)) return v >= 32767.0 ? 32767 : 0;
  if (!(v > -32767.0)) return -32767;
  return static_cast<std::int16_t>(static_cast<int>(v + std::copysign(0.5, v)));
}

class SRSimpleSRConverter : public SRSamplingRateConverter {
 public:
  // Throws as the base does, then 102 for bits other than 16, 202 when no
  // filter can be had for the rates, 401 for rates without a usable common
  // rate.
  explicit SRSimpleSRConverter(const SRSamplingRateConverterPars& pars);

  void Setup() override;
  virtual void MakeFilterSpec();
  void ConvertUnits(SRJBuffer& in, SRJBuffer& out) override;
  // Clears the filter state and both phases.
  void Reset() override;

  // The coefficients as designed (index 0 a placeholder) and the order.
  const SRFilterCoefficients& Coefficients() const { return coefficients_; }
  int Order() const { return order_; }
  const SRFilterDesignPars& FilterSpec() const { return spec_; }
  const std::vector<double>& State() const { return state_; }

 private:
  void BuildWorkingFilter();

  SRFilterDesigner designer_;
  SRFilterDesignPars spec_;
  SRFilterCoefficients coefficients_;
  // The working filter, normalised to a[0] = 1: the float coefficients held
  // as doubles, and the transposed direct form II state in double.
  int order_ = 0;
  std::vector<double> a_;  // a_[k] multiplies y in state k - 1 (k = 1 ... N)
  std::vector<double> b_;  // b_[k], k = 0 ... N
  std::vector<double> state_;
  std::uint64_t steps_per_unit_ = 0;
  std::uint32_t input_phase_ = 0;
  std::uint32_t output_phase_ = 0;
};
