/*
 * Checks the clock, calendar and time zone functions against fixed expectations, not against a
 * second implementation. Table rows drive the conversions between file time and calendar time in
 * both directions, and separate tests cover refused input. The tick source, the sleep handler and
 * the TZ variable belong to the whole process, so the tests that change them put them back before
 * later tests run. Checks that depend on the present moment are kept loose or take their expected
 * value from the season the zone reports.
 */
#include "platform/system/win_time.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"

namespace {

// One instant in both forms; the test expects each form to convert to the other.
struct CalendarCase {
  ULONGLONG file_time;
  SYSTEMTIME system_time;  // wYear, wMonth, wDayOfWeek, wDay, wHour, wMinute, wSecond, wMilliseconds
};

class CalendarTest : public testing::TestWithParam<CalendarCase> {};

TEST_P(CalendarTest, FileTimeAndSystemTimeConvertBothWays) {
  const CalendarCase& c = GetParam();
  // FILETIME holds the value as two 32-bit halves, low half first, so the cast keeps the low bits
  // and the shift supplies the high ones.
  const FILETIME ft{static_cast<DWORD>(c.file_time), static_cast<DWORD>(c.file_time >> 32)};
  SYSTEMTIME st{};
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &st));
  EXPECT_EQ(st.wYear, c.system_time.wYear);
  EXPECT_EQ(st.wMonth, c.system_time.wMonth);
  EXPECT_EQ(st.wDayOfWeek, c.system_time.wDayOfWeek);
  EXPECT_EQ(st.wDay, c.system_time.wDay);
  EXPECT_EQ(st.wHour, c.system_time.wHour);
  EXPECT_EQ(st.wMinute, c.system_time.wMinute);
  EXPECT_EQ(st.wSecond, c.system_time.wSecond);
  EXPECT_EQ(st.wMilliseconds, c.system_time.wMilliseconds);

  FILETIME back{};
  ASSERT_TRUE(SystemTimeToFileTime(&c.system_time, &back));
  // SYSTEMTIME stops at milliseconds, which are 10000 file time units. The leap day row ends in
  // 1234 units, so ...7891234 comes back as ...7890000.
  EXPECT_EQ((static_cast<ULONGLONG>(back.dwHighDateTime) << 32) | back.dwLowDateTime,
            c.file_time - c.file_time % 10000);  // below a millisecond is lost
}

INSTANTIATE_TEST_SUITE_P(
    KnownDates, CalendarTest,
    testing::Values(CalendarCase{0, {1601, 1, 1, 1, 0, 0, 0, 0}},                            // a Monday
                    CalendarCase{116444736000000000ull, {1970, 1, 4, 1, 0, 0, 0, 0}},        // Thursday
                    CalendarCase{133536808967891234ull, {2024, 2, 4, 29, 11, 48, 16, 789}},  // leap day
                    CalendarCase{125911584000000000ull, {2000, 1, 6, 1, 0, 0, 0, 0}},        // Saturday
                    CalendarCase{0x7FFFFFFFFFFFFFFFull, {30828, 9, 4, 14, 2, 48, 5, 477}}));

// Each row breaks one rule and leaves the other fields valid, so a refusal can be traced to that
// rule. The third field, the day of week, is 0 throughout because the conversion ignores it.
TEST(CalendarTest, RejectsInvalidCalendarTimes) {
  const SYSTEMTIME bad[] = {
      {2023, 2, 0, 29, 0, 0, 0, 0},   // no leap day in 2023
      {2024, 13, 0, 1, 0, 0, 0, 0},   // month 13
      {1600, 12, 0, 31, 0, 0, 0, 0},  // before 1601
      {2024, 1, 0, 0, 0, 0, 0, 0},    // day 0
      {2024, 1, 0, 1, 24, 0, 0, 0},   // hour 24
      {2024, 1, 0, 1, 0, 0, 0, 1000},
      {30828, 9, 0, 14, 2, 48, 5, 478},  // one millisecond past the last file time
  };
  for (const SYSTEMTIME& st : bad) {
    FILETIME ft{};
    // Cleared for every row, so that an error number left by the row before cannot satisfy the
    // check below.
    SetLastError(0);
    EXPECT_FALSE(SystemTimeToFileTime(&st, &ft)) << st.wYear << "-" << st.wMonth << "-" << st.wDay;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  }
  // The high half comes second: this is 0x8000000000000000, one more than the largest file time
  // accepted.
  const FILETIME too_big{0, 0x80000000};
  SYSTEMTIME st{};
  EXPECT_FALSE(FileTimeToSystemTime(&too_big, &st));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(FileTimeToSystemTime(nullptr, &st));
  EXPECT_FALSE(SystemTimeToFileTime(nullptr, nullptr));
  EXPECT_FALSE(QueryPerformanceCounter(nullptr));
  EXPECT_EQ(GetTimeZoneInformation(nullptr), TIME_ZONE_ID_INVALID);
}

TEST(ClockTest, SystemTimeAgreesWithFileTime) {
  FILETIME ft{};
  GetSystemTimeAsFileTime(&ft);
  SYSTEMTIME st{};
  GetSystemTime(&st);
  SYSTEMTIME from_ft{};
  ASSERT_TRUE(FileTimeToSystemTime(&ft, &from_ft));
  // The two clocks are read one after the other, so their fine fields may differ; only the year is
  // compared.
  EXPECT_EQ(st.wYear, from_ft.wYear);
  EXPECT_GE(st.wYear, 2024);
  LARGE_INTEGER frequency{};
  ASSERT_TRUE(QueryPerformanceFrequency(&frequency));
  EXPECT_EQ(frequency.QuadPart, 10'000'000);
}

