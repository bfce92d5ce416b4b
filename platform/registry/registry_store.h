// The registry's file: where it lives, the lock every process shares, and the
// atomic replacement of the file on each change.
#pragma once

#include <functional>
#include <mutex>
#include <string>

#include "platform/registry/registry_tree.h"

namespace platform {

class RegistryStore {
 public:
  // The one store of the process; its folder is looked up on every call, so a
  // change of QL_REGISTRY_DIR takes effect at once.
  static RegistryStore& Instance();

  // The store's folder: QL_REGISTRY_DIR, else $XDG_CONFIG_HOME/quillon/registry,
  // else $HOME/.config/quillon/registry.
  static std::string Folder();

  // Runs `read` over the current tree under a shared lock; answers its result,
  // or the error of loading the store (ERROR_BADDB for a damaged one).
  DWORD Read(const std::function<DWORD(const RegistryTree&)>& read);

  // Runs `change` over the current tree under an exclusive lock. When it
  // answers ERROR_SUCCESS and sets `changed`, the tree is written back before
  // the lock is released; a failed write leaves the file as it was and answers
  // ERROR_DISK_FULL, ERROR_ACCESS_DENIED or ERROR_CANTWRITE.
  DWORD Change(const std::function<DWORD(RegistryTree& tree, bool& changed)>& change);

 private:
  RegistryStore() = default;

  DWORD Load(const std::string& folder);
  DWORD Save(const std::string& folder);

  std::mutex mutex_;
  RegistryTree tree_;
  // The file's text and folder the tree was parsed from: a reload whose text
  // is the same keeps the tree without parsing it again.
  bool cached_ = false;
  std::string cached_folder_;
  std::string cached_text_;
};

}  // namespace platform
