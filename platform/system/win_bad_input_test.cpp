// Every path-taking function refuses a null or over-long path with the
// Windows error, and never crashes.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/system/win_error.h"
#include "platform/system/win_file.h"
#include "platform/system/win_path.h"

namespace {

// One row of the table. `name` labels a failure and lets a test skip the row; `succeeds` turns
// each function's own failure value into false, so that one loop can check them all.
struct PathFunction {
  const char* name;
  std::function<bool(const char*)> succeeds;
};

// The CopyFileA and MoveFileA rows pair the path under test with a fixed path in a folder that is
// not expected to exist.
const PathFunction kPathFunctions[] = {
    {"CreateFileA",
     [](const char* p) {
       // OPEN_ALWAYS creates a missing file, so a refusal cannot come from the file merely being
       // absent.
       HANDLE h = CreateFileA(p, GENERIC_READ, 0, nullptr, OPEN_ALWAYS, 0, nullptr);
       if (h == INVALID_HANDLE_VALUE) return false;
       CloseHandle(h);
       return true;
     }},
    {"DeleteFileA", [](const char* p) { return DeleteFileA(p) != FALSE; }},
    {"GetFileAttributesA", [](const char* p) { return GetFileAttributesA(p) != INVALID_FILE_ATTRIBUTES; }},
    {"SetFileAttributesA",
     [](const char* p) { return SetFileAttributesA(p, FILE_ATTRIBUTE_NORMAL) != FALSE; }},
    {"CreateDirectoryA", [](const char* p) { return CreateDirectoryA(p, nullptr) != FALSE; }},
    {"RemoveDirectoryA", [](const char* p) { return RemoveDirectoryA(p) != FALSE; }},
    {"CopyFileA from", [](const char* p) { return CopyFileA(p, "/nonexistent/x", FALSE) != FALSE; }},
    {"CopyFileA to", [](const char* p) { return CopyFileA("/nonexistent/x", p, FALSE) != FALSE; }},
    {"MoveFileA from", [](const char* p) { return MoveFileA(p, "/nonexistent/x") != FALSE; }},
    {"FindFirstFileA",
     [](const char* p) {
       WIN32_FIND_DATAA data;
       HANDLE h = FindFirstFileA(p, &data);
       if (h == INVALID_HANDLE_VALUE) return false;
       FindClose(h);
       return true;
     }},
    {"SetCurrentDirectoryA", [](const char* p) { return SetCurrentDirectoryA(p) != FALSE; }},
    {"GetTempFileNameA",
     [](const char* p) {
       char name[MAX_PATH];
       return GetTempFileNameA(p, "x", 1, name) != 0;
     }},
    {"GetFullPathNameA",
     [](const char* p) {
       char full[MAX_PATH];
       return GetFullPathNameA(p, sizeof full, full, nullptr) != 0;
     }},
    {"GetDiskFreeSpaceExA",
     [](const char* p) {
       ULARGE_INTEGER free{};
       // Null is legal for this function, so the row answers true without a call.
       return p == nullptr || GetDiskFreeSpaceExA(p, &free, nullptr, nullptr) != FALSE;
     }},
};

TEST(WinBadInputTest, NullPathIsAnInvalidParameter) {
  for (const auto& f : kPathFunctions) {
    if (std::string(f.name) == "GetDiskFreeSpaceExA") continue;  // null is the current folder there
    // Clears the code left by the previous row, which could otherwise satisfy the check below.
    SetLastError(0);
    EXPECT_FALSE(f.succeeds(nullptr)) << f.name;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << f.name;
  }
}

TEST(WinBadInputTest, OverLongPathIsRefused) {
  // A plain relative name with no drive or separator, so its length is the only thing to object
  // to.
  const std::string too_long(platform::kMaxPathText + 10, 'L');
  for (const auto& f : kPathFunctions) {
    SetLastError(0);
    // In the "CopyFileA to" row the source does not exist either, yet the length error is
    // expected, because both paths are translated before the source is looked up.
    EXPECT_FALSE(f.succeeds(too_long.c_str())) << f.name;
    EXPECT_EQ(GetLastError(), ERROR_FILENAME_EXCED_RANGE) << f.name;
  }
}

// Relies on J: having no mapping where the test runs. The two skipped functions do not report this
// error for such a path.
TEST(WinBadInputTest, UnmappedDriveIsPathNotFound) {
  for (const auto& f : kPathFunctions) {
    const std::string name(f.name);
    if (name == "GetFullPathNameA" || name == "GetTempFileNameA") continue;  // text only / own error
    SetLastError(0);
    EXPECT_FALSE(f.succeeds("J:\\nowhere\\file.txt")) << f.name;
    EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND) << f.name;
  }
}

}  // namespace