// 2^32 + 5: the 32-bit count keeps only the 5, while the 64-bit count shows the whole value.
ULONGLONG FixedTicks() {
  return 0x1'0000'0005ull;
}
// Sums the requested times, so the test can check that both sleeps arrived (3000 + 250) without
// waiting for them.
DWORD g_slept = 0;
void RecordSleep(DWORD ms) {
  g_slept += ms;
}

TEST(ClockTest, TickCountAndSleepFollowTheInstalledHooks) {
  EXPECT_EQ(platform::SetTickSource(&FixedTicks), nullptr);
  EXPECT_EQ(GetTickCount(), 5u);  // wraps at 32 bits
  EXPECT_EQ(GetTickCount64(), 0x1'0000'0005ull);
  EXPECT_EQ(platform::SetTickSource(nullptr), &FixedTicks);

  platform::SetSleepHandler(&RecordSleep);
  Sleep(3000);
  Sleep(250);
  EXPECT_EQ(platform::SetSleepHandler(nullptr), &RecordSleep);
  EXPECT_EQ(g_slept, 3250u);

  // With the hook removed both calls read the machine's monotonic clock, so the earlier reading
  // cannot exceed the later one.
  const ULONGLONG before = GetTickCount64();
  EXPECT_LE(before, platform::MachineTickCount64());
}

// Saves TZ before each test and restores it afterwards, also when an assertion ends the test
// early. The value is copied into a string because setenv may invalidate the pointer getenv
// returned.
class TimeZoneTest : public testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    had_tz_ = tz != nullptr;
    if (tz) old_tz_ = tz;
  }
  void TearDown() override {
    if (had_tz_) {
      setenv("TZ", old_tz_.c_str(), 1);
    } else {
      unsetenv("TZ");
    }
  }
  bool had_tz_ = false;
  std::string old_tz_;
};

TEST_F(TimeZoneTest, ZoneWithoutSummerTimeIsUnknown) {
  setenv("TZ", "UTC0", 1);
  TIME_ZONE_INFORMATION tzi{};
  EXPECT_EQ(GetTimeZoneInformation(&tzi), TIME_ZONE_ID_UNKNOWN);
  EXPECT_EQ(tzi.Bias, 0);
  EXPECT_EQ(tzi.DaylightBias, 0);
  EXPECT_EQ(tzi.StandardDate.wMonth, 0);

  // POSIX zone strings count hours west of UTC as positive, so -5:30 lies east: -(5 * 60 + 30) =
  // -330 minutes, the same sign as Bias.
  setenv("TZ", "IST-5:30", 1);
  EXPECT_EQ(GetTimeZoneInformation(&tzi), TIME_ZONE_ID_UNKNOWN);
  EXPECT_EQ(tzi.Bias, -330);
}

TEST_F(TimeZoneTest, ZoneWithSummerTimeReportsBothChanges) {
  // Summer time runs from the last Sunday of March, at the default hour of 2, to the last Sunday
  // of October at 3. The date checks below read these numbers back.
  setenv("TZ", "CET-1CEST,M3.5.0,M10.5.0/3", 1);
  TIME_ZONE_INFORMATION tzi{};
  const DWORD id = GetTimeZoneInformation(&tzi);
  EXPECT_TRUE(id == TIME_ZONE_ID_STANDARD || id == TIME_ZONE_ID_DAYLIGHT);
  EXPECT_EQ(tzi.Bias, -60);
  EXPECT_EQ(tzi.DaylightBias, -60);
  EXPECT_EQ(tzi.DaylightDate.wMonth, 3);
  EXPECT_EQ(tzi.DaylightDate.wHour, 2);
  EXPECT_EQ(tzi.DaylightDate.wDayOfWeek, 0);
  EXPECT_EQ(tzi.StandardDate.wMonth, 10);
  EXPECT_EQ(tzi.StandardDate.wHour, 3);
  EXPECT_EQ(tzi.StandardName[0], u'C');
  EXPECT_EQ(tzi.DaylightName[2], u'S');

  // The local file time moves by the offset that is in force now.
  const FILETIME utc{0, 0x01D00000};
  FILETIME local{};
  ASSERT_TRUE(FileTimeToLocalFileTime(&utc, &local));
  const LONGLONG shift =
      static_cast<LONGLONG>((static_cast<ULONGLONG>(local.dwHighDateTime) << 32) | local.dwLowDateTime) -
      static_cast<LONGLONG>(0x01D00000ull << 32);
  // One hour is 3600 s * 10,000,000 units = 36,000,000,000, and summer time doubles it. Choosing
  // by `id` lets the test hold in either season.
  EXPECT_EQ(shift, id == TIME_ZONE_ID_DAYLIGHT ? 72'000'000'000 : 36'000'000'000);
  FILETIME back{};
  ASSERT_TRUE(LocalFileTimeToFileTime(&local, &back));
  EXPECT_EQ(back.dwHighDateTime, utc.dwHighDateTime);
  EXPECT_EQ(back.dwLowDateTime, utc.dwLowDateTime);
}

}  // namespace
