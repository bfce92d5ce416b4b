// SRAFConverter: a converter between two audio formats.
#pragma once

#include "signal/convert/sr_buffer_unit_converter.h"
#include "signal/convert/sr_converter_pars.h"

class SRAFConverter : public virtual SRBufferUnitConverter {
 public:
  // Throws 101 when a rate is not above 0, then 102 when a format has other
  // than one channel.
  explicit SRAFConverter(const SRAFConverterPars& pars);

  void Setup() override {}
  void ConvertUnits(SRJBuffer&, SRJBuffer&) override {}

  const SRAudioFormat& InputFormat() const { return input_; }
  const SRAudioFormat& OutputFormat() const { return output_; }
  std::uint32_t Option() const { return option_; }

 protected:
  SRAudioFormat input_;
  SRAudioFormat output_;
  std::uint32_t option_ = 0;
};
