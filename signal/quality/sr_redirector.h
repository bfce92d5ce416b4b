// The stage that closes a side chain: every sample it receives goes to the
// second input (InputRedirectedSample16) of the stage that owns the side
// chain, its target.
//
// It does not own its target, which owns the side chain and with it this
// stage: each stage is deleted once. The end of input and the delay query
// stop here; the target handles both for itself.
#pragma once

#include <cstdint>

#include "signal/quality/sr_sound_filter.h"

class SRRedirector : public SRSoundFilter {
 public:
  // `target` must outlive the redirector.
  SRRedirector(const SRSoundFilterPars& pars, SRSoundFilter& target);
  ~SRRedirector() override;

  void InputSample16(std::int16_t sample) override;
  void EndOfInput() override {}
  std::int32_t GetDelay(std::int32_t accumulated) const override { return accumulated; }

  SRSoundFilter& GetTarget() const { return target_; }

 private:
  SRSoundFilter& target_;
};
