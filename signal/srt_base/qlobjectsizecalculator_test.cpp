#include "signal/srt_base/qlobjectsizecalculator.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "signal/runtime/snxio.h"
#include "signal/srt_base/qldiagnostics.h"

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

// Discarded reports of several threads never meet in one stream: a shared
// stream's position, size and state would be written by all of them at once.
TEST(ObjectSizeCalculator, ThreadsDiscardingReportsShareNoStream) {
  std::ostream& mine = SRT_BASE::Report("Kernel", 1, 0);
  ASSERT_EQ(&mine, &SRT_BASE::CQlObjectSizeCalculator::Instance());
  SRT_BASE::CQlObjectSizeCalculator::Instance().Reset();
  mine << "0123456789";
  std::vector<std::thread> threads;
  std::vector<std::uint32_t> sizes(4);
  for (size_t t = 0; t < sizes.size(); ++t) {
    threads.emplace_back([&sizes, t] {
      std::ostream& sink = SRT_BASE::Report("Kernel", 1, 3);
      for (int i = 0; i < 1000; ++i) sink << "report " << t << '\n';
      sizes[t] = static_cast<SRT_BASE::CQlObjectSizeCalculator&>(sink).GetSize();
    });
  }
  for (auto& thread : threads) thread.join();
  for (std::uint32_t size : sizes) EXPECT_EQ(size, 9000u);
  EXPECT_EQ(SRT_BASE::CQlObjectSizeCalculator::Instance().GetSize(), 10u);
}

}  // namespace
