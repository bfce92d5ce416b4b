/*
 * Runs the exported path functions against real files in a scratch folder and checks both their
 * results and the last error. The fixture gives each test its own folder and removes TMPDIR
 * afterwards. Tests that set a drive map or change the current folder undo that themselves,
 * because both belong to the whole process. Native permissions are read with stat where the
 * Windows calls cannot show them.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/system/scratch_folder_test_util.h"
#include "platform/system/win_error.h"
#include "platform/system/win_file.h"
#include "platform/system/win_path.h"

namespace {

using platform::testing::RunInChild;
using platform::testing::ScratchFolder;

constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

HANDLE Open(const std::string& path, DWORD access, DWORD share, DWORD disposition) {
  return CreateFileA(path.c_str(), access, share, nullptr, disposition, 0, nullptr);
}

class WinFolderTest : public ::testing::Test {
 protected:
  // TMPDIR steers the temporary folder of the whole process, so a value left behind would reach
  // later tests.
  void TearDown() override { ::unsetenv("TMPDIR"); }
  ScratchFolder folder_;
  // Must stay below folder_, since members are initialised in the order of their declaration and
  // this one is built from it.
  std::string file_ = folder_ / "victim.txt";
};

TEST_F(WinFolderTest, DeleteIsRefusedWhileOpenWithoutDeleteSharing) {
  HANDLE file = Open(file_, GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(DeleteFileA(file_.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  // The same deletion is tried from a child process, as the refusal must hold across processes and
  // not just inside the one that opened the file. The child passes its last error back as its
  // result.
  EXPECT_EQ(RunInChild([&] { return DeleteFileA(file_.c_str()) ? 0 : static_cast<int>(GetLastError()); }),
            static_cast<int>(ERROR_SHARING_VIOLATION));
  ASSERT_TRUE(CloseHandle(file));

  // With delete sharing granted, the name disappears at once although the handle is still open.
  file = Open(file_, GENERIC_WRITE, kShareAll, OPEN_EXISTING);
  EXPECT_TRUE(DeleteFileA(file_.c_str()));
  EXPECT_EQ(GetFileAttributesA(file_.c_str()), INVALID_FILE_ATTRIBUTES);
  CloseHandle(file);
}

TEST_F(WinFolderTest, DeleteRefusesFoldersAndWildcards) {
  EXPECT_FALSE(DeleteFileA(folder_.path().c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
  // The pattern is refused for its form; whether it would match a file plays no part.
  EXPECT_FALSE(DeleteFileA((folder_ / "*").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_NAME);
  EXPECT_FALSE(DeleteFileA(nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(WinFolderTest, CreatesAndRemovesFolders) {
  const std::string sub = folder_ / "sub";
  EXPECT_TRUE(CreateDirectoryA(sub.c_str(), nullptr));
  EXPECT_FALSE(CreateDirectoryA(sub.c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_ALREADY_EXISTS);
  // The parent "a" does not exist, which must be told apart from a missing last name.
  EXPECT_FALSE(CreateDirectoryA((folder_ / "a/b").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  CloseHandle(Open(sub + "/inner.txt", GENERIC_WRITE, 0, CREATE_NEW));
  EXPECT_FALSE(RemoveDirectoryA(sub.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  EXPECT_FALSE(RemoveDirectoryA((sub + "/inner.txt").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  // The backslash names the same file that was created with a slash above.
  EXPECT_TRUE(DeleteFileA((sub + "\\inner.txt").c_str()));
  EXPECT_TRUE(RemoveDirectoryA(sub.c_str()));
  EXPECT_FALSE(RemoveDirectoryA(sub.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(WinFolderTest, TempPathFollowsTmpdir) {
  ::setenv("TMPDIR", folder_.path().c_str(), 1);
  char buffer[MAX_PATH];
  const DWORD length = GetTempPathA(MAX_PATH, buffer);
  EXPECT_EQ(std::string(buffer), folder_.path() + "/");
  // On success the length leaves out the terminating zero; the size needed, checked below,
  // includes it and is one more.
  EXPECT_EQ(length, folder_.path().size() + 1);
  // Too small: the size needed, zero included, and the buffer untouched.
  char small[4] = "abc";
  EXPECT_EQ(GetTempPathA(sizeof small, small), length + 1);
  EXPECT_STREQ(small, "abc");
  EXPECT_EQ(GetTempPathA(0, nullptr), length + 1);
}

TEST_F(WinFolderTest, TempPathWithoutTmpdirIsTheUsersOwn) {
  ::unsetenv("TMPDIR");
  char buffer[MAX_PATH];
  ASSERT_GT(GetTempPathA(MAX_PATH, buffer), 0u) << GetLastError();
  const std::string path(buffer);
  EXPECT_EQ(path.back(), '/');
  struct stat info {};
  ASSERT_EQ(::lstat(path.c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
  EXPECT_EQ(info.st_uid, ::geteuid());
  // Neither the group nor others may have any right on the folder.
  EXPECT_EQ(info.st_mode & 077, 0u);
}

struct FullPathCase {
  const char* input;
  const char* expected;  // after the current folder when `relative`
  bool relative;
};

TEST_F(WinFolderTest, FullPathNames) {
  char current[MAX_PATH * 4];
  // Taken from the function under test, so the relative cases compare like with like;
  // CurrentDirectoryIsNative checks that value on its own.
  ASSERT_GT(GetCurrentDirectoryA(sizeof current, current), 0u);
  const std::string here(current);
  const FullPathCase cases[] = {
      {"C:\\a\\.\\b\\..\\c.txt", "C:\\a\\c.txt", false},
      {"c:/x/y/", "c:\\x\\y\\", false},
      {"\\\\srv\\share\\d\\..\\e", "\\\\srv\\share\\e", false},
      {"/native/./p/../q", "/native/q", false},
      {"\\rooted\\r", "/rooted/r", false},
      {"rel\\file.wav", "/rel/file.wav", true},
      {"./x/../y", "/y", true},
  };
  for (const auto& c : cases) {
    char buffer[MAX_PATH * 4];
    char* part = nullptr;
    const DWORD length = GetFullPathNameA(c.input, sizeof buffer, buffer, &part);
    const std::string expected = c.relative ? here + c.expected : c.expected;
    EXPECT_EQ(std::string(buffer), expected) << c.input;
    EXPECT_EQ(length, expected.size());
    // Among the cases only "c:/x/y/" ends in a separator, and such a path has no file part to
    // point to.
    if (expected.back() == '\\') {
      EXPECT_EQ(part, nullptr);
    } else {
      ASSERT_NE(part, nullptr);
      EXPECT_EQ(std::string(part), expected.substr(expected.find_last_of("\\/") + 1));
    }
  }
  EXPECT_EQ(GetFullPathNameA(nullptr, 10, current, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  char tiny[3];
  // "C:\abc" has six characters, so with its zero it needs seven bytes and three are too few.
  EXPECT_EQ(GetFullPathNameA("C:\\abc", sizeof tiny, tiny, nullptr), 7u);
}

TEST_F(WinFolderTest, CurrentDirectoryIsNative) {
  char buffer[MAX_PATH * 4];
  const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(std::string(buffer), std::filesystem::current_path().string());
  EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), length + 1);
}

TEST_F(WinFolderTest, SetCurrentDirectoryChangesTheProcessFolder) {
  char before[MAX_PATH * 4];
  ASSERT_GT(GetCurrentDirectoryA(sizeof before, before), 0u);
  ::setenv(platform::kDriveMapVariable, ("W=" + folder_.path()).c_str(), 1);
  // Drive W: is mapped to the scratch folder, so the Windows form here and the native form below
  // name the same folder.
  ASSERT_TRUE(CreateDirectoryA("W:\\here", nullptr));
  ASSERT_TRUE(SetCurrentDirectoryA("W:\\here"));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(folder_ / "here"));
  // A relative name must now land in the new folder, which shows that file creation follows the
  // change as well.
  CloseHandle(Open("relative.txt", GENERIC_WRITE, 0, CREATE_NEW));
  EXPECT_NE(GetFileAttributesA((folder_ / "here/relative.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_FALSE(SetCurrentDirectoryA("relative.txt"));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  EXPECT_FALSE(SetCurrentDirectoryA("missing"));
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_FALSE(SetCurrentDirectoryA(nullptr));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // Returns to the first folder, as the current one lies inside the scratch folder and is shared
  // by the whole process.
  EXPECT_TRUE(SetCurrentDirectoryA(before));
  ::unsetenv(platform::kDriveMapVariable);
}

TEST_F(WinFolderTest, TempFileNamesAreCreatedExclusively) {
  char first[MAX_PATH];
  char second[MAX_PATH];
  // The prefix is cut to its first three characters, "QlX", as the expected name below shows.
  const UINT a = GetTempFileNameA(folder_.path().c_str(), "QlXtra", 0, first);
  // The first file still exists. A second call within the same clock second starts from the same
  // number and has to step past it.
  const UINT b = GetTempFileNameA(folder_.path().c_str(), "QlXtra", 0, second);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_NE(std::string(first), std::string(second));
  char expected[MAX_PATH];
  std::snprintf(expected, sizeof expected, "%s/QlX%X.tmp", folder_.path().c_str(), a);
  EXPECT_STREQ(first, expected);
  EXPECT_EQ(GetFileAttributesA(first), FILE_ATTRIBUTE_NORMAL);  // made, and empty
  EXPECT_EQ(std::filesystem::file_size(first), 0u);
  struct stat info {};
  ASSERT_EQ(::stat(first, &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

// What is made in the user's temporary folder (a recording, say) is nobody
// else's to read, as the folder's permissions make it on Windows; so is what
// is created as a temporary anywhere. Elsewhere a new file is made as usual.
TEST_F(WinFolderTest, FilesCreatedInTheTemporaryFolderOrAsTemporariesAreOwnerOnly) {
  ::setenv("TMPDIR", folder_.path().c_str(), 1);
  ::mkdir((folder_ / "other").c_str(), 0755);
  struct Case {
    std::string path;
    DWORD disposition;
    DWORD attributes;
    mode_t mode;
  };
  // The umask can only be read by setting it, so it is set to zero and put back at once. A mask of
  // 022 makes the usual mode 0644.
  const mode_t usual = 0666 & ~[] {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return mask;
  }();
  // The first two files are private because of their folder, the third because of its attribute,
  // and the last has neither reason.
  const Case cases[] = {
      {folder_ / "QlXAd1.wav", CREATE_NEW, FILE_ATTRIBUTE_NORMAL, 0600},
      {folder_ / "QlXAd2.wav", CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, 0600},
      {folder_ / "other/made.tmp", CREATE_NEW, FILE_ATTRIBUTE_TEMPORARY, 0600},
      {folder_ / "other/plain.wav", CREATE_NEW, FILE_ATTRIBUTE_NORMAL, usual},
  };
  for (const Case& c : cases) {
    HANDLE file =
        CreateFileA(c.path.c_str(), GENERIC_WRITE, 0, nullptr, c.disposition, c.attributes, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE) << c.path;
    CloseHandle(file);
    struct stat info {};
    ASSERT_EQ(::stat(c.path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, c.mode) << c.path;
  }
}

TEST_F(WinFolderTest, TempFileNameWithAGivenNumberCreatesNothing) {
  ::setenv(platform::kDriveMapVariable, ("T=" + folder_.path()).c_str(), 1);
  char name[MAX_PATH];
  // The number appears in hexadecimal without padding, and the folder keeps the caller's drive
  // form.
  EXPECT_EQ(GetTempFileNameA("T:\\", "ab", 0x1F2, name), 0x1F2u);
  EXPECT_STREQ(name, "T:\\ab1F2.tmp");
  EXPECT_EQ(GetFileAttributesA(name), INVALID_FILE_ATTRIBUTES);
  // A bare drive gets its separator, and an empty prefix leaves the number alone as the name.
  EXPECT_EQ(GetTempFileNameA("T:", "", 7, name), 7u);
  EXPECT_STREQ(name, "T:\\7.tmp");
  ::unsetenv(platform::kDriveMapVariable);
}

TEST_F(WinFolderTest, TempFileNameErrors) {
  char name[MAX_PATH] = "untouched";
  EXPECT_EQ(GetTempFileNameA((folder_ / "missing").c_str(), "x", 0, name), 0u);
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
  EXPECT_EQ(GetTempFileNameA(nullptr, "x", 0, name), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetTempFileNameA(folder_.path().c_str(), "x", 0, nullptr), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  std::string deep = folder_.path();
  while (deep.size() < MAX_PATH - 8) deep += "/d";
  // The path now has at least 252 characters; "/xFFFF.tmp" adds ten and passes MAX_PATH. The
  // folder has to exist, or the call would stop earlier with ERROR_DIRECTORY.
  std::filesystem::create_directories(deep);
  EXPECT_EQ(GetTempFileNameA(deep.c_str(), "x", 0, name), 0u);
  EXPECT_EQ(GetLastError(), ERROR_BUFFER_OVERFLOW);
  // Covers the failing calls above as well, since none of them may write to the buffer.
  EXPECT_STREQ(name, "untouched");
}

}  // namespace
