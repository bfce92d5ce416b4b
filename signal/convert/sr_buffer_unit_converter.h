// SRBufferUnitConverter: the root of all converters. A conversion turns n
// whole input units into n whole output units (byte counts).
#pragma once

#include <cstdint>
#include <memory>

#include "signal/convert/sr_jbuffer.h"
#include "signal/convert/sr_natural_number_utils.h"

class SRBufferUnitConverter {
 public:
  SRBufferUnitConverter();
  SRBufferUnitConverter(const SRBufferUnitConverter&) = delete;
  SRBufferUnitConverter& operator=(const SRBufferUnitConverter&) = delete;
  virtual ~SRBufferUnitConverter();

  // Forgets the conversion state.
  virtual void Reset() = 0;
  // Converts every byte of `in`; a last partial unit is padded (see
  // PadToInputUnit) into one whole output unit. Throws 303 when `out` wraps a
  // buffer too small for the output, before anything is written.
  virtual void Convert(SRJBuffer& in, SRJBuffer& out);
  virtual std::int32_t& GetInputUnit();
  virtual std::int32_t& GetOutputUnit();
  virtual void Setup() = 0;
  // Converts a buffer of whole input units.
  virtual void ConvertUnits(SRJBuffer& in, SRJBuffer& out) = 0;
  // Makes `buffer` one owned input unit: its bytes, then copies of its last
  // byte.
  virtual void PadToInputUnit(SRJBuffer& buffer);

 protected:
  SRNaturalNumberUtils& Natural() { return *natural_; }

  std::int32_t input_unit_ = 0;
  std::int32_t output_unit_ = 0;

 private:
  std::unique_ptr<SRNaturalNumberUtils> natural_;
};

// Sets the size of `out` to `units` x `unit` bytes; throws 303 when that does
// not fit in 32 bits or in an outer buffer.
void SetUnitsSize(SRJBuffer& out, std::uint64_t units, std::int32_t unit);
