// FindFirstFileA, FindNextFileA and FindClose of win_file.h.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/system/api_guard.h"
#include "platform/system/errno_map.h"
#include "platform/system/file_object.h"
#include "platform/system/kernel_object.h"
#include "platform/system/wildcard.h"
#include "platform/system/win_error.h"
#include "platform/system/win_file.h"
#include "platform/system/win_path.h"

namespace platform {
namespace {

// Changes ASCII letters only, whatever the locale; the bytes of multi-byte UTF-8 characters pass
// through unchanged.
std::string UpperCase(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

// The entries of one search, read and sorted when the search starts.
class FindObject final : public KernelObject {
 public:
  explicit FindObject(std::vector<WIN32_FIND_DATAA> entries) : entries_(std::move(entries)) {}

  // The mutex lets threads share one handle without getting the same entry twice. At the end
  // `*data` is left untouched, and further calls keep answering false.
  bool Next(WIN32_FIND_DATAA* data) {
    std::lock_guard lock(mutex_);
    if (next_ >= entries_.size()) return false;
    *data = entries_[next_++];
    return true;
  }

 private:
  std::mutex mutex_;
  std::vector<WIN32_FIND_DATAA> entries_;
  std::size_t next_ = 0;
};

// `name` is native; the entry hands it out in the ANSI code page.
bool Describe(int folder, const char* name, WIN32_FIND_DATAA* data) {
  // Looks the name up relative to the open folder, so the result stays right even if the folder is
  // renamed during the search. False drops the entry from the result.
  struct stat info {};
  if (::fstatat(folder, name, &info, AT_SYMLINK_NOFOLLOW) != 0) return false;  // gone meanwhile
  *data = WIN32_FIND_DATAA{};
  // Links are tested first and described as themselves, even when they point to a folder. For
  // links and folders the size fields keep the zeros set above.
  if (S_ISLNK(info.st_mode)) {
    data->dwFileAttributes = FILE_ATTRIBUTE_REPARSE_POINT;
  } else if (S_ISDIR(info.st_mode)) {
    data->dwFileAttributes = FILE_ATTRIBUTE_DIRECTORY;
  } else {
    data->dwFileAttributes = (info.st_mode & S_IWUSR) ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
    const auto size = static_cast<std::uint64_t>(info.st_size);
    // The 64-bit size is split in two: 5 GiB, 0x140000000, gives high 1 and low 0x40000000.
    data->nFileSizeHigh = static_cast<DWORD>(size >> 32);
    data->nFileSizeLow = static_cast<DWORD>(size & 0xFFFFFFFF);
  }
  // st_ctim is the time of the last inode change, so a chmod moves the creation time reported
  // here.
  data->ftCreationTime = FileTimeFromUnix(info.st_ctim.tv_sec, info.st_ctim.tv_nsec);
  data->ftLastAccessTime = FileTimeFromUnix(info.st_atim.tv_sec, info.st_atim.tv_nsec);
  data->ftLastWriteTime = FileTimeFromUnix(info.st_mtim.tv_sec, info.st_mtim.tv_nsec);
  const std::string ansi = AnsiFromUtf8(name);
  // The terminator needs a place as well, so at most MAX_PATH - 1 bytes fit. A longer name is left
  // out rather than cut, since a cut name would open nothing.
  if (ansi.size() >= MAX_PATH) return false;
  std::memcpy(data->cFileName, ansi.c_str(), ansi.size() + 1);
  return true;
}

struct DirCloser {
  void operator()(DIR* dir) const { ::closedir(dir); }
};

DWORD Search(const char* pattern_text, std::vector<WIN32_FIND_DATAA>* found) {
  std::string path;
  const DWORD error = ToNativePath(pattern_text, &path);
  if (error != ERROR_SUCCESS) return error;
  const auto slash = path.rfind('/');
  const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
  // A path that ends in a slash names no entry.
  if (pattern.empty()) return ERROR_FILE_NOT_FOUND;

  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  // A missing folder, or a file in its place, answers ERROR_PATH_NOT_FOUND, which callers can tell
  // from ERROR_FILE_NOT_FOUND for a folder without matches.
  if (!dir) return errno == ENOENT || errno == ENOTDIR ? ERROR_PATH_NOT_FOUND : Win32ErrorFromErrno(errno);
  // The upper-case key is made once per entry instead of in each comparison. The native name is
  // kept because `data` holds it converted to the ANSI code page, which no longer compares with
  // the pattern.
  struct Entry {
    std::string upper;   // the name in upper case, for the order
    std::string native;  // the name on the file system
    WIN32_FIND_DATAA data;
  };
  std::vector<Entry> entries;
  while (const dirent* entry = ::readdir(dir.get())) {
    const std::string_view name(entry->d_name);
    if (name == "." || name == "..") continue;
    if (!MatchesWildcard(name, pattern)) continue;
    WIN32_FIND_DATAA data;
    if (Describe(::dirfd(dir.get()), entry->d_name, &data))
      entries.push_back({UpperCase(entry->d_name), entry->d_name, data});
  }
  // The order of an NTFS folder: by upper-case name, the stored name breaking ties.
  std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
    const int order = a.upper.compare(b.upper);
    return order != 0 ? order < 0 : a.native < b.native;
  });
  // Windows cannot hold two names that differ in case only; this file system
  // can, and a name asked for without wildcards then means itself.
  if (!HasWildcards(pattern)) {
    // The loop above matched without regard to case, so both "b.wav" and "B.wav" may be here; the
    // identical one is returned alone. If none is identical, all case variants are returned.
    for (auto& entry : entries) {
      if (pattern == entry.native) {
        found->push_back(entry.data);
        return ERROR_SUCCESS;
      }
    }
  }
  for (auto& entry : entries) found->push_back(entry.data);
  return found->empty() ? ERROR_FILE_NOT_FOUND : ERROR_SUCCESS;
}

}  // namespace
}  // namespace platform

