// File tests and full paths of the control's maps.
#include <cstring>
#include <string>

#include "audio/controls/qlaudio/CQlXAudHelper.h"
#include "platform/system/win_crt.h"
#include "platform/system/win_file.h"

bool CQlXAudHelper::FileExists(const char* path) {
  if (path == nullptr) return false;
  const DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool CQlXAudHelper::SplitFullPath(const char* path, char* buffer, std::size_t size, const char* extension) {
  if (path == nullptr || buffer == nullptr || extension == nullptr || size == 0) return false;
  // Emptied before the work starts, so each later failure leaves an empty string behind.
  buffer[0] = '\0';
  if (path[0] == '\0') return false;
  char full[_MAX_PATH];
  const DWORD length = GetFullPathNameA(path, sizeof full, full, nullptr);
  // On success the length excludes the closing zero; when the buffer is too small it is the size
  // needed, so a value of sizeof full or more means failure.
  if (length == 0 || length >= sizeof full) return false;
  std::string result = full;
  if (extension[0] != '\0') {
    char drive[_MAX_DRIVE];
    char dir[_MAX_DIR];
    char name[_MAX_FNAME];
    _splitpath(full, drive, dir, name, nullptr);
    char joined[_MAX_PATH];
    _makepath(joined, drive, dir, name, extension);
    result = joined;
  }
  // The closing zero needs a place too: a path of 12 characters fits from size 13 on.
  if (result.size() >= size) return false;
  std::memcpy(buffer, result.c_str(), result.size() + 1);
  return true;
}
