/*
 * Checks the runtime's time types against fixed values and against the machine's clock. A Time
 * pairs a count of milliseconds since 1970 UTC with a zone in minutes east of UTC, and
 * BrokenDownTime turns that pair into calendar fields, which FormatTime prints. The expected
 * results are literals, so an error shared by building and splitting a time still shows. The
 * ZoneTest cases change TZ, which belongs to the whole process, so their fixture saves it before
 * each test and sets it again afterwards.
 */
#include "signal/runtime/snxtime.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <sstream>

#include "signal/runtime/snxerror.h"
#include "signal/runtime/snxsysinfo.h"

namespace {

TEST(FormatTime, FieldsAndZones) {
  struct Case {
    std::int32_t zone;
    const char* expected;
  };
  // The zone changes only the suffix here, since the fields passed in are already wall clock. The
  // -30 case has an hour part of zero, so its sign must come from the whole offset: -00:30, not
  // +00:30.
  const Case cases[] = {
      {60, "2024-03-05T14:07:09.042+01:00"},  {-330, "2024-03-05T14:07:09.042-05:30"},
      {-30, "2024-03-05T14:07:09.042-00:30"}, {0, "2024-03-05T14:07:09.042+00:00"},
      {765, "2024-03-05T14:07:09.042+12:45"},
  };
  for (const auto& c : cases) {
    const Snx::Time time(2024, 3, 5, 14, 7, 9, 42, c.zone);
    EXPECT_EQ(Snx::FormatTime(Snx::BrokenDownTime(time), 'T'), c.expected);
  }
  EXPECT_EQ(Snx::FormatTime(Snx::BrokenDownTime(Snx::UtcTime(0)), ' '), "1970-01-01 00:00:00.000+00:00");
}

TEST(Time, FieldsAreWallClockOfTheirZone) {
  // 14:07 at +01:00 is 13:07 UTC.
  const Snx::Time time(2024, 3, 5, 14, 7, 9, 42, 60);
  // The zone is subtracted to reach UTC: 14:07 less 60 minutes is 13:07. The value must therefore
  // equal that of the UTC time built from the shifted fields.
  EXPECT_EQ(time.GetValue(), Snx::UtcTime(2024, 3, 5, 13, 7, 9, 42).GetValue());
  EXPECT_EQ(time.GetZone(), 60);
  // Around a daylight-saving change the arithmetic stays exact: the local
  // night of 2024-03-31 in a +01:00 zone is UTC minus one hour, whatever
  // this machine's own zone does then.
  const Snx::Time night(2024, 3, 31, 2, 30, 0, 0, 60);
  EXPECT_EQ(night.GetValue(), Snx::UtcTime(2024, 3, 31, 1, 30, 0, 0).GetValue());
}

TEST(UtcTime, KnownInstants) {
  struct Case {
    int y, mo, d, h, mi, s, ms;
    long long value;
  };
  // Covers the epoch, a leap day, the last millisecond before 1970, months and days that run over
  // into the next unit, and 2^31 seconds, one more than a signed 32-bit count can hold.
  const Case cases[] = {
      {1970, 1, 1, 0, 0, 0, 0, 0},
      {2000, 3, 1, 0, 0, 0, 0, 951868800000LL},
      {2024, 2, 29, 23, 59, 59, 999, 1709251199999LL},
      {1969, 12, 31, 23, 59, 59, 999, -1},
      {2023, 13, 1, 0, 0, 0, 0, 1704067200000LL},  // month 13 is January of the next year
      {2024, 1, 32, 0, 0, 0, 0, 1706745600000LL},  // day 32 is 1 February
      {2038, 1, 19, 3, 14, 8, 0, 2147483648000LL},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Snx::UtcTime(c.y, c.mo, c.d, c.h, c.mi, c.s, c.ms).GetValue(), c.value);
}

TEST(BrokenDownTime, Fields) {
  // The last day of a leap year, so the day of the year reaches 366 and counts from 1. Weekdays
  // run from 1 for Monday to 7 for Sunday, which the two March dates below pin at both ends.
  const Snx::BrokenDownTime t(Snx::UtcTime(2024, 12, 31, 23, 59, 58, 7));
  EXPECT_EQ(t.GetYear(), 2024);
  EXPECT_EQ(t.GetMonth(), 12);
  EXPECT_EQ(t.GetDay(), 31);
  EXPECT_EQ(t.GetHour(), 23);
  EXPECT_EQ(t.GetMinute(), 59);
  EXPECT_EQ(t.GetSecond(), 58);
  EXPECT_EQ(t.GetMillisecond(), 7);
  EXPECT_EQ(t.GetWeekday(), 2) << "a Tuesday";
  EXPECT_EQ(t.GetDayOfYear(), 366);
  EXPECT_EQ(Snx::BrokenDownTime(Snx::UtcTime(2024, 3, 3, 12, 0, 0, 0)).GetWeekday(), 7) << "a Sunday";
  EXPECT_EQ(Snx::BrokenDownTime(Snx::UtcTime(2024, 3, 4, 0, 0, 0, 0)).GetWeekday(), 1) << "a Monday";
  // The zone moves the wall clock over midnight.
  const Snx::BrokenDownTime tokyo(Snx::Time(Snx::UtcTime(2024, 12, 31, 20, 0, 0, 0).GetValue(), 540));
  // 20:00 UTC plus 540 minutes is 05:00 on the next day, which here also moves the year and
  // restarts the day count.
  EXPECT_EQ(tokyo.GetYear(), 2025);
  EXPECT_EQ(tokyo.GetDayOfYear(), 1);
  EXPECT_EQ(tokyo.GetHour(), 5);
}

TEST(BrokenDownTime, MinusOneMillisecond) {
  // Splitting is expected to round toward zero: -1 ms is 0 whole seconds with a remainder of -1.
  // The calendar fields therefore stay at the epoch and the millisecond field alone is negative.
  const Snx::BrokenDownTime t(Snx::UtcTime(-1));
  EXPECT_EQ(t.GetYear(), 1970);
  EXPECT_EQ(t.GetMonth(), 1);
  EXPECT_EQ(t.GetDay(), 1);
  EXPECT_EQ(t.GetHour(), 0);
  EXPECT_EQ(t.GetSecond(), 0);
  EXPECT_EQ(t.GetMillisecond(), -1);
  // A whole second before the epoch is the last second of 1969.
  const Snx::BrokenDownTime before(Snx::UtcTime(-1000));
  EXPECT_EQ(before.GetYear(), 1969);
  EXPECT_EQ(before.GetSecond(), 59);
}

TEST(Duration, BuildAndSplit) {
  // Parts may exceed their usual range: 1 day and 25 hours are 49 hours, which split into 2 days
  // and 1 hour.
  const Snx::Duration d(1, 25, 0, 0, 0);
  std::int32_t days, hours, minutes, seconds, ms;
  d.Split(days, hours, minutes, seconds, ms);
  EXPECT_EQ(days, 2);
  EXPECT_EQ(hours, 1);
  const Snx::Duration e(0, 1, 2, 3, 4);
  // 1 h + 2 min + 3 s + 4 ms = 3600000 + 120000 + 3000 + 4.
  EXPECT_EQ(e.GetValue(), 3723004);
  e.Split(hours, minutes, seconds, ms);
  EXPECT_EQ(hours, 1);
  EXPECT_EQ(minutes, 2);
  EXPECT_EQ(seconds, 3);
  EXPECT_EQ(ms, 4);
  // With fewer outputs the largest remaining unit takes up the rest: 1 h 2 min becomes 62 minutes,
  // and then 62 min 3 s becomes 3723 seconds.
  e.Split(minutes, seconds, ms);
  EXPECT_EQ(minutes, 62);
  e.Split(seconds, ms);
  EXPECT_EQ(seconds, 3723);
  // Signs follow the value.
  Snx::Duration(-61500).Split(minutes, seconds, ms);
  // -61500 ms is -(1 min 1 s 500 ms), so each part carries the minus sign and the parts still add
  // up to the value.
  EXPECT_EQ(minutes, -1);
  EXPECT_EQ(seconds, -1);
  EXPECT_EQ(ms, -500);
}

TEST(Duration, ComparisonsAndArithmetic) {
  const Snx::Duration a(5), b(7);
  EXPECT_TRUE(a < b);
  EXPECT_TRUE(a <= b);
  EXPECT_TRUE(b > a);
  EXPECT_TRUE(b >= a);
  EXPECT_TRUE(a != b);
  EXPECT_TRUE(a == Snx::Duration(5));
  EXPECT_EQ((b - a).GetValue(), 2);
  const Snx::Time t(1000, -120);
  const Snx::Time later = t + Snx::Duration(500);
  EXPECT_EQ(later.GetValue(), 1500);
  EXPECT_EQ(later.GetZone(), -120) << "the zone stays";
  EXPECT_EQ((Snx::Duration(500) + t).GetValue(), 1500);
  EXPECT_EQ((t - Snx::Duration(2000)).GetValue(), -1000);
  EXPECT_EQ((Snx::UtcTime(10) + Snx::Duration(5)).GetValue(), 15);
  EXPECT_EQ((Snx::UtcTime(10) - Snx::Duration(15)).GetValue(), -5);
}

TEST(Time, BinaryForm) {
  std::stringstream io;
  Snx::Write(io, Snx::Time(0x0102030405060708LL, -330));
  Snx::Write(io, Snx::UtcTime(-2));
  Snx::Write(io, Snx::Duration(3));
  // A Time takes 12 bytes, 8 for the value and 4 for the zone; the other two types take 8 each.
  // ASSERT stops the test here, before substr and the reads work on a stream of the wrong length.
  ASSERT_EQ(io.str().size(), 12u + 8u + 8u);
  // Both numbers are little-endian: the value's lowest byte 08 comes first, and -330 is FFFFFEB6
  // in two's complement, stored as B6 FE FF FF.
  EXPECT_EQ(io.str().substr(0, 12), std::string("\x08\x07\x06\x05\x04\x03\x02\x01\xB6\xFE\xFF\xFF", 12));
  Snx::Time t;
  Snx::UtcTime u;
  Snx::Duration d;
  // The reads must follow the order of the writes, as the 28 bytes are filled by the three values
  // and leave no room for a type mark.
  Snx::Read(io, t);
  Snx::Read(io, u);
  Snx::Read(io, d);
  EXPECT_EQ(t, Snx::Time(0x0102030405060708LL, -330));
  EXPECT_EQ(u.GetValue(), -2);
  EXPECT_EQ(d.GetValue(), 3);
}

TEST(GetClockMs, NeverGoesBackwards) {
  const long long a = Snx::GetClockMs();
  const long long b = Snx::GetClockMs();
  // Equality is allowed because both calls can fall within the same millisecond.
  EXPECT_LE(a, b);
}

// Sets TZ for one test and puts the old value back.
class ZoneTest : public testing::Test {
 protected:
  void SetUp() override {
    try {
      // A failed read is taken to mean that TZ had no value, which the empty optional records for
      // TearDown.
      saved_ = Snx::GetEnvVariable("TZ");
    } catch (const Snx::Error&) {
      saved_.reset();
    }
  }
  // SetEnvVariable takes the value first and the name second. With nothing saved, TZ is left at
  // UTC0 rather than removed.
  void TearDown() override { Snx::SetEnvVariable(saved_.value_or("UTC0"), "TZ"); }

