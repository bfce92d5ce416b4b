#include "platform/registry/registry_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/registry/registry_text.h"
#include "platform/system/settings_files.h"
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

// Creates the store's folder and its parents; false with errno set, also when
// an entry of its name is no folder.
bool MakeStoreFolder(const std::string& folder) {
  if (!MakeFolders(folder)) return false;
  struct stat st {};
  return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Reads the whole file; false with errno set when it cannot be read (ENOENT
// when it does not exist).
bool ReadWhole(const std::string& path, std::string& text) {
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  return fd.valid() && ReadToEnd(fd.get(), text);
}

}  // namespace

RegistryStore& RegistryStore::Instance() {
  static RegistryStore* store = new RegistryStore;  // outlives every static destructor
  return *store;
}

std::string RegistryStore::Folder() {
  return SettingsFolder("QL_REGISTRY_DIR", "registry");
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
  UniqueFd fd(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600));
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
  const UniqueFd lock = OpenLocked(folder + kLockName, LOCK_SH);
  if (!lock.valid()) return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_CANTREAD;
  const DWORD loaded = Load(folder);
  if (loaded != ERROR_SUCCESS) return loaded;
  return read(tree_);
}

DWORD RegistryStore::Change(const std::function<DWORD(RegistryTree& tree, bool& changed)>& change) {
  std::lock_guard guard(mutex_);
  const std::string folder = Folder();
  if (!MakeStoreFolder(folder)) return WriteError(errno);
  const UniqueFd lock = OpenLocked(folder + kLockName, LOCK_EX);
  if (!lock.valid()) return WriteError(errno);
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
