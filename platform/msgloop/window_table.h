// The process's windows: handle -> record. Internal to the message loop.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/msgloop/win_user.h"

namespace platform {

class Scheduler;

struct WindowRecord {
  HWND hwnd = nullptr;
  WNDPROC proc = nullptr;
  HINSTANCE instance = nullptr;
  LONG_PTR user_data = 0;
  LONG_PTR id = 0;
  DWORD thread_id = 0;
  std::weak_ptr<Scheduler> owner;
  std::atomic<bool> alive{true};
  bool destroying = false;  // owner thread only
};

// Records are shared: a dispatch in progress keeps its window's record alive
// after DestroyWindow has taken it out of the table.
class WindowTable {
 public:
  static WindowTable& Instance();

  HWND Add(std::shared_ptr<WindowRecord> record);
  // The live window behind `hwnd`, or null.
  std::shared_ptr<WindowRecord> Find(HWND hwnd) const;
  std::shared_ptr<WindowRecord> Remove(HWND hwnd);

 private:
  mutable std::mutex mutex_;
  UINT_PTR next_ = 0x10000;
  std::unordered_map<UINT_PTR, std::shared_ptr<WindowRecord>> records_;
};

}  // namespace platform
