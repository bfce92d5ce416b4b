// The registry's tree in memory: keys with their values and sub keys, the
// three roots, and the name rules every lookup follows.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/win_types.h"

namespace platform {

struct RegistryValue {
  std::string name;  // "" is the key's default value
  DWORD type = 0;
  std::vector<BYTE> data;
};

struct RegistryKey {
  std::string name;
  std::uint64_t last_write = 0;       // FILETIME units: 100 ns since 1601
  std::vector<RegistryValue> values;  // in the order they were first set
  std::vector<RegistryKey> sub_keys;  // sorted by RegistryNameLess

  RegistryKey* FindSubKey(std::string_view sub_name);
  const RegistryKey* FindSubKey(std::string_view sub_name) const;
  // Finds or inserts the sub key in name order; `created` tells which.
  RegistryKey& AddSubKey(std::string_view sub_name, bool& created);
  // Removes the sub key; false when there is none.
  bool RemoveSubKey(std::string_view sub_name);

  RegistryValue* FindValue(std::string_view value_name);
  const RegistryValue* FindValue(std::string_view value_name) const;
  // Replaces the value's type and data (keeping its name's case and place) or
  // appends a new value.
  void SetValue(std::string_view value_name, DWORD type, std::vector<BYTE> data);
  bool RemoveValue(std::string_view value_name);
};

// Names compare without regard to ASCII case; other bytes compare as they are.
bool RegistryNamesEqual(std::string_view a, std::string_view b);
bool RegistryNameLess(std::string_view a, std::string_view b);

// The roots, in the order of their predefined numbers.
enum class RegistryRoot : int { kClassesRoot = 0, kCurrentUser = 1, kLocalMachine = 2 };
inline constexpr std::array<std::string_view, 3> kRegistryRootNames = {
    "HKEY_CLASSES_ROOT", "HKEY_CURRENT_USER", "HKEY_LOCAL_MACHINE"};

struct RegistryTree {
  std::array<RegistryKey, 3> roots;

  RegistryTree();
  RegistryKey& Root(RegistryRoot root) { return roots[static_cast<int>(root)]; }
  const RegistryKey& Root(RegistryRoot root) const { return roots[static_cast<int>(root)]; }
  // The key at `path` below `root`, or null when one on the way is missing.
  RegistryKey* Find(RegistryRoot root, const std::vector<std::string>& path);
  const RegistryKey* Find(RegistryRoot root, const std::vector<std::string>& path) const;
};

// The current time as FILETIME units.
std::uint64_t RegistryNow();

}  // namespace platform
