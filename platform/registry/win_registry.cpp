/*
 * Answers the Win32 registry calls from the shared registry store. Each exported function runs its
 * Impl function inside Guarded; that function turns the handle into a root, a path and rights,
 * then works on the tree in a callback run under the store's lock. A handle holds a path and not a
 * pointer, so the key is looked up again on each call and may turn out to have been deleted in the
 * meantime. The handle table has its own mutex, which is not held while the store is used.
 */
#include "platform/registry/win_registry.h"

#include <algorithm>
#include <cstring>
#include <exception>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/registry/registry_store.h"
#include "platform/registry/registry_tree.h"

namespace platform {
namespace {

// What a handle stands for: a path below a root, and the rights it was opened
// with.
struct OpenKey {
  // The three fields are a snapshot taken at opening; no pointer into the tree is kept, since a
  // reload or change could leave it dangling.
  RegistryRoot root = RegistryRoot::kCurrentUser;
  std::vector<std::string> path;
  REGSAM access = 0;
};

// Maps handle numbers to open keys for all threads of the process. The predefined roots are not in
// the table.
class KeyHandles {
 public:
  HKEY Add(OpenKey key) {
    std::lock_guard guard(mutex_);
    // The counter moves before use, so the first handle is 0x1004 and none starts out as null.
    // Remove does not give numbers back, so a closed handle is not mistaken for the next one
    // opened.
    next_ += 4;
    keys_.emplace(next_, std::move(key));
    return reinterpret_cast<HKEY>(next_);
  }

  // Answers a copy, so the caller can go on with it while another thread closes the handle. Roots
  // are matched first, need no lock and carry full access.
  std::optional<OpenKey> Find(HKEY key) {
    for (int i = 0; i < static_cast<int>(kRegistryRootNames.size()); ++i) {
      // The loop index serves both as the offset of the predefined handle and as the RegistryRoot,
      // so the enum must keep its order: 0x80000002 gives index 2, kLocalMachine.
      if (key == PredefinedKey(0x80000000u + static_cast<DWORD>(i))) {
        return OpenKey{static_cast<RegistryRoot>(i), {}, KEY_ALL_ACCESS};
      }
    }
    std::lock_guard guard(mutex_);
    auto it = keys_.find(reinterpret_cast<UINT_PTR>(key));
    if (it == keys_.end()) return std::nullopt;
    return it->second;
  }

  bool IsRoot(HKEY key) const {
    return key == HKEY_CLASSES_ROOT || key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE;
  }

  bool Remove(HKEY key) {
    std::lock_guard guard(mutex_);
    return keys_.erase(reinterpret_cast<UINT_PTR>(key)) != 0;
  }

