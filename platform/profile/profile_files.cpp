/*
 * Turns profile names into native paths, reads whole files and replaces them, reporting failures
 * as Windows error codes. ReadProfileFile and ReplaceProfileFile do not take ProfileWriteLock
 * themselves: a caller that changes a file holds it from the read to the replacement.
 */
#include "platform/profile/profile_files.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/profile/win_profile.h"
#include "platform/system/replacement_file.h"
#include "platform/system/settings_files.h"
#include "platform/system/win_error.h"
#include "platform/system/win_path.h"

namespace platform {
namespace {

// `fallback` answers for errno values not listed, so a reader can report a read fault and a writer
// a write fault.
DWORD ErrnoToError(int error, DWORD fallback) {
  switch (error) {
    case ENOENT:
      return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
      return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
      return ERROR_ACCESS_DENIED;
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case ENAMETOOLONG:
      return ERROR_FILENAME_EXCED_RANGE;
    default:
      return fallback;
  }
}

std::string FolderOf(const std::string& path) {
  // `/a.ini` gives `/`, `/x/a.ini` gives `/x`, and `a.ini` gives `.`.
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

std::string WindowsFolder() {
  return SettingsFolder(kWindowsFolderVariable, "windows");
}

DWORD ProfilePath(const char* name, std::string& path) {
  if (!name) return ERROR_INVALID_PARAMETER;
  if (!*name) return ERROR_PATH_NOT_FOUND;
  path = name;
  // `app.ini` is bare; `./app.ini` and `C:app.ini` are not and go through ToNativePath.
  const bool bare = path.find_first_of("/\\") == std::string::npos && !(path.size() >= 2 && path[1] == ':');
  if (bare) {
    path = WindowsFolder() + "/" + Utf8FromAnsi(path);
    return ERROR_SUCCESS;
  }
  return ToNativePath(name, &path);
}

DWORD ReadProfileFile(const std::string& path, std::string& text) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return ErrnoToError(errno, ERROR_READ_FAULT);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return ERROR_READ_FAULT;
  // open() accepts a folder for reading, so it has to be told apart here.
  if (S_ISDIR(st.st_mode)) return ERROR_FILE_NOT_FOUND;
  return ReadToEnd(fd.get(), text) ? ERROR_SUCCESS : ERROR_READ_FAULT;
}

ProfileWriteLock::ProfileWriteLock() {
  const std::string folder = WindowsFolder();
  if (!MakeFolders(folder)) return;
  lock_ = OpenLocked(folder + "/.profile.lock", LOCK_EX);
}

DWORD ReplaceProfileFile(const std::string& path, const std::string& text) {
  // An ini file reached through a link is replaced where it lies.
  std::string target = path;
  char resolved[PATH_MAX];
  // realpath fails for a file that does not exist yet; `path` is then used as given.
  if (::realpath(path.c_str(), resolved)) target = resolved;
  const std::string folder = FolderOf(target);
  // A missing folder elsewhere is not made here.
  if (folder == WindowsFolder() && !MakeFolders(folder)) return ErrnoToError(errno, ERROR_WRITE_FAULT);
  ReplacementFile temporary;
  DWORD error = temporary.CreateNative(target, ".tmp");
  if (error == ERROR_SUCCESS && !WriteWhole(temporary.descriptor(), text))
    error = ErrnoToError(errno, ERROR_WRITE_FAULT);
  // Commit() is reached only after the whole text is written, so a failed write does not replace
  // the old file.
  return error == ERROR_SUCCESS ? temporary.Commit() : error;
}

}  // namespace platform
