/*
 * Provides the Windows clock, calendar, time zone and sleep calls on top of POSIX clocks. Calendar
 * conversions meet in one value, the count of 100-nanosecond units since 1601: times are turned
 * into it from timespec, FILETIME or SYSTEMTIME and broken down again by way of day numbers. Local
 * times add the zone's offset to UTC first and then use the same breakdown, and ReadTimeZone must
 * run before an offset is asked for. GetTickCount64 and Sleep go through replaceable handlers held
 * in atomics, while QueryPerformanceCounter and the wall-clock calls read the system clocks
 * directly.
 */
#include "platform/system/win_time.h"

#include <sched.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"

namespace platform {
namespace {

// Null means the machine's own clock or sleep; the setters swap atomically and return the former
// handler, so a caller can put it back.
std::atomic<TickSource> g_tick_source{nullptr};
std::atomic<SleepHandler> g_sleep_handler{nullptr};

constexpr LONGLONG kTicksPerSecond = 10'000'000;  // FILETIME units
constexpr LONGLONG kTicksPerMilli = 10'000;
// Seconds from 1601-01-01 to 1970-01-01.
constexpr LONGLONG kEpochDifference = 11'644'473'600;
constexpr LONGLONG kSecondsPerDay = 86'400;
constexpr WORD kFirstYear = 1601;
constexpr WORD kLastYear = 30828;  // the file time's range ends in September of it

timespec Now(clockid_t clock) {
  timespec ts{};
  clock_gettime(clock, &ts);
  return ts;
}

// Days since 1970-01-01 of a proleptic Gregorian date.
LONGLONG DaysFromCivil(LONGLONG y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day last, and grouped in eras of 400 years
  // or 146097 days. For 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 *
  // 146097 + 135080 - 719468 = 0.
  y -= m <= 2 ? 1 : 0;
  const LONGLONG era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<LONGLONG>(doe) - 719468;
}

struct Civil {
  LONGLONG year;
  unsigned month;
  unsigned day;
};

Civil CivilFromDays(LONGLONG z) {
  // Undoes DaysFromCivil. The leap days are taken out of doe before dividing by 365; day 0 gives
  // doe 135080, yoe 369, doy 306 and mp 10, hence January 1, and the year moves on to 1970 because
  // January belongs to the March year before.
  z += 719468;
  const LONGLONG era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<LONGLONG>(yoe) + era * 400 + (m <= 2 ? 1 : 0), m, d};
}

bool IsLeap(unsigned year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

unsigned DaysInMonth(unsigned year, unsigned month) {
  static constexpr unsigned kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

ULONGLONG ToFileTimeValue(const FILETIME& ft) {
  return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

FILETIME FromFileTimeValue(ULONGLONG v) {
  return {static_cast<DWORD>(v & 0xFFFFFFFF), static_cast<DWORD>(v >> 32)};
}

// 100-ns units since 1601 of a Unix time.
ULONGLONG FileTimeFromUnix(const timespec& ts) {
  return static_cast<ULONGLONG>((ts.tv_sec + kEpochDifference) * kTicksPerSecond + ts.tv_nsec / 100);
}

SYSTEMTIME SystemTimeFromValue(ULONGLONG value) {
  const auto total_ms = static_cast<LONGLONG>(value / kTicksPerMilli);
  const LONGLONG seconds = total_ms / 1000;
  // The epochs lie 134774 days apart, so dates before 1970 give negative days. The remainder by 7
  // can then be as low as -6, and adding 11 keeps it positive: day 0 gives 4, Thursday, and
  // 1601-01-01 gives -3 + 11 = 8, so 1, Monday.
  const LONGLONG days = seconds / kSecondsPerDay - kEpochDifference / kSecondsPerDay;
  const LONGLONG second_of_day = seconds % kSecondsPerDay;
  const Civil c = CivilFromDays(days);
  SYSTEMTIME st{};
  st.wYear = static_cast<WORD>(c.year);
  st.wMonth = static_cast<WORD>(c.month);
  st.wDay = static_cast<WORD>(c.day);
  // 1970-01-01 was a Thursday.
  st.wDayOfWeek = static_cast<WORD>(((days % 7) + 11) % 7);
  st.wHour = static_cast<WORD>(second_of_day / 3600);
  st.wMinute = static_cast<WORD>(second_of_day % 3600 / 60);
  st.wSecond = static_cast<WORD>(second_of_day % 60);
  st.wMilliseconds = static_cast<WORD>(total_ms % 1000);
  return st;
}

bool IsValidSystemTime(const SYSTEMTIME& st) {
  if (st.wYear < kFirstYear || st.wYear > kLastYear) return false;
  if (st.wMonth < 1 || st.wMonth > 12) return false;
  // The month has been checked by now, which DaysInMonth relies on for its table index. wDayOfWeek
  // is not looked at.
  if (st.wDay < 1 || st.wDay > DaysInMonth(st.wYear, st.wMonth)) return false;
  return st.wHour < 24 && st.wMinute < 60 && st.wSecond < 60 && st.wMilliseconds < 1000;
}

ULONGLONG ValueFromSystemTime(const SYSTEMTIME& st) {
  const LONGLONG days = DaysFromCivil(st.wYear, st.wMonth, st.wDay) + kEpochDifference / kSecondsPerDay;
  const LONGLONG seconds = days * kSecondsPerDay + st.wHour * 3600 + st.wMinute * 60 + st.wSecond;
  // Unsigned arithmetic, because late 30828 exceeds the signed 64-bit range; SystemTimeToFileTime
  // refuses such results afterwards.
  return static_cast<ULONGLONG>(seconds) * kTicksPerSecond +
         static_cast<ULONGLONG>(st.wMilliseconds) * kTicksPerMilli;
}

// Reads the time zone when TZ says something else than at the last call, and
// only then: with TZ unset, tzset reads the zone file again on every call.
void ReadTimeZone() {
  struct Seen {
    std::mutex mutex;
    bool read = false;
    bool set = false;  // whether TZ was set
    std::string tz;
  };
  static auto* seen = new Seen;  // outlives every static destructor that logs
  const char* tz = std::getenv("TZ");
  const std::lock_guard lock(seen->mutex);
  // The first call always reads. After that both the presence of TZ and its text must match what
  // was seen, so setting, changing or unsetting it leads to a new tzset.
  if (seen->read && seen->set == (tz != nullptr) && (tz == nullptr || seen->tz == tz)) return;
  tzset();
  seen->read = true;
  seen->set = tz != nullptr;
  seen->tz = tz != nullptr ? tz : "";
}

// Seconds east of UTC at the Unix time `t`, and whether summer time applies.
long OffsetAt(time_t t, bool* daylight) {
  tm local{};
  // localtime_r need not call tzset itself, so callers run ReadTimeZone beforehand. An unknown
  // summer time state, a negative tm_isdst, counts as no.
  localtime_r(&t, &local);
  if (daylight) *daylight = local.tm_isdst > 0;
  return local.tm_gmtoff;
}

void CopyZoneName(const char* name, WCHAR* out) {
  // out must have room for 32 characters. Clearing them all and copying at most 31 keeps a
  // terminating zero; longer names are cut.
  std::memset(out, 0, 32 * sizeof(WCHAR));
  if (!name) return;
  // Zone abbreviations are ASCII.
  for (int i = 0; i < 31 && name[i]; ++i) out[i] = static_cast<WCHAR>(static_cast<unsigned char>(name[i]));
}

// The first second in [from, to) at which summer time differs from `start_dst`.
time_t FindChange(time_t from, time_t to, bool start_dst) {
  // from keeps the starting state and to the other one, so once they are a second apart, to is the
  // change. A day of 86400 seconds takes about 17 halvings; the range must hold a single change.
  while (to - from > 1) {
    const time_t mid = from + (to - from) / 2;
    bool dst = false;
    OffsetAt(mid, &dst);
    if (dst == start_dst) {
      from = mid;
    } else {
      to = mid;
    }
  }
  return to;
}

// The moment of a change `t`, told in the wall-clock time in force before it.
SYSTEMTIME LocalSystemTimeAt(time_t t) {
  // The second before the change still has the old offset: a switch at 01:00 UTC from UTC+1 to
  // UTC+2 is told as 02:00.
  const timespec ts{t + OffsetAt(t - 1, nullptr), 0};
  return SystemTimeFromValue(FileTimeFromUnix(ts));
}

bool CheckPointers(const void* a, const void* b) {
  if (a && b) return true;
  SetLastError(ERROR_INVALID_PARAMETER);
  return false;
}

}  // namespace

TickSource SetTickSource(TickSource source) {
  return g_tick_source.exchange(source);
}

SleepHandler SetSleepHandler(SleepHandler handler) {
  return g_sleep_handler.exchange(handler);
}

ULONGLONG MachineTickCount64() {
  const timespec ts = Now(CLOCK_MONOTONIC);
  return static_cast<ULONGLONG>(ts.tv_sec) * 1000 + static_cast<ULONGLONG>(ts.tv_nsec) / 1'000'000;
}

void MachineSleep(DWORD milliseconds) {
  if (milliseconds == 0) {
    sched_yield();
    return;
  }
  if (milliseconds == INFINITE) {
    for (;;) {
      timespec day{platform::kSecondsPerDay, 0};
      nanosleep(&day, nullptr);
    }
  }
  timespec ts{static_cast<time_t>(milliseconds / 1000), static_cast<long>(milliseconds % 1000) * 1'000'000};
  // A signal cuts nanosleep short and leaves the remaining time in ts, so the loop sleeps the rest
  // instead of starting over. For 2500 ms, ts starts as 2 s and 500000000 ns.
  while (nanosleep(&ts, &ts) != 0 && errno == EINTR) {
  }
}

}  // namespace platform

extern "C" {

ULONGLONG GetTickCount64() {
  const platform::TickSource source = platform::g_tick_source.load();
  return source ? source() : platform::MachineTickCount64();
}

DWORD GetTickCount() {
  // Wraps to 0 after 2^32 ms, about 49.7 days; unsigned subtraction of two readings stays right
  // across a single wrap.
  return static_cast<DWORD>(GetTickCount64() & 0xFFFFFFFF);
}

BOOL QueryPerformanceCounter(LARGE_INTEGER* count) {
  if (!platform::CheckPointers(count, count)) return FALSE;
  const timespec ts = platform::Now(CLOCK_MONOTONIC);
  count->QuadPart = static_cast<LONGLONG>(ts.tv_sec) * platform::kTicksPerSecond + ts.tv_nsec / 100;
  return TRUE;
}

BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency) {
  if (!platform::CheckPointers(frequency, frequency)) return FALSE;
  frequency->QuadPart = platform::kTicksPerSecond;
  return TRUE;
}

void GetSystemTimeAsFileTime(LPFILETIME time) {
  if (!time) return;
  *time = platform::FromFileTimeValue(platform::FileTimeFromUnix(platform::Now(CLOCK_REALTIME)));
}

void GetSystemTime(LPSYSTEMTIME time) {
  if (!time) return;
  *time = platform::SystemTimeFromValue(platform::FileTimeFromUnix(platform::Now(CLOCK_REALTIME)));
}

void GetLocalTime(LPSYSTEMTIME time) {
  if (!time) return;
  platform::ReadTimeZone();
  timespec ts = platform::Now(CLOCK_REALTIME);
  ts.tv_sec += platform::OffsetAt(ts.tv_sec, nullptr);
  *time = platform::SystemTimeFromValue(platform::FileTimeFromUnix(ts));
}

BOOL FileTimeToSystemTime(const FILETIME* file_time, LPSYSTEMTIME system_time) {
  if (!platform::CheckPointers(file_time, system_time)) return FALSE;
  const ULONGLONG value = platform::ToFileTimeValue(*file_time);
  if (value > 0x7FFFFFFFFFFFFFFFull) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *system_time = platform::SystemTimeFromValue(value);
  return TRUE;
}

BOOL SystemTimeToFileTime(const SYSTEMTIME* system_time, LPFILETIME file_time) {
  if (!platform::CheckPointers(system_time, file_time)) return FALSE;
  if (!platform::IsValidSystemTime(*system_time)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  const ULONGLONG value = platform::ValueFromSystemTime(*system_time);
  if (value > 0x7FFFFFFFFFFFFFFFull) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *file_time = platform::FromFileTimeValue(value);
  return TRUE;
}

BOOL FileTimeToLocalFileTime(const FILETIME* file_time, LPFILETIME local_file_time) {
  if (!platform::CheckPointers(file_time, local_file_time)) return FALSE;
  platform::ReadTimeZone();
  // Uses the offset in force now, not at the file time: in summer, a January time is shifted by
  // the summer offset too. LocalFileTimeToFileTime does likewise, so the two undo each other while
  // the offset stays the same.
  const LONGLONG shift = platform::OffsetAt(std::time(nullptr), nullptr) * platform::kTicksPerSecond;
  const auto value = static_cast<LONGLONG>(platform::ToFileTimeValue(*file_time));
  if (value + shift < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *local_file_time = platform::FromFileTimeValue(static_cast<ULONGLONG>(value + shift));
  return TRUE;
}

BOOL LocalFileTimeToFileTime(const FILETIME* local_file_time, LPFILETIME file_time) {
  if (!platform::CheckPointers(local_file_time, file_time)) return FALSE;
  platform::ReadTimeZone();
  const LONGLONG shift = platform::OffsetAt(std::time(nullptr), nullptr) * platform::kTicksPerSecond;
  const auto value = static_cast<LONGLONG>(platform::ToFileTimeValue(*local_file_time));
  if (value - shift < 0) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *file_time = platform::FromFileTimeValue(static_cast<ULONGLONG>(value - shift));
  return TRUE;
}

DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info) {
  if (!info) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return TIME_ZONE_ID_INVALID;
  }
  platform::ReadTimeZone();
  std::memset(info, 0, sizeof(*info));
  const time_t now = std::time(nullptr);
  tm local{};
  localtime_r(&now, &local);
  // Goes back from now by the wall-clock fields, with the current offset, to the start of the
  // year; 366 days then cover a leap year too.
  const time_t year_start = now - (local.tm_yday * platform::kSecondsPerDay) - local.tm_hour * 3600 -
                            local.tm_min * 60 - local.tm_sec;
  const time_t year_end = year_start + 366 * platform::kSecondsPerDay;

  // Look for the changes of this year, one day at a time.
  bool first_dst = false;
  platform::OffsetAt(year_start, &first_dst);
  time_t to_daylight = 0;
  time_t to_standard = 0;
  // The offset not in force now starts as 0 and is filled in when the scan below meets a day in
  // that state.
  long standard_offset = local.tm_isdst > 0 ? 0 : local.tm_gmtoff;
  long daylight_offset = local.tm_isdst > 0 ? local.tm_gmtoff : 0;
  bool dst = first_dst;
  for (time_t t = year_start; t < year_end; t += platform::kSecondsPerDay) {
    bool day_dst = false;
    const long offset = platform::OffsetAt(t, &day_dst);
    if (day_dst) {
      daylight_offset = offset;
    } else {
      standard_offset = offset;
    }
    if (day_dst != dst) {
      // The previous day's sample had the state dst and this one does not, so the change lies
      // between them. Where the year begins in summer time, to_standard is found first.
      const time_t change = platform::FindChange(t - platform::kSecondsPerDay, t, dst);
      (day_dst ? to_daylight : to_standard) = change;
      dst = day_dst;
    }
  }

  // Bias is the minutes to add to local time to get UTC, hence the sign: UTC+1 gives -60. With
  // UTC+2 in summer, DaylightBias is a further -60.
  info->Bias = static_cast<LONG>(-standard_offset / 60);
  platform::CopyZoneName(tzname[0], info->StandardName);
  // With no change found and no summer time at the start of the year, the daylight fields keep the
  // zeros from memset.
  if (to_daylight == 0 && to_standard == 0 && !first_dst) return TIME_ZONE_ID_UNKNOWN;

  platform::CopyZoneName(tzname[1], info->DaylightName);
  info->DaylightBias = static_cast<LONG>(-(daylight_offset - standard_offset) / 60);
  if (to_daylight) info->DaylightDate = platform::LocalSystemTimeAt(to_daylight);
  if (to_standard) info->StandardDate = platform::LocalSystemTimeAt(to_standard);
  return local.tm_isdst > 0 ? TIME_ZONE_ID_DAYLIGHT : TIME_ZONE_ID_STANDARD;
}

void Sleep(DWORD milliseconds) {
  const platform::SleepHandler handler = platform::g_sleep_handler.load();
  // A handler gets the request unchanged, 0 and INFINITE included, and replaces the real sleep
  // altogether.
  if (handler) {
    handler(milliseconds);
    return;
  }
  platform::MachineSleep(milliseconds);
}
}
