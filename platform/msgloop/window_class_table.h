// The process's registered window classes. Internal to the message loop.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <unordered_map>

#include "platform/msgloop/win_user.h"

namespace platform {

struct WindowClass {
  ATOM atom = 0;
  WNDCLASSA wc{};
  std::string name;
};

class WindowClassTable {
 public:
  static WindowClassTable& Instance();

  // 0 when a class of that name exists already.
  ATOM Add(const WNDCLASSA& wc);
  // `name` is a text or MAKEINTATOM(atom); names compare without case.
  std::optional<WindowClass> Find(LPCSTR name) const;
  bool Remove(LPCSTR name);

 private:
  static bool IsAtom(LPCSTR name);
  static std::string Key(LPCSTR name);
  const WindowClass* FindLocked(LPCSTR name) const;

  mutable std::mutex mutex_;
  ATOM next_atom_ = 0xC000;
  std::unordered_map<std::string, WindowClass> classes_;
};

}  // namespace platform
