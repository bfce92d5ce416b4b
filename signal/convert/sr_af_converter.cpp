/*
 * Refuses formats that cannot be converted and keeps the accepted formats and the option for
 * derived converters.
 */
#include "signal/convert/sr_af_converter.h"

#include "signal/convert/sexception.h"

SRAFConverter::SRAFConverter(const SRAFConverterPars& pars) {
  // The negated comparison also refuses NaN, which `rate <= 0.0` would let through.
  if (!(pars.input.rate > 0.0) || !(pars.output.rate > 0.0)) {
    ThrowSException(kSrInvalidWaveFormat, "SRAFConverter", "SRAFConverter");
  }
  if (pars.input.channels != 1 || pars.output.channels != 1) {
    ThrowSException(kSrNotSupportedWaveFormat, "SRAFConverter", "SRAFConverter");
  }
  input_ = pars.input;
  output_ = pars.output;
  option_ = pars.option;
}