using platform::Fail;
using platform::FindObject;
using platform::GuardedCall;

extern "C" {

HANDLE FindFirstFileA(LPCSTR lpFileName, LPWIN32_FIND_DATAA lpFindFileData) {
  return GuardedCall(INVALID_HANDLE_VALUE, [&]() -> HANDLE {
    if (lpFindFileData == nullptr) return Fail(ERROR_INVALID_PARAMETER, INVALID_HANDLE_VALUE);
    std::vector<WIN32_FIND_DATAA> found;
    const DWORD error = platform::Search(lpFileName, &found);
    if (error != ERROR_SUCCESS) return Fail(error, INVALID_HANDLE_VALUE);
    auto search = std::make_shared<FindObject>(std::move(found));
    // Search succeeds only with at least one entry, so this call always fills the caller's data.
    // It uses up the first entry, and FindNextFileA goes on with the second.
    search->Next(lpFindFileData);
    HANDLE handle = platform::RegisterHandle(std::move(search));
    // Clears an error that the calls before may have left behind, so a successful search ends with
    // a clean last error.
    SetLastError(ERROR_SUCCESS);
    return handle;
  });
}

BOOL FindNextFileA(HANDLE hFindFile, LPWIN32_FIND_DATAA lpFindFileData) {
  return GuardedCall(FALSE, [&]() -> BOOL {
    auto search = platform::LookupHandle<FindObject>(hFindFile);
    // No Fail here: the lookup is relied on to have set the last error for an unknown handle or
    // one of another kind.
    if (!search) return FALSE;
    if (lpFindFileData == nullptr) return Fail(ERROR_INVALID_PARAMETER, FALSE);
    return search->Next(lpFindFileData) ? TRUE : Fail(ERROR_NO_MORE_FILES, FALSE);
  });
}

BOOL FindClose(HANDLE hFindFile) {
  return GuardedCall(FALSE, [&]() -> BOOL {
    // The kind is checked before anything is removed, so a file handle passed by mistake stays
    // open. Unregistering can still fail if another thread closed the search in between.
    if (!platform::LookupHandle<FindObject>(hFindFile)) return FALSE;
    return platform::UnregisterHandle(hFindFile) ? TRUE : Fail(ERROR_INVALID_HANDLE, FALSE);
  });
}

}  // extern "C"