 private:
  std::mutex mutex_;
  UINT_PTR next_ = 0x1000;
  std::unordered_map<UINT_PTR, OpenKey> keys_;
};

KeyHandles& Handles() {
  static KeyHandles* handles = new KeyHandles;  // outlives every static destructor
  return *handles;
}

// Key names between backslashes; empty parts (doubled or trailing '\') are
// passed over.
std::vector<std::string> SplitPath(LPCSTR sub_key) {
  // A null or empty path gives no parts, which callers take as the key of the handle itself.
  // "A\\B\" with its doubled and trailing backslashes gives "A" and "B".
  std::vector<std::string> parts;
  if (!sub_key) return parts;
  std::string part;
  for (const char* p = sub_key;; ++p) {
    if (*p == '\\' || *p == '\0') {
      if (!part.empty()) parts.push_back(std::move(part));
      // A moved-from string has an unspecified content, so it is cleared before the next name is
      // gathered.
      part.clear();
      if (*p == '\0') return parts;
      continue;
    }
    part += *p;
  }
}

// A null name means the default value, which is stored under the empty name.
std::string_view ValueName(LPCSTR name) {
  return name ? std::string_view(name) : std::string_view();
}

// The one place where exceptions turn into error numbers.
template <typename Body>
LSTATUS Guarded(Body body) noexcept {
  try {
    return static_cast<LSTATUS>(body());
  } catch (const std::bad_alloc&) {
    return static_cast<LSTATUS>(ERROR_OUTOFMEMORY);
  } catch (...) {
    return static_cast<LSTATUS>(ERROR_GEN_FAILURE);
  }
}

// Resolves `key`, checks that it was opened with every right in `needed`.
DWORD Resolve(HKEY key, REGSAM needed, OpenKey& out) {
  auto found = Handles().Find(key);
  if (!found) return ERROR_INVALID_HANDLE;
  // All the needed bits must be present, not just one of them. With `needed` 0 the test passes for
  // each open handle, and only the handle itself is checked.
  if ((found->access & needed) != needed) return ERROR_ACCESS_DENIED;
  out = std::move(*found);
  return ERROR_SUCCESS;
}

// Reads the key `open` names, answering ERROR_KEY_DELETED when it is gone.
template <typename Body>
DWORD ReadKey(const OpenKey& open, Body body) {
  return RegistryStore::Instance().Read([&](const RegistryTree& tree) -> DWORD {
    const RegistryKey* key = tree.Find(open.root, open.path);
    return key ? body(*key) : ERROR_KEY_DELETED;
  });
}

// Runs `body` on the key under the exclusive lock. The body must set `changed` once it has altered
// the tree, or nothing is written back; the bodies here test for their error cases before they
// alter anything.
template <typename Body>
DWORD ChangeKey(const OpenKey& open, Body body) {
  return RegistryStore::Instance().Change([&](RegistryTree& tree, bool& changed) -> DWORD {
    RegistryKey* key = tree.Find(open.root, open.path);
    return key ? body(*key, changed) : ERROR_KEY_DELETED;
  });
}

// Copies `text` into a caller's buffer of `*size` characters (terminator
// included); ERROR_MORE_DATA when it does not fit.
DWORD CopyName(const std::string& text, LPSTR buffer, LPDWORD size) {
  // Room for the terminator is required, but the size handed back leaves it out: "Run" needs a
  // size of 4 and answers 3. On failure the caller's size stays as it was.
  if (text.size() + 1 > *size) return ERROR_MORE_DATA;
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  *size = static_cast<DWORD>(text.size());
  return ERROR_SUCCESS;
}

// Copies value data the way RegQueryValueExA does: optional buffer, size in
// and out, ERROR_MORE_DATA with the needed size when short.
DWORD CopyData(const RegistryValue& value, LPDWORD type, LPBYTE data, LPDWORD size) {
  if (data && !size) return ERROR_INVALID_PARAMETER;
  const auto needed = static_cast<DWORD>(value.data.size());
  // The type is handed out before the size is checked, so a caller whose buffer is too short still
  // learns it.
  if (type) *type = value.type;
  if (!size) return ERROR_SUCCESS;
  // Without a buffer this is a size query and succeeds. With one, 10 bytes of data and a size of 4
  // set the size to 10, answer ERROR_MORE_DATA and leave the buffer untouched.
  if (data && *size < needed) {
    *size = needed;
    return ERROR_MORE_DATA;
  }
  // An empty vector may have a null data pointer, which memcpy must not be given even for zero
  // bytes.
  if (data && needed) std::memcpy(data, value.data.data(), needed);
  *size = needed;
  return ERROR_SUCCESS;
}

void PutFileTime(std::uint64_t time, FILETIME* out) {
  if (!out) return;
  out->dwLowDateTime = static_cast<DWORD>(time & 0xFFFFFFFFu);
  out->dwHighDateTime = static_cast<DWORD>(time >> 32);
}

// The tree stores no class names, so callers who ask for one get an empty string of length 0.
void ClearClass(LPSTR class_name, LPDWORD class_size) {
  if (!class_size) return;
  if (class_name && *class_size > 0) class_name[0] = '\0';
  *class_size = 0;
}

DWORD OpenKeyImpl(HKEY key, LPCSTR sub_key, REGSAM desired, PHKEY result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  OpenKey base;
  // No right on the base key is needed to open something below it; the new handle gets the rights
  // in `desired`, not those of the base.
  if (DWORD error = Resolve(key, 0, base)) return error;
  OpenKey opened{base.root, base.path, desired};
  const auto parts = SplitPath(sub_key);
  DWORD error = RegistryStore::Instance().Read([&](const RegistryTree& tree) -> DWORD {
    const RegistryKey* at = tree.Find(base.root, base.path);
    if (!at) return ERROR_KEY_DELETED;
    for (const auto& part : parts) {
      at = at->FindSubKey(part);
      if (!at) return ERROR_FILE_NOT_FOUND;
      // The path takes the stored spelling of each name rather than the one the caller used.
      opened.path.push_back(at->name);
    }
    return ERROR_SUCCESS;
  });
  // The handle is added only after the lookup has succeeded, so a failed open leaves no entry in
  // the table and `*result` null.
  if (error) return error;
  *result = Handles().Add(std::move(opened));
  return ERROR_SUCCESS;
}

DWORD CreateKeyImpl(HKEY key, LPCSTR sub_key, REGSAM desired, PHKEY result, LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  // A leading backslash is an error here, while OpenKeyImpl passes over it as an empty part.
  if (sub_key && sub_key[0] == '\\') return ERROR_BAD_PATHNAME;
  OpenKey base;
  if (DWORD error = Resolve(key, 0, base)) return error;
  OpenKey opened{base.root, base.path, desired};
  const auto parts = SplitPath(sub_key);
  bool any_created = false;
  // The exclusive lock is taken even if the key turns out to exist: looking and creating must
  // happen under one lock, or another process could create the key in between.
  DWORD error = RegistryStore::Instance().Change([&](RegistryTree& tree, bool& changed) -> DWORD {
    RegistryKey* at = tree.Find(base.root, base.path);
    if (!at) return ERROR_KEY_DELETED;
    // Refuse before anything is created: a key without the right stays as it was.
    const RegistryKey* probe = at;
    // Once a part is missing, `probe` stays null for the rest of the path, so null afterwards
    // means that at least one key would have to be created.
    for (const auto& part : parts) {
      if (probe) probe = probe->FindSubKey(part);
    }
    if (!probe && !(base.access & KEY_CREATE_SUB_KEY)) return ERROR_ACCESS_DENIED;
    const std::uint64_t now = RegistryNow();
    for (const auto& part : parts) {
      bool created = false;
      // The parent pointer survives the insertion, which moves only the parent's children. With
      // "A\B\C" and only A present, B and C are created, and A, B and C all get the same time.
      RegistryKey* parent = at;
      at = &at->AddSubKey(part, created);
      if (created) {
        parent->last_write = now;
        at->last_write = now;
        any_created = true;
      }
      opened.path.push_back(at->name);
    }
    // Opening an existing path leaves this false, so the file is not rewritten.
    changed = any_created;
    return ERROR_SUCCESS;
  });
  if (error) return error;
  if (disposition) *disposition = any_created ? REG_CREATED_NEW_KEY : REG_OPENED_EXISTING_KEY;
  *result = Handles().Add(std::move(opened));
  return ERROR_SUCCESS;
}

DWORD CloseKeyImpl(HKEY key) {
  // Predefined roots were never added to the table, so closing one succeeds and has no effect; it
  // can be used again afterwards.
  if (Handles().IsRoot(key)) return ERROR_SUCCESS;
  return Handles().Remove(key) ? ERROR_SUCCESS : ERROR_INVALID_HANDLE;
}

DWORD QueryValueImpl(HKEY key, LPCSTR name, LPDWORD type, LPBYTE data, LPDWORD size) {
  OpenKey open;
  if (DWORD error = Resolve(key, KEY_QUERY_VALUE, open)) return error;
  return ReadKey(open, [&](const RegistryKey& at) -> DWORD {
    const RegistryValue* value = at.FindValue(ValueName(name));
    // A missing value answers ERROR_FILE_NOT_FOUND, which callers can tell from the
    // ERROR_KEY_DELETED that ReadKey gives for a missing key.
    return value ? CopyData(*value, type, data, size) : ERROR_FILE_NOT_FOUND;
  });
}

DWORD SetValueImpl(HKEY key, LPCSTR name, DWORD type, const BYTE* data, DWORD size) {
  // Null data is accepted with size 0 and stores an empty value.
  if (!data && size) return ERROR_INVALID_PARAMETER;
  OpenKey open;
  if (DWORD error = Resolve(key, KEY_SET_VALUE, open)) return error;
  // The caller's bytes are copied before the store is locked, so the lock is not held for this
  // copy.
  std::vector<BYTE> bytes(data, data + size);
  return ChangeKey(open, [&](RegistryKey& at, bool& changed) -> DWORD {
    at.SetValue(ValueName(name), type, std::move(bytes));
    at.last_write = RegistryNow();
    changed = true;
    return ERROR_SUCCESS;
  });
}

DWORD DeleteValueImpl(HKEY key, LPCSTR name) {
  OpenKey open;
  if (DWORD error = Resolve(key, KEY_SET_VALUE, open)) return error;
  return ChangeKey(open, [&](RegistryKey& at, bool& changed) -> DWORD {
    // Returning before `changed` is set keeps the key's time and the file as they are when there
    // is nothing to delete.
    if (!at.RemoveValue(ValueName(name))) return ERROR_FILE_NOT_FOUND;
    at.last_write = RegistryNow();
    changed = true;
    return ERROR_SUCCESS;
  });
}

DWORD DeleteKeyImpl(HKEY key, LPCSTR sub_key) {
  if (!sub_key) return ERROR_INVALID_PARAMETER;
  OpenKey open;
  if (DWORD error = Resolve(key, 0, open)) return error;
  // The full path is split into parent and target, since only the parent can erase the key. A
  // handle on "A" with "B\C" gives the parent A\B and the target C; an empty `sub_key` names the
  // handle's own key.
  auto path = open.path;
  for (auto& part : SplitPath(sub_key)) path.push_back(std::move(part));
  if (path.empty()) return ERROR_ACCESS_DENIED;  // a root cannot go
  const std::string target = path.back();
  path.pop_back();
  return RegistryStore::Instance().Change([&](RegistryTree& tree, bool& changed) -> DWORD {
    RegistryKey* parent = tree.Find(open.root, path);
    const RegistryKey* doomed = parent ? parent->FindSubKey(target) : nullptr;
    // A missing parent and a missing target answer alike, even when the handle's own key is the
    // one that is gone.
    if (!doomed) return ERROR_FILE_NOT_FOUND;
    // Only a key without sub keys can be deleted, so callers must remove a branch from the bottom
    // up. Values do not prevent it and go with the key.
    if (!doomed->sub_keys.empty()) return ERROR_ACCESS_DENIED;
    // `doomed` dangles from here on; the parent itself does not move and can still take the new
    // time.
    parent->RemoveSubKey(target);
    parent->last_write = RegistryNow();
    changed = true;
    return ERROR_SUCCESS;
  });
}

DWORD EnumKeyImpl(HKEY key, DWORD index, LPSTR name, LPDWORD name_size, LPSTR class_name, LPDWORD class_size,
                  FILETIME* last_write) {
  if (!name || !name_size) return ERROR_INVALID_PARAMETER;
  OpenKey open;
  if (DWORD error = Resolve(key, KEY_ENUMERATE_SUB_KEYS, open)) return error;
  return ReadKey(open, [&](const RegistryKey& at) -> DWORD {
    // The index is a position in name order at the time of this call. Deleting sub key 0 moves the
    // next one to 0, so a loop that deletes while counting up would skip keys.
    if (index >= at.sub_keys.size()) return ERROR_NO_MORE_ITEMS;
    const RegistryKey& sub = at.sub_keys[index];
    // The name goes first: if it does not fit, the class and time outputs stay untouched and the
    // same index can be asked for again.
    if (DWORD error = CopyName(sub.name, name, name_size)) return error;
    ClearClass(class_name, class_size);
    PutFileTime(sub.last_write, last_write);
    return ERROR_SUCCESS;
  });
}

DWORD EnumValueImpl(HKEY key, DWORD index, LPSTR name, LPDWORD name_size, LPDWORD type, LPBYTE data,
                    LPDWORD data_size) {
  if (!name || !name_size) return ERROR_INVALID_PARAMETER;
  OpenKey open;
  if (DWORD error = Resolve(key, KEY_QUERY_VALUE, open)) return error;
  return ReadKey(open, [&](const RegistryKey& at) -> DWORD {
    if (index >= at.values.size()) return ERROR_NO_MORE_ITEMS;
    const RegistryValue& value = at.values[index];
    // The name and its size are already written when the data turns out too long. The size must be
    // set again before a retry: after "Size" it holds 4, but the name needs 5.
    if (DWORD error = CopyName(value.name, name, name_size)) return error;
    return CopyData(value, type, data, data_size);
  });
}

DWORD QueryInfoImpl(HKEY key, LPSTR class_name, LPDWORD class_size, LPDWORD sub_keys, LPDWORD max_sub_key_len,
                    LPDWORD max_class_len, LPDWORD values, LPDWORD max_value_name_len, LPDWORD max_value_len,
                    LPDWORD security_descriptor_size, FILETIME* last_write) {
  OpenKey open;
  if (DWORD error = Resolve(key, KEY_QUERY_VALUE, open)) return error;
  return ReadKey(open, [&](const RegistryKey& at) -> DWORD {
    // Lengths start at 0, which is also the answer for a key without sub keys or values. Names are
    // counted without their terminator, so a caller has to add 1 for the buffer that the
    // enumeration calls need.
    size_t longest_key = 0, longest_name = 0, longest_data = 0;
    for (const auto& sub : at.sub_keys) longest_key = std::max(longest_key, sub.name.size());
    for (const auto& value : at.values) {
      longest_name = std::max(longest_name, value.name.size());
      longest_data = std::max(longest_data, value.data.size());
    }
    ClearClass(class_name, class_size);
    if (sub_keys) *sub_keys = static_cast<DWORD>(at.sub_keys.size());
    if (max_sub_key_len) *max_sub_key_len = static_cast<DWORD>(longest_key);
    if (max_class_len) *max_class_len = 0;
    if (values) *values = static_cast<DWORD>(at.values.size());
    if (max_value_name_len) *max_value_name_len = static_cast<DWORD>(longest_name);
    if (max_value_len) *max_value_len = static_cast<DWORD>(longest_data);
    if (security_descriptor_size) *security_descriptor_size = 0;
    PutFileTime(at.last_write, last_write);
    return ERROR_SUCCESS;
  });
}

}  // namespace

std::string RegistryFolder() {
  return RegistryStore::Folder();
}

}  // namespace platform

