#include "Tessel/brx_base/ql_date.h"

#include <istream>
#include <ostream>

#include "Tessel/brx_base/ql_list_base.h"
#include "platform/system/win_time.h"

CQlDate::CQlDate(const uint32_t& year, const uint32_t& month, const uint32_t& dayOfWeek, const uint32_t& day,
                 const uint32_t& hour, const uint32_t& minute, const uint32_t& second,
                 const uint32_t& millisecond)
    : year_(year),
      month_(month),
      dayOfWeek_(dayOfWeek),
      day_(day),
      hour_(hour),
      minute_(minute),
      second_(second),
      millisecond_(millisecond) {}

void CQlDate::SetFromSystemTime(const SYSTEMTIME& time, CQlDate& date) {
  date.year_ = time.wYear;
  date.month_ = time.wMonth;
  date.dayOfWeek_ = time.wDayOfWeek;
  date.day_ = time.wDay;
  date.hour_ = time.wHour;
  date.minute_ = time.wMinute;
  date.second_ = time.wSecond;
  date.millisecond_ = time.wMilliseconds;
}

void CQlDate::SetToNow() {
  SYSTEMTIME now{};
  GetLocalTime(&now);
  SetFromSystemTime(now, *this);
}

uint64_t CQlDate::GetSystemTimeMilliseconds() {
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  uint64_t intervals = (static_cast<uint64_t>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
  return intervals / 10000u;
}

CQlString CQlDate::GetText() const {
  CQlString text;
  text.Format("%04u/%02u/%02u %02u:%02u:%02u,%03u", year_, month_, day_, hour_, minute_, second_,
              millisecond_);
  return text;
}

uint32_t CQlDate::ToMilliseconds() const {
  return (((day_ * 24u + hour_) * 60u + minute_) * 60u + second_) * 1000u + millisecond_;
}

void CQlDate::FromMilliseconds(uint32_t value) {
  day_ = value / 86400000u;
  hour_ = value % 86400000u / 3600000u;
  minute_ = value % 3600000u / 60000u;
  second_ = value % 60000u / 1000u;
  millisecond_ = value % 1000u;
}

CQlDate& CQlDate::operator+=(const CQlDate& other) {
  FromMilliseconds(ToMilliseconds() + other.ToMilliseconds());
  return *this;
}

CQlDate& CQlDate::operator-=(const CQlDate& other) {
  FromMilliseconds(ToMilliseconds() - other.ToMilliseconds());
  return *this;
}

CQlDate CQlDate::operator+(const CQlDate& other) const {
  CQlDate r(*this);
  r += other;
  return r;
}

CQlDate CQlDate::operator-(const CQlDate& other) const {
  CQlDate r(*this);
  r -= other;
  return r;
}

bool CQlDate::operator==(const CQlDate& other) const {
  return year_ == other.year_ && month_ == other.month_ && dayOfWeek_ == other.dayOfWeek_ &&
         day_ == other.day_ && hour_ == other.hour_ && minute_ == other.minute_ && second_ == other.second_ &&
         millisecond_ == other.millisecond_;
}

std::ostream& operator<<(std::ostream& os, const CQlDate& date) {
  for (uint32_t v : {date.year_, date.month_, date.dayOfWeek_, date.day_, date.hour_, date.minute_,
                     date.second_, date.millisecond_})
    ql_list_detail::WriteCount(os, v);
  return os;
}

std::istream& operator>>(std::istream& is, CQlDate& date) {
  for (uint32_t* v : {&date.year_, &date.month_, &date.dayOfWeek_, &date.day_, &date.hour_, &date.minute_,
                      &date.second_, &date.millisecond_})
    *v = ql_list_detail::ReadCount(is);
  return is;
}
