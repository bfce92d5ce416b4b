/*
 * Implements Win32-style file handles over POSIX descriptors. Open turns the requested access,
 * sharing and disposition into open flags, claims share access through locks, and only then
 * empties a file that is to be truncated. Afterwards each object keeps its own position_, guarded
 * by mutex_ together with the list of ranges it has locked; Read and Write transfer at that
 * position after checking for ranges locked by others. Locks may go through a second descriptor on
 * the same file, which PrepareLocks sets up. Failures are returned as Win32 error numbers, and the
 * last error is left alone.
 */
#include "platform/system/file_object.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/system/errno_map.h"
#include "platform/system/temp_folder.h"
#include "platform/system/win_error.h"
#include "platform/system/win_file.h"

namespace platform {
namespace {

constexpr std::int64_t kUnixEpochAsFileTime = 116444736000000000;  // 1970-01-01 in 100 ns since 1601

ShareAccess AccessOf(DWORD desired, DWORD flags) {
  ShareAccess access;
  const bool all = (desired & GENERIC_ALL) != 0;
  access.read = all || (desired & (GENERIC_READ | FILE_READ_DATA)) != 0;
  access.write = all || (desired & (GENERIC_WRITE | FILE_WRITE_DATA | FILE_APPEND_DATA)) != 0;
  // Deleting on close counts as delete access, so it takes part in the share check like an
  // explicit DELETE.
  access.remove = all || (desired & DELETE) != 0 || (flags & FILE_FLAG_DELETE_ON_CLOSE) != 0;
  return access;
}

// A share mode lists what others may do, so each missing bit becomes a denial; share mode 0 denies
// all three.
ShareAccess DeniedBy(DWORD share_mode) {
  ShareAccess denied;
  denied.read = (share_mode & FILE_SHARE_READ) == 0;
  denied.write = (share_mode & FILE_SHARE_WRITE) == 0;
  denied.remove = (share_mode & FILE_SHARE_DELETE) == 0;
  return denied;
}

// Goes by the owner's write bit whoever is running, so even a superuser, whom the kernel would let
// write, is refused. Folders never count as read-only.
bool IsReadOnly(const struct stat& info) {
  return S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0;
}

// Opens without waiting: a named pipe or socket in place of a file would
// block the open (or every read) for ever, so it is refused with EACCES.
int OpenFd(const std::string& path, int flags, mode_t mode = 0) {
  int fd;
  do {
    // O_NONBLOCK is meant for the open alone and is cleared again below, so that later transfers
    // wait as usual. O_NOCTTY keeps a terminal from becoming the controlling one.
    fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) return fd;
  struct stat info {};
  if (::fstat(fd, &info) != 0 || S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
    ::close(fd);
    // Set after close, which may change errno itself; callers read errno when they get -1.
    errno = EACCES;
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

bool SameFile(int a, int b) {
  // Device and inode together identify a file, whatever path led to it.
  struct stat first {};
  struct stat second {};
  return ::fstat(a, &first) == 0 && ::fstat(b, &second) == 0 && first.st_dev == second.st_dev &&
         first.st_ino == second.st_ino;
}

bool Overlaps(std::uint64_t a, std::uint64_t a_length, std::uint64_t b, std::uint64_t b_length) {
  if (a_length == 0 || b_length == 0) return false;
  // Compares inclusive last bytes, clamped so that a range running past the top does not wrap
  // round. Ranges 0+10 and 10+5 end at 9 and 14 and do not overlap; 0+10 and 9+5 share byte 9.
  const std::uint64_t a_last = a + std::min(a_length - 1, UINT64_MAX - a);
  const std::uint64_t b_last = b + std::min(b_length - 1, UINT64_MAX - b);
  return a <= b_last && b <= a_last;
}

}  // namespace

FILETIME FileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds) {
  // One tick is 100 ns: 1 second and 250 ns add 10000000 + 2 ticks to the epoch. Times before 1601
  // come out negative and are stored as 0.
  const std::int64_t ticks = kUnixEpochAsFileTime + seconds * 10000000 + nanoseconds / 100;
  const auto value = static_cast<std::uint64_t>(ticks < 0 ? 0 : ticks);
  return FILETIME{static_cast<DWORD>(value & 0xFFFFFFFF), static_cast<DWORD>(value >> 32)};
}

// The file pointer is set only on success, and *existed once the parameter checks have passed.
// Truncation comes last, so an open refused for access or sharing leaves existing contents alone.
DWORD FileObject::Open(const FileOpenRequest& request, std::shared_ptr<FileObject>* file, bool* existed) {
  const DWORD disposition = request.disposition;
  if (disposition < CREATE_NEW || disposition > TRUNCATE_EXISTING) return ERROR_INVALID_PARAMETER;
  const ShareAccess access = AccessOf(request.desired_access, request.flags_and_attributes);
  if (disposition == TRUNCATE_EXISTING && !access.write) return ERROR_INVALID_PARAMETER;
  const std::string& path = request.native_path;
  const bool delete_on_close = (request.flags_and_attributes & FILE_FLAG_DELETE_ON_CLOSE) != 0;

  struct stat info {};
  *existed = ::stat(path.c_str(), &info) == 0;
  if (!*existed && errno != ENOENT) return Win32ErrorFromErrnoForPath(errno, path);
  const bool truncates = disposition == CREATE_ALWAYS || disposition == TRUNCATE_EXISTING;
  if (*existed) {
    if (disposition == CREATE_NEW) return ERROR_FILE_EXISTS;
    if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) return ERROR_ACCESS_DENIED;
    if (S_ISDIR(info.st_mode) && (request.flags_and_attributes & FILE_FLAG_BACKUP_SEMANTICS) == 0) {
      return ERROR_ACCESS_DENIED;
    }
    // Truncation counts by itself, because CREATE_ALWAYS may come without write access and would
    // still empty the file.
    if (IsReadOnly(info) && (access.write || truncates || delete_on_close)) return ERROR_ACCESS_DENIED;
  } else if (disposition == OPEN_EXISTING || disposition == TRUNCATE_EXISTING) {
    return Win32ErrorFromErrnoForPath(ENOENT, path);
  }

