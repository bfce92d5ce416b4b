#include "platform/system/temp_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>

#include "platform/system/errno_map.h"
#include "platform/system/win_error.h"
#include "platform/system/win_path.h"

namespace platform {
namespace {

// The temporary folder's name, native: $TMPDIR, else the per-user folder
// (`*own` then true), which may not exist yet.
DWORD TempFolderName(std::string* folder, bool* own) {
  const char* variable = std::getenv("TMPDIR");
  *own = variable == nullptr || *variable == '\0';
  if (!*own) return ToNativePathFromUtf8(variable, folder);
  *folder = "/tmp/ql-" + std::to_string(::geteuid());
  return ERROR_SUCCESS;
}

// Makes the per-user temporary folder owner-only on first use. Another user
// could have made it first: it is taken only when it is a real folder, ours,
// that nobody else may enter.
DWORD MakeUserTempFolder(const std::string& folder) {
  if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return Win32ErrorFromErrno(errno);
  struct stat info {};
  if (::lstat(folder.c_str(), &info) != 0) return Win32ErrorFromErrno(errno);
  if (!S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() || (info.st_mode & 077) != 0)
    return ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

// The folder with links and "." or ".." resolved; empty when it cannot be.
std::string Resolved(const std::string& folder) {
  char resolved[PATH_MAX];
  return ::realpath(folder.c_str(), resolved) != nullptr ? std::string(resolved) : std::string();
}

}  // namespace

DWORD TempFolder(std::string* folder) {
  bool own = false;
  DWORD error = TempFolderName(folder, &own);
  if (error == ERROR_SUCCESS && own) error = MakeUserTempFolder(*folder);
  if (error != ERROR_SUCCESS) return error;
  if (folder->back() != '/') *folder += '/';
  return ERROR_SUCCESS;
}

bool IsInTempFolder(const std::string& native_path) {
  const auto slash = native_path.find_last_of('/');
  const std::string parent = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : native_path.substr(0, slash);
  // The folder is only named here, not made: what does not exist holds nothing.
  std::string temp;
  bool own = false;
  if (TempFolderName(&temp, &own) != ERROR_SUCCESS) return false;
  const std::string here = Resolved(parent);
  return !here.empty() && here == Resolved(temp);
}

}  // namespace platform
