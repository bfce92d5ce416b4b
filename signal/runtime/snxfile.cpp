#include "signal/runtime/snxfile.h"

#include <memory>

#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"
#include "platform/system/win_file.h"
#include "signal/runtime/snxerror.h"

namespace Snx {
namespace {

[[noreturn]] void Fail(const char* function, std::uint32_t line, const std::string& message = {}) {
  throw Error(__FILE__, line, function, FAIL) << message;
}

// Seconds since 1970 of a file time (100 ns since 1601).
long long UnixSeconds(const FILETIME& time) {
  const unsigned long long ticks =
      (static_cast<unsigned long long>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
  return static_cast<long long>(ticks / 10000000ULL) - 11644473600LL;
}

// Reads a text through the buffer-size protocol of the system's path
// functions (the size needed when the buffer is short, 0 on failure).
template <typename Call>
bool ReadPathText(std::string& text, Call&& call) {
  std::string buffer(MAX_PATH, '\0');
  for (int attempt = 0; attempt < 4; ++attempt) {
    const DWORD n = call(static_cast<DWORD>(buffer.size()), buffer.data());
    if (n == 0) return false;
    if (n < buffer.size()) {
      buffer.resize(n);
      text = std::move(buffer);
      return true;
    }
    buffer.assign(n, '\0');
  }
  return false;
}

struct FindCloser {
  void operator()(void* handle) const { ::FindClose(handle); }
};
using FindHandle = std::unique_ptr<void, FindCloser>;

bool IsLink(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}
bool IsFolder(DWORD attributes) {
  return (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 && !IsLink(attributes);
}

enum class Want { kFiles, kFolders };

// The names in `folder` matching `pattern`: the other entries (links among
// them), or the folders that are no links.
void ListEntries(std::vector<std::string>& list, const std::string& folder, const std::string& pattern,
                 Want want) {
  std::string search = folder.empty() ? GetDir() : folder;
  for (char& c : search) {
    if (c == '/') c = '\\';
  }
  if (search.back() != '\\') search += '\\';
  search += pattern.empty() ? "*" : pattern;

  WIN32_FIND_DATAA data{};
  FindHandle find(::FindFirstFileA(search.c_str(), &data));
  if (find.get() == INVALID_HANDLE_VALUE) {
    find.release();
    if (GetLastError() == ERROR_FILE_NOT_FOUND) return;
    Fail("ListDir", __LINE__, search);
  }
  do {
    const std::string name = data.cFileName;
    if (name == "." || name == "..") continue;
    if ((want == Want::kFolders) == IsFolder(data.dwFileAttributes)) list.push_back(name);
  } while (::FindNextFileA(find.get(), &data));
  if (GetLastError() != ERROR_NO_MORE_FILES) Fail("ListDir", __LINE__, search);
}

std::string Child(const std::string& folder, const std::string& name) {
  return folder.empty() || IsSeparator(folder.back()) ? folder + name : folder + "\\" + name;
}

}  // namespace

std::string AbsPath(const std::string& path) {
  std::string absolute;
  const bool ok = ReadPathText(absolute, [&](DWORD size, char* buffer) {
    return ::GetFullPathNameA(path.c_str(), size, buffer, nullptr);
  });
  if (!ok) Fail("AbsPath", __LINE__, path);
  return absolute;
}

bool Access(const std::string& path, int mode) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  const bool wants_write = (mode & 2) != 0;
  if (wants_write && (attributes & FILE_ATTRIBUTE_READONLY) != 0) return false;
  return true;
}

bool HasType(const std::string& path, int type) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) Fail("HasType", __LINE__);
  const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  if (type == 0) return !folder;
  if (type == 1) return folder;
  return false;
}

