#include "platform/profile/profile_files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/profile/win_profile.h"
#include "platform/system/win_error.h"
#include "platform/system/win_path.h"

namespace platform {
namespace {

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

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

bool MakeFolders(const std::string& folder) {
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    if (::mkdir(folder.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

std::string FolderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteWhole(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

// The user's home: HOME, else the password database's entry.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  const passwd* entry = ::getpwuid(::getuid());
  return (entry && entry->pw_dir) ? std::string(entry->pw_dir) : std::string();
}

}  // namespace

std::string WindowsFolder() {
  const char* setting = std::getenv(kWindowsFolderVariable);
  std::string folder = setting ? setting : "";
  if (folder.empty()) {
    const char* config = std::getenv("XDG_CONFIG_HOME");
    folder = (config && *config) ? std::string(config) : HomeFolder() + "/.config";
    folder += "/quillon/windows";
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

DWORD ProfilePath(const char* name, std::string& path) {
  if (!name) return ERROR_INVALID_PARAMETER;
  if (!*name) return ERROR_PATH_NOT_FOUND;
  path = name;
  const bool bare = path.find_first_of("/\\") == std::string::npos && !(path.size() >= 2 && path[1] == ':');
  if (bare) {
    path = WindowsFolder() + "/" + path;
    return ERROR_SUCCESS;
  }
  return ToNativePath(name, &path);
}

DWORD ReadProfileFile(const std::string& path, std::string& text) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return ErrnoToError(errno, ERROR_READ_FAULT);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return ERROR_READ_FAULT;
  if (S_ISDIR(st.st_mode)) return ERROR_FILE_NOT_FOUND;
  text.clear();
  char buffer[16384];
  while (true) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return ERROR_READ_FAULT;
    if (got == 0) return ERROR_SUCCESS;
    text.append(buffer, static_cast<size_t>(got));
  }
}

ProfileWriteLock::ProfileWriteLock() {
  const std::string folder = WindowsFolder();
  if (!MakeFolders(folder)) return;
  fd_ = ::open((folder + "/.profile.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (fd_ < 0) return;
  while (::flock(fd_, LOCK_EX) != 0) {
    if (errno == EINTR) continue;
    ::close(fd_);
    fd_ = -1;
    return;
  }
}

ProfileWriteLock::~ProfileWriteLock() {
  if (fd_ >= 0) ::close(fd_);  // the kernel drops the lock with the descriptor
}

DWORD ReplaceProfileFile(const std::string& path, const std::string& text) {
  std::string target = path;
  char resolved[PATH_MAX];
  if (::realpath(path.c_str(), resolved)) target = resolved;
  const std::string folder = FolderOf(target);
  if (folder == WindowsFolder() && !MakeFolders(folder)) return ErrnoToError(errno, ERROR_WRITE_FAULT);
  struct stat st {};
  mode_t mode = 0644;
  if (::stat(target.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return ERROR_ACCESS_DENIED;
    mode = st.st_mode & 07777;
  }
  std::string temporary = folder + "/.ini-XXXXXX";
  Descriptor fd(::mkstemp(temporary.data()));
  if (fd.get() < 0) {
    const int error = errno;
    return error == ENOENT ? ERROR_PATH_NOT_FOUND : ErrnoToError(error, ERROR_WRITE_FAULT);
  }
  if (::fchmod(fd.get(), mode) != 0 || !WriteWhole(fd.get(), text) || ::fsync(fd.get()) != 0 ||
      ::rename(temporary.c_str(), target.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return ErrnoToError(error, ERROR_WRITE_FAULT);
  }
  return ERROR_SUCCESS;
}

}  // namespace platform
