// SRMultiAFConverter: the chain for a pair of audio formats, one stage per
// pair of formats that differ on the way through their PCM forms.
#pragma once

#include <memory>
#include <vector>

#include "signal/convert/sr_af_converter.h"
#include "signal/convert/sr_multi_buffer_unit_converter.h"

class SRMultiAFConverter : public SRMultiBufferUnitConverter, public SRAFConverter {
 public:
  // Throws 101 and 102 as SRAFConverter does, then what the stages raise.
  explicit SRMultiAFConverter(const SRAFConverterPars& pars);

  void PlanStages() override;
  void MakeStages() override;
  virtual std::unique_ptr<SRAFConverterPars> MakeStagePars(const SRAudioFormat& in, const SRAudioFormat& out);

  void Reset() override { SRMultiBufferUnitConverter::Reset(); }
  void Setup() override { SRMultiBufferUnitConverter::Setup(); }
  void ConvertUnits(SRJBuffer& in, SRJBuffer& out) override {
    SRMultiBufferUnitConverter::ConvertUnits(in, out);
  }

 private:
  std::vector<std::unique_ptr<SRAFConverterPars>> stage_pars_;
};

// The PCM form of a format: PCM unchanged; LPC and CELP at 16000 Hz give
// 16-bit 16000 Hz, CELP at 8000 Hz 16-bit 8000 Hz; anything else the empty
// record.
SRAudioFormat PcmFormOf(const SRAudioFormat& format);
