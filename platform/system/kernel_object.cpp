#include "platform/system/kernel_object.h"

#include <mutex>
#include <unordered_map>

#include "platform/system/win_error.h"

namespace platform {
namespace {

thread_local DWORD t_last_error = 0;

class HandleTable {
 public:
  HANDLE Add(std::shared_ptr<KernelObject> object) {
    std::lock_guard lock(mutex_);
    // Handles are multiples of 4, as on Windows, and never 0 or -1.
    next_ += 4;
    objects_.emplace(next_, std::move(object));
    return reinterpret_cast<HANDLE>(next_);
  }

  std::shared_ptr<KernelObject> Find(HANDLE handle) {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(reinterpret_cast<UINT_PTR>(handle));
    return it == objects_.end() ? nullptr : it->second;
  }

  std::shared_ptr<KernelObject> Remove(HANDLE handle) {
    std::lock_guard lock(mutex_);
    auto it = objects_.find(reinterpret_cast<UINT_PTR>(handle));
    if (it == objects_.end()) return nullptr;
    auto object = std::move(it->second);
    objects_.erase(it);
    return object;
  }

 private:
  std::mutex mutex_;
  UINT_PTR next_ = 0x100;
  std::unordered_map<UINT_PTR, std::shared_ptr<KernelObject>> objects_;
};

HandleTable& Table() {
  static HandleTable* table = new HandleTable;  // outlives every static destructor
  return *table;
}

}  // namespace

DWORD KernelObject::Wait(DWORD) {
  t_last_error = ERROR_INVALID_HANDLE;
  return WAIT_FAILED;
}

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object) { return Table().Add(std::move(object)); }

std::shared_ptr<KernelObject> LookupKernelObject(HANDLE handle) {
  auto object = Table().Find(handle);
  if (!object) t_last_error = ERROR_INVALID_HANDLE;
  return object;
}

bool UnregisterHandle(HANDLE handle) {
  // The object is released outside the table's lock: its destructor may
  // close files or wake waiters.
  auto object = Table().Remove(handle);
  return object != nullptr;
}

void SetLastErrorInvalidHandle() { t_last_error = ERROR_INVALID_HANDLE; }

}  // namespace platform

extern "C" {

BOOL CloseHandle(HANDLE handle) {
  if (!platform::UnregisterHandle(handle)) {
    platform::SetLastErrorInvalidHandle();
    return FALSE;
  }
  return TRUE;
}

DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds) {
  auto object = platform::LookupKernelObject(handle);
  if (!object) return WAIT_FAILED;
  return object->Wait(milliseconds);
}

DWORD GetLastError() { return platform::t_last_error; }

void SetLastError(DWORD error) { platform::t_last_error = error; }

}
