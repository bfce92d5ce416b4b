/*
 * Converts between 8-bit and 16-bit samples by moving the high byte and inverting its top bit,
 * which shifts between the unsigned and signed zero levels. Convert is overridden whole, so the
 * unit sizes and padding of the base class play no part.
 */
#include "signal/convert/sr_bit_converter.h"

#include <utility>

#include "signal/convert/sexception.h"

SRBitConverter::SRBitConverter(const SRBitConverterParams& pars)
    : input_bits_(pars.input_bits), output_bits_(pars.output_bits) {
  auto valid = [](std::uint32_t bits) { return bits == 8 || bits == 16; };
  if (!valid(input_bits_) || !valid(output_bits_)) {
    ThrowSException(kSrNotSupportedParameters, "SRBitConverter", "SRBitConverter");
  }
}

void SRBitConverter::SwapDirection() {
  std::swap(input_bits_, output_bits_);
}

void SRBitConverter::Convert(SRJBuffer& in, SRJBuffer& out) {
  const std::uint32_t n = in.GetSizeBytes();
  if (input_bits_ == output_bits_) {
    out = in;
    return;
  }
  if (input_bits_ == 8) {
    // SetUnitsSize multiplies in 64 bits, so doubling a size of 2 GB or more throws instead of
    // wrapping.
    SetUnitsSize(out, n, 2);
    if (n == 0) return;
    const std::uint8_t* source = in.GetBufferPtr();
    std::uint8_t* target = out.GetBufferPtr();
    for (std::uint32_t i = 0; i < n; ++i) {
      // (x - 128) * 256, little-endian: low byte 0, high byte x - 128.
      target[2 * i] = 0;
      // 0xFF becomes high byte 0x7F, so the sample is 0x7F00 = 32512.
      target[2 * i + 1] = static_cast<std::uint8_t>(source[i] ^ 0x80u);
    }
    return;
  }
  // Three bytes give one sample; the division drops the odd byte.
  const std::uint32_t samples = n / 2;
  out.SetSizeBytes(samples);
  if (samples == 0) return;
  const std::uint8_t* source = in.GetBufferPtr();
  std::uint8_t* target = out.GetBufferPtr();
  for (std::uint32_t i = 0; i < samples; ++i)
    target[i] = static_cast<std::uint8_t>(source[2 * i + 1] ^ 0x80u);
}
