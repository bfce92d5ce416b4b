/*
 * Checks path splitting and joining against fixed texts, and the access check against the root
 * folder and two paths that must fail.
 */
#include "platform/system/win_crt.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// An input path and the four parts expected from it. A part that is absent is an empty string, as
// _splitpath writes one, and not null.
struct SplitCase {
  const char* path;
  const char* drive;
  const char* dir;
  const char* name;
  const char* ext;
};

TEST(WinCrt, SplitPathAsTheRuntimeDoes) {
  const SplitCase cases[] = {
      {"C:\\dict\\letter.dss", "C:", "\\dict\\", "letter", ".dss"},
      {"c:letter.wav", "c:", "", "letter", ".wav"},
      {"/home/a.b/noext", "", "/home/a.b/", "noext", ""},
      {"archive.tar.gz", "", "", "archive.tar", ".gz"},
      {"\\\\server\\share\\x.", "", "\\\\server\\share\\", "x", "."},
      {"", "", "", "", ""},
  };
  for (const SplitCase& c : cases) {
    // The buffers have the smallest sizes that _splitpath allows; "C:" and its final zero fill
    // `drive`.
    char drive[_MAX_DRIVE], dir[_MAX_DIR], name[_MAX_FNAME], ext[_MAX_EXT];
    _splitpath(c.path, drive, dir, name, ext);
    EXPECT_STREQ(drive, c.drive) << c.path;
    EXPECT_STREQ(dir, c.dir) << c.path;
    EXPECT_STREQ(name, c.name) << c.path;
    EXPECT_STREQ(ext, c.ext) << c.path;
  }
  _splitpath("C:\\x\\y.z", nullptr, nullptr, nullptr, nullptr);  // every part may be left out
}

TEST(WinCrt, MakePathJoinsWithTheMissingSeparators) {
  char path[_MAX_PATH];
  _makepath(path, "C", "\\dict", "letter", "wav");
  EXPECT_STREQ(path, "C:\\dict\\letter.wav");
  _makepath(path, nullptr, "dir/", "a", ".b");
  EXPECT_STREQ(path, "dir/a.b");
  // Together with "C:" and ".x" the name exceeds the 260 characters of `path`, so 259 remain
  // before the final zero.
  const std::string longName(400, 'n');
  _makepath(path, "C", nullptr, longName.c_str(), "x");
  EXPECT_EQ(std::string(path).size(), _MAX_PATH - 1);
}

TEST(WinCrt, AccessByMode) {
  EXPECT_EQ(_access("/", 0), 0);
  EXPECT_EQ(_access("/no/such/file", 0), -1);
  EXPECT_EQ(_access(nullptr, 0), -1);
}

}  // namespace
