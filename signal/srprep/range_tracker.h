// Smallest and largest value seen, each with the payload that came with it.
#pragma once

namespace SRPREP {

struct NoPayload {};

template <typename Value, typename Payload = NoPayload>
struct RangeTracker {
  Value minimum{};
  Value maximum{};
  Payload minimum_payload{};
  Payload maximum_payload{};
  bool first = true;
};

using IntRange = RangeTracker<int>;
using IntRangeWithFloat = RangeTracker<int, float>;
using FloatRangeWithInt = RangeTracker<float, int>;

// The first value sets both ends and answers true; afterwards a value below
// the minimum replaces it (false), one above the maximum replaces it (true),
// any other changes nothing (false).
template <typename Value, typename Payload>
bool range_update(RangeTracker<Value, Payload>& range, Value value, Payload payload = Payload{}) {
  if (range.first) {
    range.first = false;
    range.minimum = range.maximum = value;
    range.minimum_payload = range.maximum_payload = payload;
    return true;
  }
  if (value < range.minimum) {
    range.minimum = value;
    range.minimum_payload = payload;
    return false;
  }
  if (value > range.maximum) {
    range.maximum = value;
    range.maximum_payload = payload;
    return true;
  }
  return false;
}

}  // namespace SRPREP
