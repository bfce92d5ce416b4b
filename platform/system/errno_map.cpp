/*
 * Turns errno values into Win32 error numbers by searching a fixed table, with ERROR_GEN_FAILURE
 * for whatever the table lacks. The variants that take a path first ask the file system whether a
 * missing entry's folder exists, and otherwise use the same table. The setters store the number
 * the matching translation returns as the last error.
 */
#include "platform/system/errno_map.h"

#include <sys/stat.h>

#include <cerrno>

#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"

namespace platform {
namespace {

struct ErrnoMapping {
  int error_number;
  DWORD win32_error;
};

// The first matching row wins. On Linux EWOULDBLOCK equals EAGAIN and ENOTSUP equals EOPNOTSUPP,
// so those names are covered already and a second row for them would never be reached.
constexpr ErrnoMapping kErrnoMap[] = {
    {EPERM, ERROR_ACCESS_DENIED},
    {ENOENT, ERROR_FILE_NOT_FOUND},
    {EINTR, ERROR_OPERATION_ABORTED},
    {EIO, ERROR_IO_DEVICE},
    {ENXIO, ERROR_FILE_NOT_FOUND},
    {E2BIG, ERROR_INVALID_PARAMETER},
    {ENOEXEC, ERROR_BAD_FORMAT},
    {EBADF, ERROR_INVALID_HANDLE},
    {EAGAIN, ERROR_LOCK_VIOLATION},
    {ENOMEM, ERROR_NOT_ENOUGH_MEMORY},
    {EACCES, ERROR_ACCESS_DENIED},
    {EFAULT, ERROR_NOACCESS},
    {EBUSY, ERROR_BUSY},
    {EEXIST, ERROR_FILE_EXISTS},
    {EXDEV, ERROR_NOT_SAME_DEVICE},
    {ENODEV, ERROR_BAD_UNIT},
    {ENOTDIR, ERROR_PATH_NOT_FOUND},
    {EISDIR, ERROR_ACCESS_DENIED},
    {EINVAL, ERROR_INVALID_PARAMETER},
    {ENFILE, ERROR_TOO_MANY_OPEN_FILES},
    {EMFILE, ERROR_TOO_MANY_OPEN_FILES},
    {ETXTBSY, ERROR_SHARING_VIOLATION},
    {EFBIG, ERROR_FILE_TOO_LARGE},
    {ENOSPC, ERROR_DISK_FULL},
    {ESPIPE, ERROR_SEEK_ON_DEVICE},
    {EROFS, ERROR_WRITE_PROTECT},
    {EMLINK, ERROR_TOO_MANY_LINKS},
    {EPIPE, ERROR_BROKEN_PIPE},
    {ERANGE, ERROR_INSUFFICIENT_BUFFER},
    {EDEADLK, ERROR_POSSIBLE_DEADLOCK},
    {ENAMETOOLONG, ERROR_FILENAME_EXCED_RANGE},
    {ENOLCK, ERROR_SHARING_BUFFER_EXCEEDED},
    {ENOSYS, ERROR_NOT_SUPPORTED},
    {ENOTEMPTY, ERROR_DIR_NOT_EMPTY},
    {ELOOP, ERROR_CANT_RESOLVE_FILENAME},
    {EOVERFLOW, ERROR_ARITHMETIC_OVERFLOW},
    {EOPNOTSUPP, ERROR_NOT_SUPPORTED},
    {ETIMEDOUT, ERROR_TIMEOUT},
    {EDQUOT, ERROR_DISK_FULL},
    {ESTALE, ERROR_FILE_NOT_FOUND},
    {ECANCELED, ERROR_OPERATION_ABORTED},
};

// Strips trailing slashes, then cuts at the last one left: "/a/b/" asks about "/a", and "/x" about
// "/". A bare name counts as having a folder, without a look at the disk.
bool FolderOfExists(const std::string& native_path) {
  std::string folder = native_path;
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  const auto slash = folder.rfind('/');
  if (slash == std::string::npos) return true;  // the current folder
  folder.resize(slash == 0 ? 1 : slash);
  struct stat info {};
  return ::stat(folder.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

DWORD Win32ErrorFromErrno(int error_number) {
  for (const auto& mapping : kErrnoMap) {
    if (mapping.error_number == error_number) return mapping.win32_error;
  }
  return ERROR_GEN_FAILURE;
}

DWORD Win32ErrorFromErrnoForPath(int error_number, const std::string& native_path) {
  // The folder is looked at after the failure, so the answer reflects its state now. The stat call
  // may change errno, but error_number is a copy and stays as it was.
  if (error_number == ENOENT && !FolderOfExists(native_path)) return ERROR_PATH_NOT_FOUND;
  return Win32ErrorFromErrno(error_number);
}

void SetLastErrorFromErrno(int error_number) {
  SetLastError(Win32ErrorFromErrno(error_number));
}

void SetLastErrorFromErrnoForPath(int error_number, const std::string& native_path) {
  SetLastError(Win32ErrorFromErrnoForPath(error_number, native_path));
}

}  // namespace platform