void GetStat(StatRecord& status, const std::string& path) {
  WIN32_FIND_DATAA data{};
  const bool wildcards = path.find_first_of("*?") != std::string::npos;
  FindHandle find(wildcards ? INVALID_HANDLE_VALUE : ::FindFirstFileA(path.c_str(), &data));
  if (find.get() == INVALID_HANDLE_VALUE) {
    find.release();
    Fail("GetStat", __LINE__, path);
  }
  status.attributes = data.dwFileAttributes;
  status.size = (static_cast<unsigned long long>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
  status.creation_time = UnixSeconds(data.ftCreationTime);
  status.access_time = UnixSeconds(data.ftLastAccessTime);
  status.write_time = UnixSeconds(data.ftLastWriteTime);
}

void Chmod(const std::string& path, int permissions) {
  const DWORD attributes = (permissions & 2) != 0 ? FILE_ATTRIBUTE_NORMAL : FILE_ATTRIBUTE_READONLY;
  if (!::SetFileAttributesA(path.c_str(), attributes)) {
    Fail("Chmod", __LINE__, path + "|" + std::to_string(permissions));
  }
}

std::string GetDir() {
  std::string folder;
  if (!ReadPathText(folder, [](DWORD size, char* buffer) { return ::GetCurrentDirectoryA(size, buffer); })) {
    Fail("GetDir", __LINE__);
  }
  return folder;
}

void SetDir(const std::string& path) {
  if (!::SetCurrentDirectoryA(path.c_str())) Fail("SetDir", __LINE__, path);
}

std::string GetTmpDir() {
  std::string folder;
  if (!ReadPathText(folder, [](DWORD size, char* buffer) { return ::GetTempPathA(size, buffer); })) {
    Fail("GetTmpDir", __LINE__);
  }
  return folder;
}

bool CreateDir(const std::string& path) {
  if (::CreateDirectoryA(path.c_str(), nullptr)) return true;
  const DWORD error = GetLastError();
  // Only an existing folder is the expected answer; a file of that name is
  // a failure, or callers would go on to write into it.
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  if ((error == ERROR_ALREADY_EXISTS || error == ERROR_FILE_EXISTS) &&
      attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return false;
  }
  Fail("CreateDir", __LINE__, path);
}

bool CreateDirStruct(const std::string& path) {
  if (path.empty()) {
    throw Error(__FILE__, __LINE__, "CreateDirStruct", BAD_PARAMETER)
        << "CreateDirStruct - invalid parameter";
  }
  std::string text = path;
  for (char& c : text) {
    if (c == '/') c = '\\';
  }
  std::size_t start = 0;
  if (text.size() >= 2 && text[1] == ':') {
    start = 2;
  } else if (text.size() > 2 && text[0] == '\\' && text[1] == '\\') {
    // The first level of a UNC path is below the server's share; without a
    // separator after the server only the whole path is made.
    const std::size_t after_server = text.find('\\', 2);
    start = after_server == std::string::npos ? text.size() : after_server;
  }
  if (start < text.size() && text[start] == '\\') ++start;
  bool created = false;
  for (std::size_t at = text.find('\\', start); at != std::string::npos; at = text.find('\\', at + 1)) {
    if (at > 0) created = CreateDir(text.substr(0, at)) || created;
  }
  return CreateDir(text) || created;
}

void RemoveDir(const std::string& path) {
  if (!::RemoveDirectoryA(path.c_str())) Fail("RemoveDir", __LINE__, path);
}

void ListDirs(std::vector<std::string>& list, const std::string& folder) {
  ListEntries(list, folder, "*", Want::kFolders);
}

void ListFiles(std::vector<std::string>& list, const std::string& folder, const std::string& pattern) {
  ListEntries(list, folder, pattern, Want::kFiles);
}

void RemoveFiles(const std::string& folder, const std::string& pattern, bool subfolders) {
  std::vector<std::string> files;
  ListEntries(files, folder, pattern, Want::kFiles);
  for (const auto& name : files) RemoveFile(Child(folder, name));
  if (!subfolders) return;
  std::vector<std::string> folders;
  ListEntries(folders, folder, pattern, Want::kFolders);
  for (const auto& name : folders) {
    const std::string child = Child(folder, name);
    RemoveFiles(child, pattern, true);
    if (pattern.empty()) RemoveDir(child);
  }
}

bool CpyFile(const std::string& source, const std::string& target, bool fail_if_exists) {
  if (::CopyFileA(source.c_str(), target.c_str(), fail_if_exists ? TRUE : FALSE)) return true;
  const DWORD error = GetLastError();
  if (fail_if_exists && (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS)) return false;
  Fail("CpyFile", __LINE__, source + "|" + target);
}

void RenameFile(const std::string& old_path, const std::string& new_path) {
  if (!::MoveFileA(old_path.c_str(), new_path.c_str()))
    Fail("RenameFile", __LINE__, old_path + "|" + new_path);
}

void RemoveFile(const std::string& path) {
  if (!::DeleteFileA(path.c_str())) Fail("RemoveFile", __LINE__, path);
}

void TruncateFile(const std::string& path, unsigned long long size) {
  const HANDLE file = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) Fail("TruncateFile", __LINE__, path);
  LARGE_INTEGER distance{};
  distance.QuadPart = static_cast<LONGLONG>(size);
  const bool ok = size <= 0x7FFFFFFFFFFFFFFFULL && ::SetFilePointerEx(file, distance, nullptr, FILE_BEGIN) &&
                  ::SetEndOfFile(file);
  CloseHandle(file);
  if (!ok) Fail("TruncateFile", __LINE__, path + "|" + std::to_string(size));
}

std::string CreateTmpFile(const std::string& folder, const std::string& prefix) {
  const std::string where = folder.empty() ? "." : folder;
  const std::string stem = prefix.empty() ? "___" : prefix;
  char name[MAX_PATH] = {};
  if (::GetTempFileNameA(where.c_str(), stem.c_str(), 0, name) == 0) {
    Fail("CreateTmpFile", __LINE__, folder + "|" + prefix);
  }
  return name;
}

}  // namespace Snx
