// Named semaphores as wait objects, and a scoped lock over one.
//
// The semaphores are the runtime's named semaphores: shared by name between
// the threads and processes of the current user, owner-only, and released by
// the system when a holder dies, so a crashed holder never stalls the others.
#pragma once

#include <string>

#include "platform/system/win_types.h"
#include "signal/srt_base/qlobject.h"

namespace SRT_BASE {

class CQlWaitObjectBase : public CQlObject {
 public:
  explicit CQlWaitObjectBase(std::string name = {}) : name_(std::move(name)) {}

  // 0 when obtained, 1 on time-out, 2 when abandoned.
  virtual int Wait(DWORD timeout_ms) = 0;
  virtual std::string GetClassName() const;
  // Equal when the names are equal (case-sensitive).
  virtual bool IsEqual(const CQlWaitObjectBase& other) const;
  virtual bool IsNotEqual(const CQlWaitObjectBase& other) const;
  virtual void Close() = 0;
  virtual bool IsValid() const;

  const std::string& GetName() const { return name_; }

 protected:
  void SetName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
};

class CQlSemaphore : public CQlWaitObjectBase {
 public:
  // Creates the semaphore, or takes the existing one of that name with its
  // count; throws CQlSeriousException 3 "CQlSemaphore" when neither works.
  CQlSemaphore(const std::string& name, LONG initial_count, LONG maximum_count);
  // With `open` non-zero only opens an existing semaphore (the counts are not
  // used).
  CQlSemaphore(const std::string& name, const int& open, LONG initial_count, LONG maximum_count);
  CQlSemaphore(const CQlSemaphore& other);
  CQlSemaphore& operator=(const CQlSemaphore& other);
  ~CQlSemaphore() override;

  // Re-opens under the other's name; nothing happens for the same object or
  // name. Throws CQlSeriousException 3 "operator=", leaving the new name and
  // no handle.
  void Assign(const CQlSemaphore& other);

  // Throws CQlSeriousException 98 without a handle and 99 when the wait
  // fails otherwise than by time-out or abandonment.
  int Wait(DWORD timeout_ms) override;
  // True when the count was added; throws CQlSeriousException 4 without a
  // handle.
  bool Release(LONG count);
  // Never throws.
  void Close() override;

  HANDLE GetHandle() const { return handle_; }

 protected:
  struct Unopened {};
  explicit CQlSemaphore(Unopened) {}
  void Open(const std::string& name, bool open_only, LONG initial_count, LONG maximum_count);

 private:
  HANDLE handle_ = nullptr;
};

// A semaphore under a name private to this process: "_TLPS_PID_", the
// process id, "_" and the given name.
class CQlProcessSemaphore : public CQlSemaphore {
 public:
  CQlProcessSemaphore(const std::string& name, LONG initial_count, LONG maximum_count);
  CQlProcessSemaphore(const std::string& name, const int& open, LONG initial_count, LONG maximum_count);
  CQlProcessSemaphore(const CQlProcessSemaphore& other) = default;

  static std::string ProcessName(const std::string& name);
};

// Takes the semaphore for the life of the object. When it is not obtained
// in time the flag tells so and, in mode 1, CQlWarningException 5 is thrown
// (object text: the time-out). Releases only what it took.
class CQlSemaphoreBlockExcluder {
 public:
  CQlSemaphoreBlockExcluder(CQlSemaphore& semaphore, DWORD timeout_ms, int mode = 0);
  CQlSemaphoreBlockExcluder(const CQlSemaphoreBlockExcluder&) = delete;
  CQlSemaphoreBlockExcluder& operator=(const CQlSemaphoreBlockExcluder&) = delete;
  ~CQlSemaphoreBlockExcluder();

  bool NotObtained() const { return not_obtained_; }

 private:
  CQlSemaphore& semaphore_;
  bool not_obtained_ = true;
};

}  // namespace SRT_BASE
