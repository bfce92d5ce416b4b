#include "platform/registry/registry_store.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/registry/registry_text.h"
#include "platform/system/win_error.h"

namespace platform {
namespace {

constexpr const char* kStoreName = "/store.txt";
constexpr const char* kLockName = "/store.lock";

DWORD WriteError(int error) {
  switch (error) {
    case ENOSPC:
    case EDQUOT:
      return ERROR_DISK_FULL;
    case EACCES:
    case EPERM:
    case EROFS:
      return ERROR_ACCESS_DENIED;
    default:
      return ERROR_CANTWRITE;
  }
}

// Closes a descriptor when it goes out of scope; the kernel drops the flock
// with it.
class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  int release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_;
};

// Creates `folder` and its parents, owner-only: settings of one user.
bool MakeFolders(const std::string& folder) {
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    const std::string part = folder.substr(0, at);
    if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Opens and locks the store's lock file; -1 with errno set on failure.
int LockStore(const std::string& folder, int how) {
  const std::string path = folder + kLockName;
  Descriptor fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (fd.get() < 0) return -1;
  while (::flock(fd.get(), how) != 0) {
    if (errno != EINTR) return -1;
  }
  return fd.release();
}

// Reads the whole file; false with errno set when it cannot be read (ENOENT
// when it does not exist).
bool ReadWhole(const std::string& path, std::string& text) {
  Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return false;
  text.clear();
  char buffer[16384];
  while (true) {
    const ssize_t got = ::read(fd.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    text.append(buffer, static_cast<size_t>(got));
  }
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

std::string EnvOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// The user's home: HOME, else the password database's entry.
std::string HomeFolder() {
  std::string home = EnvOrEmpty("HOME");
  if (!home.empty()) return home;
  const passwd* entry = ::getpwuid(::getuid());
  return (entry && entry->pw_dir) ? std::string(entry->pw_dir) : std::string();
}

}  // namespace

RegistryStore& RegistryStore::Instance() {
  static RegistryStore* store = new RegistryStore;  // outlives every static destructor
  return *store;
}

std::string RegistryStore::Folder() {
  std::string folder = EnvOrEmpty("QL_REGISTRY_DIR");
  if (folder.empty()) {
    const std::string config = EnvOrEmpty("XDG_CONFIG_HOME");
    folder = config.empty() ? HomeFolder() + "/.config" : config;
    folder += "/quillon/registry";
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

DWORD RegistryStore::Load(const std::string& folder) {
  std::string text;
  if (!ReadWhole(folder + kStoreName, text)) {
    if (errno != ENOENT) return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_CANTREAD;
    text.clear();
  }
  if (cached_ && cached_folder_ == folder && cached_text_ == text) return ERROR_SUCCESS;
  cached_ = false;
  if (!ParseRegistry(text, tree_)) return ERROR_BADDB;
  cached_ = true;
  cached_folder_ = folder;
  cached_text_ = std::move(text);
  return ERROR_SUCCESS;
}

DWORD RegistryStore::Save(const std::string& folder) {
  std::string text = SerializeRegistry(tree_);
  const std::string store = folder + kStoreName;
  // One name for every writer: writers take turns under the lock, and a file
  // left by a writer that died is simply written over by the next one.
  const std::string temporary = store + ".tmp";
  Descriptor fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
  if (fd.get() < 0) return WriteError(errno);
  // The data must be on disk before the rename makes them the store, or a
  // power cut could leave an empty store behind the new name.
  if (!WriteWhole(fd.get(), text) || ::fsync(fd.get()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return WriteError(error);
  }
  if (::rename(temporary.c_str(), store.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    return WriteError(error);
  }
  cached_ = true;
  cached_folder_ = folder;
  cached_text_ = std::move(text);
  return ERROR_SUCCESS;
}

DWORD RegistryStore::Read(const std::function<DWORD(const RegistryTree&)>& read) {
  std::lock_guard guard(mutex_);
  const std::string folder = Folder();
  struct stat st {};
  if (::stat(folder.c_str(), &st) != 0) {
    // No folder yet: nothing was ever stored.
    const RegistryTree empty;
    return read(empty);
  }
  Descriptor lock(LockStore(folder, LOCK_SH));
  if (lock.get() < 0) return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_CANTREAD;
  const DWORD loaded = Load(folder);
  if (loaded != ERROR_SUCCESS) return loaded;
  return read(tree_);
}

DWORD RegistryStore::Change(const std::function<DWORD(RegistryTree& tree, bool& changed)>& change) {
  std::lock_guard guard(mutex_);
  const std::string folder = Folder();
  if (!MakeFolders(folder)) return WriteError(errno);
  Descriptor lock(LockStore(folder, LOCK_EX));
  if (lock.get() < 0) return WriteError(errno);
  const DWORD loaded = Load(folder);
  if (loaded != ERROR_SUCCESS) return loaded;
  bool changed = false;
  DWORD result = ERROR_SUCCESS;
  try {
    result = change(tree_, changed);
  } catch (...) {
    cached_ = false;  // the tree may be half changed: parse the file again next time
    throw;
  }
  if (!changed) return result;
  if (result == ERROR_SUCCESS) result = Save(folder);
  // Whatever failed, the tree in memory must not run ahead of the file.
  if (result != ERROR_SUCCESS) cached_ = false;
  return result;
}

}  // namespace platform
