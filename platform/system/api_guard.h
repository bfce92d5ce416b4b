// The choke point of the flat entry points: no exception leaves them, and
// text handed back follows the Win32 buffer protocol.
#pragma once

#include <cstring>
#include <new>
#include <string>

#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"

namespace platform {

// Runs `body`; an exception becomes ERROR_NOT_ENOUGH_MEMORY or
// ERROR_GEN_FAILURE in the last error and `failed` as the result.
template <typename Result, typename Body>
Result GuardedCall(Result failed, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
  } catch (...) {
    SetLastError(ERROR_GEN_FAILURE);
  }
  return failed;
}

// Copies `text` with its terminating zero into the caller's buffer of
// `size` bytes and answers its length; when it does not fit (or the buffer
// is null) answers the size needed, zero included, and leaves the buffer.
inline DWORD CopyTextOut(const std::string& text, DWORD size, char* buffer) {
  if (buffer == nullptr || size <= text.size()) return static_cast<DWORD>(text.size() + 1);
  std::memcpy(buffer, text.c_str(), text.size() + 1);
  return static_cast<DWORD>(text.size());
}

// Sets `error` as the last error and answers `result`.
template <typename Result>
Result Fail(DWORD error, Result result) {
  SetLastError(error);
  return result;
}

}  // namespace platform
