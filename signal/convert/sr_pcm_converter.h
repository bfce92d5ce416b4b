// SRPCMConverter: one stage between two PCM formats: a bit converter for 8-bit
// samples and a rate converter (single- or multi-stage, by the option).
//
// Its units count its own bytes: with a rate converter, the rate converter's
// units (16-bit bytes) scaled by input bits / 16 and output bits / 16, so
// that a caller sizing by units always has room.
#pragma once

#include <memory>

#include "signal/convert/sr_af_converter.h"
#include "signal/convert/sr_bit_converter.h"
#include "signal/convert/sr_sampling_rate_converter.h"

class SRPCMConverter : public SRAFConverter {
 public:
  // Throws 101 and 102 as SRAFConverter does, 103 for a format that is not
  // PCM, 104 for sizes other than 8 or 16 bits, and what the rate converter
  // raises.
  explicit SRPCMConverter(const SRPCMConverterParams& pars);

  void Setup() override;
  void Convert(SRJBuffer& in, SRJBuffer& out) override;
  void Reset() override;

  SRBitConverter* BitConverter() { return bit_converter_.get(); }
  SRSamplingRateConverter* RateConverter() { return rate_converter_.get(); }

 private:
  // Runs the rate converter from `in` into `out`, or copies without one.
  void Rate(SRJBuffer& in, SRJBuffer& out);

  SRBitConverterParams bit_pars_;
  SRSamplingRateConverterPars rate_pars_;
  std::unique_ptr<SRBitConverter> bit_converter_;
  std::unique_ptr<SRSamplingRateConverter> rate_converter_;
  SRJBuffer first_temporary_;
  SRJBuffer second_temporary_;
};

// The stage for a pair that involves a coded format: converts nothing.
class SRAFTypeConverter : public SRAFConverter {
 public:
  explicit SRAFTypeConverter(const SRAFConverterPars& pars) : SRAFConverter(pars) {}
  void Reset() override {}
  void Setup() override {}
  void ConvertUnits(SRJBuffer&, SRJBuffer&) override {}
};
