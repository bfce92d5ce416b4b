/*
 * Checks sizes, contents and error codes of SRJBuffer in its owned, wrapping and empty states.
 */
#include "signal/convert/sr_jbuffer.h"

#include <gtest/gtest.h>

#include "signal/convert/sexception.h"

namespace {

// Gives 0 when nothing is thrown, so a missing exception fails the comparison with the expected
// code; other exception types pass through to the test framework.
std::uint16_t CodeOf(auto call) {
  try {
    call();
  } catch (const SException& error) {
    return error.GetCode();
  }
  return 0;
}

TEST(SRJBufferTest, NewBufferOwnsZeroBytes) {
  SRJBuffer buffer(3);
  EXPECT_EQ(buffer.GetSizeBytes(), 3u);
  EXPECT_EQ(buffer.GetBufferPtr()[2], 0);
  EXPECT_FALSE(buffer.IsOuter());
}

TEST(SRJBufferTest, WrappingBufferShrinksGrowsWithinCapacityAndRefusesMore) {
  std::uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  SRJBuffer buffer;
  buffer.SetBuffer(data, 8);
  buffer.SetSizeBytes(4);
  EXPECT_EQ(buffer.GetSizeBytes(), 4u);
  EXPECT_EQ(buffer.GetCapacityBytes(), 8u);
  // Bytes 4 and 5 left the used range at size 4 and return as zeros, while byte 6 lies past the
  // new size and keeps its 7.
  buffer.SetSizeBytes(6);
  EXPECT_EQ(data[4], 0);
  EXPECT_EQ(data[5], 0);
  EXPECT_EQ(data[6], 7);
  EXPECT_EQ(CodeOf([&] { buffer.SetSizeBytes(9); }), 303);
}

TEST(SRJBufferTest, SetBufferRefusals) {
  SRJBuffer owned(2);
  std::uint8_t data[2];
  EXPECT_EQ(CodeOf([&] { owned.SetBuffer(data, 2); }), 301);
  SRJBuffer wrapping;
  wrapping.SetBuffer(data, 2);
  // The null call drops the earlier wrap before it throws, hence size 0 and then 304.
  EXPECT_EQ(CodeOf([&] { wrapping.SetBuffer(nullptr, 2); }), 302);
  EXPECT_EQ(wrapping.GetSizeBytes(), 0u);
  EXPECT_EQ(CodeOf([&] { wrapping.GetBufferPtr(); }), 304);
}

TEST(SRJBufferTest, OwnedBufferGrowsKeepingItsBytes) {
  SRJBuffer buffer(2);
  buffer.GetBufferPtr()[0] = 9;
  buffer.GetBufferPtr()[1] = 8;
  // Passing the capacity of 2 forces a new block: the two used bytes move over and the other three
  // are zero.
  buffer.SetSizeBytes(5);
  EXPECT_EQ(buffer.GetBufferPtr()[0], 9);
  EXPECT_EQ(buffer.GetBufferPtr()[1], 8);
  EXPECT_EQ(buffer.GetBufferPtr()[4], 0);
}

TEST(SRJBufferTest, AssignmentIntoASmallerOuterBufferFails) {
  SRJBuffer source(10);
  std::uint8_t data[8];
  SRJBuffer target;
  target.SetBuffer(data, 8);
  // Ten used bytes exceed the capacity of 8.
  EXPECT_EQ(CodeOf([&] { target = source; }), 305);
}

// An identity stream copies through the work buffer: a smaller block after
// a larger one must not hand out the larger one's stale bytes.
TEST(SRJBufferTest, AssignmentCopiesTheUsedSizeOnly) {
  SRJBuffer large(10);
  SRJBuffer work;
  work = large;
  SRJBuffer small(3);
  small.GetBufferPtr()[0] = 7;
  // The 10-byte block is reused and only the size falls to 3, which is why the 4-byte outer buffer
  // below can take the copy.
  work = small;
  EXPECT_EQ(work.GetSizeBytes(), 3u);
  std::uint8_t data[4] = {0, 0, 0, 0};
  SRJBuffer outer;
  outer.SetBuffer(data, 4);
  outer = work;
  EXPECT_EQ(outer.GetSizeBytes(), 3u);
  EXPECT_EQ(data[0], 7);
}

}  // namespace