  int flags = access.read && access.write ? O_RDWR : access.write ? O_WRONLY : O_RDONLY;
  // The kernel refuses to open a folder for writing, so a folder handle gets a read-only
  // descriptor whatever access was asked.
  if (*existed && S_ISDIR(info.st_mode)) flags = O_RDONLY | O_DIRECTORY;
  if (request.flags_and_attributes & FILE_FLAG_WRITE_THROUGH) flags |= O_DSYNC;
  // Append-only means no wider write right was asked; FILE_APPEND_DATA together with GENERIC_WRITE
  // still writes at the file pointer.
  const bool append_only = (request.desired_access & FILE_APPEND_DATA) != 0 &&
                           (request.desired_access & (GENERIC_WRITE | GENERIC_ALL | FILE_WRITE_DATA)) == 0;
  if (append_only) flags |= O_APPEND;
  int fd = -1;
  if (!*existed) {
    mode_t mode = (request.flags_and_attributes & FILE_ATTRIBUTE_READONLY) ? 0444 : 0666;
    // Temporary files lose all group and other rights: 0666 becomes 0600, and 0444 becomes 0400.
    // The umask may narrow this further.
    if ((request.flags_and_attributes & FILE_ATTRIBUTE_TEMPORARY) != 0 || IsInTempFolder(path)) mode &= 0700;
    // O_EXCL shows whether this call made the file. If another program got there first, CREATE_NEW
    // fails, while the other dispositions go on to open that file as an existing one.
    fd = OpenFd(path, flags | O_CREAT | O_EXCL, mode);
    if (fd < 0 && errno == EEXIST && disposition != CREATE_NEW) *existed = true;  // created meanwhile
  }
  if (*existed) fd = OpenFd(path, flags);
  if (fd < 0) {
    if (errno == EEXIST) return ERROR_FILE_EXISTS;
    return Win32ErrorFromErrnoForPath(errno, path);
  }

