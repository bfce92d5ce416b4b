// SRSamplingRateConverter: the common base of the rate converters. Two rates
// give the common filter rate F and the factors L = F / input rate and
// M = F / output rate; a unit is M input and L output samples.
#pragma once

#include <cstdint>

#include "signal/convert/sr_buffer_unit_converter.h"
#include "signal/convert/sr_converter_pars.h"

class SRSamplingRateConverter : public virtual SRBufferUnitConverter {
 public:
  // Throws 101 when a rate is not above 0, 102 for bits other than 8 or 16.
  explicit SRSamplingRateConverter(const SRSamplingRateConverterPars& pars);

  // Computes F, L, M and the units. Throws 401 when the common rate cannot
  // be found or does not fit in 32 bits.
  void Setup() override;
  // Copies for equal rates, else converts unit by unit.
  void Convert(SRJBuffer& in, SRJBuffer& out) override;

  double InputRate() const { return input_rate_; }
  double OutputRate() const { return output_rate_; }
  double FilterRate() const { return filter_rate_; }
  std::uint32_t Interpolation() const { return l_; }
  std::uint32_t Decimation() const { return m_; }

 protected:
  // F, L and M of a conversion from `input` to `output`; throws 401 when the
  // products wrapped or F is no whole multiple of both rates.
  void ComputeFactors(double input, double output, double& f, std::uint32_t& l, std::uint32_t& m);

  double input_rate_ = 0.0;
  double output_rate_ = 0.0;
  std::uint32_t bits_ = 16;
  double filter_rate_ = 0.0;
  std::uint32_t l_ = 0;
  std::uint32_t m_ = 0;
  std::uint32_t input_samples_per_unit_ = 0;
  std::uint32_t output_samples_per_unit_ = 0;
};
