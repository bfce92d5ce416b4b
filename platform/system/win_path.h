// Windows-form paths beside native ones.
//
// Every file function of this layer takes both forms: '\' and '/' both
// separate folders, and a drive letter "X:" stands for the folder that the
// drive map gives it. The drive map is read from the environment variable
// QL_DRIVE_MAP, entries separated by ';', each a drive letter or a UNC share
// ("\\server\share"), '=', and a native folder:
//   QL_DRIVE_MAP="C=/srv/c;D=/media/d;\\files\audio=/mnt/audio"
// An unmapped drive or UNC share is "path not found". Paths handed back by
// the layer are native; ToWindowsPath gives the Windows form for code that
// keeps one (the base library's file-name class).
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/system/win_types.h"

namespace platform {

// The name of the environment variable that holds the drive map.
inline constexpr const char* kDriveMapVariable = "QL_DRIVE_MAP";

// Longest path text, in either form, that the layer accepts.
inline constexpr std::size_t kMaxPathText = 32767;

struct DriveMapEntry {
  std::string name;  // "C" for a drive, "\\server\share" (lower case) for a UNC share
  std::string root;  // native folder, without a trailing '/' unless it is "/"
};

// The drive map as the environment gives it now; malformed entries are
// left out.
std::vector<DriveMapEntry> ReadDriveMap();

// Texts of the A functions are in the ANSI code page (1252), native names in
// UTF-8: this seam converts between them, as Windows converts the text of an
// A function into the UTF-16 of its file system.
//
// The UTF-8 form of an ANSI text; every byte has a character.
std::string Utf8FromAnsi(std::string_view text);
// The ANSI form of a UTF-8 text into `*ansi`; false when a character has no
// byte in the code page (or the UTF-8 is malformed): '?' then stands for it,
// as the A functions of Windows hand such a name out.
bool AnsiFromUtf8(std::string_view text, std::string* ansi);
// The same where a '?' for what the code page lacks is all one can do.
std::string AnsiFromUtf8(std::string_view text);

// Converts `path` (native or Windows form, an A function's ANSI text) into
// the native path `*native`.
// Answers ERROR_SUCCESS, or on error, leaving `*native` unspecified:
// ERROR_INVALID_PARAMETER for a null path, ERROR_PATH_NOT_FOUND for an empty
// path, an unmapped drive or UNC share, or a device path ("\\.\"),
// ERROR_INVALID_NAME for a long-path prefix ("\\?\") that is not followed by
// a drive ("\\?\C:\...") or a UNC path ("\\?\UNC\server\share\..."),
// ERROR_FILENAME_EXCED_RANGE for a path longer than kMaxPathText or a native
// result longer than the system allows.
DWORD ToNativePath(const char* path, std::string* native);
// As ToNativePath for a path text in UTF-8 already: one from the environment
// or the file system.
DWORD ToNativePathFromUtf8(const char* path, std::string* native);

// The Windows form of a native path, in the ANSI code page: under a mapped
// drive's folder it becomes "X:\..." (the longest matching folder wins);
// otherwise only its separators become '\'. A relative path stays relative.
std::string ToWindowsPath(std::string_view native);

// True when `path` begins with a drive letter ("C:") or two separators (UNC).
bool HasWindowsRoot(std::string_view path);

inline bool IsPathSeparator(char c) {
  return c == '\\' || c == '/';
}

}  // namespace platform

namespace platform {

// `rest` (separators of either kind) below `root`, with "." dropped and ".."
// taking away the component before it (never `root` itself), joined with
// `separator`; a trailing separator of `rest` is kept.
std::string NormalisePath(std::string_view root, std::string_view rest, char separator);

// True when the path text holds the Windows wildcards '*' or '?'.
bool HasWildcards(std::string_view path);

}  // namespace platform
