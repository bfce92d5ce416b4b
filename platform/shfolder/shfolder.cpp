/*
 * Maps a special-folder number to a path below the user's home or in an XDG folder. The exported
 * function strips the flags and asks `FolderPath` for the path, which it uses on disk as it is and
 * gives to the caller converted to ANSI. The environment is read anew on each call.
 */
#include "platform/shfolder/shfolder.h"

#include <pwd.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>

#include "platform/system/module_resources.h"
#include "platform/system/win_error.h"
#include "platform/system/win_path.h"

namespace {

constexpr HRESULT kOk = 0;
constexpr HRESULT kFalse = 1;
constexpr HRESULT kInvalidArgument = static_cast<HRESULT>(0x80070057);
constexpr HRESULT kFail = static_cast<HRESULT>(0x80004005);

std::string Home() {
  if (const char* home = ::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr)
    return entry->pw_dir;
  return "/";
}

std::string FromEnvironment(const char* variable, const char* below_home) {
  if (const char* value = ::getenv(variable); value != nullptr && value[0] == '/') return value;
  return Home() + "/" + below_home;
}

std::optional<std::string> FolderPath(int folder) {
  switch (folder) {
    case CSIDL_PROFILE:
      return Home();
    case CSIDL_PERSONAL:
      return Home() + "/Documents";
    case CSIDL_MYMUSIC:
      return Home() + "/Music";
    case CSIDL_DESKTOPDIRECTORY:
      return Home() + "/Desktop";
    case CSIDL_APPDATA:
      return FromEnvironment("XDG_CONFIG_HOME", ".config");
    case CSIDL_LOCAL_APPDATA:
      return FromEnvironment("XDG_DATA_HOME", ".local/share");
    default:
      return std::nullopt;
  }
}

}  // namespace

extern "C" QL_MODULE_EXPORT HRESULT SHGetFolderPathA(HWND, int folder, HANDLE, DWORD, LPSTR path) {
  if (path == nullptr) return kInvalidArgument;
  path[0] = '\0';
  // The flags sit in the high byte: 0x801C becomes 0x001C here, while the create bit is tested on
  // `folder` itself further down.
  std::optional<std::string> found = FolderPath(folder & ~CSIDL_FLAG_MASK);
  if (!found) return kInvalidArgument;
  const std::string ansi = platform::AnsiFromUtf8(*found);
  // Checked before anything is created, so a path too long to return leaves no new folder behind.
  // A length equal to MAX_PATH fails because the terminator needs a place.
  if (ansi.size() >= MAX_PATH) return kFail;
  std::error_code ec;
  bool exists = std::filesystem::is_directory(*found, ec);
  if (!exists && (folder & CSIDL_FLAG_CREATE) != 0) {
    std::filesystem::create_directories(*found, ec);
    if (ec) return kFail;
    exists = true;
  }
  std::memcpy(path, ansi.c_str(), ansi.size() + 1);
  return exists ? kOk : kFalse;
}
