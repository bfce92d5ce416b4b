/*
 * Implements the profile functions and SearchPathA behind C entry points that pass their arguments
 * to the Impl functions. Profile calls hold the process mutex and parse the file anew each time,
 * as no document is kept between calls. Reads copy a value or a list into the caller's buffer;
 * writes also take the lock between processes, then read, change and replace the whole file. The
 * path search is separate: it builds a list of folders and answers with the first match, ignoring
 * ASCII case for names without a folder.
 */
#include "platform/profile/win_profile.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/profile/ini_document.h"
#include "platform/profile/profile_files.h"
#include "platform/system/api_guard.h"
#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"
#include "platform/system/win_path.h"

namespace platform {
namespace {

// Profile writes of one process do not interleave; each is a whole
// read-change-replace of the file.
std::mutex& ProfileMutex() {
  // Never deleted, so a profile call made during static destruction still finds a live mutex.
  static std::mutex* mutex = new std::mutex;
  return *mutex;
}

// The document of `file`, or nullopt with last error ERROR_FILE_NOT_FOUND
// (or the error of the read) when there is none.
std::optional<IniDocument> LoadDocument(LPCSTR file) {
  std::string path;
  DWORD error = ProfilePath(file, path);
  std::string text;
  if (error == ERROR_SUCCESS) error = ReadProfileFile(path, text);
  // Covers both a name that gives no path and a failed read; the caller sees nullopt, and the
  // cause is in the last error.
  if (error != ERROR_SUCCESS) {
    SetLastError(error);
    return std::nullopt;
  }
  return IniDocument(text);
}

// Copies one text, cut to size - 1; answers the characters copied.
DWORD CopyText(std::string_view text, LPSTR buffer, DWORD size) {
  // Must come first: with size 0, `size - 1` would wrap to the largest DWORD and leave the copy
  // without a limit. "hello" with size 4 copies "hel" and a zero, and returns 3.
  if (size == 0) return 0;
  const size_t n = std::min<size_t>(text.size(), size - 1);
  std::memcpy(buffer, text.data(), n);
  buffer[n] = '\0';
  return static_cast<DWORD>(n);
}

// Copies a zero-separated list ended by one more zero; a list that does not
// fit is cut and ended with two zeros, and answered with size - 2.
DWORD CopyList(const std::vector<std::string>& names, LPSTR buffer, DWORD size) {
  if (size == 0) return 0;
  std::string list;
  for (const auto& name : names) {
    list += name;
    list += '\0';
  }
  // Names "a" and "bc" make a list of 5 characters and need size 6 for the final zero. With size 5
  // the cut below copies "a", a zero and "b", adds two zeros and returns 3.
  if (list.size() + 1 <= size) {
    std::memcpy(buffer, list.data(), list.size());
    buffer[list.size()] = '\0';
    // An empty list has no name whose zero could form the first of the closing pair, so the second
    // zero is written here when there is room.
    if (list.empty() && size > 1) buffer[1] = '\0';
    return static_cast<DWORD>(list.size());
  }
  // Size 1 leaves no room for two zeros, and `size - 2` would wrap.
  if (size < 2) {
    buffer[0] = '\0';
    return 0;
  }
  std::memcpy(buffer, list.data(), size - 2);
  buffer[size - 2] = '\0';
  buffer[size - 1] = '\0';
  return size - 2;
}

// A null default counts as empty text. Trailing blanks are dropped and leading ones kept.
std::string DefaultText(LPCSTR default_text) {
  std::string text = default_text ? default_text : "";
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.pop_back();
  return text;
}

DWORD GetStringImpl(LPCSTR section, LPCSTR key, LPCSTR default_text, LPSTR buffer, DWORD size, LPCSTR file) {
  if (!buffer) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  // Keeps this process's writers out during the read. The lock between processes is not taken: a
  // replacement arrives by rename, so a reader opens either the old file or the new one.
  std::lock_guard guard(ProfileMutex());
  const auto document = LoadDocument(file);
  // A null section asks for the section names and a null key for that section's keys, in this
  // order, so `key` does not matter when `section` is null. A file that cannot be loaded gives an
  // empty list.
  if (!section)
    return CopyList(document ? document->SectionNames() : std::vector<std::string>{}, buffer, size);
  if (!key)
    return CopyList(document ? document->KeyNames(section) : std::vector<std::string>{}, buffer, size);
  const auto value = document ? document->Value(section, key) : std::nullopt;
  if (!value) {
    // Set only when the file was read but lacks the entry; otherwise LoadDocument has already
    // stored the more exact error, which this would overwrite.
    if (document) SetLastError(ERROR_FILE_NOT_FOUND);
    return CopyText(DefaultText(default_text), buffer, size);
  }
  SetLastError(ERROR_SUCCESS);
  return CopyText(*value, buffer, size);
}

UINT GetIntImpl(LPCSTR section, LPCSTR key, INT default_value, LPCSTR file) {
  if (!section || !key) return static_cast<UINT>(default_value);
  std::lock_guard guard(ProfileMutex());
  const auto document = LoadDocument(file);
  const auto value = document ? document->Value(section, key) : std::nullopt;
  // The default serves a missing entry only. A key that is present but empty, or whose value does
  // not start with a number, gives 0.
  if (!value) return static_cast<UINT>(default_value);
  std::string_view text = *value;
  bool negative = false;
  if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  // Digits past 32 bits wrap, as an unsigned 32-bit accumulator does.
  UINT result = 0;
  // Stops at the first character that is no digit: "12ab" gives 12 and "0x10" gives 0.
  // "4294967297" wraps to 1.
  for (char c : text) {
    if (c < '0' || c > '9') break;
    result = result * 10 + static_cast<UINT>(c - '0');
  }
  // Unsigned negation gives the two's complement bits: "-5" returns 4294967291, which reads as -5
  // when cast to INT.
  return negative ? 0u - result : result;
}

// A null text passes, since null key and value have meanings of their own. A line break inside a
// text would split it into further ini lines at the next read.
bool HasLineBreak(LPCSTR text) {
  return text && std::strpbrk(text, "\r\n") != nullptr;
}

BOOL WriteStringImpl(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  if (!section && !key && !value) return TRUE;  // nothing is cached, so nothing to flush
  if (!section || !file || HasLineBreak(section) || HasLineBreak(key) || HasLineBreak(value)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::lock_guard guard(ProfileMutex());
  // The read, the change and the replacement form one step for every process.
  const ProfileWriteLock lock;
  std::string path;
  if (DWORD error = ProfilePath(file, path)) {
    SetLastError(error);
    return FALSE;
  }
  std::string text;
  const DWORD read = ReadProfileFile(path, text);
  // A missing file is no failure here: `text` stays empty and the first Set creates the content.
  // After another read error the write must stop, or the new file would hold just this one entry
  // in place of the old content.
  if (read != ERROR_SUCCESS && read != ERROR_FILE_NOT_FOUND) {
    SetLastError(read);
    return FALSE;
  }
  IniDocument document(text);
  // A null key deletes the whole section, whatever `value` is; a null value deletes the key.
  if (!key || !value) {
    const bool removed = key ? document.DeleteKey(section, key) : document.DeleteSection(section);
    // Deleting what is not there succeeds, and the file is neither rewritten nor created.
    if (!removed) return TRUE;
  } else {
    document.Set(section, key, value);
  }
  if (DWORD error = ReplaceProfileFile(path, document.Text())) {
    SetLastError(error);
    return FALSE;
  }
  return TRUE;
}

// SearchPathA's part.

bool Exists(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0;
}

// `name` (native) in `folder`: the exact name, else the first entry that
// differs from it only in case.
std::optional<std::string> FindInFolder(const std::string& folder, const std::string& name) {
  const std::string exact = folder + "/" + name;
  // An exact match wins over names that differ in case and spares the scan. If several such names
  // exist, readdir's order decides which is found.
  if (Exists(exact)) return exact;
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return std::nullopt;
  std::optional<std::string> found;
  while (const dirent* entry = ::readdir(dir)) {
    if (ProfileNamesEqual(entry->d_name, name)) {
      found = folder + "/" + entry->d_name;
      break;
    }
  }
  ::closedir(dir);
  return found;
}

std::string ExecutableFolder() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  // readlink adds no terminating zero, so the string is built from the length `n`.
  if (n <= 0) return "";
  std::string path(buffer, static_cast<size_t>(n));
  return path.substr(0, path.rfind('/'));
}

std::string CurrentFolder() {
  char buffer[PATH_MAX];
  // An empty result makes Search() pass over this folder.
  return ::getcwd(buffer, sizeof buffer) ? std::string(buffer) : std::string();
}

// A folder of a search list in native form; "" (passed over) when the
// folder cannot be reached (an unmapped drive). `ansi`: the list is an A
// function's text, not the environment's.
std::string NativeFolder(const std::string& folder, bool ansi) {
  std::string native;
  const DWORD error =
      ansi ? ToNativePath(folder.c_str(), &native) : ToNativePathFromUtf8(folder.c_str(), &native);
  if (error != ERROR_SUCCESS) return "";
  while (native.size() > 1 && native.back() == '/') native.pop_back();
  return native;
}

void AddList(std::vector<std::string>& folders, std::string_view list, bool ansi) {
  // "a;;b" gives a and b: empty items are dropped, and without a further ';' substr takes the rest
  // as the last item.
  while (!list.empty()) {
    const size_t semicolon = list.find(';');
    const std::string_view item = list.substr(0, semicolon);
    if (!item.empty()) folders.push_back(NativeFolder(std::string(item), ansi));
    if (semicolon == std::string_view::npos) break;
    list.remove_prefix(semicolon + 1);
  }
}

std::vector<std::string> SearchFolders(LPCSTR path) {
  std::vector<std::string> folders;
  // A given list replaces the default folders entirely. The order below is the search order, so
  // the program's own folder wins over the current one, the environment's list and the Windows
  // folder.
  if (path) {
    AddList(folders, path, true);
    return folders;
  }
  folders.push_back(ExecutableFolder());
  folders.push_back(CurrentFolder());
  if (const char* list = std::getenv(kSearchListVariable)) AddList(folders, list, false);
  folders.push_back(WindowsFolder());
  return folders;
}

std::optional<std::string> Search(LPCSTR path, std::string name) {
  const bool has_folder = name.find_first_of("/\\") != std::string::npos;
  // A name that carries a folder is looked up in that one place: the search list is not used, and
  // FindInFolder's comparison without case does not apply.
  if (has_folder) {
    std::string native;
    if (ToNativePath(name.c_str(), &native) != ERROR_SUCCESS) return std::nullopt;
    if (native.front() != '/') native = CurrentFolder() + "/" + native;
    return Exists(native) ? std::optional<std::string>(native) : std::nullopt;
  }
  for (const auto& folder : SearchFolders(path)) {
    // An empty folder would turn into "/" plus the name and search the root.
    if (folder.empty()) continue;
    if (auto found = FindInFolder(folder, Utf8FromAnsi(name))) return found;
  }
  return std::nullopt;
}

DWORD SearchPathImpl(LPCSTR path, LPCSTR file, LPCSTR extension, DWORD size, LPSTR buffer, LPSTR* file_part) {
  if (!file || !*file || (size && !buffer)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string name = file;
  const size_t last_separator = name.find_last_of("/\\");
  // The dot must lie after the last separator: `dir.d/readme` has its dot at 3 and the separator
  // at 5, so it counts as having no extension and gets `extension` added.
  const size_t dot = name.rfind('.');
  const bool has_extension =
      dot != std::string::npos && (last_separator == std::string::npos || dot > last_separator);
  if (extension && !has_extension) name += extension;
  const auto native = Search(path, name);
  if (!native) {
    SetLastError(ERROR_FILE_NOT_FOUND);
    return 0;
  }
  const std::optional<std::string> found = AnsiFromUtf8(*native);
  // Counts the zero here but not on success: for a path of 10 characters, size 10 returns 11 and
  // size 11 returns 10. Size 0 with a null buffer asks for the needed size and returns before the
  // copy.
  if (found->size() + 1 > size) return static_cast<DWORD>(found->size() + 1);
  std::memcpy(buffer, found->c_str(), found->size() + 1);
  // Points into the caller's own buffer at the character after the last '/'; it is left untouched
  // when nothing was copied.
  if (file_part) *file_part = buffer + found->rfind('/') + 1;
  return static_cast<DWORD>(found->size());
}

}  // namespace
}  // namespace platform

using namespace platform;

extern "C" {

DWORD GetPrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR default_text, LPSTR buffer, DWORD size,
                               LPCSTR file) {
  return GuardedCall<DWORD>(0, [&] { return GetStringImpl(section, key, default_text, buffer, size, file); });
}

DWORD GetPrivateProfileSectionNamesA(LPSTR buffer, DWORD size, LPCSTR file) {
  // The null section selects the list of section names in GetStringImpl, so the other two nulls
  // are not looked at.
  return GuardedCall<DWORD>(0, [&] { return GetStringImpl(nullptr, nullptr, nullptr, buffer, size, file); });
}

UINT GetPrivateProfileIntA(LPCSTR section, LPCSTR key, INT default_value, LPCSTR file) {
  // The default is returned in unsigned form: -1 becomes 4294967295.
  return GuardedCall<UINT>(static_cast<UINT>(default_value),
                           [&] { return GetIntImpl(section, key, default_value, file); });
}

BOOL WritePrivateProfileStringA(LPCSTR section, LPCSTR key, LPCSTR value, LPCSTR file) {
  return GuardedCall<BOOL>(FALSE, [&] { return WriteStringImpl(section, key, value, file); });
}

// A result of at least `size` means that the buffer was too small and nothing was written to it; 0
// means failure, with the cause in the last error.
DWORD SearchPathA(LPCSTR path, LPCSTR file, LPCSTR extension, DWORD size, LPSTR buffer, LPSTR* file_part) {
  return GuardedCall<DWORD>(0,
                            [&] { return SearchPathImpl(path, file, extension, size, buffer, file_part); });
}

}  // extern "C"
