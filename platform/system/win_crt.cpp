/*
 * Builds a few Windows CRT calls on POSIX ones. Splitting and joining work on text alone and hand
 * their results to one bounded copy helper, while the access check translates its path and asks
 * the file system.
 */
#include "platform/system/win_crt.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/system/win_path.h"

namespace {

// Writes at most `size` - 1 characters and then the final zero, so `size` must be at least 1. With
// _MAX_DRIVE = 3, "C:" just fits.
void CopyPart(std::string_view part, char* out, std::size_t size) {
  if (out == nullptr) return;
  const std::size_t n = std::min(part.size(), size - 1);
  if (n > 0) std::memcpy(out, part.data(), n);
  out[n] = '\0';
}

}  // namespace

extern "C" int _isatty(int fd) {
  return ::isatty(fd) == 1 ? 1 : 0;
}

extern "C" int _close(int fd) {
  return ::close(fd) == 0 ? 0 : -1;
}

extern "C" int _access(const char* path, int mode) {
  if (path == nullptr) return -1;
  std::string native;
  if (platform::ToNativePath(path, &native) != 0) return -1;
  // F_OK is 0, so mode 0 asks only for existence, while mode 6 adds both W_OK and R_OK.
  int how = F_OK;
  if (mode & 2) how |= W_OK;
  if (mode & 4) how |= R_OK;
  return ::access(native.c_str(), how) == 0 ? 0 : -1;
}

extern "C" void _splitpath(const char* path, char* drive, char* dir, char* fname, char* ext) {
  std::string_view rest = path != nullptr ? path : "";
  std::string_view drive_part;
  if (rest.size() >= 2 && rest[1] == ':') {
    drive_part = rest.substr(0, 2);
    rest.remove_prefix(2);
  }
  const auto slash = rest.find_last_of("\\/");
  const std::string_view dir_part =
      slash == std::string_view::npos ? std::string_view{} : rest.substr(0, slash + 1);
  rest.remove_prefix(dir_part.size());
  // Searched after the folder part is gone, so the dot in "/home/a.b/noext" does not start an
  // extension.
  const auto dot = rest.find_last_of('.');
  const std::string_view name_part = dot == std::string_view::npos ? rest : rest.substr(0, dot);
  const std::string_view ext_part = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot);
  CopyPart(drive_part, drive, _MAX_DRIVE);
  CopyPart(dir_part, dir, _MAX_DIR);
  CopyPart(name_part, fname, _MAX_FNAME);
  CopyPart(ext_part, ext, _MAX_EXT);
}

extern "C" void _makepath(char* path, const char* drive, const char* dir, const char* fname,
                          const char* ext) {
  if (path == nullptr) return;
  std::string joined;
  if (drive != nullptr && *drive != '\0') {
    // Only the first character is used, so "C" and "C:" both give "C:".
    joined += drive[0];
    joined += ':';
  }
  if (dir != nullptr && *dir != '\0') {
    joined += dir;
    if (joined.back() != '\\' && joined.back() != '/') joined += '\\';
  }
  if (fname != nullptr) joined += fname;
  if (ext != nullptr && *ext != '\0') {
    if (*ext != '.') joined += '.';
    joined += ext;
  }
  CopyPart(joined, path, _MAX_PATH);
}
