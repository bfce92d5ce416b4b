/*
 * Turns Windows sharing rules into non-blocking fcntl locks that belong to an open file
 * description. ClaimShareAccess works on six marker bytes from kShareMarkerBase up, while
 * LockRange, UnlockRange and CheckRangeFree work on the bytes below, and ClampRange keeps the two
 * areas apart. All of them go through SetLock, which changes locks, or OtherHolds, which only asks
 * about them. RangeLockCount holds no locks itself: it points into a shared page of counters, and
 * callers have to keep it in step with the ranges they lock and unlock.
 */
#include "platform/system/file_share.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <functional>

#include "platform/system/errno_map.h"
#include "platform/system/unique_fd.h"
#include "platform/system/win_error.h"

namespace platform {
namespace {

// Each value is an offset from kShareMarkerBase, so kHoldsRead sits at the base and kDeniesDelete
// five bytes further. Processes that share files must agree on these numbers. kDeniesDelete has to
// stay the last one, because ClaimShareAccess clears kDeniesDelete + 1 bytes to drop the whole
// set.
enum Marker : std::int64_t {
  kHoldsRead,
  kHoldsWrite,
  kHoldsDelete,
  kDeniesRead,
  kDeniesWrite,
  kDeniesDelete
};

struct flock MakeLock(short type, std::int64_t start, std::int64_t length) {
  struct flock lock {};
  lock.l_type = type;
  lock.l_whence = SEEK_SET;
  lock.l_start = start;
  lock.l_len = length;
  lock.l_pid = 0;  // required for open-file-description locks
  return lock;
}

// Answers 0 or an errno value. F_OFD_SETLK does not wait for a conflicting lock but fails at once
// with EAGAIN or EACCES, which LockRange turns into a lock violation; only an interrupted call is
// repeated.
int SetLock(int fd, short type, std::int64_t start, std::int64_t length) {
  auto lock = MakeLock(type, start, length);
  while (::fcntl(fd, F_OFD_SETLK, &lock) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// True when a lock of another open file description would stop one of
// `type` on the range.
bool OtherHolds(int fd, short type, std::int64_t start, std::int64_t length) {
  auto lock = MakeLock(type, start, length);
  // F_OFD_GETLK places nothing: it overwrites `lock` with a conflicting lock, or sets l_type to
  // F_UNLCK when there is none. Locks made through `fd` itself never count. A failed query is
  // answered as "nobody holds it".
  if (::fcntl(fd, F_OFD_GETLK, &lock) != 0) return false;
  return lock.l_type != F_UNLCK;
}

bool OtherHoldsMarker(int fd, Marker marker) {
  // Markers are shared locks, so the question has to be asked for an exclusive one; a shared probe
  // would not conflict with them and would find nothing.
  return OtherHolds(fd, F_WRLCK, kShareMarkerBase + marker, 1);
}

// [start, start + length) clipped to the lockable range below the markers.
bool ClampRange(std::uint64_t offset, std::uint64_t length, std::int64_t* start, std::int64_t* clipped) {
  const auto limit = static_cast<std::uint64_t>(kShareMarkerBase);
  // False means that nothing is left to lock. Length 0 must stop here, since fcntl reads it as "to
  // the end of all offsets", which would take in the markers. The clipping subtracts instead of
  // adding, so a huge length cannot overflow: 16 bytes below the limit, a length of 100 becomes
  // 16.
  if (length == 0 || offset >= limit) return false;
  *start = static_cast<std::int64_t>(offset);
  *clipped = static_cast<std::int64_t>(length > limit - offset ? limit - offset : length);
  return true;
}

// The counters of RangeLockCount: one page shared by this user's processes.
constexpr std::size_t kRangeLockCounters = 1024;
// Several processes change these counters, so the atomic operations must work on the memory
// itself; a fallback lock would be private to each process and protect nothing between them.
static_assert(std::atomic_ref<std::uint32_t>::is_always_lock_free);

std::uint32_t* MapRangeLockCounters() {
  const std::string name = "/ql-range-locks-" + std::to_string(::geteuid());
  const std::size_t size = kRangeLockCounters * sizeof(std::uint32_t);
  UniqueFd fd(::shm_open(name.c_str(), O_RDWR | O_CREAT, 0600));
  if (!fd.valid()) return nullptr;
  // An object that another user made first could be read or steered by
  // them: then the counts stay unknown.
  struct stat info {};
  if (::fstat(fd.get(), &info) != 0 || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
    return nullptr;
  // A new object has size 0 and grows to 1024 * 4 = 4096 bytes, which read as zero. One that is
  // already large enough is left alone, so the counts of running processes survive.
  if (info.st_size < static_cast<off_t>(size) && ::ftruncate(fd.get(), static_cast<off_t>(size)) != 0) {
    return nullptr;
  }
  // The mapping stays valid after `fd` is closed on return.
  void* memory = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd.get(), 0);
  return memory == MAP_FAILED ? nullptr : static_cast<std::uint32_t*>(memory);
}

std::uint32_t* RangeLockCounters() {
  // Mapped once per process, on first use, and never unmapped, so the pointers kept in
  // RangeLockCount stay good. A failure is remembered too and not tried again.
  static std::uint32_t* const counters = MapRangeLockCounters();
  return counters;
}

}  // namespace

RangeLockCount::RangeLockCount(int fd) {
  std::uint32_t* counters = RangeLockCounters();
  struct stat info {};
  if (counters == nullptr || ::fstat(fd, &info) != 0) return;
  // Device and inode identify the file, so handles opened through different paths or hard links
  // reach the same counter.
  const std::size_t hash = std::hash<std::uint64_t>{}(static_cast<std::uint64_t>(info.st_ino)) ^
                           (std::hash<std::uint64_t>{}(static_cast<std::uint64_t>(info.st_dev)) << 1);
  counter_ = &counters[hash % kRangeLockCounters];
}

bool RangeLockCount::OthersMayHold(std::size_t own) const {
  if (counter_ == nullptr) return true;
  // With one range of its own and a count of 1 the answer is false; a count of 2 means that
  // another handle, perhaps of another file with the same counter, has one.
  return std::atomic_ref<std::uint32_t>(*counter_).load(std::memory_order_acquire) > own;
}

void RangeLockCount::Add(std::size_t ranges) {
  if (counter_ != nullptr)
    std::atomic_ref<std::uint32_t>(*counter_).fetch_add(static_cast<std::uint32_t>(ranges));
}

// Must take away just what Add put in. Removing more would hide another handle's lock from
// OthersMayHold, or wrap the unsigned counter below zero.
void RangeLockCount::Remove(std::size_t ranges) {
  if (counter_ != nullptr)
    std::atomic_ref<std::uint32_t>(*counter_).fetch_sub(static_cast<std::uint32_t>(ranges));
}

DWORD ClaimShareAccess(int fd, ShareAccess access, ShareAccess denied) {
  const struct {
    bool wanted;
    Marker marker;
  } markers[] = {{access.read, kHoldsRead},  {access.write, kHoldsWrite},  {access.remove, kHoldsDelete},
                 {denied.read, kDeniesRead}, {denied.write, kDeniesWrite}, {denied.remove, kDeniesDelete}};
  for (const auto& m : markers) {
    if (!m.wanted) continue;
    // Shared locks do not conflict with each other, so a failure here means that the descriptor
    // cannot carry the lock, for example because it is open for writing only.
    if (SetLock(fd, F_RDLCK, kShareMarkerBase + m.marker, 1) != 0) {
      SetLock(fd, F_UNLCK, kShareMarkerBase, kDeniesDelete + 1);
      return ERROR_NOT_SUPPORTED;
    }
  }
  // Checked in both directions: if one handle reads and denies writing, a second that wants to
  // write meets kDeniesWrite, and a second that denies reading meets kHoldsRead.
  const bool conflict = (access.read && OtherHoldsMarker(fd, kDeniesRead)) ||
                        (access.write && OtherHoldsMarker(fd, kDeniesWrite)) ||
                        (access.remove && OtherHoldsMarker(fd, kDeniesDelete)) ||
                        (denied.read && OtherHoldsMarker(fd, kHoldsRead)) ||
                        (denied.write && OtherHoldsMarker(fd, kHoldsWrite)) ||
                        (denied.remove && OtherHoldsMarker(fd, kHoldsDelete));
  if (!conflict) return ERROR_SUCCESS;
  SetLock(fd, F_UNLCK, kShareMarkerBase, kDeniesDelete + 1);
  return ERROR_SHARING_VIOLATION;
}

bool IsDeletionDenied(int fd) {
  return OtherHoldsMarker(fd, kDeniesDelete);
}

bool IsDeletionDeniedAt(const std::string& native_path) {
  // This open makes a description of its own, so markers of the caller's other handles count as
  // well. O_NONBLOCK keeps the open from hanging on a FIFO without a writer.
  UniqueFd fd(::open(native_path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  // A file that may be written but not read can still be asked about through a write-only
  // descriptor.
  if (!fd.valid()) fd.Reset(::open(native_path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
  return fd.valid() && IsDeletionDenied(fd.get());
}

DWORD LockRange(int fd, std::uint64_t offset, std::uint64_t length) {
  std::int64_t start = 0;
  std::int64_t clipped = 0;
  if (!ClampRange(offset, length, &start, &clipped)) return ERROR_SUCCESS;
  // A descriptor opened for reading only cannot carry an exclusive lock; a
  // shared one still keeps out every other handle's LockFile and writes.
  int error = SetLock(fd, F_WRLCK, start, clipped);
  if (error == EBADF) error = SetLock(fd, F_RDLCK, start, clipped);
  if (error == 0) return ERROR_SUCCESS;
  if (error == EAGAIN || error == EACCES) return ERROR_LOCK_VIOLATION;
  return Win32ErrorFromErrno(error);
}

// Clips as LockRange does, so the same arguments name the same bytes. fcntl also succeeds on bytes
// that were not locked, so success does not prove that the range was held.
DWORD UnlockRange(int fd, std::uint64_t offset, std::uint64_t length) {
  std::int64_t start = 0;
  std::int64_t clipped = 0;
  if (!ClampRange(offset, length, &start, &clipped)) return ERROR_SUCCESS;
  const int error = SetLock(fd, F_UNLCK, start, clipped);
  return error == 0 ? ERROR_SUCCESS : Win32ErrorFromErrno(error);
}

DWORD CheckRangeFree(int fd, std::int64_t offset, std::uint64_t length, bool for_write) {
  std::int64_t start = 0;
  std::int64_t clipped = 0;
  if (offset < 0 || !ClampRange(static_cast<std::uint64_t>(offset), length, &start, &clipped)) {
    return ERROR_SUCCESS;
  }
  // A read is stopped only by an exclusive lock, a write by a shared one too. A range that
  // LockRange could take only as shared therefore blocks other handles' writes but not their
  // reads.
  return OtherHolds(fd, for_write ? F_WRLCK : F_RDLCK, start, clipped) ? ERROR_LOCK_VIOLATION : ERROR_SUCCESS;
}

}  // namespace platform
