/*
 * Collects a thread's messages, timers and tasks and hands them out one at a time. Peek is the
 * heart: it answers the sent messages, then tries posted messages, the quit code, tasks and timers
 * in turn. When it finds nothing, Get, RunFor and RunUntilIdle ask NextDueMicros how far off the
 * next work is and either move a virtual clock there or wait in WaitForWork. Other threads find a
 * scheduler through the thread map and add to its containers under mutex_, which is released
 * before a task or window procedure runs, since both may call back in.
 */
#include "platform/msgloop/scheduler.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/msgloop/clock.h"
#include "platform/msgloop/window_table.h"
#include "platform/system/win_thread.h"

namespace platform {
namespace {

constexpr UINT kMinimumTimerMs = 10;
constexpr UINT kMaximumTimerMs = 0x7FFFFFFF;

// Lets other threads find a scheduler by thread id. It holds weak pointers, so an entry keeps no
// scheduler alive, and Find answers null for an id that is unknown or whose scheduler is gone.
class ThreadMap {
 public:
  void Add(DWORD id, std::weak_ptr<Scheduler> scheduler) {
    std::lock_guard lock(mutex_);
    schedulers_[id] = std::move(scheduler);
  }
  void Remove(DWORD id) {
    std::lock_guard lock(mutex_);
    schedulers_.erase(id);
  }
  std::shared_ptr<Scheduler> Find(DWORD id) {
    std::lock_guard lock(mutex_);
    auto it = schedulers_.find(id);
    return it == schedulers_.end() ? nullptr : it->second.lock();
  }

 private:
  std::mutex mutex_;
  std::unordered_map<DWORD, std::weak_ptr<Scheduler>> schedulers_;
};

ThreadMap& Threads() {
  static ThreadMap* map = new ThreadMap;  // outlives every static destructor
  return *map;
}

// Owns the thread's scheduler; when the thread ends its windows go with it,
// as on Windows, without messages to procedures that may be gone already.
struct ThreadScheduler {
  std::shared_ptr<Scheduler> scheduler;
  ~ThreadScheduler() {
    if (!scheduler) return;
    // The entry goes before the member `scheduler` is released, so ForThread has stopped handing
    // it out by then.
    Threads().Remove(scheduler->thread_id());
  }
};

thread_local ThreadScheduler t_scheduler;

}  // namespace

DWORD Scheduler::CurrentThreadId() {
  return GetCurrentThreadId();
}

std::shared_ptr<Scheduler> Scheduler::CurrentShared() {
  if (!t_scheduler.scheduler) {
    t_scheduler.scheduler = std::make_shared<Scheduler>(CurrentThreadId());
    Threads().Add(CurrentThreadId(), t_scheduler.scheduler);
  }
  return t_scheduler.scheduler;
}

// The reference outlives the temporary pointer because t_scheduler holds another one. It is good
// until this thread ends.
Scheduler& Scheduler::Current() {
  return *CurrentShared();
}

std::shared_ptr<Scheduler> Scheduler::ForThread(DWORD thread_id) {
  return Threads().Find(thread_id);
}

Scheduler::Scheduler(DWORD thread_id) : thread_id_(thread_id) {}

Scheduler::~Scheduler() {
  std::set<HWND> windows;
  std::deque<std::shared_ptr<SentMessage>> sent;
  {
    std::lock_guard lock(mutex_);
    windows.swap(windows_);
    sent.swap(sent_);
  }
  for (HWND hwnd : windows) {
    if (auto record = WindowTable::Instance().Remove(hwnd)) record->alive = false;
  }
  // Senders waiting on this thread get 0, as for a window that is gone.
  for (auto& message : sent) message->result.set_value(0);
}

std::uint64_t Scheduler::NowMicros() const {
  return CurrentClock().NowMicros();
}

Scheduler::TaskId Scheduler::Schedule(std::uint64_t due_micros, Task task) {
  TaskId id;
  {
    std::lock_guard lock(mutex_);
    id = next_task_id_++;
    // The two maps change together. tasks_ is sorted by due time and then id, so tasks due at the
    // same moment run in the order they were scheduled; task_due_ gives Cancel the due time it
    // needs to build that key.
    tasks_.emplace(std::make_pair(due_micros, id), std::move(task));
    task_due_.emplace(id, due_micros);
  }
  wake_.notify_all();
  return id;
}

Scheduler::TaskId Scheduler::ScheduleAfter(std::uint64_t delay_micros, Task task) {
  return Schedule(NowMicros() + delay_micros, std::move(task));
}

bool Scheduler::Cancel(TaskId id) {
  std::lock_guard lock(mutex_);
  auto it = task_due_.find(id);
  // RunOneDueTask takes the id out before it runs the task, so a task that cancels itself gets
  // false here.
  if (it == task_due_.end()) return false;
  tasks_.erase(std::make_pair(it->second, id));
  task_due_.erase(it);
  return true;
}

std::size_t Scheduler::PendingTasks() const {
  std::lock_guard lock(mutex_);
  return tasks_.size();
}

MSG Scheduler::Stamp(MSG msg) const {
  msg.time = ClockTickCount();
  return msg;
}

bool Scheduler::Post(const MSG& msg) {
  {
    std::lock_guard lock(mutex_);
    if (posted_.size() >= kMessageQueueLimit) return false;
    // Posted messages carry the time of posting, while WM_QUIT and WM_TIMER get theirs when they
    // are retrieved.
    posted_.push_back(Stamp(msg));
  }
  wake_.notify_all();
  return true;
}

void Scheduler::PostQuit(int exit_code) {
  {
    std::lock_guard lock(mutex_);
    // One slot, not a queue: a second PostQuit before retrieval replaces the first exit code.
    quit_code_ = exit_code;
  }
  wake_.notify_all();
}

// Runs on the sender's thread, with `this` as the receiver's scheduler. The sender waits on the
// future, which its own wake_ cannot interrupt, hence the short waits with a look at its own sent
// messages in between.
LRESULT Scheduler::SendFromOtherThread(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto sent = std::make_shared<SentMessage>();
  sent->msg = Stamp(MSG{hwnd, message, wparam, lparam, 0, {}});
  auto result = sent->result.get_future();
  {
    std::lock_guard lock(mutex_);
    sent_.push_back(sent);
  }
  wake_.notify_all();
  // Messages sent to the waiting thread meanwhile are handled, so two
  // threads sending to each other do not wait for ever.
  auto& own = Current();
  while (result.wait_for(std::chrono::milliseconds(1)) != std::future_status::ready) own.HandleSentMessages();
  return result.get();
}

std::size_t Scheduler::PendingMessages() const {
  std::lock_guard lock(mutex_);
  return posted_.size() + sent_.size() + (quit_code_ ? 1 : 0);
}

UINT_PTR Scheduler::SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc) {
  // 0 becomes 10 ms. A period of 0 would make the timer due again at once, and a virtual clock
  // would never get past it.
  elapse_ms = std::clamp(elapse_ms, kMinimumTimerMs, kMaximumTimerMs);
  std::lock_guard lock(mutex_);
  // Without a window, the id counts only when it names an existing thread timer, which is then
  // replaced. Otherwise a new id is given: asking for 7 when there is no such timer may answer 1.
  if (!hwnd && (id == 0 || !timers_.count(TimerKey{nullptr, id}))) {
    while (timers_.count(TimerKey{nullptr, next_thread_timer_id_})) ++next_thread_timer_id_;
    id = next_thread_timer_id_++;
  }
  // Widened first, since the longest period in microseconds does not fit 32 bits.
  std::uint64_t period = static_cast<std::uint64_t>(elapse_ms) * 1000u;
  // A timer that already has this key starts over with a full new period.
  timers_[TimerKey{hwnd, id}] = Timer{period, NowMicros() + period, next_order_++, proc};
  // The timer is kept under id 0, and KillTimer needs that id. The answer is 1 because 0 would
  // mean failure.
  if (hwnd && id == 0) return 1;
  return id;
}

