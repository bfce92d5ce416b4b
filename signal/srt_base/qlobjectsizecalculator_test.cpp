#include "signal/srt_base/qlobjectsizecalculator.h"

#include <gtest/gtest.h>

#include "signal/runtime/snxio.h"

namespace {

TEST(ObjectSizeCalculator, CountsBlocksAndKeepsTheLargestPosition) {
  SRT_BASE::CQlObjectSizeCalculator calc;
  calc.write("0123456789", 10);
  EXPECT_EQ(calc.GetSize(), 10u);
  calc.seekp(4);
  calc.write("ab", 2);
  EXPECT_EQ(calc.GetSize(), 10u);
  EXPECT_EQ(calc.GetPosition(), 6);
  calc.seekp(5, std::ios::end);
  EXPECT_EQ(calc.GetPosition(), 15);
  EXPECT_EQ(calc.GetSize(), 15u);
  EXPECT_TRUE(calc.good());
}

TEST(ObjectSizeCalculator, FormattedOutputAndNul) {
  SRT_BASE::CQlObjectSizeCalculator calc;
  calc << 1234;
  EXPECT_EQ(calc.GetPosition(), 4);
  calc.put('\0');
  EXPECT_EQ(calc.GetPosition(), 4) << "a single NUL character is not counted";
  calc.write("\0", 1);
  EXPECT_EQ(calc.GetPosition(), 5) << "inside a block it is";
}

TEST(ObjectSizeCalculator, NegativeSeekFailsAndChangesNothing) {
  SRT_BASE::CQlObjectSizeCalculator calc;
  calc.write("abc", 3);
  calc.seekp(-1, std::ios::beg);
  EXPECT_TRUE(calc.fail());
  calc.clear();
  EXPECT_EQ(calc.GetPosition(), 3);
  calc.seekp(-4, std::ios::cur);
  EXPECT_TRUE(calc.fail());
  calc.clear();
  calc.seekp(-3, std::ios::end);
  EXPECT_EQ(calc.GetPosition(), 0);
  EXPECT_EQ(calc.GetSize(), 3u);
}

TEST(ObjectSizeCalculator, SizeOfAStreamForm) {
  SRT_BASE::CQlObjectSizeCalculator calc;
  Snx::Write(calc, std::string("hello"));
  Snx::Write(calc, 1.5);
  Snx::Write(calc, true);
  EXPECT_EQ(calc.GetSize(), 4u + 5u + 8u + 1u);
  calc.Reset();
  EXPECT_EQ(calc.GetSize(), 0u);
  EXPECT_EQ(calc.GetPosition(), 0);
}

TEST(ObjectSizeCalculator, InstanceIsOne) {
  EXPECT_EQ(&SRT_BASE::CQlObjectSizeCalculator::Instance(), &SRT_BASE::CQlObjectSizeCalculator::Instance());
}

}  // namespace
