/*
 * Converts between two audio formats by way of PCM in at most three stages: the input to its PCM
 * form, that form to the PCM form of the output, and that to the output itself. Setup in the chain
 * base calls PlanStages, which fills stage_pars_, and then MakeStages, which builds one converter
 * from each record.
 */
#include "signal/convert/sr_multi_af_converter.h"

#include "signal/convert/sr_pcm_converter.h"

SRAudioFormat PcmFormOf(const SRAudioFormat& format) {
  switch (format.kind) {
    case kSrFormatPcm:
      return format;
    case kSrFormatLpc16000:
    case kSrFormatCelp16000:
      return SRAudioFormat(kSrFormatPcm, 16000.0, 16, 1);
    case kSrFormatCelp8000:
      return SRAudioFormat(kSrFormatPcm, 8000.0, 16, 1);
    default:
      return SRAudioFormat();
  }
}

SRMultiAFConverter::SRMultiAFConverter(const SRAFConverterPars& pars) : SRAFConverter(pars) {
  SRMultiBufferUnitConverter::Setup();
}

std::unique_ptr<SRAFConverterPars> SRMultiAFConverter::MakeStagePars(const SRAudioFormat& in,
                                                                     const SRAudioFormat& out) {
  if (in.kind == kSrFormatPcm && out.kind == kSrFormatPcm) {
    return std::make_unique<SRPCMConverterParams>(in, out, option_);
  }
  return std::make_unique<SRAFConverterPars>(in, out, kSrMultiStage);
}

void SRMultiAFConverter::PlanStages() {
  stage_pars_.clear();
  const SRAudioFormat p = PcmFormOf(input_);
  const SRAudioFormat q = PcmFormOf(output_);
  // LPC at 16000 Hz to CELP at 8000 Hz takes all three steps: to 16000 Hz PCM, to 8000 Hz PCM,
  // then to CELP.
  if (!(input_ == p)) stage_pars_.push_back(MakeStagePars(input_, p));
  if (!(p == q)) stage_pars_.push_back(MakeStagePars(p, q));
  if (!(q == output_)) stage_pars_.push_back(MakeStagePars(q, output_));
}

void SRMultiAFConverter::MakeStages() {
  stages_.clear();
  for (const auto& pars : stage_pars_) {
    // The dynamic type chosen in MakeStagePars selects the converter here, so the two methods must
    // change together.
    if (const auto* pcm = dynamic_cast<const SRPCMConverterParams*>(pars.get())) {
      stages_.push_back(std::make_unique<SRPCMConverter>(*pcm));
    } else {
      stages_.push_back(std::make_unique<SRAFTypeConverter>(*pars));
    }
  }
}
