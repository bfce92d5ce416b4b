/*
 * Implements waiting and signalling for events, semaphores and threads, and the process-wide table
 * of named objects. Each waitable object guards its state with its own mutex; a waiter sleeps on
 * the condition variable until that state allows it through, and a signalling call changes the
 * state under the same mutex before waking waiters. The state is kept, so a signal given before
 * the wait begins is not lost. The name table holds weak references, so a name alone does not keep
 * its object alive.
 */
#include "signal/runtime/sync_objects.h"

#include <chrono>
#include <map>

#include "platform/system/win_error.h"

namespace Snx::detail {
namespace {

// Waits on `changed` until `ready` holds or `milliseconds` pass (INFINITE:
// for ever); answers whether `ready` holds.
template <typename Ready>
bool WaitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& changed, DWORD milliseconds,
               Ready ready) {
  if (milliseconds == INFINITE) {
    changed.wait(lock, ready);
    return true;
  }
  // A wait of 0 milliseconds tests the state once without sleeping. The predicate is tested again
  // at the timeout, so a signal arriving just then still counts as success.
  return changed.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
}

class NameTable {
 public:
  std::shared_ptr<platform::KernelObject> Find(const std::string& name) {
    std::lock_guard lock(mutex_);
    return FindLocked(name);
  }

  std::shared_ptr<platform::KernelObject> FindOrAdd(const std::string& name,
                                                    std::shared_ptr<platform::KernelObject> made,
                                                    bool (*is_kind)(const platform::KernelObject&),
                                                    bool* created) {
    // The lookup and the insertion share one lock; otherwise two threads could both miss the name
    // and each enter its own object.
    std::lock_guard lock(mutex_);
    *created = false;
    // One table serves all kinds, so a name held by a live object of another kind yields null and
    // `made` is not entered.
    if (auto existing = FindLocked(name)) return is_kind(*existing) ? existing : nullptr;
    objects_[name] = made;
    *created = true;
    return made;
  }

 private:
  // The caller must hold mutex_. An entry whose object has died is erased here, which frees the
  // name for a new object of any kind.
  std::shared_ptr<platform::KernelObject> FindLocked(const std::string& name) {
    auto it = objects_.find(name);
    if (it == objects_.end()) return nullptr;
    auto object = it->second.lock();
    if (!object) objects_.erase(it);
    return object;
  }

  std::mutex mutex_;
  std::map<std::string, std::weak_ptr<platform::KernelObject>> objects_;
};

NameTable& Names() {
  static NameTable* table = new NameTable;  // outlives every static destructor
  return *table;
}

}  // namespace

DWORD EventObject::Wait(DWORD milliseconds) {
  std::unique_lock lock(mutex_);
  if (!WaitUntil(lock, changed_, milliseconds, [this] { return signalled_; })) return WAIT_TIMEOUT;
  // An auto-reset event is consumed by the waiter it releases. This happens under the lock taken
  // for the wait, so one Set cannot let two waiters through.
  if (!manual_reset_) signalled_ = false;
  return WAIT_OBJECT_0;
}

void EventObject::Set() {
  std::lock_guard lock(mutex_);
  signalled_ = true;
  // Wakes all waiters even for an auto-reset event: the first to get the lock clears the flag, and
  // the others find it false and sleep on.
  changed_.notify_all();
}

void EventObject::Reset() {
  std::lock_guard lock(mutex_);
  signalled_ = false;
}

DWORD SemaphoreObject::Wait(DWORD milliseconds) {
  std::unique_lock lock(mutex_);
  if (!WaitUntil(lock, changed_, milliseconds, [this] { return count_ > 0; })) return WAIT_TIMEOUT;
  --count_;
  return WAIT_OBJECT_0;
}

bool SemaphoreObject::Release(LONG count) {
  std::lock_guard lock(mutex_);
  // Compares with the room left instead of adding first, as count_ + count could overflow. With a
  // maximum of 5 and a count of 3, releasing 2 succeeds and releasing 3 is refused.
  if (count <= 0 || count > maximum_ - count_) return false;
  count_ += count;
  // A release may add several units, so several waiters may be able to go on.
  changed_.notify_all();
  return true;
}

DWORD ThreadObject::Wait(DWORD milliseconds) {
  std::unique_lock lock(mutex_);
  if (!WaitUntil(lock, changed_, milliseconds, [this] { return finished_; })) return WAIT_TIMEOUT;
  // Nothing is consumed: finished_ is not cleared again, so later waits on the same thread succeed
  // at once.
  return WAIT_OBJECT_0;
}

void ThreadObject::Finish() {
  std::lock_guard lock(mutex_);
  finished_ = true;
  changed_.notify_all();
}

std::shared_ptr<platform::KernelObject> FindOrAddNamed(const std::string& name,
                                                       std::shared_ptr<platform::KernelObject> made,
                                                       bool (*is_kind)(const platform::KernelObject&),
                                                       bool* created) {
  return Names().FindOrAdd(name, std::move(made), is_kind, created);
}

std::shared_ptr<platform::KernelObject> FindNamedObject(const std::string& name) {
  return Names().Find(name);
}

}  // namespace Snx::detail
