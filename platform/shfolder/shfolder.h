// The shell's folder library: SHGetFolderPathA gives the path of one of the
// user's special folders. Its users load "SHFOLDER.dll" at run time and look
// the function up by name.
//
// The folders are the user's own: the home folder ($HOME, else the password
// entry's), "Documents", "Music" and "Desktop" below it, the configuration
// folder ($XDG_CONFIG_HOME, else ~/.config) as the roaming application data
// and the data folder ($XDG_DATA_HOME, else ~/.local/share) as the local one.
#pragma once

#include "platform/system/win_types.h"

inline constexpr int CSIDL_PERSONAL = 0x0005;
inline constexpr int CSIDL_MYMUSIC = 0x000D;
inline constexpr int CSIDL_DESKTOPDIRECTORY = 0x0010;
inline constexpr int CSIDL_APPDATA = 0x001A;
inline constexpr int CSIDL_LOCAL_APPDATA = 0x001C;
inline constexpr int CSIDL_PROFILE = 0x0028;
inline constexpr int CSIDL_FLAG_CREATE = 0x8000;
inline constexpr int CSIDL_FLAG_MASK = 0xFF00;

inline constexpr DWORD SHGFP_TYPE_CURRENT = 0;
inline constexpr DWORD SHGFP_TYPE_DEFAULT = 1;

extern "C" {
// Writes the folder's path (at most MAX_PATH characters with the terminator)
// into `path`. S_OK; S_FALSE when the folder does not exist (it is made, with
// its parents, when CSIDL_FLAG_CREATE is given); E_INVALIDARG for a folder
// kind it does not know or a null `path`; E_FAIL when the path is too long or
// cannot be made. `window`, `token` and `flags` are not used.
HRESULT SHGetFolderPathA(HWND window, int folder, HANDLE token, DWORD flags, LPSTR path);
}

using PFN_SHGetFolderPathA = HRESULT (*)(HWND, int, HANDLE, DWORD, LPSTR);
