// Files and folders of the Snx runtime.
//
// Paths are texts; both '\' and '/' separate folders, and Windows-form paths
// (drive letters, backslashes) are accepted beside native ones. A failed
// system call throws Snx::Error FAIL with the function's name; conditions
// callers expect (a folder that exists, a copy target that exists, a listing
// that finds nothing) are answered as results.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Snx {

bool IsSeparator(char c);

// Every '/' and '\' of `text` becomes `separator`; returns the text.
std::string& ConvertSeparators(std::string& text, char separator);

// `first` and `second` joined by one separator: a separator ending `first`
// is dropped, and none is inserted when `second` starts with it. An empty
// part gives the other.
std::string JoinPath(const std::string& first, const std::string& second, char separator);

// The folder (drive and directory, with its final separator), the name and
// the extension (with its dot) of `path`.
void SplitPath(std::string& folder, std::string& name, std::string& extension, const std::string& path);

// The file status: attributes (Windows FILE_ATTRIBUTE_ bits; a link is
// FILE_ATTRIBUTE_REPARSE_POINT and is not followed), size, and times in
// seconds since 1970-01-01 UTC.
struct StatRecord {
  std::uint32_t attributes = 0;
  unsigned long long size = 0;
  long long creation_time = 0;
  long long access_time = 0;
  long long write_time = 0;
};

// The absolute form of the path; throws FAIL "AbsPath".
std::string AbsPath(const std::string& path);
// Whether the path exists (mode 0), may be written (2), read (4) or both (6).
// Never throws.
bool Access(const std::string& path, int mode);
// Type 0: the path is no folder; type 1: it is a folder; other types: false.
// Throws FAIL "HasType" for a path that does not exist.
bool HasType(const std::string& path, int type);
// Throws FAIL "GetStat" with the path.
void GetStat(StatRecord& status, const std::string& path);
// Bit 2 of `permissions` allows writing (without it the file is read-only);
// files are always readable here, as on Windows. Throws FAIL "Chmod".
void Chmod(const std::string& path, int permissions);

std::string GetDir();                  // throws FAIL "GetDir"
void SetDir(const std::string& path);  // throws FAIL "SetDir"
// The user's temporary folder, with its final separator; throws FAIL
// "GetTmpDir".
std::string GetTmpDir();

// Creates one folder: true when created, false when the folder existed.
// Throws FAIL "CreateDir" otherwise (a file of that name among the causes).
bool CreateDir(const std::string& path);
// Creates every missing folder of the path; true when it created one.
// Throws BAD_PARAMETER "CreateDirStruct" for an empty path, FAIL as
// CreateDir does.
bool CreateDirStruct(const std::string& path);
void RemoveDir(const std::string& path);  // throws FAIL "RemoveDir"

// Append the names (without the folder) of the folder's subfolders, or of
// its other entries matching `pattern` ("*" when empty), in the system's
// order. The current folder when `folder` is empty. Nothing found leaves the
// list as it was; throws FAIL "ListDir" with the search text otherwise. A
// link is never listed as a folder.
void ListDirs(std::vector<std::string>& list, const std::string& folder);
void ListFiles(std::vector<std::string>& list, const std::string& folder, const std::string& pattern);
// Removes the folder's files matching `pattern` (all when empty) and, when
// asked, does the same in every subfolder matching it (removing the emptied
// subfolders when the pattern is empty). Links are removed, never entered;
// the folder itself stays.
void RemoveFiles(const std::string& folder, const std::string& pattern, bool subfolders);

// Copies; false when the target exists and `fail_if_exists` is set. Throws
// FAIL "CpyFile" with source|target otherwise.
bool CpyFile(const std::string& source, const std::string& target, bool fail_if_exists);
void RenameFile(const std::string& old_path, const std::string& new_path);  // FAIL "RenameFile"
void RemoveFile(const std::string& path);                                   // FAIL "RemoveFile"
// Gives the file exactly `size` bytes (cut, or extended with zeros); throws
// FAIL "TruncateFile".
void TruncateFile(const std::string& path, unsigned long long size);
// Creates a new empty file named from the first three characters of
// `prefix` ("___" when empty) and a unique number, extension "tmp", in
// `folder` ("." when empty); answers its path. Throws FAIL "CreateTmpFile".
std::string CreateTmpFile(const std::string& folder, const std::string& prefix);

}  // namespace Snx