bool Scheduler::KillTimer(HWND hwnd, UINT_PTR id) {
  std::lock_guard lock(mutex_);
  return timers_.erase(TimerKey{hwnd, id}) > 0;
}

void Scheduler::ForgetWindow(HWND hwnd) {
  std::lock_guard lock(mutex_);
  std::erase_if(posted_, [hwnd](const MSG& m) { return m.hwnd == hwnd; });
  std::erase_if(timers_, [hwnd](const auto& entry) { return entry.first.hwnd == hwnd; });
}

void Scheduler::DiscardPending() {
  std::deque<std::shared_ptr<SentMessage>> sent;
  std::map<std::pair<std::uint64_t, TaskId>, Task> tasks;
  {
    std::lock_guard lock(mutex_);
    posted_.clear();
    sent.swap(sent_);
    quit_code_.reset();
    // The tasks are destroyed after the mutex is released, as destructors of what they captured
    // may call back into this scheduler.
    tasks.swap(tasks_);
    task_due_.clear();
    std::erase_if(timers_, [](const auto& entry) { return entry.first.hwnd == nullptr; });
  }
  for (auto& message : sent) message->result.set_value(0);
}

void Scheduler::AddWindow(HWND hwnd) {
  std::lock_guard lock(mutex_);
  windows_.insert(hwnd);
}

void Scheduler::RemoveWindow(HWND hwnd) {
  std::lock_guard lock(mutex_);
  windows_.erase(hwnd);
}

