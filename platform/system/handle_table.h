// A process-wide table of live objects behind handle numbers.
//
// A handle is a number from the table, never a pointer, so a stale or forged
// handle finds nothing instead of being followed. Numbers are multiples of 4,
// as on Windows, never 0 or -1, and not given out twice.
#pragma once

#include <memory>
#include <mutex>
#include <unordered_map>

#include "platform/system/win_types.h"

namespace platform {

template <typename Object, typename Handle>
class HandleTable {
 public:
  // The first handle is `base` + 4.
  explicit HandleTable(UINT_PTR base) : next_(base) {}

  Handle Add(std::shared_ptr<Object> object) {
    std::lock_guard lock(mutex_);
    next_ += 4;
    objects_.emplace(next_, std::move(object));
    return reinterpret_cast<Handle>(next_);
  }

  // The object behind `handle`, or null when it is not live.
  std::shared_ptr<Object> Find(Handle handle) {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(reinterpret_cast<UINT_PTR>(handle));
    return it == objects_.end() ? nullptr : it->second;
  }

  // Takes the object out of the table, or null when `handle` is not live. The
  // caller lets go of it outside the table's lock: a destructor may close
  // files or wake waiters.
  std::shared_ptr<Object> Remove(Handle handle) {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(reinterpret_cast<UINT_PTR>(handle));
    if (it == objects_.end()) return nullptr;
    auto object = std::move(it->second);
    objects_.erase(it);
    return object;
  }

 private:
  std::mutex mutex_;
  UINT_PTR next_;
  std::unordered_map<UINT_PTR, std::shared_ptr<Object>> objects_;
};

}  // namespace platform
