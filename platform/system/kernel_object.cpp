/*
 * Keeps live objects in one process-wide table and builds the close, wait and last-error calls on
 * it. A lookup copies out a shared reference, so the table's lock is not held during a wait.
 * Failures are recorded per thread.
 */
#include "platform/system/kernel_object.h"

#include "platform/system/handle_table.h"
#include "platform/system/win_error.h"

namespace platform {
namespace {

thread_local DWORD t_last_error = 0;

HandleTable<KernelObject, HANDLE>& Table() {
  // The first handle given out is 0x104.
  static auto* table = new HandleTable<KernelObject, HANDLE>(0x100);  // outlives every static destructor
  return *table;
}

}  // namespace

DWORD KernelObject::Wait(DWORD) {
  t_last_error = ERROR_INVALID_HANDLE;
  return WAIT_FAILED;
}

HANDLE RegisterHandle(std::shared_ptr<KernelObject> object) {
  return Table().Add(std::move(object));
}

std::shared_ptr<KernelObject> LookupKernelObject(HANDLE handle) {
  auto object = Table().Find(handle);
  if (!object) t_last_error = ERROR_INVALID_HANDLE;
  return object;
}

bool UnregisterHandle(HANDLE handle) {
  // If this is the last reference, the destructor runs after the table's lock is released, so it
  // can close other handles without deadlock.
  auto object = Table().Remove(handle);
  return object != nullptr;
}

void SetLastErrorInvalidHandle() {
  t_last_error = ERROR_INVALID_HANDLE;
}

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
  // The lookup has already set the last error.
  if (!object) return WAIT_FAILED;
  return object->Wait(milliseconds);
}

// A successful close or lookup does not reset the value.
DWORD GetLastError() {
  return platform::t_last_error;
}

void SetLastError(DWORD error) {
  platform::t_last_error = error;
}
}
