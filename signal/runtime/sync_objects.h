// The waitable objects behind the runtime's event, semaphore and thread
// handles, kept in the system layer's handle table so that CloseHandle and
// WaitForSingleObject apply to them. Named objects live in a table of this
// process, keyed by name per kind.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "platform/system/kernel_object.h"

namespace Snx::detail {

class EventObject : public platform::KernelObject {
 public:
  EventObject(bool manual_reset, bool signalled) : manual_reset_(manual_reset), signalled_(signalled) {}
  DWORD Wait(DWORD milliseconds) override;
  void Set();
  void Reset();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool manual_reset_;
  bool signalled_;
};

class SemaphoreObject : public platform::KernelObject {
 public:
  SemaphoreObject(LONG count, LONG maximum) : count_(count), maximum_(maximum) {}
  DWORD Wait(DWORD milliseconds) override;
  // False when the count would pass the maximum (nothing changes then).
  bool Release(LONG count);

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  LONG count_;
  LONG maximum_;
};

// Signalled once its thread's routine has returned.
class ThreadObject : public platform::KernelObject {
 public:
  DWORD Wait(DWORD milliseconds) override;
  void Finish();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool finished_ = false;
};

// The named object of kind T called `name`, or null when there is none.
// `exists_as_other` tells whether the name is taken by another kind.
template <typename T>
std::shared_ptr<T> FindNamed(const std::string& name, bool* exists_as_other = nullptr);

// Finds the named object of kind T or, when there is none, enters `made`
// under the name. Answers the object now under the name (null when the name
// belongs to another kind) and whether it is `made`.
std::shared_ptr<platform::KernelObject> FindOrAddNamed(const std::string& name,
                                                       std::shared_ptr<platform::KernelObject> made,
                                                       bool (*is_kind)(const platform::KernelObject&),
                                                       bool* created);

std::shared_ptr<platform::KernelObject> FindNamedObject(const std::string& name);

template <typename T>
std::shared_ptr<T> FindNamed(const std::string& name, bool* exists_as_other) {
  auto object = FindNamedObject(name);
  auto typed = std::dynamic_pointer_cast<T>(object);
  if (exists_as_other != nullptr) *exists_as_other = object && !typed;
  return typed;
}

}  // namespace Snx::detail
