#include <gtest/gtest.h>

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
  void TearDown() override { ::unsetenv("TMPDIR"); }
  ScratchFolder folder_;
  std::string file_ = folder_ / "victim.txt";
};

TEST_F(WinFolderTest, DeleteIsRefusedWhileOpenWithoutDeleteSharing) {
  HANDLE file = Open(file_, GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  EXPECT_FALSE(DeleteFileA(file_.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_SHARING_VIOLATION);
  EXPECT_EQ(RunInChild([&] { return DeleteFileA(file_.c_str()) ? 0 : static_cast<int>(GetLastError()); }),
            static_cast<int>(ERROR_SHARING_VIOLATION));
  ASSERT_TRUE(CloseHandle(file));

  file = Open(file_, GENERIC_WRITE, kShareAll, OPEN_EXISTING);
  EXPECT_TRUE(DeleteFileA(file_.c_str()));
  EXPECT_EQ(GetFileAttributesA(file_.c_str()), INVALID_FILE_ATTRIBUTES);
  CloseHandle(file);
}

TEST_F(WinFolderTest, DeleteRefusesFoldersAndWildcards) {
  EXPECT_FALSE(DeleteFileA(folder_.path().c_str()));
  EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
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
  EXPECT_FALSE(CreateDirectoryA((folder_ / "a/b").c_str(), nullptr));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  CloseHandle(Open(sub + "/inner.txt", GENERIC_WRITE, 0, CREATE_NEW));
  EXPECT_FALSE(RemoveDirectoryA(sub.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIR_NOT_EMPTY);
  EXPECT_FALSE(RemoveDirectoryA((sub + "/inner.txt").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_DIRECTORY);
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
  EXPECT_EQ(info.st_mode & 077, 0u);
}

struct FullPathCase {
  const char* input;
  const char* expected;  // after the current folder when `relative`
  bool relative;
};

TEST_F(WinFolderTest, FullPathNames) {
  char current[MAX_PATH * 4];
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
  EXPECT_EQ(GetFullPathNameA("C:\\abc", sizeof tiny, tiny, nullptr), 7u);
}

TEST_F(WinFolderTest, CurrentDirectoryIsNative) {
  char buffer[MAX_PATH * 4];
  const DWORD length = GetCurrentDirectoryA(sizeof buffer, buffer);
  ASSERT_GT(length, 0u);
  EXPECT_EQ(std::string(buffer), std::filesystem::current_path().string());
  EXPECT_EQ(GetCurrentDirectoryA(0, nullptr), length + 1);
}

}  // namespace
