/*
 * Chooses the clock that the whole process reads: a single atomic pointer names the live virtual
 * clock, and while it is null the monotonic system clock answers. A VirtualTimeScope sets the
 * pointer and redirects the tick source and sleep handler, then puts all three back.
 */
#include "platform/msgloop/clock.h"

#include <time.h>

#include <stdexcept>

#include "platform/msgloop/scheduler.h"
#include "platform/system/win_time.h"

namespace platform {
namespace {

RealClock g_real_clock;
std::atomic<VirtualClock*> g_virtual_clock{nullptr};

}  // namespace

std::uint64_t RealClock::NowMicros() const {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  return static_cast<std::uint64_t>(ts.tv_sec) * 1'000'000u + static_cast<std::uint64_t>(ts.tv_nsec) / 1000u;
}

void VirtualClock::AdvanceTo(std::uint64_t micros) {
  // A failed exchange reloads now, so the loop ends once another thread has moved the time to
  // micros or beyond.
  std::uint64_t now = now_.load();
  while (micros > now && !now_.compare_exchange_weak(now, micros)) {
  }
}

Clock& CurrentClock() {
  VirtualClock* virtual_clock = g_virtual_clock.load();
  if (virtual_clock) return *virtual_clock;
  return g_real_clock;
}

VirtualClock* CurrentVirtualClock() {
  return g_virtual_clock.load();
}

DWORD ClockTickCount() {
  return static_cast<DWORD>(CurrentClock().NowMicros() / 1000u);
}

VirtualTimeScope::VirtualTimeScope(std::uint64_t start_micros) : clock_(start_micros) {
  VirtualClock* expected = nullptr;
  // Claimed before the handlers are replaced, so a refused second scope changes nothing.
  if (!g_virtual_clock.compare_exchange_strong(expected, &clock_))
    throw std::logic_error("a virtual time scope is already active");
  // GetTickCount and Sleep of the system layer follow the virtual clock too.
  previous_tick_source_ = SetTickSource([]() -> ULONGLONG { return CurrentClock().NowMicros() / 1000u; });
  previous_sleep_handler_ = SetSleepHandler([](DWORD ms) { Scheduler::Current().Sleep(ms); });
}

VirtualTimeScope::~VirtualTimeScope() {
  SetTickSource(previous_tick_source_);
  SetSleepHandler(previous_sleep_handler_);
  g_virtual_clock.store(nullptr);
}

}  // namespace platform
