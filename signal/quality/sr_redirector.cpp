/*
 * Hands each sample straight to the target's second input, keeping none and passing nothing
 * downstream itself.
 */
#include "signal/quality/sr_redirector.h"

SRRedirector::SRRedirector(const SRSoundFilterPars& pars, SRSoundFilter& target)
    : SRSoundFilter(pars, nullptr), target_(target) {}

SRRedirector::~SRRedirector() = default;

void SRRedirector::InputSample16(std::int16_t sample) {
  target_.InputRedirectedSample16(sample);
}
