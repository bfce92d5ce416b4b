// The runtime's own diagnostic output.
//
// A report names a category, a 64-bit topic and a level. Reports of level 0
// and above (all the runtime makes) go to the calling thread's discarding
// stream; only a report below 0 would reach the file "srt_base.log" in the
// current folder.
#pragma once

#include <cstdint>
#include <ostream>

namespace SRT_BASE {

std::ostream& Report(const char* category, std::uint64_t topic, int level);

}  // namespace SRT_BASE
