#include "signal/srt_base/qlsemaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <random>

#include "platform/system/win_process.h"
#include "signal/srt_base/qlexception.h"

namespace {

using SRT_BASE::CQlSemaphore;
using SRT_BASE::CQlSemaphoreBlockExcluder;

// A name no other test uses.
std::string UniqueName(const char* stem) {
  static std::atomic<int> counter{0};
  static const unsigned salt = std::random_device{}();
  return std::string("srt-test-") + stem + "-" + std::to_string(salt) + "-" + std::to_string(counter++);
}

TEST(Semaphore, TwoObjectsOfOneNameShareTheCount) {
  const auto name = UniqueName("share");
  CQlSemaphore a(name, 1, 1);
  CQlSemaphore b(name, 1, 1);
  {
    CQlSemaphoreBlockExcluder held(a, 0);
    ASSERT_FALSE(held.NotObtained());
    CQlSemaphoreBlockExcluder second(b, 0);
    EXPECT_TRUE(second.NotObtained());
  }
  CQlSemaphoreBlockExcluder again(b, 0);
  EXPECT_FALSE(again.NotObtained()) << "the first excluder released its count, the second none";
}

TEST(Semaphore, ExcluderModeOneThrowsTheWarning) {
  const auto name = UniqueName("mode");
  CQlSemaphore a(name, 0, 1);
  try {
    CQlSemaphoreBlockExcluder excluder(a, 0, 1);
    FAIL() << "no warning thrown";
  } catch (const SRT_BASE::CQlWarningException& warning) {
    EXPECT_EQ(warning.GetCode(), 5u);
    EXPECT_EQ(warning.GetSeverity(), 0u);
    EXPECT_EQ(warning.GetFunction(), "CQlSemaphoreBlockExcluder");
    EXPECT_EQ(warning.GetClass(), "CQlSemaphoreBlockExcluder");
    EXPECT_EQ(warning.GetObjectText(), "0");
    EXPECT_EQ(warning.GetDescription(), "");
  }
  // Nothing was released by the failed excluders: the count is still 0.
  EXPECT_EQ(a.Wait(0), 1);
}

TEST(Semaphore, WaitAndRelease) {
  CQlSemaphore a(UniqueName("wait"), 1, 1);
  EXPECT_EQ(a.Wait(0), 0);
  EXPECT_EQ(a.Wait(0), 1);
  EXPECT_TRUE(a.Release(1));
  EXPECT_FALSE(a.Release(1)) << "above the maximum count";
}

TEST(Semaphore, OpenOnlyNeedsAnExistingOne) {
  const auto name = UniqueName("open");
  const int open = 1;
  try {
    CQlSemaphore missing(name, open, 1, 1);
    FAIL() << "no exception";
  } catch (const SRT_BASE::CQlSeriousException& e) {
    EXPECT_EQ(e.GetCode(), 3u);
    EXPECT_EQ(e.GetFunction(), "CQlSemaphore");
    EXPECT_EQ(e.GetObjectText(), name);
    EXPECT_NE(e.GetDescription().find("SemaphoreOpen"), std::string::npos) << e.GetDescription();
  }
  CQlSemaphore made(name, 0, 1);
  CQlSemaphore opened(name, open, 5, 5);
  EXPECT_TRUE(opened.Release(1));
  EXPECT_EQ(made.Wait(0), 0) << "one count, shared";
}

TEST(Semaphore, AssignSelfOrSameNameKeepsTheHandle) {
  const auto name = UniqueName("assign");
  CQlSemaphore a(name, 1, 1);
  CQlSemaphore same(name, 1, 1);
  const HANDLE handle = a.GetHandle();
  a.Assign(a);
  EXPECT_EQ(a.GetHandle(), handle);
  a.Assign(same);
  EXPECT_EQ(a.GetHandle(), handle);

  CQlSemaphore other(UniqueName("assign-other"), 0, 1);
  a.Assign(other);
  EXPECT_EQ(a.GetName(), other.GetName());
  EXPECT_TRUE(a.Release(1));
  EXPECT_EQ(other.Wait(0), 0) << "a now counts on the other's semaphore";

  CQlSemaphore copy(other);
  EXPECT_EQ(copy.GetName(), other.GetName());
  EXPECT_NE(copy.GetHandle(), nullptr);
}

TEST(Semaphore, ClosedSemaphoreThrowsOnUse) {
  CQlSemaphore a(UniqueName("closed"), 1, 1);
  a.Close();
  EXPECT_EQ(a.GetHandle(), nullptr);
  try {
    a.Wait(0);
    FAIL();
  } catch (const SRT_BASE::CQlSeriousException& e) {
    EXPECT_EQ(e.GetCode(), 98u);
    EXPECT_EQ(e.GetClass(), "CQlStringWaitObjectBase");
  }
  try {
    a.Release(1);
    FAIL();
  } catch (const SRT_BASE::CQlSeriousException& e) {
    EXPECT_EQ(e.GetCode(), 4u);
    EXPECT_EQ(e.GetFunction(), "Release");
  }
  a.Close();  // twice is harmless
}

TEST(Semaphore, EqualityByCaseSensitiveName) {
  const auto stem = UniqueName("eq");
  CQlSemaphore upper(stem + "A", 1, 1);
  CQlSemaphore lower(stem + "a", 1, 1);
  CQlSemaphore again(stem + "A", 1, 1);
  EXPECT_FALSE(upper.IsEqual(lower));
  EXPECT_TRUE(upper.IsNotEqual(lower));
  EXPECT_TRUE(upper.IsEqual(again));
  EXPECT_TRUE(upper.IsValid());
}

TEST(ProcessSemaphore, NameCarriesTheProcessId) {
  const auto name = UniqueName("q");
  SRT_BASE::CQlProcessSemaphore mine(name, 1, 1);
  const std::string expected = "_TLPS_PID_" + std::to_string(GetCurrentProcessId()) + "_" + name;
  EXPECT_EQ(mine.GetName(), expected);
  EXPECT_EQ(SRT_BASE::CQlProcessSemaphore::ProcessName("q").rfind("_TLPS_PID_", 0), 0u);
  // Anyone who builds the same name reaches the same semaphore.
  CQlSemaphore by_name(expected, 1, 1);
  EXPECT_EQ(mine.Wait(0), 0);
  EXPECT_EQ(by_name.Wait(0), 1);
}

TEST(Exception, SeveritiesAndTexts) {
  const SRT_BASE::CQlSeriousException serious(0, "CreateParamList", "SRDefParamsCreator", "", "");
  EXPECT_EQ(serious.GetSeverity(), 1u);
  EXPECT_EQ(serious.GetFunction(), "CreateParamList");
  EXPECT_EQ(serious.GetClass(), "SRDefParamsCreator");
  const SRT_BASE::CQlException copy = serious;
  EXPECT_EQ(copy.GetClass(), "SRDefParamsCreator");
  EXPECT_EQ(SRT_BASE::CQlWarningException(7, "f", "c", "o", "d").GetSeverity(), 0u);
}

}  // namespace
