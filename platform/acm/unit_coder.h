// The coding of a format whose stream is a row of equal units: each unit of
// the source becomes exactly one unit of the destination.
#pragma once

#include "platform/system/win_types.h"

namespace platform::acm {

class UnitCoder {
 public:
  virtual ~UnitCoder() = default;
  virtual DWORD source_unit_bytes() const = 0;
  virtual DWORD destination_unit_bytes() const = 0;
  // Converts `units` whole units; a unit that cannot be coded still fills its
  // destination unit (with silence), so that the output keeps its length.
  virtual void Convert(const BYTE* source, BYTE* destination, DWORD units) = 0;
  // Forgets what the coding carries from unit to unit.
  virtual void Reset() = 0;
};

}  // namespace platform::acm
