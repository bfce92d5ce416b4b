// Semaphores shared by name between the processes of one user.
//
// Each semaphore is a file in the user's object folder: the folder named by
// QL_OBJECT_DIR, else "ql-objects" in XDG_RUNTIME_DIR, else
// /tmp/ql-objects-<uid>. The folder must be a real folder owned by the user
// with no access for others, or nothing is opened (ERROR_ACCESS_DENIED); it
// is created so when missing, and its files are created owner-only.
//
// The file holds the count, the maximum and which processes hold counts.
// Byte-range locks of the open file, which the kernel drops when a process
// ends, carry the rest: a read lock of every open handle tells that the
// semaphore exists (a semaphore goes with its last handle, as on Windows,
// and is made anew by the next CreateSemaphoreA; the last handle removes the
// file), and a lock of each
// process's own byte of the user's "alive" file tells that a holder still
// lives. Counts held by a process that has ended are given back when a
// waiter finds none free. Waiting polls the file, at most every 5 ms.
#pragma once

#include <memory>
#include <string>

#include "platform/system/sync_objects.h"
#include "platform/system/win_types.h"

namespace platform {

inline constexpr const char* kObjectFolderVariable = "QL_OBJECT_DIR";

class NamedSemaphore final : public TakeableObject, public SemaphoreInterface {
 public:
  // Opens the semaphore `name` (namespace already removed); with `create`
  // makes it with the counts when no process has it open. Null with
  // `*error` set on failure; `*existed` tells whether it was open elsewhere.
  static std::shared_ptr<NamedSemaphore> Open(const std::string& name, bool create, LONG initial,
                                              LONG maximum, bool* existed, DWORD* error);
  ~NamedSemaphore() override;

  DWORD Wait(DWORD milliseconds) override;
  bool TryTake() override;
  void GiveBack() override { Release(1, nullptr); }
  bool Release(LONG count, LONG* previous) override;

 private:
  enum class Take { kTaken, kNone, kBroken };

  NamedSemaphore(int fd, std::string folder, std::string path)
      : fd_(fd), folder_(std::move(folder)), path_(std::move(path)) {}
  // Joins or makes the semaphore in the open file; false with `*error`
  // (ERROR_RETRY when the file was removed meanwhile).
  bool Attach(bool create, LONG initial, LONG maximum, bool* existed, DWORD* error);
  // One attempt to take a count; kBroken when the file holds no semaphore.
  Take TakeOnce();

  int fd_;
  std::string folder_;
  std::string path_;
  bool attached_ = false;
};

}  // namespace platform
