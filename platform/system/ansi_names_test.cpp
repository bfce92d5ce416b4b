// Names outside ASCII through the A functions: their text is in the ANSI
// code page (1252), the file system's names are UTF-8, and the path seam
// converts between the two both ways, as Windows does for its A functions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/system/scratch_folder_test_util.h"
#include "platform/system/win_error.h"
#include "platform/system/win_file.h"
#include "platform/system/win_path.h"

namespace platform {
namespace {

constexpr char kCafeAnsi[] = "caf\xE9.wav";      // "café.wav" in code page 1252
constexpr char kCafeUtf8[] = "caf\xC3\xA9.wav";  // the same in UTF-8
constexpr char kEuroAnsi[] = "\x80 5.wav";       // "€ 5.wav": 0x80 is the euro sign in 1252
constexpr char kEuroUtf8[] = "\xE2\x82\xAC 5.wav";
constexpr char kJapaneseUtf8[] = "\xE6\x97\xA5.wav";  // no character of 1252

TEST(AnsiNames, TheSeamConvertsBothWays) {
  EXPECT_EQ(Utf8FromAnsi(kCafeAnsi), kCafeUtf8);
  EXPECT_EQ(Utf8FromAnsi(kEuroAnsi), kEuroUtf8);
  EXPECT_EQ(Utf8FromAnsi("plain"), "plain");
  std::string ansi;
  EXPECT_TRUE(AnsiFromUtf8(kCafeUtf8, &ansi));
  EXPECT_EQ(ansi, kCafeAnsi);
  EXPECT_TRUE(AnsiFromUtf8(kEuroUtf8, &ansi));
  EXPECT_EQ(ansi, kEuroAnsi);
  EXPECT_FALSE(AnsiFromUtf8(kJapaneseUtf8, &ansi));
  EXPECT_EQ(ansi, "?.wav");
  EXPECT_FALSE(AnsiFromUtf8("bad\xFF", &ansi));  // malformed UTF-8 on disk

  ::setenv(kDriveMapVariable, "C=/srv/c", 1);
  std::string native;
  ASSERT_EQ(ToNativePath((std::string("C:\\Dictations\\") + kCafeAnsi).c_str(), &native), ERROR_SUCCESS);
  EXPECT_EQ(native, std::string("/srv/c/Dictations/") + kCafeUtf8);
  ASSERT_EQ(ToNativePathFromUtf8((std::string("/data/") + kCafeUtf8).c_str(), &native), ERROR_SUCCESS);
  EXPECT_EQ(native, std::string("/data/") + kCafeUtf8);
  EXPECT_EQ(ToWindowsPath(std::string("/srv/c/") + kCafeUtf8), std::string("C:\\") + kCafeAnsi);
  ::unsetenv(kDriveMapVariable);
}

class AnsiNamesOnDisk : public ::testing::Test {
 protected:
  void TearDown() override {
    ::unsetenv("TMPDIR");
    if (!previous_.empty()) ::chdir(previous_.c_str());
  }
  testing::ScratchFolder folder_;
  std::string previous_ = std::filesystem::current_path().string();
};

// What one program creates under an ANSI name, every other program opens
// under the UTF-8 one, and the names the system hands back are ANSI again.
TEST_F(AnsiNamesOnDisk, FilesAreCreatedUnderTheirUtf8NamesAndListedInAnsi) {
  const std::string ansi_path = folder_.path() + "/" + kCafeAnsi;
  HANDLE file = CreateFileA(ansi_path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  ASSERT_NE(file, INVALID_HANDLE_VALUE);
  CloseHandle(file);
  EXPECT_TRUE(std::filesystem::exists(folder_ / kCafeUtf8));
  std::ofstream(folder_ / kJapaneseUtf8) << "x";

  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA((folder_.path() + "/caf*").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, kCafeAnsi);
  FindClose(search);
  search = FindFirstFileA((folder_.path() + "/*.wav").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  std::vector<std::string> names;
  do {
    names.emplace_back(data.cFileName);
  } while (FindNextFileA(search, &data));
  FindClose(search);
  EXPECT_EQ(names, (std::vector<std::string>{kCafeAnsi, "?.wav"}));
  EXPECT_EQ(GetFileAttributesA(ansi_path.c_str()), FILE_ATTRIBUTE_NORMAL);
  EXPECT_TRUE(DeleteFileA(ansi_path.c_str()));
  EXPECT_FALSE(std::filesystem::exists(folder_ / kCafeUtf8));
}

TEST_F(AnsiNamesOnDisk, FoldersHandedOutAreAnsi) {
  const std::string folder = folder_ / kCafeUtf8;
  std::filesystem::create_directory(folder);
  ::setenv("TMPDIR", folder.c_str(), 1);
  char buffer[MAX_PATH];
  ASSERT_GT(GetTempPathA(sizeof buffer, buffer), 0u);
  EXPECT_EQ(std::string(buffer), folder_.path() + "/" + kCafeAnsi + "/");
  ASSERT_EQ(::chdir(folder.c_str()), 0);
  ASSERT_GT(GetCurrentDirectoryA(sizeof buffer, buffer), 0u);
  EXPECT_EQ(std::string(buffer), folder_.path() + "/" + kCafeAnsi);
  ASSERT_GT(GetFullPathNameA("memo.wav", sizeof buffer, buffer, nullptr), 0u);
  EXPECT_EQ(std::string(buffer), folder_.path() + "/" + kCafeAnsi + "/memo.wav");
  char name[MAX_PATH];
  ASSERT_NE(GetTempFileNameA((folder_.path() + "/" + kCafeAnsi).c_str(), "QlX", 0, name), 0u);
  EXPECT_TRUE(
      std::filesystem::exists(std::filesystem::path(folder) / std::filesystem::path(name).filename()));
}

}  // namespace
}  // namespace platform
