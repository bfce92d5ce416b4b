/*
 * Splits a byte buffer into units for the derived converters. Convert sizes the output first, then
 * passes whole units to ConvertUnits at once, or the whole units followed by one padded unit.
 * Derived classes supply ConvertUnits and set the two unit sizes; while the input unit is 0,
 * Convert gives empty output.
 */
#include "signal/convert/sr_buffer_unit_converter.h"

#include <cstring>
#include <vector>

#include "signal/convert/sexception.h"

SRBufferUnitConverter::SRBufferUnitConverter() : natural_(std::make_unique<SRNaturalNumberUtils>()) {}

SRBufferUnitConverter::~SRBufferUnitConverter() = default;

std::int32_t& SRBufferUnitConverter::GetInputUnit() {
  return input_unit_;
}

std::int32_t& SRBufferUnitConverter::GetOutputUnit() {
  return output_unit_;
}

void SetUnitsSize(SRJBuffer& out, std::uint64_t units, std::int32_t unit) {
  // The 64-bit product keeps a large size from wrapping before the check below; a negative unit
  // counts as 0.
  const std::uint64_t size = units * static_cast<std::uint64_t>(unit < 0 ? 0 : unit);
  if (size > 0xFFFFFFFFu) ThrowSException(kSrWrongBufferSize, "SRJBuffer", "SetSizeBytes");
  out.SetSizeBytes(static_cast<std::uint32_t>(size));
}

void SRBufferUnitConverter::Convert(SRJBuffer& in, SRJBuffer& out) {
  const std::uint32_t n = in.GetSizeBytes();
  if (n == 0 || input_unit_ <= 0) {
    out.SetSizeBytes(0);
    return;
  }
  const auto unit = static_cast<std::uint32_t>(input_unit_);
  std::uint32_t q = n / unit;
  const std::uint32_t whole = q * unit;
  const bool partial = whole < n;
  if (partial) ++q;
  // The output gets its full size before any conversion, so a refused size leaves the converter's
  // state untouched.
  SetUnitsSize(out, q, output_unit_);
  if (!partial) {
    ConvertUnits(in, out);
    return;
  }
  std::uint8_t* in_data = in.GetBufferPtr();
  std::uint8_t* out_data = out.GetBufferPtr();
  // With units of 4 and 2 bytes, 10 input bytes give q = 3, whole = 8, 6 output bytes and head_out
  // = 4.
  const std::uint32_t head_out = (whole / unit) * static_cast<std::uint32_t>(output_unit_);
  if (whole > 0) {
    SRJBuffer in_head;
    SRJBuffer out_head;
    // The head buffers wrap parts of the caller's memory, so the results land directly in `out`.
    // The head goes before the tail to keep the samples in order for converters with state.
    in_head.SetBuffer(in_data, whole);
    out_head.SetBuffer(out_data, head_out);
    ConvertUnits(in_head, out_head);
  }
  SRJBuffer tail;
  tail.SetBuffer(in_data + whole, n - whole);
  PadToInputUnit(tail);
  SRJBuffer out_tail;
  out_tail.SetBuffer(out_data + head_out, static_cast<std::uint32_t>(output_unit_));
  ConvertUnits(tail, out_tail);
}

void SRBufferUnitConverter::PadToInputUnit(SRJBuffer& buffer) {
  const std::uint32_t size = buffer.GetSizeBytes();
  // The bytes are saved before Release, since `buffer` may wrap outer memory that cannot grow to a
  // whole unit.
  std::vector<std::uint8_t> bytes(buffer.Data(), buffer.Data() + size);
  buffer.Release();
  const auto unit = static_cast<std::uint32_t>(input_unit_ < 0 ? 0 : input_unit_);
  buffer.SetSizeBytes(unit);
  if (unit == 0) return;
  std::uint8_t* data = buffer.GetBufferPtr();
  const std::uint32_t kept = size < unit ? size : unit;
  if (kept > 0) std::memcpy(data, bytes.data(), kept);
  // With a unit of 4, the bytes 10 27 become 10 27 27 27.
  if (kept > 0 && kept < unit) std::memset(data + kept, bytes[kept - 1], unit - kept);
}
