// The completion of sound-file names.
#include <cstring>
#include <string>
#include <string_view>

#include "audio/controls/qlaudio/CQlXHelper.h"
#include "platform/system/win_crt.h"
#include "platform/system/win_file.h"
#include "platform/system/win_text.h"

namespace {

// A longer entry is cut to its first 256 characters, both when it is compared and when it is
// appended.
constexpr std::size_t kMaxExtensionEntry = 256;

// Copies at most size - 1 characters and a terminator.
void CopyBounded(std::string_view text, char* buffer, std::size_t size) {
  // `size` must be at least 1: with 0, `size - 1` would wrap to the largest value and no longer
  // bound the copy.
  const std::size_t n = std::min(text.size(), size - 1);
  std::memmove(buffer, text.data(), n);
  buffer[n] = '\0';
}

bool Overlap(const char* a, std::size_t a_size, const char* b, std::size_t b_size) {
  return a < b + b_size && b < a + a_size;
}

// Whether `extension` equals one of the '|'-separated entries, ignoring case.
bool ExtensionListed(std::string_view extension, std::string_view list) {
  while (true) {
    // The last entry has no bar: find gives npos, the cut falls to kMaxExtensionEntry and substr
    // takes what is left. For "dss|wav" the second round sees "wav". An empty entry matches a name
    // without an extension.
    const std::size_t bar = list.find('|');
    std::string_view entry = list.substr(0, std::min(bar, kMaxExtensionEntry));
    if (entry.size() == extension.size() &&
        _strnicmp(std::string(entry).c_str(), std::string(extension).c_str(), entry.size()) == 0)
      return true;
    if (bar == std::string_view::npos) return false;
    list.remove_prefix(bar + 1);
  }
}

}  // namespace

bool CQlXHelper::ResolveFullPath(const char* path, char* buffer, std::size_t size) {
  if (path == nullptr || buffer == nullptr || size == 0) return false;
  if (path[0] == '\0') {
    buffer[0] = '\0';
    return true;
  }
  // A search pattern would find some other file: such a name stays as given.
  const bool pattern = std::strpbrk(path, "*?") != nullptr;
  WIN32_FIND_DATAA found{};
  HANDLE search = pattern ? INVALID_HANDLE_VALUE : FindFirstFileA(path, &found);
  if (search != INVALID_HANDLE_VALUE) {
    FindClose(search);
    char drive[_MAX_DRIVE];
    char dir[_MAX_DIR];
    // Drive and folder keep the spelling they were given; only the last part takes the stored
    // name.
    _splitpath(path, drive, dir, nullptr, nullptr);
    // Built apart first, so `path` may be `buffer` itself.
    CopyBounded(std::string(drive) + dir + found.cFileName, buffer, size);
    return true;
  }
  if (path == buffer) return true;
  const std::size_t length = std::strlen(path);
  // The terminator counts as part of the source, hence length + 1.
  if (Overlap(path, length + 1, buffer, size)) return false;
  CopyBounded(std::string_view(path, length), buffer, size);
  return true;
}

void CQlXHelper::CheckSoundFileName(const char* name, char* buffer, std::size_t size,
                                    const char* extensions) {
  if (name == nullptr || buffer == nullptr || extensions == nullptr || size == 0) return;
  if (name[0] == '\0') {
    buffer[0] = '\0';
    return;
  }
  const DWORD length =
      GetFullPathNameA(name, static_cast<DWORD>(std::min<std::size_t>(size, 0xFFFFFFFFu)), buffer, nullptr);
  // On success the length excludes the terminator; for a buffer that is too small it is the needed
  // size including it. One comparison with `size` therefore catches both.
  if (length == 0 || length >= size) {
    buffer[0] = '\0';
    return;
  }
  ResolveFullPath(buffer, buffer, size);
  if (extensions[0] == '\0') return;
  char extension[_MAX_EXT];
  _splitpath(name, nullptr, nullptr, nullptr, extension);
  const std::string_view given = extension[0] == '.' ? std::string_view(extension + 1) : std::string_view();
  const std::string_view list(extensions);
  if (ExtensionListed(given, list)) return;
  const std::string_view first = list.substr(0, std::min(list.find('|'), kMaxExtensionEntry));
  const std::size_t used = std::strlen(buffer);
  // `used` is at most size - 1, so there is room for the terminator at least, and an extension
  // that does not fit is cut.
  CopyBounded(std::string(".") + std::string(first), buffer + used, size - used);
  // The completed name may exist where the bare one did not: TAKE finds nothing, TAKE.wav then
  // finds Take.WAV.
  ResolveFullPath(buffer, buffer, size);
}
