// Path-level entry points of win_file.h: deletion, attributes, folders, the
// temporary, full and current paths.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "platform/system/api_guard.h"
#include "platform/system/errno_map.h"
#include "platform/system/file_share.h"
#include "platform/system/temp_folder.h"
#include "platform/system/unique_fd.h"
#include "platform/system/win_error.h"
#include "platform/system/win_file.h"
#include "platform/system/win_path.h"

namespace platform {
namespace {

// Only the owner's write bit counts: a file of mode 0464 is read-only here although its group may
// write. Anything but a regular file is never read-only.
bool IsReadOnlyFile(const struct stat& info) {
  return S_ISREG(info.st_mode) && (info.st_mode & S_IWUSR) == 0;
}

// An empty result means that getcwd failed and left the cause in errno, which GetCurrentDirectoryA
// translates. A call added in between must not change errno.
std::string CurrentDirectory() {
  std::string buffer(PATH_MAX, '\0');
  if (::getcwd(buffer.data(), buffer.size()) == nullptr) return std::string();
  buffer.resize(std::char_traits<char>::length(buffer.c_str()));
  return buffer;
}

// Like the other helpers that return a DWORD, this one hands back a Win32 error code and leaves
// the last error to the exported function. It uses lstat because unlink removes a link itself, so
// the checks must look at the link and not at its target.
DWORD DeletePath(const char* name) {
  std::string path;
  DWORD error = ToNativePath(name, &path);
  if (error != ERROR_SUCCESS) return error;
  // An asterisk is a legal character in a native file name, so without this test a file with that
  // literal name could be deleted.
  if (HasWildcards(path)) return ERROR_INVALID_NAME;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return Win32ErrorFromErrnoForPath(errno, path);
  // unlink asks for write permission on the folder, not on the file, so a read-only file would go
  // without this test.
  if (S_ISDIR(info.st_mode) || IsReadOnlyFile(info)) return ERROR_ACCESS_DENIED;
  // POSIX removes the name of an open file without complaint, so the sharing rules hold only if
  // they are asked about before unlink.
  if (S_ISREG(info.st_mode) && IsDeletionDeniedAt(path)) return ERROR_SHARING_VIOLATION;
  if (::unlink(path.c_str()) != 0) return Win32ErrorFromErrnoForPath(errno, path);
  return ERROR_SUCCESS;
}

// stat follows links, so a link reports what it points to and a dangling link is an error. The
// output is written on success only.
DWORD Attributes(const char* name, DWORD* attributes) {
  std::string path;
  const DWORD error = ToNativePath(name, &path);
  if (error != ERROR_SUCCESS) return error;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return Win32ErrorFromErrnoForPath(errno, path);
  if (S_ISDIR(info.st_mode)) {
    *attributes = FILE_ATTRIBUTE_DIRECTORY;
  } else {
    *attributes = IsReadOnlyFile(info) ? FILE_ATTRIBUTE_READONLY : FILE_ATTRIBUTE_NORMAL;
  }
  return ERROR_SUCCESS;
}

// Of the attributes passed in, only the read-only bit has an effect; the others are accepted and
// ignored.
DWORD SetAttributes(const char* name, DWORD attributes) {
  std::string path;
  const DWORD error = ToNativePath(name, &path);
  if (error != ERROR_SUCCESS) return error;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return Win32ErrorFromErrnoForPath(errno, path);
  if (!S_ISREG(info.st_mode))
    return ERROR_SUCCESS;  // a folder's read-only bit means nothing on Windows either
  const mode_t permissions = info.st_mode & 07777;
  // Setting read-only clears every write bit, so 0664 becomes 0444. Clearing it adds the owner's
  // write bit alone, so 0444 becomes 0644. The bits above 0777 are carried along, since chmod
  // replaces them too.
  const mode_t wanted =
      (attributes & FILE_ATTRIBUTE_READONLY) ? permissions & ~mode_t{0222} : permissions | S_IWUSR;
  // With nothing to change chmod is left out, so a caller who does not own the file still
  // succeeds.
  if (wanted != permissions && ::chmod(path.c_str(), wanted) != 0)
    return Win32ErrorFromErrnoForPath(errno, path);
  return ERROR_SUCCESS;
}

DWORD ChangeDirectory(const char* name) {
  std::string path;
  const DWORD error = ToNativePath(name, &path);
  if (error != ERROR_SUCCESS) return error;
  if (::chdir(path.c_str()) == 0) return ERROR_SUCCESS;
  struct stat info {};
  // ENOTDIR may concern the last name or one in the middle of the path. If stat finds the path,
  // the last name exists and is no folder; otherwise the general translation below applies.
  if (errno == ENOTDIR && ::stat(path.c_str(), &info) == 0) return ERROR_DIRECTORY;
  return Win32ErrorFromErrnoForPath(errno, path);
}

DWORD MakeDirectory(const char* name) {
  std::string path;
  const DWORD error = ToNativePath(name, &path);
  if (error != ERROR_SUCCESS) return error;
  if (::mkdir(path.c_str(), 0777) == 0) return ERROR_SUCCESS;
  if (errno == EEXIST) return ERROR_ALREADY_EXISTS;
  // mkdir reports ENOENT for a missing parent, so the answer is "path not found" and not "file not
  // found".
  if (errno == ENOENT) return ERROR_PATH_NOT_FOUND;
  return Win32ErrorFromErrnoForPath(errno, path);
}

DWORD RemoveDirectoryAt(const char* name) {
  std::string path;
  const DWORD error = ToNativePath(name, &path);
  if (error != ERROR_SUCCESS) return error;
  struct stat info {};
  if (::lstat(path.c_str(), &info) != 0) return Win32ErrorFromErrnoForPath(errno, path);
  // A link to a folder ends here too, because lstat does not follow it.
  if (!S_ISDIR(info.st_mode)) return ERROR_DIRECTORY;
  if (::rmdir(path.c_str()) == 0) return ERROR_SUCCESS;
  // POSIX lets rmdir report a folder that is not empty with either of these two codes.
  if (errno == ENOTEMPTY || errno == EEXIST) return ERROR_DIR_NOT_EMPTY;
  return Win32ErrorFromErrnoForPath(errno, path);
}

// The folder text as the caller gave it, with the separator of its form.
std::string FolderWithSeparator(std::string_view folder) {
  std::string result(folder);
  if (!result.empty() && !IsPathSeparator(result.back())) {
    // "T:" becomes "T:\" and "/tmp" becomes "/tmp/". An empty text stays empty, as a separator
    // would turn it into the root.
    const bool windows_form = HasWindowsRoot(folder) || folder.find('\\') != std::string_view::npos;
    result += windows_form ? '\\' : '/';
  }
  return result;
}

std::string TempFileName(const std::string& folder, std::string_view prefix, UINT number) {
  // The mask leaves at most four hexadecimal digits, so they fit with their terminating zero.
  char digits[8];
  std::snprintf(digits, sizeof digits, "%X", number & 0xFFFF);
  return folder + std::string(prefix.substr(0, 3)) + digits + ".tmp";
}

// Works with two spellings of the folder: the native one to create the file, and the caller's own
// for the name handed back. The outputs are written on success only.
DWORD MakeTempFile(const char* folder_text, const char* prefix_text, UINT unique, std::string* name,
                   UINT* used) {
  if (folder_text == nullptr) return ERROR_INVALID_PARAMETER;
  std::string folder;
  const DWORD error = ToNativePath(folder_text, &folder);
  if (error != ERROR_SUCCESS) return error;
  struct stat info {};
  if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return ERROR_DIRECTORY;
  const std::string prefix = prefix_text != nullptr ? std::string(prefix_text).substr(0, 3) : std::string();
  const std::string shown_folder = FolderWithSeparator(folder_text);
  const std::string native_folder = FolderWithSeparator(folder);
  // Measured with the longest number, FFFF, so that the result does not depend on which number is
  // free. GetTempFileNameA relies on this limit when it copies the name into a buffer whose size
  // it is not told.
  if (TempFileName(shown_folder, prefix, 0xFFFF).size() >= MAX_PATH) return ERROR_BUFFER_OVERFLOW;
  // A number chosen by the caller only builds a name: no file is created, and none is looked for.
  if (unique != 0) {
    *name = TempFileName(shown_folder, prefix, unique);
    *used = unique;
    return ERROR_SUCCESS;
  }
  // Numbers start from the clock and the process, so that processes
  // starting together do not walk the same sequence.
  UINT number = static_cast<UINT>((::time(nullptr) ^ (::getpid() << 4)) & 0xFFFF);
  for (UINT tries = 0; tries < 0xFFFF; ++tries, number = (number + 1) & 0xFFFF) {
    // Zero is what GetTempFileNameA returns on failure, so it can never be the number of a file.
    if (number == 0) continue;
    const std::string candidate = TempFileName(native_folder, prefix, number);
    // Owner-only, as in the per-user temporary folder of Windows: what a
    // caller keeps in it is nobody else's business.
    const int fd = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd >= 0) {
      ::close(fd);
      *name = TempFileName(shown_folder, prefix, number);
      *used = number;
      return ERROR_SUCCESS;
    }
    // Only a name already taken is worth another number; a folder without write permission, say,
    // would fail for each of them.
    if (errno != EEXIST) return Win32ErrorFromErrnoForPath(errno, candidate);
  }
  return ERROR_FILE_EXISTS;
}

DWORD FullPath(const char* name, std::string* full) {
  if (name == nullptr) return ERROR_INVALID_PARAMETER;
  const std::string_view text(name);
  if (text.empty()) return ERROR_INVALID_NAME;
  if (text.size() > kMaxPathText) return ERROR_FILENAME_EXCED_RANGE;
  // "c:/x/y/" is split into the root "c:\" and the rest "/x/y/", which gives "c:\x\y\".
  if (text.size() >= 2 && text[1] == ':' && HasWindowsRoot(text)) {
    // A drive keeps no current folder of its own here: "C:x" is "C:\x".
    *full = NormalisePath(std::string(text.substr(0, 2)) + "\\", text.substr(2), '\\');
  } else if (HasWindowsRoot(text)) {
    // Finds the end of "\\server\share", which ".." must not climb above. In "\\srv\share\d\..\e"
    // the first pass stops at 5 and steps to 6, the second stops at 11, and the rest "\d\..\e" is
    // normalised below that root.
    std::size_t share_end = 2;
    for (int parts = 0; parts < 2 && share_end < text.size(); ++parts) {
      while (share_end < text.size() && !IsPathSeparator(text[share_end])) ++share_end;
      if (parts == 0 && share_end < text.size()) ++share_end;
    }
    std::string root = "\\\\" + std::string(text.substr(2, share_end - 2));
    for (char& c : root) {
      if (c == '/') c = '\\';
    }
    *full = NormalisePath(root, text.substr(share_end), '\\');
  } else if (IsPathSeparator(text[0])) {
    *full = NormalisePath("/", text, '/');
  } else {
    // The current folder is native UTF-8 while the caller's text is in the ANSI code page, so it
    // is converted before the two are joined.
    const std::string current = CurrentDirectory();
    if (current.empty()) return ERROR_CURRENT_DIRECTORY;
    *full = NormalisePath(AnsiFromUtf8(current), text, '/');
  }
  return ERROR_SUCCESS;
}

}  // namespace
}  // namespace platform

