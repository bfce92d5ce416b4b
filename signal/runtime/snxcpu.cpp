// Processor detection: the feature word and its classification.
#include "platform/system/win_system.h"
#include "signal/runtime/snxsysinfo.h"

namespace Snx {
namespace {

constexpr std::uint32_t kMmxBit = 1u << 23;
constexpr std::uint32_t kSseBit = 1u << 25;
constexpr std::uint32_t kSse2Bit = 1u << 26;
constexpr std::uint32_t kAllBits = 0xFFFFFFFFu;

}  // namespace

bool HasMmx(std::uint32_t feature_bits) {
  return (feature_bits & kMmxBit) != 0;
}
bool HasSse(std::uint32_t feature_bits) {
  return (feature_bits & kSseBit) != 0;
}
bool HasSse2(std::uint32_t feature_bits) {
  return (feature_bits & kSse2Bit) != 0;
}

CpuType ClassifyCpuType(std::uint32_t feature_bits) {
  // A word with every bit set is what some emulators answer; it says nothing.
  if (feature_bits == kAllBits) return CPU_OTHER;
  if (HasSse2(feature_bits)) return CPU_SSE2_WILLAMETTE;
  if (HasSse(feature_bits)) return CPU_SSE_KATMAI;
  if (HasMmx(feature_bits)) return CPU_MMX;
  return CPU_PENTIUM;
}

std::uint32_t GetCpuFeatureBits() {
  return platform::CpuFeatureBits();
}

CpuType DetectCpuType() {
  return ClassifyCpuType(GetCpuFeatureBits());
}

}  // namespace Snx
