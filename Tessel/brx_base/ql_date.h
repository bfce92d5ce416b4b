// A calendar date and time of day at millisecond resolution.
//
// No field is validated or normalised. Arithmetic covers the day of the
// month and the time of day only, modulo 2^32 milliseconds; year, month and
// day of week of the left operand stay as they are.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "Tessel/brx_base/ql_object.h"
#include "Tessel/brx_base/ql_string.h"
#include "platform/system/win_types.h"

class CQlDate : public CQlObject {
 public:
  CQlDate() = default;
  CQlDate(const uint32_t& year, const uint32_t& month, const uint32_t& dayOfWeek, const uint32_t& day,
          const uint32_t& hour, const uint32_t& minute, const uint32_t& second, const uint32_t& millisecond);
  CQlDate(const CQlDate& other) = default;
  CQlDate& operator=(const CQlDate& other) = default;

  uint32_t& GetYear() { return year_; }
  uint32_t& GetMonth() { return month_; }
  uint32_t& GetDayOfWeek() { return dayOfWeek_; }
  uint32_t& GetDay() { return day_; }
  uint32_t& GetHour() { return hour_; }
  uint32_t& GetMinute() { return minute_; }
  uint32_t& GetSecond() { return second_; }
  uint32_t& GetMillisecond() { return millisecond_; }

  // The system's local time.
  void SetToNow();
  static void SetFromSystemTime(const SYSTEMTIME& time, CQlDate& date);
  // "YYYY/MM/DD hh:mm:ss,mmm"; the day of week does not appear.
  CQlString GetText() const;
  uint32_t ToMilliseconds() const;
  void FromMilliseconds(uint32_t value);

  CQlDate& operator+=(const CQlDate& other);
  CQlDate& operator-=(const CQlDate& other);
  CQlDate operator+(const CQlDate& other) const;
  CQlDate operator-(const CQlDate& other) const;
  bool operator==(const CQlDate& other) const;
  bool operator!=(const CQlDate& other) const { return !(*this == other); }

  // The current UTC time in milliseconds since 1 January 1601.
  static uint64_t GetSystemTimeMilliseconds();

  // The eight fields as 4 little-endian bytes each, 32 bytes in all.
  friend std::ostream& operator<<(std::ostream& os, const CQlDate& date);
  friend std::istream& operator>>(std::istream& is, CQlDate& date);

 private:
  uint32_t year_ = 0;
  uint32_t month_ = 0;
  uint32_t dayOfWeek_ = 0;
  uint32_t day_ = 0;
  uint32_t hour_ = 0;
  uint32_t minute_ = 0;
  uint32_t second_ = 0;
  uint32_t millisecond_ = 0;
};
