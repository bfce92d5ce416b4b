// The objects behind event and semaphore handles, inside the system layer.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>

#include "platform/system/kernel_object.h"

namespace platform {

// An object that WaitForMultipleObjects can take without waiting and give
// back when it cannot take the others too.
class TakeableObject : public KernelObject {
 public:
  // Takes the object when it is signalled now.
  virtual bool TryTake() = 0;
  // Undoes one TryTake.
  virtual void GiveBack() = 0;
};

// The semaphore operations that both kinds of semaphore offer.
class SemaphoreInterface {
 public:
  virtual ~SemaphoreInterface() = default;
  // Adds `count`; false with ERROR_TOO_MANY_POSTS when the count would pass
  // the maximum (nothing changes then).
  virtual bool Release(LONG count, LONG* previous) = 0;
};

class EventObject final : public TakeableObject {
 public:
  EventObject(bool manual_reset, bool signalled) : manual_reset_(manual_reset), signalled_(signalled) {}
  DWORD Wait(DWORD milliseconds) override;
  bool TryTake() override;
  void GiveBack() override;
  void Set();
  void Reset();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  const bool manual_reset_;
  bool signalled_;
};

// A semaphore of one process (no name).
class LocalSemaphore final : public TakeableObject, public SemaphoreInterface {
 public:
  LocalSemaphore(LONG count, LONG maximum) : count_(count), maximum_(maximum) {}
  DWORD Wait(DWORD milliseconds) override;
  bool TryTake() override;
  void GiveBack() override { Release(1, nullptr); }
  bool Release(LONG count, LONG* previous) override;

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  LONG count_;
  const LONG maximum_;
};

// Objects of this process by name; a name holds one object of one kind, for
// as long as a handle keeps it.
std::shared_ptr<KernelObject> FindNamedObject(const std::string& name);
void AddNamedObject(const std::string& name, const std::shared_ptr<KernelObject>& object);

// The name without its "Global\" or "Local\" namespace.
std::string ObjectName(const char* name);

}  // namespace platform