  // From here the object owns the descriptor, so an early return closes it.
  std::shared_ptr<FileObject> object(new FileObject);
  object->data_fd_.Reset(fd);
  object->native_path_ = path;
  object->access_ = access;
  object->append_only_ = append_only;
  object->delete_on_close_ = delete_on_close;
  object->lock_fd_writable_ = (flags & O_ACCMODE) == O_RDWR;
  object->range_locks_ = RangeLockCount(fd);
  if ((flags & O_DIRECTORY) == 0) {
    const DWORD share_error = object->PrepareLocks(access, DeniedBy(request.share_mode));
    if (share_error != ERROR_SUCCESS) {
      // Without this the destructor would delete a file that the caller was refused.
      object->delete_on_close_ = false;
      return share_error;
    }
  }
  if (*existed && truncates) {
    // ftruncate needs a writable descriptor. A handle without write access borrows the lock
    // descriptor if that one is read-write, and only otherwise goes by path.
    const int truncate_fd = access.write ? fd : object->lock_fd_writable_ ? object->lock_fd() : -1;
    const int result = truncate_fd >= 0 ? ::ftruncate(truncate_fd, 0) : ::truncate(path.c_str(), 0);
    if (result != 0) return Win32ErrorFromErrno(errno);
  }
  *file = std::move(object);
  return ERROR_SUCCESS;
}

DWORD FileObject::PrepareLocks(const ShareAccess& access, const ShareAccess& denied) {
  // Locks need a description that may be both read (shared locks) and
  // written (exclusive ones); the data description may have only one right.
  if (!lock_fd_writable_) {
    UniqueFd other(OpenFd(native_path_, O_RDWR));
    // The path is opened a second time and may name another file by now; locks on that one would
    // protect nothing here.
    if (other.valid() && SameFile(other.get(), data_fd_.get())) {
      lock_fd_ = std::move(other);
      lock_fd_writable_ = true;
    } else if (!access_.read) {
      UniqueFd reader(OpenFd(native_path_, O_RDONLY));
      if (reader.valid() && SameFile(reader.get(), data_fd_.get())) lock_fd_ = std::move(reader);
    }
  }
  if (!access.any()) return ERROR_SUCCESS;  // attribute-only handles neither hold nor deny anything
  const DWORD error = ClaimShareAccess(lock_fd(), access, denied);
  // Where locks are not supported the open still succeeds, without any share checking.
  return error == ERROR_NOT_SUPPORTED ? ERROR_SUCCESS : error;
}

FileObject::~FileObject() {
  range_locks_.Remove(locked_.size());  // closing the descriptors lets them go
  // Members are destroyed after this body, so the name goes while the descriptors are still open.
  if (delete_on_close_) ::unlink(native_path_.c_str());
}

// The handle keeps its own file pointer and reads and writes at it, which
// spares a system call per transfer; a device without positions (a
// terminal) is read and written in order.
DWORD FileObject::Read(void* buffer, DWORD count, DWORD* done) {
  std::lock_guard lock(mutex_);
  *done = 0;
  if (!access_.read) return ERROR_ACCESS_DENIED;
  if (count == 0) return ERROR_SUCCESS;
  // The handle's own lock count is passed in, so the range check is made only when others may hold
  // locks. It covers the whole request before any byte moves.
  if (range_locks_.OthersMayHold(locked_.size()) &&
      CheckRangeFree(lock_fd(), position_, count, false) != ERROR_SUCCESS) {
    return ERROR_LOCK_VIOLATION;
  }
  auto* bytes = static_cast<char*>(buffer);
  while (*done < count) {
    ssize_t got = ::pread(data_fd_.get(), bytes + *done, count - *done, position_);
    if (got < 0 && errno == ESPIPE) got = ::read(data_fd_.get(), bytes + *done, count - *done);
    if (got < 0 && errno == EINTR) continue;
    // An error after some bytes still counts as success: 40 of 100 bytes read before a failure
    // give *done = 40, and position_ has moved by 40.
    if (got < 0) return *done > 0 ? ERROR_SUCCESS : Win32ErrorFromErrno(errno);
    // End of file is no error: the call succeeds with a short count, possibly 0.
    if (got == 0) break;
    *done += static_cast<DWORD>(got);
    position_ += got;
  }
  return ERROR_SUCCESS;
}

DWORD FileObject::Write(const void* buffer, DWORD count, DWORD* done) {
  std::lock_guard lock(mutex_);
  *done = 0;
  if (!access_.write) return ERROR_ACCESS_DENIED;
  if (count == 0) return ERROR_SUCCESS;
  if (append_only_) {
    struct stat info {};
    // Moves the pointer to the end first, so that the range check below looks at the place where
    // the bytes are to go.
    if (::fstat(data_fd_.get(), &info) == 0) position_ = info.st_size;
  }
  if (range_locks_.OthersMayHold(locked_.size()) &&
      CheckRangeFree(lock_fd(), position_, count, true) != ERROR_SUCCESS) {
    return ERROR_LOCK_VIOLATION;
  }
  const auto* bytes = static_cast<const char*>(buffer);
  while (*done < count) {
    // With O_APPEND the kernel writes at the end whatever the offset says.
    ssize_t put = ::pwrite(data_fd_.get(), bytes + *done, count - *done, position_);
    if (put < 0 && errno == ESPIPE) put = ::write(data_fd_.get(), bytes + *done, count - *done);
    if (put < 0 && errno == EINTR) continue;
    // Unlike Read, a failure after a partial transfer is returned as an error; *done still tells
    // how much was written.
    if (put < 0) return Win32ErrorFromErrno(errno);
    // Going on after a zero-byte write could loop for ever.
    if (put == 0) return ERROR_DISK_FULL;
    *done += static_cast<DWORD>(put);
    position_ += put;
  }
  return ERROR_SUCCESS;
}

DWORD FileObject::Seek(std::int64_t distance, DWORD method, std::int64_t* position) {
  std::lock_guard lock(mutex_);
  std::int64_t base = 0;
  if (method == FILE_CURRENT) {
    base = position_;
  } else if (method == FILE_END) {
    struct stat info {};
    if (::fstat(data_fd_.get(), &info) != 0) return Win32ErrorFromErrno(errno);
    base = info.st_size;
  } else if (method != FILE_BEGIN) {
    return ERROR_INVALID_PARAMETER;
  }
  std::int64_t target = 0;
  // Signed overflow is undefined in C++, so the sum is checked as it is made. With FILE_END on a
  // 100-byte file, -10 gives 90 and -101 gives ERROR_NEGATIVE_SEEK; a target past the end is
  // accepted. A failure leaves position_ unchanged.
  if (__builtin_add_overflow(base, distance, &target)) return ERROR_INVALID_PARAMETER;
  if (target < 0) return ERROR_NEGATIVE_SEEK;
  if (target >= kShareMarkerBase) return ERROR_INVALID_PARAMETER;
  position_ = target;
  *position = target;
  return ERROR_SUCCESS;
}

DWORD FileObject::Position(std::int64_t* position) {
  std::lock_guard lock(mutex_);
  *position = position_;
  return ERROR_SUCCESS;
}

DWORD FileObject::Size(std::int64_t* size) {
  // Needs no mutex, as it touches neither position_ nor locked_.
  struct stat info {};
  if (::fstat(data_fd_.get(), &info) != 0) return Win32ErrorFromErrno(errno);
  *size = info.st_size;
  return ERROR_SUCCESS;
}

DWORD FileObject::SetEnd() {
  std::lock_guard lock(mutex_);
  if (!access_.write) return ERROR_ACCESS_DENIED;
  // Cuts the file at the pointer, or extends it with zeros when the pointer is past the end; the
  // pointer stays put.
  if (::ftruncate(data_fd_.get(), position_) != 0) return Win32ErrorFromErrno(errno);
  return ERROR_SUCCESS;
}

DWORD FileObject::Flush() {
  std::lock_guard lock(mutex_);
  if (!access_.write) return ERROR_ACCESS_DENIED;
  if (::fsync(data_fd_.get()) != 0) return Win32ErrorFromErrno(errno);
  return ERROR_SUCCESS;
}

DWORD FileObject::Lock(std::uint64_t offset, std::uint64_t length) {
  std::lock_guard lock(mutex_);
  // Windows refuses a range that overlaps one this handle holds already; the
  // kernel would merge them silently.
  for (const auto& [start, size] : locked_) {
    if (Overlaps(start, size, offset, length)) return ERROR_LOCK_VIOLATION;
  }
  const DWORD error = LockRange(lock_fd(), offset, length);
  if (error != ERROR_SUCCESS) return error;
  // Recorded only once the lock is held. The list and range_locks_ must change together, since the
  // list's size is passed on as this handle's share of the count.
  locked_.emplace_back(offset, length);
  range_locks_.Add(1);
  return ERROR_SUCCESS;
}

DWORD FileObject::Unlock(std::uint64_t offset, std::uint64_t length) {
  std::lock_guard lock(mutex_);
  // Only an exact pair matches: after locking 0+100, unlocking 0+50 gives ERROR_NOT_LOCKED.
  const auto it = std::find(locked_.begin(), locked_.end(), std::make_pair(offset, length));
  if (it == locked_.end()) return ERROR_NOT_LOCKED;
  const DWORD error = UnlockRange(lock_fd(), offset, length);
  if (error != ERROR_SUCCESS) return error;
  locked_.erase(it);
  range_locks_.Remove(1);
  return ERROR_SUCCESS;
}

DWORD FileObject::Times(FILETIME* creation, FILETIME* access, FILETIME* write) {
  struct statx info {};
  // The empty path with AT_EMPTY_PATH asks about the descriptor itself, so a renamed file still
  // answers.
  if (::statx(data_fd_.get(), "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &info) != 0) {
    return Win32ErrorFromErrno(errno);
  }
  const auto from = [](const struct statx_timestamp& t) { return FileTimeFromUnix(t.tv_sec, t.tv_nsec); };
  // Without a birth time the last change is the nearest the file system keeps.
  if (creation) *creation = from((info.stx_mask & STATX_BTIME) ? info.stx_btime : info.stx_ctime);
  if (access) *access = from(info.stx_atime);
  if (write) *write = from(info.stx_mtime);
  return ERROR_SUCCESS;
}

}  // namespace platform
