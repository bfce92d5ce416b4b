// Small helpers over the registry functions for the registrar and class
// creation: an owning key handle, reading a text value, removing a tree.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "platform/registry/win_registry.h"

namespace platform {

class RegKey {
 public:
  RegKey() = default;
  explicit RegKey(HKEY key) : key_(key) {}
  RegKey(RegKey&& o) noexcept : key_(std::exchange(o.key_, nullptr)) {}
  RegKey& operator=(RegKey&& o) noexcept {
    std::swap(key_, o.key_);
    return *this;
  }
  ~RegKey() {
    if (key_) RegCloseKey(key_);
  }
  HKEY get() const { return key_; }
  HKEY* Put() {
    if (key_) RegCloseKey(std::exchange(key_, nullptr));
    return &key_;
  }

 private:
  HKEY key_ = nullptr;
};

// The text value `name` ("" = default) of `root`\`path`; nothing when the key
// or value is missing or is not text.
std::optional<std::string> ReadRegistryText(HKEY root, const std::string& path, const char* name = "");

// Removes `path` below `root` with everything under it. ERROR_SUCCESS also
// when it did not exist.
LSTATUS DeleteRegistryTree(HKEY root, const std::string& path);

// True when the key has sub keys.
bool RegistryKeyHasSubKeys(HKEY root, const std::string& path);

}  // namespace platform
