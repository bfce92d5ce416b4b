/*
 * Maps handles to shared window records under one mutex. Add picks the handle and stores it in the
 * record; Find hides records whose `alive` flag is cleared, while Remove still returns them.
 */
#include "platform/msgloop/window_table.h"

namespace platform {

WindowTable& WindowTable::Instance() {
  static WindowTable* table = new WindowTable;  // outlives every static destructor
  return *table;
}

HWND WindowTable::Add(std::shared_ptr<WindowRecord> record) {
  std::lock_guard lock(mutex_);
  // Even numbers, never reused: a stale handle never names a new window.
  next_ += 2;
  // The first handle is 0x10002, the next 0x10004.
  HWND hwnd = reinterpret_cast<HWND>(next_);
  record->hwnd = hwnd;
  records_.emplace(next_, std::move(record));
  return hwnd;
}

std::shared_ptr<WindowRecord> WindowTable::Find(HWND hwnd) const {
  std::lock_guard lock(mutex_);
  auto it = records_.find(reinterpret_cast<UINT_PTR>(hwnd));
  if (it == records_.end() || !it->second->alive.load()) return nullptr;
  return it->second;
}

std::shared_ptr<WindowRecord> WindowTable::Remove(HWND hwnd) {
  std::lock_guard lock(mutex_);
  auto it = records_.find(reinterpret_cast<UINT_PTR>(hwnd));
  if (it == records_.end()) return nullptr;
  // Moved out first, because the erase destroys the map's own reference.
  auto record = std::move(it->second);
  records_.erase(it);
  return record;
}

}  // namespace platform
