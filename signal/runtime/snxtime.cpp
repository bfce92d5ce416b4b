/*
 * Turns calendar fields into milliseconds since 1970 in UTC and back, and reads the system's
 * clocks. Fields go in through UtcMilliseconds and DaysFromCivil and come out through
 * CivilFromDays in BrokenDownTime, so the two day formulas must stay exact inverses. A Time keeps
 * its value in UTC with the zone beside it: the offset is subtracted when a wall-clock time comes
 * in and added when one is shown. The stream functions must read the fields in the order in which
 * they are written.
 */
#include "signal/runtime/snxtime.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/system/win_time.h"
#include "signal/runtime/snxio.h"

namespace Snx {
namespace {

// C++ division rounds toward zero, which would put dates before the epoch in the wrong period: -1
// / 400 is 0, but FloorDiv(-1, 400) is -1. The divisor must not be 0.
long long FloorDiv(long long a, long long b) {
  return a / b - ((a % b != 0) && ((a < 0) != (b < 0)) ? 1 : 0);
}

// Days since 1970-01-01 of a proleptic Gregorian date (month 1 to 12).
long long DaysFromCivil(long long y, long long m, long long d) {
  // Counts years from March, so that a leap day is the last day of its year; January and February
  // belong to the year before.
  y -= m <= 2 ? 1 : 0;
  const long long era = FloorDiv(y, 400);
  const long long yoe = y - era * 400;
  // Months from March on follow a pattern of 153 days in five months: March starts at day 0, April
  // at (153 + 2) / 5 = 31.
  const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 400 years have 146097 days, and 719468 is the day number of 1970-01-01 counted from
  // 0000-03-01. For that date era is 4 and doe is 135080, so 584388 + 135080 - 719468 = 0.
  return era * 146097 + doe - 719468;
}

void CivilFromDays(long long z, long long& y, long long& m, long long& d) {
  z += 719468;
  const long long era = FloorDiv(z, 146097);
  const long long doe = z - era * 146097;
  // Takes out the leap days before dividing by 365. The last term matters on the final day of an
  // era: 146096 - 100 + 4 - 1 = 145999, which gives year 399 and not 400.
  const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  // Month counted from March as 0, so 10 and 11 are January and February, which the last line
  // moves back into the following calendar year.
  const long long mp = (5 * doy + 2) / 153;
  d = doy - (153 * mp + 2) / 5 + 1;
  m = mp < 10 ? mp + 3 : mp - 9;
  y = yoe + era * 400 + (m <= 2 ? 1 : 0);
}

// The fields as milliseconds since the epoch, read as UTC; months outside 1
// to 12 and all other fields carry over.
long long UtcMilliseconds(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                          std::int32_t minute, std::int32_t second, std::int32_t millisecond) {
  // Year and month become one month count, so any month carries: month 13 of 2023 becomes January
  // 2024, and month 0 becomes December 2022.
  const long long months = static_cast<long long>(year) * 12 + (month - 1);
  const long long y = FloorDiv(months, 12);
  const long long m = months - y * 12 + 1;
  // The day is added to the first of the month, so 30 February 2023 becomes 2 March.
  const long long days = DaysFromCivil(y, m, 1) + (day - 1);
  return (((days * 24 + hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
}

}  // namespace

long long GetClockMs() {
  LARGE_INTEGER count{};
  LARGE_INTEGER frequency{};
  // Falls back to the standard steady clock when the counter cannot be used; its origin may differ
  // from the counter's.
  if (!QueryPerformanceCounter(&count) || !QueryPerformanceFrequency(&frequency) || frequency.QuadPart <= 0) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  }
  // Whole seconds and the rest apart, so the product cannot overflow.
  const long long seconds = count.QuadPart / frequency.QuadPart;
  // At 10000000 ticks a second, a count of 25000000 gives 2 seconds and a rest of 5000000, so 2000
  // + 500 = 2500.
  const long long rest = count.QuadPart % frequency.QuadPart;
  return seconds * 1000 + rest * 1000 / frequency.QuadPart;
}

Time GetLocalTime(bool& is_daylight) {
  SYSTEMTIME now{};
  ::GetSystemTime(&now);
  TIME_ZONE_INFORMATION zone{};
  const DWORD kind = ::GetTimeZoneInformation(&zone);
  is_daylight = kind == TIME_ZONE_ID_DAYLIGHT;
  // A zone without summer time reports neither standard nor daylight time;
  // its offset is still its bias (taking 0 would put India at UTC).
  std::int32_t offset = 0;
  // Windows defines the bias as UTC minus local time, so the sign is turned to get minutes east: a
  // bias of 300 gives -300. Any result other than the three handled here leaves the offset at 0.
  if (kind == TIME_ZONE_ID_STANDARD || kind == TIME_ZONE_ID_UNKNOWN)
    offset = -(zone.Bias + zone.StandardBias);
  if (kind == TIME_ZONE_ID_DAYLIGHT) offset = -(zone.Bias + zone.DaylightBias);
  const long long value = UtcMilliseconds(now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute,
                                          now.wSecond, now.wMilliseconds);
  return Time(value, offset);
}

// Only a sum, so fields may be negative or exceed their usual range: 25 hours equals 1 day and 1
// hour. Widening the days first keeps the products in 64 bits.
Duration::Duration(std::int32_t days, std::int32_t hours, std::int32_t minutes, std::int32_t seconds,
                   std::int32_t milliseconds)
    : value_(((((static_cast<long long>(days) * 24 + hours) * 60 + minutes) * 60 + seconds) * 1000) +
             milliseconds) {}

// Both parts round toward zero and share the sign: -1500 gives -1 second and -500 milliseconds.
// The longer overloads each call the next shorter one and divide its largest unit, so 90061001
// splits into 1 day, 1 hour, 1 minute, 1 second and 1 millisecond.
void Duration::Split(std::int32_t& seconds, std::int32_t& milliseconds) const {
  milliseconds = static_cast<std::int32_t>(value_ % 1000);
  seconds = static_cast<std::int32_t>(value_ / 1000);
}

void Duration::Split(std::int32_t& minutes, std::int32_t& seconds, std::int32_t& milliseconds) const {
  std::int32_t total = 0;
  Split(total, milliseconds);
  minutes = total / 60;
  seconds = total % 60;
}

void Duration::Split(std::int32_t& hours, std::int32_t& minutes, std::int32_t& seconds,
                     std::int32_t& milliseconds) const {
  std::int32_t total_minutes = 0;
  Split(total_minutes, seconds, milliseconds);
  hours = total_minutes / 60;
  minutes = total_minutes % 60;
}

void Duration::Split(std::int32_t& days, std::int32_t& hours, std::int32_t& minutes, std::int32_t& seconds,
                     std::int32_t& milliseconds) const {
  std::int32_t total_hours = 0;
  Split(total_hours, minutes, seconds, milliseconds);
  days = total_hours / 24;
  hours = total_hours % 24;
}

UtcTime::UtcTime(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour,
                 std::int32_t minute, std::int32_t second, std::int32_t millisecond)
    : value_(UtcMilliseconds(year, month, day, hour, minute, second, millisecond)) {}

// The offset is subtracted because a zone east of UTC is ahead of it: 12:00 with 60 minutes is
// stored as 11:00 UTC.
Time::Time(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour, std::int32_t minute,
           std::int32_t second, std::int32_t millisecond, std::int32_t zone_minutes)
    // Calendar arithmetic in UTC, then the zone: no detour through the
    // machine's own local time and its daylight-saving rules.
    : value_(UtcMilliseconds(year, month, day, hour, minute, second, millisecond) -
             static_cast<long long>(zone_minutes) * 60000),
      zone_(zone_minutes) {}

LocalTime::LocalTime() : Time(GetLocalTime()) {}

Time GetLocalTime() {
  bool is_daylight = false;
  return GetLocalTime(is_daylight);
}

BrokenDownTime::BrokenDownTime(const Time& time) : BrokenDownTime(time.GetValue(), time.GetZone()) {}

BrokenDownTime::BrokenDownTime(const UtcTime& time) : BrokenDownTime(time.GetValue(), 0) {}

BrokenDownTime::BrokenDownTime(long long milliseconds, std::int32_t zone_minutes)
    : millisecond_(static_cast<std::int32_t>(milliseconds % 1000)),
      zone_(zone_minutes),
      value_(milliseconds) {
  // The zone is added only to the seconds; being whole minutes, it cannot change the millisecond
  // part.
  const long long seconds = milliseconds / 1000 + static_cast<long long>(zone_minutes) * 60;
  // Rounding down keeps the time of day within 0 to 86399 before 1970 too: second -1 is day -1
  // with 86399 left, that is 23:59:59.
  const long long days = FloorDiv(seconds, 86400);
  const long long of_day = seconds - days * 86400;
  long long y = 0, m = 0, d = 0;
  CivilFromDays(days, y, m, d);
  year_ = static_cast<std::int32_t>(y);
  month_ = static_cast<std::int32_t>(m);
  day_ = static_cast<std::int32_t>(d);
  hour_ = static_cast<std::int32_t>(of_day / 3600);
  minute_ = static_cast<std::int32_t>(of_day / 60 % 60);
  second_ = static_cast<std::int32_t>(of_day % 60);
  // 1970-01-01 was a Thursday.
  weekday_ = static_cast<std::int32_t>((days % 7 + 7 + 3) % 7 + 1);
  // The day number of 1 January is subtracted and 1 added, so that date itself counts as day 1.
  day_of_year_ = static_cast<std::int32_t>(days - DaysFromCivil(y, 1, 1) + 1);
}

std::string FormatTime(const BrokenDownTime& time, char separator) {
  const std::int32_t zone = time.GetZone();
  // Hours and minutes come from the absolute value so that the sign is printed once: -330 becomes
  // "-05:30".
  const std::int32_t magnitude = std::abs(zone);
  char text[96];
  std::snprintf(text, sizeof text, "%d-%02d-%02d%c%02d:%02d:%02d.%03d%c%02d:%02d", time.GetYear(),
                time.GetMonth(), time.GetDay(), separator, time.GetHour(), time.GetMinute(), time.GetSecond(),
                time.GetMillisecond(), zone >= 0 ? '+' : '-', magnitude / 60, magnitude % 60);
  return text;
}

void Read(std::istream& in, Time& value) {
  // The types of these locals pick the Read overloads and so the number of bytes taken from the
  // stream; changing one would break data already written.
  long long milliseconds = 0;
  std::int32_t zone = 0;
  Read(in, milliseconds);
  Read(in, zone);
  value = Time(milliseconds, zone);
}

void Read(std::istream& in, UtcTime& value) {
  long long milliseconds = 0;
  Read(in, milliseconds);
  value = UtcTime(milliseconds);
}

void Read(std::istream& in, Duration& value) {
  long long milliseconds = 0;
  Read(in, milliseconds);
  value = Duration(milliseconds);
}

void Write(std::ostream& out, const Time& value) {
  Write(out, value.GetValue());
  Write(out, value.GetZone());
}

void Write(std::ostream& out, const UtcTime& value) {
  Write(out, value.GetValue());
}

void Write(std::ostream& out, const Duration& value) {
  Write(out, value.GetValue());
}

}  // namespace Snx
