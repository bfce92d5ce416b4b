/*
 * Keeps window classes in a map keyed by lower-cased name and numbers them with atoms counted up
 * from 0xC000. Add, Find and Remove each take `mutex_` once and do their lookup under it; callers
 * get atoms or copies, not pointers into the map.
 */
#include "platform/msgloop/window_class_table.h"

#include <cctype>

namespace platform {

WindowClassTable& WindowClassTable::Instance() {
  static WindowClassTable* table = new WindowClassTable;  // outlives every static destructor
  return *table;
}

bool WindowClassTable::IsAtom(LPCSTR name) {
  // MAKEINTATOM puts a 16-bit number in the pointer, so 0xC001 counts as an atom, while text lies
  // at higher addresses.
  return reinterpret_cast<ULONG_PTR>(name) < 0x10000;
}

std::string WindowClassTable::Key(LPCSTR name) {
  std::string key(name);
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

const WindowClass* WindowClassTable::FindLocked(LPCSTR name) const {
  if (!name) return nullptr;
  // Must come before Key(), which would read from the atom as if it were an address. The result
  // points into `classes_` and holds just while the caller keeps `mutex_`.
  if (IsAtom(name)) {
    ATOM atom = static_cast<ATOM>(reinterpret_cast<ULONG_PTR>(name));
    for (const auto& entry : classes_)
      if (entry.second.atom == atom) return &entry.second;
    return nullptr;
  }
  auto it = classes_.find(Key(name));
  return it == classes_.end() ? nullptr : &it->second;
}

ATOM WindowClassTable::Add(const WNDCLASSA& wc) {
  std::lock_guard lock(mutex_);
  std::string key = Key(wc.lpszClassName);
  if (classes_.count(key)) return 0;
  WindowClass entry;
  entry.atom = next_atom_++;
  entry.wc = wc;
  entry.name = wc.lpszClassName;
  entry.wc.lpszClassName = nullptr;  // the caller's text may not outlive the class
  entry.wc.lpszMenuName = nullptr;
  ATOM atom = entry.atom;
  classes_.emplace(std::move(key), std::move(entry));
  return atom;
}

std::optional<WindowClass> WindowClassTable::Find(LPCSTR name) const {
  std::lock_guard lock(mutex_);
  const WindowClass* entry = FindLocked(name);
  if (!entry) return std::nullopt;
  // Copied under the lock, so a later Remove() does not affect it.
  return *entry;
}

bool WindowClassTable::Remove(LPCSTR name) {
  std::lock_guard lock(mutex_);
  const WindowClass* entry = FindLocked(name);
  if (!entry) return false;
  // `name` may be an atom, so the key comes from the stored name.
  classes_.erase(Key(entry->name.c_str()));
  return true;
}

}  // namespace platform
