// One scheduler per thread: the thread's message queue, its window timers,
// its scheduled tasks, all measured on the process's clock (clock.h).
//
// The Windows functions of win_user.h are built on it. Tests drive it
// directly: under a VirtualTimeScope, RunFor(3000) dispatches everything that
// falls due in the next 3000 ms, moving the clock from one due time to the
// next, and returns with the clock 3000 ms later, without sleeping.
//
// Order at any one moment: messages sent from other threads, posted messages
// (first in, first out), WM_QUIT, due tasks (by due time, then by the order
// in which they were scheduled), due window timers (the same). Hence every run
// of the same test dispatches the same messages in the same order.
//
// Simulated devices schedule their own ticks here:
//
//   auto& scheduler = platform::Scheduler::Current();
//   scheduler.ScheduleAfter(120'000, [] { /* post a position message */ });
//
// A task runs on the scheduler's thread from inside GetMessageA,
// PeekMessageA, Sleep or a Run* call, never concurrently with another task or
// a dispatch of that thread. Schedule and Cancel are safe from any thread.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>

#include "platform/msgloop/win_user.h"

namespace platform {

class Scheduler : public std::enable_shared_from_this<Scheduler> {
 public:
  using Task = std::function<void()>;
  using TaskId = std::uint64_t;

  // The calling thread's scheduler, made on first use and kept until the
  // thread ends (its windows are destroyed then).
  static Scheduler& Current();
  static std::shared_ptr<Scheduler> CurrentShared();
  // The scheduler of the live thread with `thread_id`, or null.
  static std::shared_ptr<Scheduler> ForThread(DWORD thread_id);
  // The calling thread's id, as GetCurrentThreadId answers it.
  static DWORD CurrentThreadId();

  explicit Scheduler(DWORD thread_id);
  ~Scheduler();
  Scheduler(const Scheduler&) = delete;
  Scheduler& operator=(const Scheduler&) = delete;

  DWORD thread_id() const { return thread_id_; }
  std::uint64_t NowMicros() const;

  // Runs `task` on this scheduler's thread once the clock reaches
  // `due_micros` (absolute, on NowMicros()); a due time in the past means as
  // soon as the thread looks. Answers an id for Cancel, never 0.
  TaskId Schedule(std::uint64_t due_micros, Task task);
  TaskId ScheduleAfter(std::uint64_t delay_micros, Task task);
  // False when the task ran already or never existed.
  bool Cancel(TaskId id);
  std::size_t PendingTasks() const;

  // Thread-safe. False when the queue is full (kMessageQueueLimit).
  bool Post(const MSG& msg);
  void PostQuit(int exit_code);
  // Calls the procedure of `hwnd` on this scheduler's thread and waits for
  // the result; used for SendMessageA from another thread.
  LRESULT SendFromOtherThread(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
  std::size_t PendingMessages() const;

  // Window timers of this thread (the owner thread calls these).
  UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc);
  bool KillTimer(HWND hwnd, UINT_PTR id);
  // Forgets the window's timers and its pending messages.
  void ForgetWindow(HWND hwnd);

  // The message retrieval behind PeekMessageA and GetMessageA.
  bool Peek(MSG* msg, HWND hwnd_filter, UINT filter_min, UINT filter_max, bool remove);
  // False for WM_QUIT.
  bool Get(MSG* msg, HWND hwnd_filter, UINT filter_min, UINT filter_max);

  // Test drivers. Each dispatches messages through DispatchMessageA and runs
  // tasks. RunFor moves a virtual clock to every due time within the next
  // `ms` and ends with the clock exactly `ms` later; on the real clock it
  // waits as long. RunUntilIdle moves on while messages are pending or tasks
  // are scheduled (window timers alone do not keep it going), at most
  // `limit_ms`; it answers false when the limit ended it. RunPending handles
  // what is due now without moving the clock. All three stop at WM_QUIT,
  // which they take from the queue, and then answer false.
  bool RunFor(std::uint64_t ms);
  bool RunUntilIdle(std::uint64_t limit_ms = 3'600'000);
  bool RunPending();

  // Sleep on this thread: a virtual clock moves on by `ms`, running the
  // tasks that fall due meanwhile (as a driver's thread would go on while
  // the caller sleeps); messages are not dispatched. On the real clock the
  // thread sleeps.
  void Sleep(DWORD ms);

  // Drops every pending message, task and thread timer (window timers stay
  // with their windows); a test's tear-down leaves the thread clean with it.
  void DiscardPending();

  // Windows of this thread, for their destruction when the thread ends.
  void AddWindow(HWND hwnd);
  void RemoveWindow(HWND hwnd);

 private:
  struct TimerKey {
    HWND hwnd;
    UINT_PTR id;
    bool operator<(const TimerKey& o) const { return hwnd != o.hwnd ? hwnd < o.hwnd : id < o.id; }
  };
  struct Timer {
    std::uint64_t period_micros;
    std::uint64_t due_micros;
    std::uint64_t order;
    TIMERPROC proc;
  };
  struct SentMessage {
    MSG msg;
    std::promise<LRESULT> result;
  };
  enum class Step { kDispatched, kNothingDue, kQuit };

  bool Matches(const MSG& msg, HWND hwnd_filter, UINT filter_min, UINT filter_max) const;
  void HandleSentMessages();
  bool RunOneDueTask();
  bool TakePosted(MSG* msg, HWND hwnd_filter, UINT filter_min, UINT filter_max, bool remove);
  bool TakeQuit(MSG* msg, UINT filter_min, UINT filter_max, bool remove);
  bool TakeDueTimer(MSG* msg, HWND hwnd_filter, UINT filter_min, UINT filter_max, bool remove);
  std::optional<std::uint64_t> NextDueMicros(bool include_timers) const;
  Step StepOnce();
  void WaitForWork(std::optional<std::uint64_t> until_micros);
  MSG Stamp(MSG msg) const;

  const DWORD thread_id_;
  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<MSG> posted_;
  std::deque<std::shared_ptr<SentMessage>> sent_;
  std::optional<int> quit_code_;
  std::map<TimerKey, Timer> timers_;
  std::map<std::pair<std::uint64_t, TaskId>, Task> tasks_;  // (due, id) -> task
  std::map<TaskId, std::uint64_t> task_due_;
  std::set<HWND> windows_;
  TaskId next_task_id_ = 1;
  std::uint64_t next_order_ = 1;
  UINT_PTR next_thread_timer_id_ = 1;
};

}  // namespace platform