using platform::Fail;
using platform::GuardedCall;

extern "C" {

BOOL DeleteFileA(LPCSTR lpFileName) {
  return GuardedCall(FALSE, [&]() -> BOOL {
    const DWORD error = platform::DeletePath(lpFileName);
    return error == ERROR_SUCCESS ? TRUE : Fail(error, FALSE);
  });
}

DWORD GetFileAttributesA(LPCSTR lpFileName) {
  return GuardedCall(INVALID_FILE_ATTRIBUTES, [&]() -> DWORD {
    DWORD attributes = 0;
    const DWORD error = platform::Attributes(lpFileName, &attributes);
    return error == ERROR_SUCCESS ? attributes : Fail(error, INVALID_FILE_ATTRIBUTES);
  });
}

BOOL CreateDirectoryA(LPCSTR lpPathName, LPSECURITY_ATTRIBUTES) {
  return GuardedCall(FALSE, [&]() -> BOOL {
    const DWORD error = platform::MakeDirectory(lpPathName);
    return error == ERROR_SUCCESS ? TRUE : Fail(error, FALSE);
  });
}

BOOL RemoveDirectoryA(LPCSTR lpPathName) {
  return GuardedCall(FALSE, [&]() -> BOOL {
    const DWORD error = platform::RemoveDirectoryAt(lpPathName);
    return error == ERROR_SUCCESS ? TRUE : Fail(error, FALSE);
  });
}

DWORD GetTempPathA(DWORD nBufferLength, LPSTR lpBuffer) {
  return GuardedCall(DWORD{0}, [&]() -> DWORD {
    std::string folder;
    const DWORD error = platform::TempFolder(&folder);
    if (error != ERROR_SUCCESS) return Fail(error, DWORD{0});
    return platform::CopyTextOut(platform::AnsiFromUtf8(folder), nBufferLength, lpBuffer);
  });
}

DWORD GetFullPathNameA(LPCSTR lpFileName, DWORD nBufferLength, LPSTR lpBuffer, LPSTR* lpFilePart) {
  return GuardedCall(DWORD{0}, [&]() -> DWORD {
    // Cleared first, so that a failure or a buffer that is too small leaves no stale pointer with
    // the caller.
    if (lpFilePart) *lpFilePart = nullptr;
    std::string full;
    const DWORD error = platform::FullPath(lpFileName, &full);
    if (error != ERROR_SUCCESS) return Fail(error, DWORD{0});
    const DWORD length = platform::CopyTextOut(full, nBufferLength, lpBuffer);
    // The length equals the text's size only when the text was copied; for a short buffer it is
    // the size needed, one more. A path that ends in a separator has no file part.
    if (length == full.size() && lpFilePart != nullptr && !platform::IsPathSeparator(full.back())) {
      const auto last = full.find_last_of("\\/");
      *lpFilePart = lpBuffer + (last == std::string::npos ? 0 : last + 1);
    }
    return length;
  });
}

DWORD GetCurrentDirectoryA(DWORD nBufferLength, LPSTR lpBuffer) {
  return GuardedCall(DWORD{0}, [&]() -> DWORD {
    const std::string current = platform::CurrentDirectory();
    if (current.empty()) return Fail(platform::Win32ErrorFromErrno(errno), DWORD{0});
    return platform::CopyTextOut(platform::AnsiFromUtf8(current), nBufferLength, lpBuffer);
  });
}

BOOL SetFileAttributesA(LPCSTR lpFileName, DWORD dwFileAttributes) {
  return GuardedCall(FALSE, [&]() -> BOOL {
    const DWORD error = platform::SetAttributes(lpFileName, dwFileAttributes);
    return error == ERROR_SUCCESS ? TRUE : Fail(error, FALSE);
  });
}

BOOL SetCurrentDirectoryA(LPCSTR lpPathName) {
  return GuardedCall(FALSE, [&]() -> BOOL {
    const DWORD error = platform::ChangeDirectory(lpPathName);
    return error == ERROR_SUCCESS ? TRUE : Fail(error, FALSE);
  });
}

UINT GetTempFileNameA(LPCSTR lpPathName, LPCSTR lpPrefixString, UINT uUnique, LPSTR lpTempFileName) {
  return GuardedCall(UINT{0}, [&]() -> UINT {
    // Checked before MakeTempFile runs, which could otherwise create a file whose name nobody
    // learns.
    if (lpTempFileName == nullptr) return Fail(ERROR_INVALID_PARAMETER, UINT{0});
    std::string name;
    UINT used = 0;
    const DWORD error = platform::MakeTempFile(lpPathName, lpPrefixString, uUnique, &name, &used);
    if (error != ERROR_SUCCESS) return Fail(error, UINT{0});
    // The caller's buffer must hold MAX_PATH bytes; the name with its zero is never longer.
    std::memcpy(lpTempFileName, name.c_str(), name.size() + 1);
    return used;
  });
}

}  // extern "C"