using namespace platform;

extern "C" {

LSTATUS RegOpenKeyExA(HKEY key, LPCSTR sub_key, DWORD, REGSAM desired, PHKEY result) {
  return Guarded([&] { return OpenKeyImpl(key, sub_key, desired, result); });
}

// The unnamed parameters are accepted for the sake of the Win32 signature and have no effect on
// the key that is created.
LSTATUS RegCreateKeyExA(HKEY key, LPCSTR sub_key, DWORD, LPSTR, DWORD, REGSAM desired,
                        const SECURITY_ATTRIBUTES*, PHKEY result, LPDWORD disposition) {
  return Guarded([&] { return CreateKeyImpl(key, sub_key, desired, result, disposition); });
}

LSTATUS RegCloseKey(HKEY key) {
  return Guarded([&] { return CloseKeyImpl(key); });
}

LSTATUS RegQueryValueExA(HKEY key, LPCSTR name, LPDWORD, LPDWORD type, LPBYTE data, LPDWORD size) {
  return Guarded([&] { return QueryValueImpl(key, name, type, data, size); });
}

LSTATUS RegSetValueExA(HKEY key, LPCSTR name, DWORD, DWORD type, const BYTE* data, DWORD size) {
  return Guarded([&] { return SetValueImpl(key, name, type, data, size); });
}

LSTATUS RegDeleteValueA(HKEY key, LPCSTR name) {
  return Guarded([&] { return DeleteValueImpl(key, name); });
}

LSTATUS RegDeleteKeyA(HKEY key, LPCSTR sub_key) {
  return Guarded([&] { return DeleteKeyImpl(key, sub_key); });
}

LSTATUS RegEnumKeyExA(HKEY key, DWORD index, LPSTR name, LPDWORD name_size, LPDWORD, LPSTR class_name,
                      LPDWORD class_size, FILETIME* last_write) {
  return Guarded(
      [&] { return EnumKeyImpl(key, index, name, name_size, class_name, class_size, last_write); });
}

LSTATUS RegEnumValueA(HKEY key, DWORD index, LPSTR name, LPDWORD name_size, LPDWORD, LPDWORD type,
                      LPBYTE data, LPDWORD data_size) {
  return Guarded([&] { return EnumValueImpl(key, index, name, name_size, type, data, data_size); });
}

LSTATUS RegQueryInfoKeyA(HKEY key, LPSTR class_name, LPDWORD class_size, LPDWORD, LPDWORD sub_keys,
                         LPDWORD max_sub_key_len, LPDWORD max_class_len, LPDWORD values,
                         LPDWORD max_value_name_len, LPDWORD max_value_len, LPDWORD security_descriptor_size,
                         FILETIME* last_write) {
  return Guarded([&] {
    return QueryInfoImpl(key, class_name, class_size, sub_keys, max_sub_key_len, max_class_len, values,
                         max_value_name_len, max_value_len, security_descriptor_size, last_write);
  });
}

}  // extern "C"
