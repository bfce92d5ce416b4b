// CopyFileA and MoveFileA of win_file.h.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <string>
#include <vector>

#include "platform/system/api_guard.h"
#include "platform/system/errno_map.h"
#include "platform/system/file_object.h"
#include "platform/system/file_share.h"
#include "platform/system/win_error.h"
#include "platform/system/win_file.h"
#include "platform/system/win_path.h"

namespace platform {
namespace {

// Bytes asked for by each read in CopyContents, and the size of its single buffer.
constexpr DWORD kCopyBlock = 64 * 1024;

// Translates both paths before any file is touched. The first error wins, so a bad source hides a
// bad target.
DWORD ToNativePair(const char* from, const char* to, std::string* source, std::string* target) {
  const DWORD error = ToNativePath(from, source);
  if (error != ERROR_SUCCESS) return error;
  return ToNativePath(to, target);
}

// Copies from the current positions until a read yields 0 bytes, which marks the end. With full
// reads, 150000 bytes arrive as 65536, 65536 and 18928, followed by a read of 0.
DWORD CopyContents(FileObject& source, FileObject& target) {
  std::vector<char> block(kCopyBlock);
  for (;;) {
    DWORD got = 0;
    DWORD error = source.Read(block.data(), kCopyBlock, &got);
    if (error != ERROR_SUCCESS) return error;
    if (got == 0) return ERROR_SUCCESS;
    DWORD put = 0;
    error = target.Write(block.data(), got, &put);
    if (error != ERROR_SUCCESS) return error;
  }
}

// Copies between native paths, as CopyFileA.
DWORD CopyNative(const std::string& source_path, const std::string& target_path, bool fail_if_exists) {
  struct stat info {};
  // stat follows symbolic links, so a link to a file is copied as the file it names. The times and
  // mode read here are put on the copy at the end.
  if (::stat(source_path.c_str(), &info) != 0) return Win32ErrorFromErrnoForPath(errno, source_path);
  if (S_ISDIR(info.st_mode)) return ERROR_ACCESS_DENIED;

  // The source is opened without write sharing, so a writer that already has it open makes the
  // copy fail with a sharing violation.
  std::shared_ptr<FileObject> source;
  bool existed = false;
  DWORD error = FileObject::Open(
      {source_path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, OPEN_EXISTING, 0}, &source, &existed);
  if (error != ERROR_SUCCESS) return error;
  std::shared_ptr<FileObject> target;
  // The source is still open at this point. A copy onto itself therefore collides with the share
  // mode of 0 and is refused before CREATE_ALWAYS can empty the file.
  error = FileObject::Open({target_path, GENERIC_WRITE, 0, fail_if_exists ? CREATE_NEW : CREATE_ALWAYS, 0},
                           &target, &existed);
  if (error != ERROR_SUCCESS) return error;
  error = CopyContents(*source, *target);
  // Lets go of the target before it is removed or given its final times and mode.
  target.reset();
  if (error != ERROR_SUCCESS) {
    ::unlink(target_path.c_str());  // never leave a partial copy behind
    return error;
  }
  // The copy keeps the read-only attribute and the last write time.
  const struct timespec times[2] = {info.st_atim, info.st_mtim};
  ::utimensat(AT_FDCWD, target_path.c_str(), times, 0);
  ::chmod(target_path.c_str(), info.st_mode & 07777);
  return ERROR_SUCCESS;
}

// lstat does not follow links, so a symbolic link that leads nowhere still counts as an existing
// name.
bool Exists(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0;
}

// Renames without replacing; answers the errno of the failure, 0 on success.
int RenameNoReplace(const std::string& source, const std::string& target, bool is_folder) {
  // The kernel checks the name and renames in one step, so a target created at the last moment is
  // not overwritten.
  if (::renameat2(AT_FDCWD, source.c_str(), AT_FDCWD, target.c_str(), RENAME_NOREPLACE) == 0) return 0;
  // These two codes can mean that the flag is not supported; others, such as EEXIST, are final
  // answers. EINVAL also comes from moving a folder into itself, and the plain rename below then
  // reports it again.
  if (errno != EINVAL && errno != ENOSYS) return errno;
  // A file system without the no-replace rename: a hard link cannot replace
  // either; a folder is checked first, which leaves a narrow race.
  if (!is_folder) {
    if (::link(source.c_str(), target.c_str()) != 0) return errno;
    // Both names refer to the same file until the old one is removed here.
    if (::unlink(source.c_str()) == 0) return 0;
    // Saved first, because the unlink that takes the new name back can overwrite errno.
    const int error = errno;
    ::unlink(target.c_str());
    return error;
  }
  if (Exists(target)) return EEXIST;
  return ::rename(source.c_str(), target.c_str()) == 0 ? 0 : errno;
}

// `replace`: a file of the target's name is replaced in one step (a folder
// never is). `copy_allowed`: a file moves across file systems by copy and
// delete.
DWORD MoveNative(const std::string& source, const std::string& target, bool replace = false,
                 bool copy_allowed = true) {
  struct stat info {};
  if (::lstat(source.c_str(), &info) != 0) return Win32ErrorFromErrnoForPath(errno, source);
  // Judged by lstat, so a symbolic link to a folder is not a folder here; the link itself is
  // moved.
  const bool is_folder = S_ISDIR(info.st_mode);
  // An open that withholds delete sharing blocks the move; the question is asked for regular files
  // only.
  if (S_ISREG(info.st_mode) && IsDeletionDeniedAt(source)) return ERROR_SHARING_VIOLATION;
  struct stat existing {};
  const bool target_exists = ::lstat(target.c_str(), &existing) == 0;
  const bool replaces = replace && target_exists && !is_folder && !S_ISDIR(existing.st_mode);
  // Catches a taken name early. A target that appears after this check is still refused by
  // RenameNoReplace, whose EEXIST gives the same error.
  if (target_exists && !replaces) return ERROR_ALREADY_EXISTS;
  if (replaces && IsDeletionDeniedAt(target)) return ERROR_SHARING_VIOLATION;
  const int error = replaces ? (::rename(source.c_str(), target.c_str()) == 0 ? 0 : errno)
                             : RenameNoReplace(source, target, is_folder);
  if (error == 0) return ERROR_SUCCESS;
  if (error == EEXIST || error == ENOTEMPTY) return ERROR_ALREADY_EXISTS;
  // The source was found above, so ENOENT is put down to the target, and the error is worked out
  // from the target's path.
  if (error != EXDEV) return Win32ErrorFromErrnoForPath(error, error == ENOENT ? target : source);
  // EXDEV means two file systems, where only copy and delete is left. Folders and symbolic links
  // are not copied.
  if (!S_ISREG(info.st_mode) || !copy_allowed) return ERROR_NOT_SAME_DEVICE;
  // When no target was seen, `!replaces` selects CREATE_NEW, so a file created there in the
  // meantime is refused and not overwritten.
  const DWORD copied = CopyNative(source, target, !replaces);
  if (copied != ERROR_SUCCESS) return copied;
  if (::unlink(source.c_str()) != 0) {
    // Worked out before the next unlink can change errno. The copy is then removed, so that a
    // failed move does not leave the file under both names.
    const DWORD unlink_error = Win32ErrorFromErrnoForPath(errno, source);
    ::unlink(target.c_str());
    return unlink_error;
  }
  return ERROR_SUCCESS;
}

}  // namespace
}  // namespace platform

