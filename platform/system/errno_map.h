// The one seam where operating-system error numbers become Win32 error
// numbers. Callers above this layer only ever see Windows numbers through
// GetLastError; an errno value is never passed through (errno 32 is a broken
// pipe, not a sharing violation).
#pragma once

#include <string>

#include "platform/system/win_types.h"

namespace platform {

// The Win32 error number for `error_number` (an errno value). Unknown
// numbers, and 0 (a failure reported without a cause), become
// ERROR_GEN_FAILURE, so that a failure is never read as success.
DWORD Win32ErrorFromErrno(int error_number);

// As Win32ErrorFromErrno, for a failure on the native path `native_path`:
// a missing entry is ERROR_FILE_NOT_FOUND when its folder exists and
// ERROR_PATH_NOT_FOUND when the folder is missing too, as on Windows.
DWORD Win32ErrorFromErrnoForPath(int error_number, const std::string& native_path);

// Sets the thread's last error from `error_number`; never sets 0.
void SetLastErrorFromErrno(int error_number);
void SetLastErrorFromErrnoForPath(int error_number, const std::string& native_path);

}  // namespace platform
