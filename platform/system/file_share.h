// Share modes and LockFile ranges as open-file-description locks.
//
// Each handle owns its own open file description, so its locks conflict with
// every other handle's, in this process and in others, and go away when the
// handle is closed or its process dies. Share modes are kept as shared locks
// on marker bytes at the far end of the offset range, one byte for each
// access a handle holds and one for each access it denies; an opener first
// places its own markers and then looks for conflicting ones, so two racing
// openers can at worst both fail, never both succeed. Byte ranges locked by
// LockFile stay below the marker area.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/system/win_types.h"

namespace platform {

struct ShareAccess {
  bool read = false;
  bool write = false;
  bool remove = false;
  bool any() const { return read || write || remove; }
};

// Offsets from here on hold the share markers; locks and I/O checks are
// clamped below it.
inline constexpr std::int64_t kShareMarkerBase = 0x7FFFFFFFFFFFFF00;

// Places the markers of a handle holding `access` and denying `denied` on
// `fd` (which must be readable) and checks them against other handles.
// Answers ERROR_SUCCESS, ERROR_SHARING_VIOLATION (the markers are then
// removed), or ERROR_NOT_SUPPORTED when the descriptor cannot carry locks
// (then nothing is enforced for this handle).
DWORD ClaimShareAccess(int fd, ShareAccess access, ShareAccess denied);

// True when another handle on the file behind `fd` denies deletion.
bool IsDeletionDenied(int fd);

// True when a handle on the file at `native_path` denies deletion; a file
// that cannot be opened is held by nobody through this layer.
bool IsDeletionDeniedAt(const std::string& native_path);

// Exclusive lock on [offset, offset + length); ERROR_LOCK_VIOLATION when
// another handle holds part of it. A range of length 0 locks nothing.
DWORD LockRange(int fd, std::uint64_t offset, std::uint64_t length);
DWORD UnlockRange(int fd, std::uint64_t offset, std::uint64_t length);

// ERROR_LOCK_VIOLATION when another handle's lock covers part of the range
// that this handle wants to read (`for_write` false) or write.
DWORD CheckRangeFree(int fd, std::int64_t offset, std::uint64_t length, bool for_write);

// How many byte ranges the handles of one file hold locked, counted in
// memory that every process of this user maps, so that a read or write asks
// the system about other handles' locks (CheckRangeFree) only while some
// handle of the file holds one. Files share counters by a hash of their
// identity: a file that shares one with a locked file only pays the question.
// Without that memory, or for a descriptor that cannot be identified, the
// count is unknown and every read and write asks. A process that dies with
// locks held leaves its counts behind, which again costs only the question.
class RangeLockCount {
 public:
  RangeLockCount() = default;
  explicit RangeLockCount(int fd);  // the file behind `fd`

  // False only when no handle but this one can hold a lock on the file: the
  // count is known and no greater than `own`, the ranges this handle holds.
  bool OthersMayHold(std::size_t own) const;
  // After this handle locked or unlocked `ranges` ranges.
  void Add(std::size_t ranges);
  void Remove(std::size_t ranges);

 private:
  std::uint32_t* counter_ = nullptr;
};

}  // namespace platform
