// SRBitConverter: 8-bit unsigned and 16-bit signed samples, either way.
#pragma once

#include <cstdint>

#include "signal/convert/sr_buffer_unit_converter.h"
#include "signal/convert/sr_converter_pars.h"

class SRBitConverter : public virtual SRBufferUnitConverter {
 public:
  // Throws 104 unless both sizes are 8 or 16 bits.
  explicit SRBitConverter(const SRBitConverterParams& pars);

  // 8 to 16: (x - 128) * 256; 16 to 8: the high byte with its top bit
  // inverted (an odd last byte is dropped); equal sizes copy.
  void Convert(SRJBuffer& in, SRJBuffer& out) override;
  virtual void SwapDirection();

  void Reset() override {}
  void Setup() override {}
  void ConvertUnits(SRJBuffer&, SRJBuffer&) override {}

  std::uint32_t InputBits() const { return input_bits_; }
  std::uint32_t OutputBits() const { return output_bits_; }
  void SetOutputBits(std::uint32_t bits) { output_bits_ = bits; }

 private:
  std::uint32_t input_bits_;
  std::uint32_t output_bits_;
};
