// Makes the chain stage of one parameter-list entry.
#pragma once

#include <memory>

#include "signal/quality/sr_operator_pars.h"
#include "signal/quality/sr_operator_type.h"
#include "signal/quality/sr_sound_filter.h"

// The stage of `type` with `pars` and `downstream`; null for a type that
// names no stage (3, or outside 0 to 18), and then `downstream` is handed
// back through `downstream` untouched.
//
// Errors: std::invalid_argument when `pars` is null or of another stage's
// class, or the parameters are unusable for the stage; std::logic_error for
// a stage type this build does not make; the stages' own exceptions.
std::unique_ptr<SRSoundFilter> CreateStage(SROperatorType type, const SRSoundFilterPars* pars,
                                           std::unique_ptr<SRSoundFilter>& downstream);
