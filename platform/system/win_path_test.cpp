/*
 * Checks the conversion in both directions, the parsing of the drive map and the textual resolving
 * of dots. The fixture sets the drive map variable before each of its tests and removes it
 * afterwards; tests that need another map overwrite it, which works because the map is read again
 * at every conversion. NormalisePath needs no map and is tested without the fixture.
 */
#include "platform/system/win_path.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/system/win_error.h"

namespace platform {
namespace {

class WinPathTest : public ::testing::Test {
 protected:
  // The entries vary in form on purpose: a trailing '/' on the folder, a lower-case drive with a
  // colon, and a share in mixed case. The cases below expect all three to be normalised.
  void SetUp() override {
    ::setenv(kDriveMapVariable, "C=/srv/c/;d:=/media/d;\\\\Files\\Audio=/mnt/audio", 1);
  }
  void TearDown() override { ::unsetenv(kDriveMapVariable); }
};

struct NativeCase {
  const char* path;
  DWORD error;
  const char* native;
};

TEST_F(WinPathTest, ConvertsBothFormsToNative) {
  // A null `native` marks a case whose output is not compared, since it is unspecified after an
  // error.
  const NativeCase cases[] = {
      {"C:\\Temp\\brx\\log.txt", ERROR_SUCCESS, "/srv/c/Temp/brx/log.txt"},
      {"c:/Temp\\mixed/sep.wav", ERROR_SUCCESS, "/srv/c/Temp/mixed/sep.wav"},
      {"C:", ERROR_SUCCESS, "/srv/c"},
      {"C:\\", ERROR_SUCCESS, "/srv/c"},
      {"C:relative.txt", ERROR_SUCCESS, "/srv/c/relative.txt"},
      {"C:\\a\\.\\b\\..\\..\\..\\up.txt", ERROR_SUCCESS, "/srv/c/up.txt"},
      {"C:\\folder\\", ERROR_SUCCESS, "/srv/c/folder/"},
      {"D:\\x", ERROR_SUCCESS, "/media/d/x"},
      {"E:\\unmapped\\file.txt", ERROR_PATH_NOT_FOUND, nullptr},
      {"\\\\files\\audio\\dict\\a.dss", ERROR_SUCCESS, "/mnt/audio/dict/a.dss"},
      {"\\\\FILES/AUDIO", ERROR_SUCCESS, "/mnt/audio"},
      {"\\\\server\\other\\a.dss", ERROR_PATH_NOT_FOUND, nullptr},
      {"\\\\server", ERROR_PATH_NOT_FOUND, nullptr},
      {"\\\\?\\C:\\long\\name", ERROR_SUCCESS, "/srv/c/long/name"},
      {"\\\\?\\UNC\\files\\audio\\a.dss", ERROR_SUCCESS, "/mnt/audio/a.dss"},
      // The long-path prefix is followed by a drive or a UNC path, nothing else.
      {"\\\\?\\", ERROR_INVALID_NAME, nullptr},
      {"\\\\?\\..\\..\\x", ERROR_INVALID_NAME, nullptr},
      {"\\\\?\\relative\\x", ERROR_INVALID_NAME, nullptr},
      {"\\\\?\\/etc/passwd", ERROR_INVALID_NAME, nullptr},
      {"\\\\?\\UNC\\", ERROR_INVALID_NAME, nullptr},
      {"\\\\?\\unc\\server", ERROR_PATH_NOT_FOUND, nullptr},
      {"\\\\.\\COM1", ERROR_PATH_NOT_FOUND, nullptr},
      {"/native/path/file.wav", ERROR_SUCCESS, "/native/path/file.wav"},
      {"//native/double", ERROR_SUCCESS, "//native/double"},
      {"sub\\dir/file", ERROR_SUCCESS, "sub/dir/file"},
      {"\\rooted\\file", ERROR_SUCCESS, "/rooted/file"},
      {"", ERROR_PATH_NOT_FOUND, nullptr},
      {nullptr, ERROR_INVALID_PARAMETER, nullptr},
  };
  for (const auto& c : cases) {
    std::string native = "unchanged";
    EXPECT_EQ(ToNativePath(c.path, &native), c.error) << (c.path ? c.path : "(null)");
    if (c.native != nullptr) {
      EXPECT_EQ(native, c.native) << c.path;
    }
  }
}

TEST_F(WinPathTest, OverLongPathIsRefused) {
  // One character above the limit, so it is refused before any conversion.
  const std::string long_path(kMaxPathText + 1, 'a');
  std::string native;
  EXPECT_EQ(ToNativePath(long_path.c_str(), &native), ERROR_FILENAME_EXCED_RANGE);
  // 5001 characters pass the limit on the input text but not PATH_MAX, which is 4096 on Linux, so
  // this reaches the check on the result.
  const std::string long_native = "/" + std::string(5000, 'b');
  EXPECT_EQ(ToNativePath(long_native.c_str(), &native), ERROR_FILENAME_EXCED_RANGE);
}

TEST_F(WinPathTest, WithoutDriveMapEveryDriveIsUnmapped) {
  ::unsetenv(kDriveMapVariable);
  std::string native;
  EXPECT_EQ(ToNativePath("C:\\x", &native), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(ToNativePath("/x", &native), ERROR_SUCCESS);
}

TEST_F(WinPathTest, MalformedMapEntriesAreLeftOut) {
  ::setenv(kDriveMapVariable, ";C;==;1=/one;E=relative;F=/f;;XY=/xy", 1);
  const auto map = ReadDriveMap();
  // Only "F=/f" survives: "C" has no '=', the names "", "1" and "XY" are neither a drive nor a
  // share, "=" and "relative" are not absolute folders, and empty items are skipped.
  ASSERT_EQ(map.size(), 1u);
  EXPECT_EQ(map[0].name, "F");
  EXPECT_EQ(map[0].root, "/f");
}

struct WindowsCase {
  const char* native;
  const char* windows;
};

TEST_F(WinPathTest, NativeBecomesWindowsFormUnderTheLongestMappedFolder) {
  ::setenv(kDriveMapVariable, "C=/srv;D=/srv/d;R=/", 1);
  // "/srv/d/x" lies inside all three folders and takes the longest, D. "/srv/dd/x" is not inside
  // "/srv/d" and falls back to C, and R catches every other absolute path.
  const WindowsCase cases[] = {
      {"/srv/a/b.txt", "C:\\a\\b.txt"}, {"/srv/d/x", "D:\\x"}, {"/srv/dd/x", "C:\\dd\\x"}, {"/srv", "C:\\"},
      {"/other/y", "R:\\other\\y"},     {"rel/z", "rel\\z"},
  };
  for (const auto& c : cases) EXPECT_EQ(ToWindowsPath(c.native), c.windows) << c.native;
}

TEST_F(WinPathTest, WindowsFormRoundTrips) {
  const char* paths[] = {"/srv/c/Temp/a.wav", "/unmapped/place/b.dss"};
  for (const char* path : paths) {
    std::string native;
    ASSERT_EQ(ToNativePath(ToWindowsPath(path).c_str(), &native), ERROR_SUCCESS);
    EXPECT_EQ(native, path);
  }
}

TEST(NormalisePathTest, ResolvesDotsWithoutClimbingAboveTheRoot) {
  // "b" is pushed and then taken away by "..", which leaves "a" and "c".
  EXPECT_EQ(NormalisePath("C:\\", "a\\.\\b\\..\\c", '\\'), "C:\\a\\c");
  EXPECT_EQ(NormalisePath("C:\\", "..\\..\\x", '\\'), "C:\\x");
  EXPECT_EQ(NormalisePath("/", "a/b/", '/'), "/a/b/");
  EXPECT_EQ(NormalisePath("/home", "x//y", '/'), "/home/x/y");
}

}  // namespace
}  // namespace platform
