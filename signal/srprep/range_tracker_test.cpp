/*
 * Feeds short sequences of values to range_update and checks its answers, both ends of the range
 * and their payloads.
 */
#include "signal/srprep/range_tracker.h"

#include <gtest/gtest.h>

namespace SRPREP {
namespace {

TEST(RangeTrackerTest, AnswersTrueForTheFirstValueAndEachNewMaximum) {
  FloatRangeWithInt range;
  const struct {
    float value;
    int payload;
    bool answer;
    float minimum, maximum;
    int minimum_payload, maximum_payload;
  } steps[] = {
      {2.0f, 10, true, 2.0f, 2.0f, 10, 10},  {1.0f, 11, false, 1.0f, 2.0f, 11, 10},
      {3.0f, 12, true, 1.0f, 3.0f, 11, 12},  {3.0f, 13, false, 1.0f, 3.0f, 11, 12},
      {1.5f, 14, false, 1.0f, 3.0f, 11, 12}, {-4.0f, 15, false, -4.0f, 3.0f, 15, 12},
  };
  // The repeated 3 is neither above nor below, so the maximum keeps payload 12, not 13.
  for (const auto& s : steps) {
    EXPECT_EQ(range_update(range, s.value, s.payload), s.answer) << s.value;
    EXPECT_EQ(range.minimum, s.minimum);
    EXPECT_EQ(range.maximum, s.maximum);
    EXPECT_EQ(range.minimum_payload, s.minimum_payload);
    EXPECT_EQ(range.maximum_payload, s.maximum_payload);
  }
}

TEST(RangeTrackerTest, IntFormWithoutPayload) {
  IntRange range;
  EXPECT_TRUE(range_update(range, -5, NoPayload{}));
  EXPECT_FALSE(range_update(range, -9, NoPayload{}));
  // The first value replaced both defaulted zeros with -5; had the maximum stayed 0, this 0 would
  // not be a new one.
  EXPECT_TRUE(range_update(range, 0, NoPayload{}));
  EXPECT_EQ(range.minimum, -9);
  EXPECT_EQ(range.maximum, 0);
}

}  // namespace
}  // namespace SRPREP
