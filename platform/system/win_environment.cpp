/*
 * Offers the Win32 environment calls on top of getenv, setenv and unsetenv. Both entry points run
 * inside platform::GuardedCall and pass the name through the same check before they touch the
 * environment.
 */
#include "platform/system/win_environment.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/system/api_guard.h"

namespace {
// The null test has to come first, as the later ones read the text. '=' ends the name in an
// environment entry, so "A=B" could not be told from A with the value B.
bool ValidName(LPCSTR name) {
  return name != nullptr && *name != '\0' && std::strchr(name, '=') == nullptr;
}
}  // namespace

extern "C" DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size) {
  return platform::GuardedCall<DWORD>(0, [&]() -> DWORD {
    // A bad name takes the same way out as an unset variable. A variable set to an empty text is
    // not null and goes on to CopyTextOut.
    const char* value = ValidName(name) ? std::getenv(name) : nullptr;
    if (value == nullptr) {
      SetLastError(ERROR_ENVVAR_NOT_FOUND);
      return 0;
    }
    return platform::CopyTextOut(value, size, buffer);
  });
}

extern "C" BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value) {
  return platform::GuardedCall<BOOL>(FALSE, [&]() -> BOOL {
    if (!ValidName(name)) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return FALSE;
    }
    int rc = value == nullptr ? ::unsetenv(name) : ::setenv(name, value, 1);
    if (rc != 0) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return FALSE;
    }
    return TRUE;
  });
}
