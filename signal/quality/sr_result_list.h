// The parameter and result lists a composition gives the chain.
//
// Both lists come from the same processing list: the parameter list has one
// pair per list entry, the result list one per stage with a result, in the
// same order, so the n-th stage with a result owns the n-th result pair.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "signal/quality/sr_operator_pars.h"
#include "signal/quality/sr_operator_results.h"
#include "signal/quality/sr_operator_type.h"

struct SRParsListEntry {
  SROperatorType type = SROP_COLLECT_SOUND_BLOCK;
  std::unique_ptr<SRSoundFilterPars> pars;  // null for a type without stage
};

using SRParsList = std::vector<SRParsListEntry>;

struct SRResultListEntry {
  SROperatorType type = SROP_COLLECT_SOUND_BLOCK;
  std::unique_ptr<SRSoundOperatorResult> result;
};

// Each stage with a result uses the entry at the cursor and moves the cursor
// on; the end of the chain sets it back to 0. A chain must not use an entry
// at or beyond the list's size: after a refused composition the list may be
// shorter than the chain still in use.
struct SRResultList {
  std::vector<SRResultListEntry> entries;
  std::int16_t cursor = 0;
};
