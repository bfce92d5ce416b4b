// Questions about the machine and the process, and the ini-file property
// store of the signal code.
//
// Failures throw Snx::Error with the failing function's name; expected
// conditions are answered as results.
#pragma once

#include <cstdint>

#include "signal/runtime/snxcodes.h"

namespace Snx {

// The processor type that the feature word (register EDX of processor
// identification leaf 1) describes: CPU_OTHER when all bits are set, else
// the best of SSE2, SSE and MMX, else CPU_PENTIUM.
CpuType ClassifyCpuType(std::uint32_t feature_bits);

// ClassifyCpuType of this processor's feature word.
CpuType DetectCpuType();

// The feature word of this processor; 0 where there is no such word.
std::uint32_t GetCpuFeatureBits();

// Bits 23, 25 and 26 of a feature word.
bool HasMmx(std::uint32_t feature_bits);
bool HasSse(std::uint32_t feature_bits);
bool HasSse2(std::uint32_t feature_bits);

}  // namespace Snx