  static long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  }

  std::optional<std::string> saved_;
};

TEST_F(ZoneTest, LocalTimeCarriesTheZoneOffset) {
  struct Case {
    const char* tz;
    std::int32_t offset;
  };
  // POSIX TZ strings count hours west of UTC, the opposite sign to GetZone: "-5:30" lies east and
  // gives +330, while "3" lies west and gives -180.
  const Case fixed[] = {{"UTC0", 0}, {"<+0530>-5:30", 330}, {"<-03>3", -180}, {"<+1245>-12:45", 765}};
  for (const auto& c : fixed) {
    Snx::SetEnvVariable(c.tz, "TZ");
    // Starts as true so that the check below fails if the call leaves the flag untouched.
    bool daylight = true;
    const Snx::Time now = Snx::GetLocalTime(daylight);
    EXPECT_EQ(now.GetZone(), c.offset) << c.tz;
    EXPECT_FALSE(daylight) << c.tz;
    // Five seconds of slack cover the time between the two clock readings. Millisecond counts of
    // this size convert to double exactly.
    EXPECT_NEAR(static_cast<double>(now.GetValue()), static_cast<double>(NowMs()), 5000.0) << c.tz;
  }
}

TEST_F(ZoneTest, SummerTimeZoneReportsWhichOffsetApplies) {
  Snx::SetEnvVariable("EST5EDT,M3.2.0,M11.1.0", "TZ");
  bool daylight = false;
  const Snx::Time now = Snx::GetLocalTime(daylight);
  // Standard time is 5 hours west, -300 minutes; daylight time is one hour further east, -240.
  EXPECT_EQ(now.GetZone(), daylight ? -240 : -300);
  // Which one applies follows the date: summer from the second Sunday of
  // March to the first Sunday of November.
  const Snx::BrokenDownTime local(now);
  // March and November are left out because the change falls within them, so the month alone does
  // not decide the flag.
  if (local.GetMonth() >= 4 && local.GetMonth() <= 10) {
    EXPECT_TRUE(daylight);
  }
  if (local.GetMonth() == 12 || local.GetMonth() <= 2) {
    EXPECT_FALSE(daylight);
  }
  EXPECT_EQ(Snx::LocalTime().GetZone(), now.GetZone());
}

}  // namespace
