/*
 * Checks the wildcard rules with a table of names and patterns, and the FindFirstFileA family
 * against real files in a scratch folder. The fixture fills the folder before each test, and its
 * List helper runs a whole search from first entry to close, so most listing tests compare only
 * names and error numbers. Tests that need attributes, sizes or handle errors call the API
 * directly. The expected orders and errors pin down what Search and Describe do with case, links
 * and missing folders.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/system/scratch_folder_test_util.h"
#include "platform/system/wildcard.h"
#include "platform/system/win_error.h"
#include "platform/system/win_file.h"
#include "platform/system/win_path.h"

namespace {

using platform::MatchesWildcard;
using platform::testing::ScratchFolder;

struct WildcardCase {
  const char* name;
  const char* pattern;
  bool matches;
};

// The less obvious rows: "*.*" also takes names without a dot, "log.*" takes "log" itself, and a
// trailing dot in the pattern fits only a name without an extension. "*a*a*a*" needs three
// separate letters, so "aaa" matches and "aa" does not.
TEST(WildcardTest, WindowsRules) {
  const WildcardCase cases[] = {
      {"take1.wav", "*.*", true},
      {"README", "*.*", true},
      {"README", "*", true},
      {"take1.wav", "*.WAV", true},
      {"TAKE1.WAV", "take?.wav", true},
      {"take12.wav", "take?.wav", false},
      {"take1.wav", "*.dss", false},
      {"a.b.c", "*.c", true},
      {"a.b.c", "a*c", true},
      {"abc", "a*b", false},
      {"ab", "a?*", true},
      {"a", "a?", false},
      {"log", "log.*", true},
      {"log.txt", "log.*", true},
      {"logs", "log.*", false},
      {"noext", "noext.", true},
      {"has.ext", "has.ext.", false},
      {"x", "", false},
      {"~del.tmp", "~del.tmp", true},
      {"aaa", "*a*a*a*", true},
      {"aa", "*a*a*a*", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(MatchesWildcard(c.name, c.pattern), c.matches) << c.name << " ~ " << c.pattern;
}

class FindFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Upper and lower case are mixed so that a plain byte order would differ from the expected
    // one. The folder made below ends in ".wav" to show that folders match patterns as files do.
    for (const char* name : {"b.wav", "A.wav", "c.DSS", "a2.wav", "notes", "_x.wav"}) Touch(folder_ / name);
    ASSERT_TRUE(CreateDirectoryA((folder_ / "Sub.wav").c_str(), nullptr));
  }
  static void Touch(const std::string& path) {
    // Closed at once, because share mode 0 would turn a later open, such as that of "notes" in
    // BadArguments, into a sharing violation.
    CloseHandle(CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr));
  }
  // `*error` is written only when the search cannot start; after a successful one it keeps its old
  // value.
  std::vector<std::string> List(const std::string& pattern, DWORD* error = nullptr) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA data;
    HANDLE search = FindFirstFileA(pattern.c_str(), &data);
    if (search == INVALID_HANDLE_VALUE) {
      if (error) *error = GetLastError();
      return names;
    }
    // FindFirstFileA has already delivered an entry, so the name is stored before the next one is
    // asked for.
    do {
      names.emplace_back(data.cFileName);
    } while (FindNextFileA(search, &data));
    // Read before FindClose, which could change the last error. It proves that the loop ended at
    // the end of the list and not through another failure.
    EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
    EXPECT_TRUE(FindClose(search));
    return names;
  }
  ScratchFolder folder_;
};

TEST_F(FindFilesTest, ListsMatchesSortedByNameIgnoringCase) {
  using Names = std::vector<std::string>;
  // Upper-case order puts '_' after the letters, and "A." before "A2".
  EXPECT_EQ(List(folder_ / "*.*"),
            (Names{"A.wav", "a2.wav", "b.wav", "c.DSS", "notes", "Sub.wav", "_x.wav"}));
  EXPECT_EQ(List(folder_ / "*.WAV"), (Names{"A.wav", "a2.wav", "b.wav", "Sub.wav", "_x.wav"}));
  // The question mark stands for exactly one character here, so "A.wav" is left out.
  EXPECT_EQ(List(folder_ / "a?.wav"), (Names{"a2.wav"}));
  // Only the name without any dot fits.
  EXPECT_EQ(List(folder_ / "*."), (Names{"notes"}));
}

TEST_F(FindFilesTest, ExactNameGivesTheStoredCase) {
  WIN32_FIND_DATAA data;
  // No stored name equals "C.dss" byte for byte, so Search falls back to the match that ignores
  // case.
  HANDLE search = FindFirstFileA((folder_ / "C.dss").c_str(), &data);
  ASSERT_NE(search, INVALID_HANDLE_VALUE);
  EXPECT_STREQ(data.cFileName, "c.DSS");
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_NORMAL);
  EXPECT_FALSE(FindNextFileA(search, &data));
  EXPECT_EQ(GetLastError(), ERROR_NO_MORE_FILES);
  FindClose(search);
}

TEST_F(FindFilesTest, ExactNameWinsOverNamesDifferingInCase) {
  Touch(folder_ / "B.wav");  // beside "b.wav"
  WIN32_FIND_DATAA data;
  // Without the exact-name rule both searches would return two entries with "B.wav" first, because
  // the upper-case keys are equal and the stored names break the tie. Asking for "b.wav" would
  // then fail.
  for (const char* name : {"b.wav", "B.wav"}) {
    HANDLE search = FindFirstFileA((folder_ / name).c_str(), &data);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    EXPECT_STREQ(data.cFileName, name);
    EXPECT_FALSE(FindNextFileA(search, &data));
    FindClose(search);
  }
}

TEST_F(FindFilesTest, ReportsFoldersSizesAndLinksWithoutFollowing) {
  HANDLE file = CreateFileA((folder_ / "sized").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
  DWORD written = 0;
  WriteFile(file, "12345", 5, &written, nullptr);
  CloseHandle(file);
  // The link points to a folder on purpose: if it were followed, the attribute would be
  // FILE_ATTRIBUTE_DIRECTORY instead of the reparse point expected below.
  ASSERT_EQ(::symlink((folder_ / "Sub.wav").c_str(), (folder_ / "link").c_str()), 0);
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA((folder_ / "sized").c_str(), &data);
  EXPECT_EQ(data.nFileSizeLow, 5u);
  EXPECT_EQ(data.nFileSizeHigh, 0u);
  FindClose(search);
  search = FindFirstFileA((folder_ / "sub.WAV").c_str(), &data);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_DIRECTORY);
  FindClose(search);
  search = FindFirstFileA((folder_ / "link").c_str(), &data);
  EXPECT_EQ(data.dwFileAttributes, FILE_ATTRIBUTE_REPARSE_POINT);
  FindClose(search);
}

TEST_F(FindFilesTest, WindowsFormPatternThroughTheDriveMap) {
  ::setenv(platform::kDriveMapVariable, ("M=" + folder_.path()).c_str(), 1);
  // The lower-case "m:" has to find the mapping set for "M", and the backslash has to become a
  // separator before the path is split into folder and pattern.
  EXPECT_EQ(List("m:\\*.dss"), (std::vector<std::string>{"c.DSS"}));
  ::unsetenv(platform::kDriveMapVariable);
}

TEST_F(FindFilesTest, NothingFoundAgainstNoSuchFolder) {
  DWORD error = 0;
  EXPECT_TRUE(List(folder_ / "*.mp3", &error).empty());
  EXPECT_EQ(error, ERROR_FILE_NOT_FOUND);
  EXPECT_TRUE(List(folder_ / "missing/*.*", &error).empty());
  EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);
  // "notes" is a file, so opening it as a folder fails with ENOTDIR, which counts as a missing
  // path just like ENOENT.
  EXPECT_TRUE(List(folder_ / "notes/*", &error).empty());
  EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);
  // Relies on drive Y having no mapping; the refusal then comes from the path conversion, before a
  // folder is opened.
  EXPECT_TRUE(List("Y:\\*.*", &error).empty());
  EXPECT_EQ(error, ERROR_PATH_NOT_FOUND);
}

TEST_F(FindFilesTest, BadArguments) {
  WIN32_FIND_DATAA data;
  EXPECT_EQ(FindFirstFileA(nullptr, &data), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(FindFirstFileA((folder_ / "*").c_str(), nullptr), INVALID_HANDLE_VALUE);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A null handle and INVALID_HANDLE_VALUE are both refused by the lookup, with the same error.
  EXPECT_FALSE(FindNextFileA(nullptr, &data));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(FindClose(INVALID_HANDLE_VALUE));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // A file handle is no search handle.
  HANDLE file = CreateFileA((folder_ / "notes").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  EXPECT_FALSE(FindNextFileA(file, &data));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  // The refused FindClose must leave the file handle open; the CloseHandle that follows succeeds
  // only if it did.
  EXPECT_FALSE(FindClose(file));
  EXPECT_TRUE(CloseHandle(file));
}

}  // namespace
