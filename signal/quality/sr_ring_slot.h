// Stepping through the slots of a ring buffer without a division per step.
#pragma once

#include <cstddef>

// The slot after `slot` in a ring of `size` slots.
inline std::size_t NextRingSlot(std::size_t slot, std::size_t size) {
  ++slot;
  return slot == size ? 0 : slot;
}
