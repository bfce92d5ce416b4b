// Ini files through the Windows private-profile functions, and SearchPathA.
//
// A file name without any folder ("qlrgroot.ini") means that file in the
// Windows folder: the folder named by QL_WINDOWS_DIR, default
// $XDG_CONFIG_HOME/quillon/windows (or ~/.config/quillon/windows), created on
// the first write. Names with a folder are used as given, in native or
// Windows form (win_path.h: '\' separates folders, drive letters go through
// the drive map).
//
// Reading: section and key names compare without regard to ASCII case and the
// first match wins; blanks (space, tab) around names and values are trimmed;
// one pair of matching surrounding quotes (" or ') is taken off a value; lines
// whose first non-blank character is ';' are comments. Lines before the first
// section belong to no section.
//
// Writing changes only the lines it must: every other line, comments and
// blank lines included, stays byte for byte. The file is replaced atomically
// (a temporary file in its folder, then a rename), so a failed write leaves
// the old file whole, and writes of all the user's processes take turns under
// one lock (".profile.lock" in the Windows folder), so none is lost.
#pragma once

#include <string>

#include "platform/system/win_types.h"

namespace platform {

inline constexpr const char* kWindowsFolderVariable = "QL_WINDOWS_DIR";
// The folders SearchPathA looks in after the executable's and the current
// one, separated by ';' (the module search list of this layer).
inline constexpr const char* kSearchListVariable = "QL_MODULE_PATH";

// The Windows folder as the setting gives it now (native, no trailing '/').
std::string WindowsFolder();

}  // namespace platform

extern "C" {

// The value of `key` in `section`, copied into `buffer` of `size` characters
// and cut to size - 1; answers the number of characters copied. The default
// (null means "", trailing blanks removed) is copied when the key or the file
// is missing, with last error ERROR_FILE_NOT_FOUND. With a null `section` the
// list of section names, with a null `key` the list of the section's keys:
// each name ends with a zero and the list with one more; a list that does not
// fit is cut, ended with two zeros and answered with size - 2.
DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR default_text, LPSTR buffer, DWORD size,
                               LPCSTR file);

// The section names as GetPrivateProfileStringA lists them with a null section.
DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR file);

// The value read as a decimal integer (optional sign, digits up to the first
// other character; 0 when there are none); `default_value` when the key or the
// file is missing.
UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT default_value, LPCSTR file);

// Writes `key`=`value` into `section` (the section is appended when missing,
// the file created when missing); a null `value` deletes the key, a null `key`
// deletes the section with all its lines. Deleting what is not there succeeds
// and writes nothing. FALSE with last error ERROR_INVALID_PARAMETER for a null
// section or file or a name or value holding a line break,
// ERROR_PATH_NOT_FOUND when the file's folder is missing, ERROR_ACCESS_DENIED,
// ERROR_DISK_FULL or ERROR_WRITE_FAULT when the file could not be replaced.
BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file);

// Finds `file` (with `extension`, ".xyz", added when the name has none) in
// the folders of `path` (';'-separated) or, when `path` is null, in the
// executable's folder, the current folder, the folders of QL_MODULE_PATH and
// the Windows folder; a name with a folder is only checked as given. Within a
// folder an exact name wins over one differing in case. Copies the full native
// path and answers its length; answers the size needed (terminator included)
// when `buffer` is too small; 0 with ERROR_FILE_NOT_FOUND when nothing is
// found. `file_part` (optional) points at the name inside `buffer`.
DWORD SearchPathA(LPCSTR path, LPCSTR file, LPCSTR extension, DWORD size, LPSTR buffer, LPSTR* file_part);

}  // extern "C"
