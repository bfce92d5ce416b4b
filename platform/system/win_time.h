// Clocks and calendar times with the Windows names: tick count, performance
// counter, system and local time, file times, the time zone and Sleep.
//
// The tick count and Sleep can be redirected for the whole process: the
// message loop installs its scheduler's clock with SetTickSource and
// SetSleepHandler, so that in tests GetTickCount and Sleep follow virtual
// time. Without a hook they use the machine's monotonic clock. The
// performance counter always runs on the machine's clock, since callers use it
// to measure real intervals.
#pragma once

#include "platform/system/win_types.h"

namespace platform {

// Milliseconds from an arbitrary start; never goes backwards.
using TickSource = ULONGLONG (*)();
// Suspends the calling thread (or advances a virtual clock) for `milliseconds`.
using SleepHandler = void (*)(DWORD milliseconds);

// Installs the process-wide tick source; null restores the machine's clock.
// Answers the previous source (null for the machine's clock).
TickSource SetTickSource(TickSource source);

// Installs the process-wide sleep handler; null restores real sleeping.
// Answers the previous handler (null for real sleeping).
SleepHandler SetSleepHandler(SleepHandler handler);

// The machine's monotonic milliseconds, whatever source is installed.
ULONGLONG MachineTickCount64();

// Real sleep, whatever handler is installed; 0 yields the processor.
void MachineSleep(DWORD milliseconds);

}  // namespace platform

inline constexpr DWORD TIME_ZONE_ID_UNKNOWN = 0;
inline constexpr DWORD TIME_ZONE_ID_STANDARD = 1;
inline constexpr DWORD TIME_ZONE_ID_DAYLIGHT = 2;
inline constexpr DWORD TIME_ZONE_ID_INVALID = 0xFFFFFFFF;

// Biases are minutes west of UTC (UTC = local time + bias). The two dates are
// absolute dates of this year's changes (wYear set); wMonth is 0 when the
// zone keeps one offset all year.
struct TIME_ZONE_INFORMATION {
  LONG Bias;
  WCHAR StandardName[32];
  SYSTEMTIME StandardDate;
  LONG StandardBias;
  WCHAR DaylightName[32];
  SYSTEMTIME DaylightDate;
  LONG DaylightBias;
};
using LPTIME_ZONE_INFORMATION = TIME_ZONE_INFORMATION*;
using LPSYSTEMTIME = SYSTEMTIME*;
using LPFILETIME = FILETIME*;

extern "C" {

// Milliseconds of the installed tick source, wrapping after 49.7 days.
DWORD GetTickCount();
ULONGLONG GetTickCount64();

// The counter runs at 10 MHz on the machine's monotonic clock. Both fail
// (FALSE, ERROR_INVALID_PARAMETER) for a null pointer.
BOOL QueryPerformanceCounter(LARGE_INTEGER* count);
BOOL QueryPerformanceFrequency(LARGE_INTEGER* frequency);

// Current time as UTC or local calendar time; a null pointer is ignored.
void GetSystemTime(LPSYSTEMTIME time);
void GetLocalTime(LPSYSTEMTIME time);
// 100-nanosecond intervals since 1601-01-01 UTC.
void GetSystemTimeAsFileTime(LPFILETIME time);

// FALSE with ERROR_INVALID_PARAMETER for null pointers, a file time above
// 0x7FFFFFFFFFFFFFFF, or a calendar time outside 1601 to 30827 or with a
// field out of range (the day of week is ignored and set on output).
BOOL FileTimeToSystemTime(const FILETIME* file_time, LPSYSTEMTIME system_time);
BOOL SystemTimeToFileTime(const SYSTEMTIME* system_time, LPFILETIME file_time);
// Shift by the zone's current offset, as Windows does.
BOOL FileTimeToLocalFileTime(const FILETIME* file_time, LPFILETIME local_file_time);
BOOL LocalFileTimeToFileTime(const FILETIME* local_file_time, LPFILETIME file_time);

// The zone of TZ (or the machine's), with this year's changes; answers
// TIME_ZONE_ID_STANDARD or _DAYLIGHT for a zone with summer time, _UNKNOWN
// for a zone without, TIME_ZONE_ID_INVALID (ERROR_INVALID_PARAMETER) for null.
DWORD GetTimeZoneInformation(LPTIME_ZONE_INFORMATION info);

// Through the installed sleep handler; 0 yields the processor.
void Sleep(DWORD milliseconds);
}
