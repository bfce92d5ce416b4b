// The parameter records from which converters are built.
#pragma once

#include <cstdint>

#include "signal/convert/sr_audio_format.h"

// Rate stage of a PCM converter: 1 the single-stage, 2 the multi-stage
// converter; any other value makes none.
enum SRRateConverterOption : std::uint32_t { kSrSingleStage = 1, kSrMultiStage = 2 };

// What a converter between two formats is built from. A default record has rates of 0.0, which
// SRAFConverter refuses with 101, so both formats must be filled in first. The virtual destructor
// lets a derived record be deleted through this type.
struct SRAFConverterPars {
  SRAFConverterPars() = default;
  SRAFConverterPars(const SRAudioFormat& in, const SRAudioFormat& out, std::uint32_t option_)
      : input(in), output(out), option(option_) {}
  SRAFConverterPars(const SRAFConverterPars&) = default;
  SRAFConverterPars& operator=(const SRAFConverterPars&) = default;
  virtual ~SRAFConverterPars() = default;

  SRAudioFormat input;
  SRAudioFormat output;
  std::uint32_t option = kSrMultiStage;
};

// Rates in and out of a rate stage, with the sample size it works on.
struct SRSamplingRateConverterPars {
  SRSamplingRateConverterPars() = default;
  SRSamplingRateConverterPars(double in, double out, std::uint32_t bits_)
      : input_rate(in), output_rate(out), bits(bits_) {}
  SRSamplingRateConverterPars(const SRSamplingRateConverterPars&) = default;
  SRSamplingRateConverterPars& operator=(const SRSamplingRateConverterPars&) = default;
  virtual ~SRSamplingRateConverterPars() = default;

  double input_rate = 0.0;
  double output_rate = 0.0;
  std::uint32_t bits = 16;
};

// Sample sizes on both sides of a bit stage; SRBitConverter accepts 8 and 16.
struct SRBitConverterParams {
  SRBitConverterParams() = default;
  SRBitConverterParams(std::uint32_t in, std::uint32_t out) : input_bits(in), output_bits(out) {}
  SRBitConverterParams(const SRBitConverterParams&) = default;
  SRBitConverterParams& operator=(const SRBitConverterParams&) = default;
  virtual ~SRBitConverterParams() = default;

  std::uint32_t input_bits = 16;
  std::uint32_t output_bits = 16;
};

struct SRPCMConverterParams : SRAFConverterPars {
  SRPCMConverterParams() = default;
  // The rate stage gets 16 bits whatever the formats say, while the bit stage gets their own
  // sizes: 8-bit 16000 to 8-bit 8000 gives rate {16000, 8000, 16} and bit {8, 8}. Both are worked
  // out once, so a later change to `input` or `output` does not reach them.
  SRPCMConverterParams(const SRAudioFormat& in, const SRAudioFormat& out, std::uint32_t option_)
      : SRAFConverterPars(in, out, option_), rate(in.rate, out.rate, 16), bit(in.bits, out.bits) {}

  SRSamplingRateConverterPars rate;
  SRBitConverterParams bit;
};
