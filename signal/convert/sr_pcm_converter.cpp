/*
 * Converts PCM between 8- and 16-bit samples and between two rates by chaining a bit converter and
 * a rate converter. Setup builds the stages that the sizes and rates call for and derives the unit
 * sizes from them. Rate conversion works on 16-bit samples, so Convert widens 8-bit input before
 * it and narrows for 8-bit output after it, with the temporaries carrying data between stages.
 */
#include "signal/convert/sr_pcm_converter.h"

#include "signal/convert/sexception.h"
#include "signal/convert/sr_multi_stage_sr_converter.h"
#include "signal/convert/sr_simple_sr_converter.h"

SRPCMConverter::SRPCMConverter(const SRPCMConverterParams& pars)
    : SRAFConverter(pars), bit_pars_(pars.bit), rate_pars_(pars.rate) {
  if (pars.input.kind != kSrFormatPcm || pars.output.kind != kSrFormatPcm) {
    ThrowSException(kSrConverterMismatch, "SRPCMConverter", "SRPCMConverter");
  }
  SRPCMConverter::Setup();
}

void SRPCMConverter::Setup() {
  if (bit_pars_.input_bits != 16 || bit_pars_.output_bits != 16) {
    SRBitConverterParams pars = bit_pars_;
    // One bit converter serves both ends of an 8-to-8 conversion: it is built as 8 to 16, and
    // Convert turns it round for the way back.
    if (pars.input_bits == 8 && pars.output_bits == 8) pars.output_bits = 16;
    bit_converter_ = std::make_unique<SRBitConverter>(pars);
  }
  // A rate that is not a number compares unequal, as it should.
  if (rate_pars_.input_rate != rate_pars_.output_rate) {
    if (option_ == kSrSingleStage) rate_converter_ = std::make_unique<SRSimpleSRConverter>(rate_pars_);
    if (option_ == kSrMultiStage) rate_converter_ = std::make_unique<SRMultiStageSRConverter>(rate_pars_);
  }
  if (!rate_converter_) {
    input_unit_ = static_cast<std::int32_t>(bit_pars_.input_bits / 8);
    output_unit_ = static_cast<std::int32_t>(bit_pars_.output_bits / 8);
    return;
  }
  // For 8-bit input at 8000 and 16-bit output at 16000, rate units of 2 and 4 bytes become 2 * 8 /
  // 16 = 1 and 4 * 16 / 16 = 4.
  const std::int64_t in = rate_converter_->GetInputUnit();
  const std::int64_t out = rate_converter_->GetOutputUnit();
  // The rate converter's units are in 16-bit samples, even numbers of bytes.
  input_unit_ = static_cast<std::int32_t>(in * bit_pars_.input_bits / 16);
  output_unit_ = static_cast<std::int32_t>(out * bit_pars_.output_bits / 16);
}

void SRPCMConverter::Rate(SRJBuffer& in, SRJBuffer& out) {
  if (rate_converter_) {
    rate_converter_->Convert(in, out);
  } else {
    out = in;
  }
}

void SRPCMConverter::Convert(SRJBuffer& in, SRJBuffer& out) {
  const bool in8 = bit_pars_.input_bits == 8;
  const bool out8 = bit_pars_.output_bits == 8;
  if (in8) {
    bit_converter_->Convert(in, first_temporary_);
    if (!out8) {
      Rate(first_temporary_, out);
      return;
    }
    Rate(first_temporary_, second_temporary_);
    bit_converter_->SwapDirection();
    try {
      bit_converter_->Convert(second_temporary_, out);
    } catch (...) {
      // The direction must be 8 to 16 again even after a failure, or the next call would start by
      // narrowing its 8-bit input.
      bit_converter_->SwapDirection();
      throw;
    }
    bit_converter_->SwapDirection();
    return;
  }
  if (!out8) {
    Rate(in, out);
    return;
  }
  Rate(in, first_temporary_);
  bit_converter_->Convert(first_temporary_, out);
}

void SRPCMConverter::Reset() {
  if (bit_converter_) bit_converter_->Reset();
  if (rate_converter_) rate_converter_->Reset();
}