using platform::Fail;
using platform::GuardedCall;

extern "C" {

BOOL CopyFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, BOOL bFailIfExists) {
  return GuardedCall(FALSE, [&]() -> BOOL {
    std::string source;
    std::string target;
    DWORD error = platform::ToNativePair(lpExistingFileName, lpNewFileName, &source, &target);
    if (error == ERROR_SUCCESS) error = platform::CopyNative(source, target, bFailIfExists != FALSE);
    return error == ERROR_SUCCESS ? TRUE : Fail(error, FALSE);
  });
}

// Takes the defaults of MoveNative: it does not replace a target but may copy across file systems,
// just like MoveFileExA with MOVEFILE_COPY_ALLOWED alone.
BOOL MoveFileA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName) {
  return GuardedCall(FALSE, [&]() -> BOOL {
    std::string source;
    std::string target;
    DWORD error = platform::ToNativePair(lpExistingFileName, lpNewFileName, &source, &target);
    if (error == ERROR_SUCCESS) error = platform::MoveNative(source, target);
    return error == ERROR_SUCCESS ? TRUE : Fail(error, FALSE);
  });
}

BOOL MoveFileExA(LPCSTR lpExistingFileName, LPCSTR lpNewFileName, DWORD dwFlags) {
  return GuardedCall(FALSE, [&]() -> BOOL {
    // Flags outside these two are refused before the paths are even translated.
    if (dwFlags & ~(MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED))
      return Fail(ERROR_INVALID_PARAMETER, FALSE);
    std::string source;
    std::string target;
    DWORD error = platform::ToNativePair(lpExistingFileName, lpNewFileName, &source, &target);
    if (error == ERROR_SUCCESS)
      error = platform::MoveNative(source, target, (dwFlags & MOVEFILE_REPLACE_EXISTING) != 0,
                                   (dwFlags & MOVEFILE_COPY_ALLOWED) != 0);
    return error == ERROR_SUCCESS ? TRUE : Fail(error, FALSE);
  });
}

}  // extern "C"
