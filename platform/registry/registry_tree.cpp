/*
 * Looks up, inserts and removes keys and values in the in-memory tree. Sub keys are kept sorted
 * under a case-folding order and found by binary search, while values stay in the order they were
 * set and are searched one by one. Equality and order share the same folding, and the binary
 * search depends on that. Keys own their children by value, so adding or removing a sub key can
 * invalidate pointers to its siblings and everything below them.
 */
#include "platform/registry/registry_tree.h"

#include <algorithm>
#include <chrono>

namespace platform {
namespace {

unsigned char Fold(char c) {
  // Going through unsigned char makes bytes from 0x80 up sort after ASCII, whether or not plain
  // char is signed.
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? static_cast<unsigned char>(u + ('a' - 'A')) : u;
}

// Gives the first sub key whose name is not less than `name`, which may be a different name or the
// end; callers must still compare.
template <typename Keys>
auto LowerBound(Keys& keys, std::string_view name) {
  return std::lower_bound(keys.begin(), keys.end(), name, [](const RegistryKey& k, std::string_view n) {
    return RegistryNameLess(k.name, n);
  });
}

template <typename Values>
auto FindByName(Values& values, std::string_view name) {
  return std::find_if(values.begin(), values.end(),
                      [&](const RegistryValue& v) { return RegistryNamesEqual(v.name, name); });
}

}  // namespace

bool RegistryNamesEqual(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters from `b` as `a` has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Fold(x) == Fold(y); });
}

bool RegistryNameLess(std::string_view a, std::string_view b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                      [](char x, char y) { return Fold(x) < Fold(y); });
}

RegistryKey* RegistryKey::FindSubKey(std::string_view sub_name) {
  auto it = LowerBound(sub_keys, sub_name);
  return (it != sub_keys.end() && RegistryNamesEqual(it->name, sub_name)) ? &*it : nullptr;
}

const RegistryKey* RegistryKey::FindSubKey(std::string_view sub_name) const {
  auto it = LowerBound(sub_keys, sub_name);
  return (it != sub_keys.end() && RegistryNamesEqual(it->name, sub_name)) ? &*it : nullptr;
}

// Inserting at the lower bound keeps the order without a sort: "Beta" goes between "alpha" and
// "GAMMA". An existing key keeps the case of its stored name.
RegistryKey& RegistryKey::AddSubKey(std::string_view sub_name, bool& created) {
  auto it = LowerBound(sub_keys, sub_name);
  created = it == sub_keys.end() || !RegistryNamesEqual(it->name, sub_name);
  if (!created) return *it;
  RegistryKey key;
  key.name = std::string(sub_name);
  return *sub_keys.insert(it, std::move(key));
}

bool RegistryKey::RemoveSubKey(std::string_view sub_name) {
  auto it = LowerBound(sub_keys, sub_name);
  if (it == sub_keys.end() || !RegistryNamesEqual(it->name, sub_name)) return false;
  // Everything below the key goes with it; whether it may still have sub keys is for the caller to
  // check.
  sub_keys.erase(it);
  return true;
}

RegistryValue* RegistryKey::FindValue(std::string_view value_name) {
  auto it = FindByName(values, value_name);
  return it == values.end() ? nullptr : &*it;
}

const RegistryValue* RegistryKey::FindValue(std::string_view value_name) const {
  auto it = FindByName(values, value_name);
  return it == values.end() ? nullptr : &*it;
}

void RegistryKey::SetValue(std::string_view value_name, DWORD type, std::vector<BYTE> data) {
  if (RegistryValue* existing = FindValue(value_name)) {
    existing->type = type;
    existing->data = std::move(data);
    return;
  }
  values.push_back({std::string(value_name), type, std::move(data)});
}

bool RegistryKey::RemoveValue(std::string_view value_name) {
  auto it = FindByName(values, value_name);
  if (it == values.end()) return false;
  values.erase(it);
  return true;
}

RegistryTree::RegistryTree() {
  for (size_t i = 0; i < roots.size(); ++i) roots[i].name = std::string(kRegistryRootNames[i]);
}

// An empty path answers the root itself.
RegistryKey* RegistryTree::Find(RegistryRoot root, const std::vector<std::string>& path) {
  RegistryKey* key = &Root(root);
  for (const auto& part : path) {
    key = key->FindSubKey(part);
    if (!key) return nullptr;
  }
  return key;
}

const RegistryKey* RegistryTree::Find(RegistryRoot root, const std::vector<std::string>& path) const {
  const RegistryKey* key = &Root(root);
  for (const auto& part : path) {
    key = key->FindSubKey(part);
    if (!key) return nullptr;
  }
  return key;
}

std::uint64_t RegistryNow() {
  // FILETIME counts from 1601; the Unix epoch is 11644473600 s later.
  constexpr std::uint64_t kEpochOffset = 116444736000000000ULL;
  const auto since_unix = std::chrono::system_clock::now().time_since_epoch();
  // Nanoseconds divided by 100 give FILETIME units: one second after the Unix epoch adds 10000000
  // to the offset.
  return kEpochOffset + static_cast<std::uint64_t>(
                            std::chrono::duration_cast<std::chrono::nanoseconds>(since_unix).count() / 100);
}

}  // namespace platform
