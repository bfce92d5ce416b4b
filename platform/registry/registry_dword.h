// Reading a 32-bit registry value the one way every reader here shares: only
// a REG_DWORD of exactly four bytes counts; any other type or size reads as
// no value.
#pragma once

#include <optional>

#include "platform/registry/win_registry.h"

namespace platform {

inline std::optional<DWORD> ReadRegistryDword(HKEY key, const char* name) {
  DWORD value = 0;
  DWORD type = 0;
  DWORD size = sizeof value;
  if (RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(&value), &size) != ERROR_SUCCESS)
    return std::nullopt;
  if (type != REG_DWORD || size != sizeof value) return std::nullopt;
  return value;
}

}  // namespace platform
