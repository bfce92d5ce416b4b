/*
 * Answers size queries and converts buffers in whole units of the coder it owns, so both lengths
 * reported after a conversion describe the same number of units.
 */
#include "platform/acm/block_converter.h"

#include <algorithm>
#include <cstdint>

namespace platform::acm {

BlockConverter::BlockConverter(std::unique_ptr<UnitCoder> coder) : coder_(std::move(coder)) {}

MMRESULT BlockConverter::Size(DWORD input, DWORD& output, DWORD flags) {
  const std::uint64_t source_unit = coder_->source_unit_bytes();
  const std::uint64_t destination_unit = coder_->destination_unit_bytes();
  std::uint64_t bytes = 0;
  if ((flags & ACM_STREAMSIZEF_QUERYMASK) == ACM_STREAMSIZEF_DESTINATION) {
    bytes = input / destination_unit * source_unit;
  } else {
    // Rounds up: with a 320-byte source unit and a 33-byte destination unit, 321 bytes count as 2
    // units and give 66. The 64-bit operands keep sum and product from wrapping before the range
    // check.
    bytes = (input + source_unit - 1) / source_unit * destination_unit;
  }
  if (bytes == 0 || bytes > 0xFFFFFFFFu) return ACMERR_NOTPOSSIBLE;
  output = static_cast<DWORD>(bytes);
  return MMSYSERR_NOERROR;
}

MMRESULT BlockConverter::Convert(ACMSTREAMHEADER& header, DWORD flags) {
  if (flags & ACM_STREAMCONVERTF_START) coder_->Reset();
  const DWORD source_unit = coder_->source_unit_bytes();
  const DWORD destination_unit = coder_->destination_unit_bytes();
  // The scarcer side decides; 0 units is still a success, with both used lengths 0.
  const DWORD units = std::min(header.cbSrcLength / source_unit, header.cbDstLength / destination_unit);
  if (units > 0) coder_->Convert(header.pbSrc, header.pbDst, units);
  header.cbSrcLengthUsed = units * source_unit;
  header.cbDstLengthUsed = units * destination_unit;
  return MMSYSERR_NOERROR;
}

}  // namespace platform::acm
