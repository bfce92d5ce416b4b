// The clock that window timers, scheduled tasks, GetTickCount, Sleep and the
// length of played sounds are measured on.
//
// In the product it is the machine's monotonic clock. A test installs a
// virtual clock for the whole process (VirtualTimeScope): time then stands
// still until a scheduler is told to run for a while or a thread sleeps, so a
// test of several seconds of recording runs in microseconds and in the same
// order on every run.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/system/win_time.h"
#include "platform/system/win_types.h"

namespace platform {

class Clock {
 public:
  virtual ~Clock() = default;
  // Microseconds since an arbitrary start; never goes backwards.
  virtual std::uint64_t NowMicros() const = 0;
  virtual bool IsVirtual() const = 0;
};

// The machine's monotonic clock (the same base as the system's tick count).
class RealClock final : public Clock {
 public:
  std::uint64_t NowMicros() const override;
  bool IsVirtual() const override { return false; }
};

// Time that moves only when told to.
class VirtualClock final : public Clock {
 public:
  explicit VirtualClock(std::uint64_t start_micros) : now_(start_micros) {}
  std::uint64_t NowMicros() const override { return now_.load(); }
  bool IsVirtual() const override { return true; }
  // Moves the time forward to `micros`; an earlier time is ignored.
  void AdvanceTo(std::uint64_t micros);
  void AdvanceBy(std::uint64_t micros) { AdvanceTo(NowMicros() + micros); }

 private:
  std::atomic<std::uint64_t> now_;
};

// The process's clock: the real one unless a VirtualTimeScope is alive.
Clock& CurrentClock();

// The virtual clock of the live VirtualTimeScope, or null.
VirtualClock* CurrentVirtualClock();

// Milliseconds of the process's clock, truncated to 32 bits as the tick count.
DWORD ClockTickCount();

// Installs a virtual clock for the whole process while it lives, and with it
// the tick source and sleep handler of GetTickCount and Sleep (win_time.h):
// GetTickCount reads the virtual clock, Sleep moves it on (Scheduler::Sleep). The default
// start is 10 s, so that a tick count of 0 (often used as "no time") does not
// occur by accident; a test of the 49.7-day wrap-around passes its own start.
// Scopes do not nest: a second live scope throws std::logic_error.
class VirtualTimeScope {
 public:
  explicit VirtualTimeScope(std::uint64_t start_micros = 10'000'000);
  ~VirtualTimeScope();
  VirtualTimeScope(const VirtualTimeScope&) = delete;
  VirtualTimeScope& operator=(const VirtualTimeScope&) = delete;
  VirtualClock& clock() { return clock_; }
  const VirtualClock& clock() const { return clock_; }

 private:
  VirtualClock clock_;
  platform::TickSource previous_tick_source_ = nullptr;
  platform::SleepHandler previous_sleep_handler_ = nullptr;
};

}  // namespace platform
