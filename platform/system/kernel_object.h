// Kernel objects behind HANDLEs: files, processes, threads, events, semaphores.
//
// A HANDLE is a number from a process-wide table of live objects, never a
// pointer, so a stale or forged handle fails with ERROR_INVALID_HANDLE instead
// of being followed. Objects are shared-owned: a wait or an I/O call keeps its
// object alive while another thread closes the handle.
#pragma once

#include <memory>
#include <utility>

#include "platform/system/win_types.h"

namespace platform {

class KernelObject {
 public:
  virtual ~KernelObject() = default;

  // Waits until the object is signalled or `milliseconds` pass; answers
  // WAIT_OBJECT_0, WAIT_TIMEOUT or WAIT_FAILED (last error set). The default
  // is an object that cannot be waited on.
  virtual DWORD Wait(DWORD milliseconds);
};

// Enters `object` into the table; answers its new handle.
HANDLE RegisterHandle(std::shared_ptr<KernelObject> object);

// The object behind `handle`, or null (last error ERROR_INVALID_HANDLE) when
// the handle is not live or not of type T.
template <typename T>
std::shared_ptr<T> LookupHandle(HANDLE handle);

std::shared_ptr<KernelObject> LookupKernelObject(HANDLE handle);

// Removes `handle` from the table; false when it was not live.
bool UnregisterHandle(HANDLE handle);

void SetLastErrorInvalidHandle();

template <typename T>
std::shared_ptr<T> LookupHandle(HANDLE handle) {
  std::shared_ptr<KernelObject> object = LookupKernelObject(handle);
  T* typed = dynamic_cast<T*>(object.get());
  if (typed == nullptr) {
    SetLastErrorInvalidHandle();
    return nullptr;
  }
  // The same ownership under the derived type: no second count for every
  // call on a handle.
  return std::shared_ptr<T>(std::move(object), typed);
}

}  // namespace platform

inline constexpr DWORD WAIT_OBJECT_0 = 0;
inline constexpr DWORD WAIT_ABANDONED = 0x80;
inline constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

extern "C" {
// Closes the handle; the object goes when its last user lets go of it.
BOOL CloseHandle(HANDLE handle);
DWORD WaitForSingleObject(HANDLE handle, DWORD milliseconds);
DWORD GetLastError();
void SetLastError(DWORD error);
}
