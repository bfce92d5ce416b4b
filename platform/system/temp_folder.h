// The user's temporary folder and the files that lie directly in it.
#pragma once

#include <string>

#include "platform/system/win_types.h"

namespace platform {

// The user's temporary folder, native, ending with '/': $TMPDIR when set,
// otherwise a folder of the user's own below /tmp, created owner-only.
// ERROR_ACCESS_DENIED when that folder belongs to someone else or others may
// enter it; the errors of ToNativePath for a $TMPDIR it cannot place.
DWORD TempFolder(std::string* folder);

// Whether `native_path` names an entry directly in the user's temporary
// folder. On Windows that folder's permissions keep other users out of what
// is made there; files created there are owner-only for that reason.
bool IsInTempFolder(const std::string& native_path);

}  // namespace platform
