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

}  // namespace platform
