// Hostile bytes as a stored sound block: whatever format and size the bytes
// claim, reading, the block geometry of that format and the block operations
// neither crash nor take memory beyond what the bytes hold, and a block read
// whole writes back to the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "signal/quality/sr_sound_block.h"
#include "signal/quality/sr_sound_format.h"
#include "signal/runtime/snxerror.h"

namespace {

constexpr std::size_t kFlagOffsetFromEnd = 1;

void CheckGeometry(const SRAudioFormat& format, std::uint32_t milliseconds) {
  std::uint32_t bytes = 0;
  if (GetByteCountForMs(format, milliseconds, bytes)) {
    // Whole units convert both ways without rounding.
    double back = 0.0;
    if (!GetDurationMs(format, bytes, back) || back != milliseconds) std::abort();
    if (!IsWholeMsUnits(format, milliseconds) || !IsWholeBlocks(format, bytes)) std::abort();
  }
  std::uint32_t value = 0;
  double real = 0.0;
  static_cast<void>(GetSamplesPerBlock(format, value));
  static_cast<void>(GetBlockDurationMs(format, real));
  static_cast<void>(GetBlocksPerWholeMs(format, value));
  static_cast<void>(GetBytesPerWholeMsUnit(format, value));
  static_cast<void>(GetDurationMs(format, milliseconds, real));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::istringstream in(bytes);
  SRSoundBlock block(0, false);
  bool whole = true;
  try {
    block.Read(in);
  } catch (const Snx::Error&) {
    whole = false;  // refused input is an expected answer
  }
  if (block.GetSize() > size) std::abort();

  if (whole) {
    std::ostringstream out;
    block.Write(out);
    const std::string written = out.str();
    // The flag byte reads any non-zero value as set and writes it as 1.
    if (written.size() > size || written.size() < kFlagOffsetFromEnd) std::abort();
    const std::size_t body = written.size() - kFlagOffsetFromEnd;
    if (written.compare(0, body, bytes, 0, body) != 0) std::abort();
  }

  const std::uint32_t milliseconds = size >= 4 ? static_cast<std::uint32_t>(data[size - 1]) * 40u : 0u;
  CheckGeometry(block.GetFormat(), milliseconds);
  static_cast<void>(block.GetDurationMs());
  const std::uint32_t before = block.GetSize();
  // Wide sample frames make long blocks: only durations of modest size.
  std::uint32_t duration_bytes = 0;
  const std::uint32_t duration = milliseconds % 400;
  if (GetByteCountForMs(block.GetFormat(), duration, duration_bytes) && duration_bytes <= (1u << 20)) {
    if (!block.SetDurationMs(duration) || block.GetDurationMs() != duration) std::abort();
  }
  if (!block.SetSize(before) && block.GetFormat().kind == kSrFormatNone) std::abort();
  const SRSoundBlock copy = block;
  block += copy;
  block += block;
  // A block appends to a copy of itself unless its rate is not a number,
  // which equals no rate.
  const bool comparable = copy.GetFormat() == copy.GetFormat();
  if (comparable && block.GetSize() != 4u * copy.GetSize()) std::abort();
  if (!comparable && block.GetSize() != copy.GetSize()) std::abort();
  return 0;
}