bool Scheduler::Matches(const MSG& msg, HWND hwnd_filter, UINT filter_min, UINT filter_max) const {
  // A message without a window does not pass a window filter.
  if (hwnd_filter && msg.hwnd != hwnd_filter) return false;
  if (filter_min == 0 && filter_max == 0) return true;
  return msg.message >= filter_min && msg.message <= filter_max;
}

void Scheduler::HandleSentMessages() {
  for (;;) {
    std::shared_ptr<SentMessage> sent;
    {
      std::lock_guard lock(mutex_);
      if (sent_.empty()) return;
      sent = sent_.front();
      sent_.pop_front();
    }
    const MSG& m = sent->msg;
    // The procedure runs with the mutex free, so it may send or post itself. Its result becomes
    // the sender's return value.
    sent->result.set_value(SendMessageA(m.hwnd, m.message, m.wParam, m.lParam));
  }
}

bool Scheduler::RunOneDueTask() {
  Task task;
  {
    std::lock_guard lock(mutex_);
    if (tasks_.empty() || tasks_.begin()->first.first > NowMicros()) return false;
    // The task leaves both maps before it runs, so it can schedule itself again, and a message
    // loop inside it does not run it twice.
    auto node = tasks_.extract(tasks_.begin());
    task_due_.erase(node.key().second);
    task = std::move(node.mapped());
  }
  // A failing task ends there; its exception must not unwind through the
  // caller's message loop.
  try {
    task();
  } catch (...) {
  }
  return true;
}

bool Scheduler::TakePosted(MSG* msg, HWND hwnd_filter, UINT filter_min, UINT filter_max, bool remove) {
  std::unique_lock lock(mutex_);
  for (auto it = posted_.begin(); it != posted_.end();) {
    if (!Matches(*it, hwnd_filter, filter_min, filter_max)) {
      ++it;
      continue;
    }
    if (it->hwnd && !WindowTable::Instance().Find(it->hwnd)) {
      // A matching message for a window that is gone is dropped on the way, even when the caller
      // only peeks.
      it = posted_.erase(it);
      continue;
    }
    *msg = *it;
    if (remove) posted_.erase(it);
    return true;
  }
  return false;
}

bool Scheduler::TakeQuit(MSG* msg, UINT filter_min, UINT filter_max, bool remove) {
  std::lock_guard lock(mutex_);
  if (!quit_code_) return false;
  MSG quit{nullptr, WM_QUIT, static_cast<WPARAM>(*quit_code_), 0, ClockTickCount(), {}};
  // Null stands in for the window filter: the quit message belongs to the thread, so a loop that
  // filters by window can still get it.
  if (!Matches(quit, nullptr, filter_min, filter_max)) return false;
  *msg = quit;
  if (remove) quit_code_.reset();
  return true;
}

bool Scheduler::TakeDueTimer(MSG* msg, HWND hwnd_filter, UINT filter_min, UINT filter_max, bool remove) {
  std::lock_guard lock(mutex_);
  std::uint64_t now = NowMicros();
  auto best = timers_.end();
  // timers_ is sorted by window and id, not by time, so the whole map is searched. On equal due
  // times the lower `order` wins, the timer set or fired longer ago.
  for (auto it = timers_.begin(); it != timers_.end(); ++it) {
    const Timer& t = it->second;
    if (t.due_micros > now) continue;
    MSG candidate{it->first.hwnd, WM_TIMER, it->first.id, 0, 0, {}};
    if (!Matches(candidate, hwnd_filter, filter_min, filter_max)) continue;
    if (best == timers_.end() ||
        std::make_pair(t.due_micros, t.order) < std::make_pair(best->second.due_micros, best->second.order))
      best = it;
  }
  if (best == timers_.end()) return false;
  *msg = MSG{best->first.hwnd, WM_TIMER, best->first.id, reinterpret_cast<LPARAM>(best->second.proc),
             ClockTickCount(), {}};
  if (remove) {
    // Counted from now, not from the missed due time, so a late timer does not fire in a burst: a
    // 10 ms timer due at 10 and taken at 35 comes next at 45.
    best->second.due_micros = now + best->second.period_micros;
    best->second.order = next_order_++;
  }
  return true;
}

bool Scheduler::Peek(MSG* msg, HWND hwnd_filter, UINT filter_min, UINT filter_max, bool remove) {
  for (;;) {
    HandleSentMessages();
    if (TakePosted(msg, hwnd_filter, filter_min, filter_max, remove)) return true;
    if (TakeQuit(msg, filter_min, filter_max, remove)) return true;
    // The task may have posted or sent something, so the order starts over, and timers wait until
    // no task is due. Tasks run here whatever the filters say, and even when `remove` is false.
    if (RunOneDueTask()) continue;
    return TakeDueTimer(msg, hwnd_filter, filter_min, filter_max, remove);
  }
}

