/*
 * Turns two sampling rates into the whole-number factors and unit sizes that the rate converters
 * work with. Setup has to run before Convert, which short-cuts equal rates and leaves the others
 * to the unit-by-unit conversion of the base.
 */
#include "signal/convert/sr_sampling_rate_converter.h"

#include <cmath>

#include "signal/convert/sexception.h"

SRSamplingRateConverter::SRSamplingRateConverter(const SRSamplingRateConverterPars& pars) {
  // The negated comparisons also refuse a rate that is not a number.
  if (!(pars.input_rate > 0.0) || !(pars.output_rate > 0.0)) {
    ThrowSException(kSrInvalidWaveFormat, "SRSamplingRateConverter", "SRSamplingRateConverter");
  }
  if (pars.bits != 8 && pars.bits != 16) {
    ThrowSException(kSrNotSupportedWaveFormat, "SRSamplingRateConverter", "SRSamplingRateConverter");
  }
  input_rate_ = pars.input_rate;
  output_rate_ = pars.output_rate;
  bits_ = pars.bits;
}

void SRSamplingRateConverter::ComputeFactors(double input, double output, double& f, std::uint32_t& l,
                                             std::uint32_t& m) {
  bool wrapped = false;
  // For 44100 to 48000, F = 7056000 gives L = 160 and M = 147.
  f = Natural().LeastComMultReal(input, output, wrapped);
  l = Natural().ToNatNum(f / input);
  m = Natural().ToNatNum(f / output);
  // A wrapped product leaves an F that is no common multiple: refuse it
  // rather than convert with wrong factors.
  const bool whole =
      l > 0 && m > 0 && std::fabs(l * input - f) <= 1e-6 * f && std::fabs(m * output - f) <= 1e-6 * f;
  if (wrapped || !whole) ThrowSException(kSrNaturalNumberNotFound, "SRSamplingRateConverter", "Setup");
}

void SRSamplingRateConverter::Setup() {
  ComputeFactors(input_rate_, output_rate_, filter_rate_, l_, m_);
  input_samples_per_unit_ = m_;
  output_samples_per_unit_ = l_;
  const std::uint64_t bytes = bits_ / 8;
  // The byte counts are formed in 64 bits, so this test sees their true size before they are
  // narrowed to signed 32 bits.
  if (bytes * m_ > 0x7FFFFFFF || bytes * l_ > 0x7FFFFFFF) {
    ThrowSException(kSrNaturalNumberNotFound, "SRSamplingRateConverter", "Setup");
  }
  input_unit_ = static_cast<std::int32_t>(bytes * m_);
  output_unit_ = static_cast<std::int32_t>(bytes * l_);
}

void SRSamplingRateConverter::Convert(SRJBuffer& in, SRJBuffer& out) {
  if (input_samples_per_unit_ == output_samples_per_unit_) {
    out = in;
    return;
  }
  SRBufferUnitConverter::Convert(in, out);
}
