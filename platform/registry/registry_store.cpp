#include "platform/registry/registry_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/registry/registry_text.h"
#include "platform/system/replacement_file.h"
#include "platform/system/settings_files.h"
#include "platform/system/win_error.h"

namespace platform {
namespace {

constexpr const char* kStoreName = "/store.txt";
constexpr const char* kLockName = "/store.lock";
constexpr const char* kTemporarySuffix = ".tmp";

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

// An existing store folder must be the user's own and writable by nobody
// else, who could otherwise put a store or a link of theirs into it: not by
// all, nor by a group other than the user's own.
// ERROR_SUCCESS (also when there is none yet, `*exists` then false),
// ERROR_ACCESS_DENIED, or ERROR_CANTREAD when it cannot be examined.
DWORD CheckStoreFolder(const std::string& folder, bool* exists) {
  struct stat st {};
  *exists = ::stat(folder.c_str(), &st) == 0;
  if (!*exists) return errno == ENOENT ? ERROR_SUCCESS : ERROR_CANTREAD;
  const bool others =
      (st.st_mode & S_IWOTH) != 0 || ((st.st_mode & S_IWGRP) != 0 && st.st_gid != ::getegid());
  if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid() || others) return ERROR_ACCESS_DENIED;
  return ERROR_SUCCESS;
}

// Creates the store's folder and its parents, owner-only; then as
// CheckStoreFolder.
DWORD MakeStoreFolder(const std::string& folder) {
  if (!MakeFolders(folder)) return WriteError(errno);
  bool exists = false;
  const DWORD error = CheckStoreFolder(folder, &exists);
  return error == ERROR_SUCCESS && !exists ? ERROR_CANTWRITE : error;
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
  // One name for every writer: writers take turns under the lock, and what a
  // writer that died left under it is removed first (a link goes, not what it
  // leads to). The data are on disk before the rename makes them the store,
  // or a power cut could leave an empty store behind the new name.
  ::unlink((store + kTemporarySuffix).c_str());
  ReplacementFile temporary;
  DWORD error = temporary.CreateNative(store, kTemporarySuffix);
  if (error == ERROR_SUCCESS && !WriteWhole(temporary.descriptor(), text)) error = WriteError(errno);
  if (error == ERROR_SUCCESS) error = temporary.Commit(ReplacementFile::NewTarget::kOwnerOnly);
  if (error != ERROR_SUCCESS)
    return error == ERROR_DISK_FULL || error == ERROR_ACCESS_DENIED ? error : ERROR_CANTWRITE;
  cached_ = true;
  cached_folder_ = folder;
  cached_text_ = std::move(text);
  return ERROR_SUCCESS;
}

DWORD RegistryStore::Read(const std::function<DWORD(const RegistryTree&)>& read) {
  std::lock_guard guard(mutex_);
  const std::string folder = Folder();
  bool exists = false;
  if (const DWORD error = CheckStoreFolder(folder, &exists)) return error;
  if (!exists) {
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
  if (const DWORD error = MakeStoreFolder(folder)) return error;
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