std::optional<std::uint64_t> Scheduler::NextDueMicros(bool include_timers) const {
  std::lock_guard lock(mutex_);
  std::uint64_t now = NowMicros();
  std::optional<std::uint64_t> next;
  auto consider = [&](std::uint64_t due) {
    if (due <= now) return;
    if (!next || due < *next) next = due;
  };
  // An overdue task answers the present time, so the caller looks again at once.
  if (!tasks_.empty()) next = std::max(tasks_.begin()->first.first, now);
  if (include_timers)
    for (const auto& entry : timers_) consider(entry.second.due_micros);
  return next;
}

void Scheduler::WaitForWork(std::optional<std::uint64_t> until_micros) {
  std::unique_lock lock(mutex_);
  auto ready = [this] { return !posted_.empty() || !sent_.empty() || quit_code_.has_value(); };
  if (!until_micros) {
    wake_.wait(lock, ready);
    return;
  }
  std::uint64_t now = NowMicros();
  // Without this check the unsigned difference below would wrap to an enormous wait.
  if (*until_micros <= now) return;
  wake_.wait_for(lock, std::chrono::microseconds(*until_micros - now), ready);
}

bool Scheduler::Get(MSG* msg, HWND hwnd_filter, UINT filter_min, UINT filter_max) {
  for (;;) {
    if (Peek(msg, hwnd_filter, filter_min, filter_max, true)) return msg->message != WM_QUIT;
    auto next = NextDueMicros(true);
    VirtualClock* virtual_clock = CurrentVirtualClock();
    // A virtual clock jumps to the next due time instead of waiting. With no due time ahead, the
    // thread blocks even then, until another thread posts, sends or quits.
    if (virtual_clock && next) {
      virtual_clock->AdvanceTo(*next);
      continue;
    }
    WaitForWork(next);
  }
}

Scheduler::Step Scheduler::StepOnce() {
  MSG msg{};
  // Tasks run inside Peek, so kNothingDue says that no message was found, not that nothing
  // happened.
  if (!Peek(&msg, nullptr, 0, 0, true)) return Step::kNothingDue;
  if (msg.message == WM_QUIT) return Step::kQuit;
  DispatchMessageA(&msg);
  return Step::kDispatched;
}

bool Scheduler::RunFor(std::uint64_t ms) {
  const std::uint64_t deadline = NowMicros() + ms * 1000u;
  for (;;) {
    Step step = StepOnce();
    if (step == Step::kQuit) return false;
    if (step == Step::kDispatched) continue;
    auto next = NextDueMicros(true);
    VirtualClock* virtual_clock = CurrentVirtualClock();
    if (virtual_clock) {
      // The deadline itself is included: with a 10 ms timer set just before, RunFor(30) dispatches
      // it at 10, 20 and 30.
      if (next && *next <= deadline) {
        virtual_clock->AdvanceTo(*next);
        continue;
      }
      virtual_clock->AdvanceTo(deadline);
      return true;
    }
    if (NowMicros() >= deadline) return true;
    WaitForWork(std::min(next.value_or(deadline), deadline));
  }
}

bool Scheduler::RunUntilIdle(std::uint64_t limit_ms) {
  const std::uint64_t deadline = NowMicros() + limit_ms * 1000u;
  for (;;) {
    Step step = StepOnce();
    if (step == Step::kQuit) return false;
    if (step == Step::kDispatched) continue;
    // Checked before the limit, so work that finishes right at the limit still answers true.
    // Timers are not counted here, though they fire while a later task is awaited.
    if (PendingTasks() == 0 && PendingMessages() == 0) return true;
    auto next = NextDueMicros(true);
    std::uint64_t target = std::min(next.value_or(deadline), deadline);
    if (NowMicros() >= deadline) return false;
    if (VirtualClock* virtual_clock = CurrentVirtualClock()) {
      virtual_clock->AdvanceTo(target);
    } else {
      WaitForWork(target);
    }
  }
}

bool Scheduler::RunPending() {
  for (;;) {
    Step step = StepOnce();
    if (step == Step::kQuit) return false;
    if (step == Step::kNothingDue) return true;
  }
}

void Scheduler::Sleep(DWORD ms) {
  VirtualClock* virtual_clock = CurrentVirtualClock();
  if (!virtual_clock) {
    // On the real clock, tasks that fall due meanwhile wait until the thread next looks for work.
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    return;
  }
  const std::uint64_t deadline = NowMicros() + static_cast<std::uint64_t>(ms) * 1000u;
  for (;;) {
    while (RunOneDueTask()) {
    }
    // Timers are left out because their messages need a message loop; the next Peek finds them
    // overdue. With tasks at 10, 30 and 40 ms, Sleep(30) runs the first two.
    auto next = NextDueMicros(false);
    if (!next || *next > deadline) break;
    virtual_clock->AdvanceTo(*next);
  }
  virtual_clock->AdvanceTo(deadline);
}

}  // namespace platform
