// Time of the Snx runtime: a millisecond clock for intervals, time points in
// milliseconds since 1970-01-01 00:00 UTC (with or without the zone offset of
// their wall clock), a broken-down calendar form, spans and their
// arithmetic, a text form and the binary stream form.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <string>

namespace Snx {

// Milliseconds of a monotonic clock from an arbitrary origin.
long long GetClockMs();

class Duration {
 public:
  Duration() = default;
  explicit Duration(long long milliseconds) : value_(milliseconds) {}
  Duration(std::int32_t days, std::int32_t hours, std::int32_t minutes, std::int32_t seconds,
           std::int32_t milliseconds);

  long long GetValue() const { return value_; }

  // The millisecond part is value % 1000; the larger units divide the whole
  // seconds (as a signed 32-bit number), so signs follow the value.
  void Split(std::int32_t& seconds, std::int32_t& milliseconds) const;
  void Split(std::int32_t& minutes, std::int32_t& seconds, std::int32_t& milliseconds) const;
  void Split(std::int32_t& hours, std::int32_t& minutes, std::int32_t& seconds,
             std::int32_t& milliseconds) const;
  void Split(std::int32_t& days, std::int32_t& hours, std::int32_t& minutes, std::int32_t& seconds,
             std::int32_t& milliseconds) const;

  friend bool operator==(Duration a, Duration b) { return a.value_ == b.value_; }
  friend auto operator<=>(Duration a, Duration b) { return a.value_ <=> b.value_; }
  friend Duration operator-(Duration a, Duration b) { return Duration(a.value_ - b.value_); }

 private:
  long long value_ = 0;
};

// A time point in UTC.
class UtcTime {
 public:
  UtcTime() = default;
  explicit UtcTime(long long milliseconds) : value_(milliseconds) {}
  // The fields read as UTC; fields outside their ranges carry over as in the
  // calendar (month 13 is January of the next year).
  UtcTime(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour, std::int32_t minute,
          std::int32_t second, std::int32_t millisecond);

  long long GetValue() const { return value_; }

  friend bool operator==(UtcTime a, UtcTime b) { return a.value_ == b.value_; }
  friend UtcTime operator+(UtcTime t, Duration d) { return UtcTime(t.value_ + d.GetValue()); }
  friend UtcTime operator+(Duration d, UtcTime t) { return t + d; }
  friend UtcTime operator-(UtcTime t, Duration d) { return UtcTime(t.value_ - d.GetValue()); }

 private:
  long long value_ = 0;
};

// A time point with the zone offset of its wall clock, in minutes east of
// UTC.
class Time {
 public:
  Time() = default;
  Time(long long milliseconds, std::int32_t zone_minutes) : value_(milliseconds), zone_(zone_minutes) {}
  // The wall-clock time in the zone of the given offset.
  Time(std::int32_t year, std::int32_t month, std::int32_t day, std::int32_t hour, std::int32_t minute,
       std::int32_t second, std::int32_t millisecond, std::int32_t zone_minutes);

  long long GetValue() const { return value_; }
  std::int32_t GetZone() const { return zone_; }

  friend bool operator==(const Time& a, const Time& b) { return a.value_ == b.value_ && a.zone_ == b.zone_; }
  friend Time operator+(const Time& t, Duration d) { return Time(t.value_ + d.GetValue(), t.zone_); }
  friend Time operator+(Duration d, const Time& t) { return t + d; }
  friend Time operator-(const Time& t, Duration d) { return Time(t.value_ - d.GetValue(), t.zone_); }

 private:
  long long value_ = 0;
  std::int32_t zone_ = 0;
};

// The current local time (GetLocalTime), or a given point and zone.
class LocalTime : public Time {
 public:
  LocalTime();
  LocalTime(long long milliseconds, std::int32_t zone_minutes) : Time(milliseconds, zone_minutes) {}
  explicit LocalTime(const Time& time) : Time(time) {}
};

// The current time with the zone offset of the system's time-zone setting:
// its standard or its daylight offset, whichever the system reports (a zone
// without summer time has its one offset); `is_daylight` tells which. 0 when
// the zone cannot be read.
Time GetLocalTime(bool& is_daylight);
Time GetLocalTime();

class BrokenDownTime {
 public:
  // The wall clock of the time's own zone.
  explicit BrokenDownTime(const Time& time);
  // The UTC calendar.
  explicit BrokenDownTime(const UtcTime& time);
  // The calendar of `milliseconds` seen at offset `zone_minutes`.
  BrokenDownTime(long long milliseconds, std::int32_t zone_minutes);

  std::int32_t GetYear() const { return year_; }
  std::int32_t GetMonth() const { return month_; }  // 1 to 12
  std::int32_t GetDay() const { return day_; }      // 1 to 31
  std::int32_t GetHour() const { return hour_; }
  std::int32_t GetMinute() const { return minute_; }
  std::int32_t GetSecond() const { return second_; }
  std::int32_t GetMillisecond() const { return millisecond_; }  // signed: -1 ms has -1
  std::int32_t GetWeekday() const { return weekday_; }          // 1 Monday to 7 Sunday
  std::int32_t GetDayOfYear() const { return day_of_year_; }    // from 1
  std::int32_t GetZone() const { return zone_; }
  long long GetValue() const { return value_; }

 private:
  std::int32_t year_ = 1970;
  std::int32_t month_ = 1;
  std::int32_t day_ = 1;
  std::int32_t hour_ = 0;
  std::int32_t minute_ = 0;
  std::int32_t second_ = 0;
  std::int32_t millisecond_ = 0;
  std::int32_t weekday_ = 4;
  std::int32_t day_of_year_ = 1;
  std::int32_t zone_ = 0;
  long long value_ = 0;
};

// Y-MM-DD, the separator, hh:mm:ss.mmm and the zone as +HH:MM or -HH:MM.
std::string FormatTime(const BrokenDownTime& time, char separator);

// The binary stream form: a Time is its 8-byte value and 4-byte zone, the
// others their 8-byte value.
void Read(std::istream& in, Time& value);
void Read(std::istream& in, UtcTime& value);
void Read(std::istream& in, Duration& value);
void Write(std::ostream& out, const Time& value);
void Write(std::ostream& out, const UtcTime& value);
void Write(std::ostream& out, const Duration& value);

}  // namespace Snx
