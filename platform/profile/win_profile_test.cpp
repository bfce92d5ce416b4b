/*
 * Checks the ini functions and SearchPathA against real files in a fresh temporary folder for each
 * test. The base fixture points QL_WINDOWS_DIR into that folder; a test then writes exact bytes,
 * calls the functions, and compares the answers and often the bytes left in the file. Environment
 * variables and the current folder belong to the whole process, so the fixtures put them back or
 * clear them in teardown, and these tests cannot share a process in parallel. Expected contents
 * are mostly the input with one edit applied, so a stray change to any other line shows as a
 * difference.
 */
#include "platform/profile/win_profile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/system/case_name_test_util.h"
#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"

namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;

// A derived fixture must run this SetUp before using folder_ or file_, and this TearDown last,
// because it deletes the whole folder. file_ is only a name after SetUp: a test that does not call
// Write starts without the file.
class Profile : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* root = std::getenv("QL_TEST_ROOT");
    fs::path base = root ? fs::path(root) : fs::temp_directory_path();
    fs::create_directories(base);
    std::string pattern = (base / "profile-XXXXXX").string();
    // mkdtemp replaces the X's inside `pattern` itself, so the folder's real name can be taken
    // from it only after this call.
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    folder_ = pattern;
    ::setenv("QL_WINDOWS_DIR", (folder_ / "windows").c_str(), 1);
    ::unsetenv("QL_MODULE_PATH");
    file_ = (folder_ / "test.ini").string();
  }
  void TearDown() override {
    ::unsetenv("QL_WINDOWS_DIR");
    std::error_code ec;
    // The error_code form does not throw for a file system error, so a failed cleanup does not
    // fail the test.
    fs::remove_all(folder_, ec);
  }

  // Binary mode keeps the CR and LF bytes as given. The temporary stream closes at the end of the
  // statement, so the text is in the file before the next call reads it.
  void Write(const std::string& text) { std::ofstream(file_, std::ios::binary) << text; }
  std::string Read() const {
    std::ifstream in(file_, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Builds the result from the answered count and not from the terminator, so a wrong count shows
  // up as a wrong value.
  std::string Get(const char* section, const char* key, const char* fallback = "none") const {
    char buffer[256];
    const DWORD n = GetPrivateProfileStringA(section, key, fallback, buffer, sizeof buffer, file_.c_str());
    return std::string(buffer, n);
  }
  // Splits a zero-separated list as the callers of the list forms do.
  static std::vector<std::string> Split(const char* list) {
    std::vector<std::string> items;
    // An empty item ends the list: "A\0B\0\0" gives A and B, and a list starting with a zero gives
    // nothing.
    for (const char* p = list; *p; p += std::strlen(p) + 1) items.emplace_back(p);
    return items;
  }

  fs::path folder_;
  std::string file_;
};

// Each oddity here serves a test: a key before the first section, blanks around a name and value,
// a quote without its partner, a key repeated in other case, a comment between keys, and a section
// repeated in other case. Several tests compute their expected file from this text, so changing a
// line here means checking their searches and lengths too.
const char kSample[] =
    "; settings of the logger\r\n"
    "top=outside any section\r\n"
    "[Registry]\r\n"
    "  Root  =  \\\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Other\\  \r\n"
    "Quoted=\"  kept blanks  \"\r\n"
    "Single='x'\r\n"
    "Half=\"open\r\n"
    "root=second match\r\n"
    "; a comment inside\r\n"
    "\r\n"
    "[LogSystem]\r\n"
    "BufferSize=65536\r\n"
    "Negative=-12\r\n"
    "Digits=42abc\r\n"
    "Words=abc\r\n"
    "[registry]\r\n"
    "Root=second section\r\n";

// An `expected` of "none" is the fallback of Profile::Get and means the key must not be found.
struct ReadCase {
  const char* section;
  const char* key;
  const char* expected;
};

class ProfileRead : public Profile, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ProfileRead, ValueOrDefault) {
  Write(kSample);
  EXPECT_EQ(Get(GetParam().section, GetParam().key), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ProfileRead,
    ::testing::Values(ReadCase{"Registry", "Root", "\\\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Other\\"},
                      ReadCase{"REGISTRY", "root", "\\\\HKEY_LOCAL_MACHINE\\SOFTWARE\\Other\\"},
                      ReadCase{"Registry", "Quoted", "  kept blanks  "}, ReadCase{"Registry", "Single", "x"},
                      ReadCase{"Registry", "Half", "\"open"}, ReadCase{"Registry", "Missing", "none"},
                      ReadCase{"Missing", "Root", "none"}, ReadCase{"Registry", "top", "none"},
                      ReadCase{"Registry", "; a comment inside", "none"},
                      ReadCase{"LogSystem", "BufferSize", "65536"}),
    [](const ::testing::TestParamInfo<ReadCase>& row) {
      // googletest needs unique names within a suite, so a new row needs a section and key pair
      // that is not in the list yet.
      return platform::testing::CaseName(std::string(row.param.section) + " " + row.param.key);
    });

TEST_F(Profile, MissingFileGivesTheDefaultWithoutTrailingBlanks) {
  char buffer[16];
  SetLastError(0);
  // Two trailing blanks come off the six characters of the default, which leaves 4.
  EXPECT_EQ(GetPrivateProfileStringA("S", "K", "dflt  ", buffer, sizeof buffer, file_.c_str()), 4u);
  EXPECT_STREQ(buffer, "dflt");
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(GetPrivateProfileStringA("S", "K", nullptr, buffer, sizeof buffer, file_.c_str()), 0u);
  // The default comes back through an unsigned type, so -7 has to be compared as its UINT
  // conversion.
  EXPECT_EQ(GetPrivateProfileIntA("S", "K", -7, file_.c_str()), static_cast<UINT>(-7));
  EXPECT_EQ(GetPrivateProfileSectionNamesA(buffer, sizeof buffer, file_.c_str()), 0u);
  EXPECT_EQ(buffer[0], '\0');
}

TEST_F(Profile, ValueIsCutToTheBuffer) {
  Write("[S]\nK=0123456789\n");
  char buffer[5];
  // Five bytes hold four characters and the terminator, so the ten digits are cut to "0123" and
  // the answer is 4, not the full length.
  EXPECT_EQ(GetPrivateProfileStringA("S", "K", "", buffer, sizeof buffer, file_.c_str()), 4u);
  EXPECT_STREQ(buffer, "0123");
}

TEST_F(Profile, IntegersAreReadAsDecimals) {
  Write(kSample);
  EXPECT_EQ(GetPrivateProfileIntA("LogSystem", "BufferSize", 0, file_.c_str()), 65536u);
  EXPECT_EQ(static_cast<INT>(GetPrivateProfileIntA("LogSystem", "Negative", 0, file_.c_str())), -12);
  EXPECT_EQ(GetPrivateProfileIntA("LogSystem", "Digits", 0, file_.c_str()), 42u);
  // The key exists, so the default 5 does not apply; a value without leading digits reads as 0.
  EXPECT_EQ(GetPrivateProfileIntA("LogSystem", "Words", 5, file_.c_str()), 0u);
  EXPECT_EQ(GetPrivateProfileIntA("LogSystem", "Missing", 5, file_.c_str()), 5u);
}

TEST_F(Profile, ListsOfSectionsAndKeysInFileOrderFirstMatchWins) {
  Write(kSample);
  char buffer[256];
  ASSERT_GT(GetPrivateProfileSectionNamesA(buffer, sizeof buffer, file_.c_str()), 0u);
  // The later [registry] is the same section in other case, so it must not be listed a second
  // time.
  EXPECT_THAT(Split(buffer), ElementsAre("Registry", "LogSystem"));
  ASSERT_GT(GetPrivateProfileStringA("registry", nullptr, "", buffer, sizeof buffer, file_.c_str()), 0u);
  // "root=second match" repeats Root and is left out, as is the comment line between the keys.
  EXPECT_THAT(Split(buffer), ElementsAre("Root", "Quoted", "Single", "Half"));
}

TEST_F(Profile, ListLongerThanTheBufferAnswersSizeMinusTwo) {
  std::string text;
  std::vector<std::string> names;
  // The names take 25 characters plus the number and a zero: 10 * 27 + 50 * 28 = 1670 bytes, and
  // one more zero ends the list. That overflows the first buffer of 1024 and fits the next of
  // 2048, so the loop below has to grow at least once.
  for (int i = 0; i < 60; ++i) {
    names.push_back("Section_with_a_long_name_" + std::to_string(i));
    text += "[" + names.back() + "]\nk=v\n";
  }
  Write(text);
  // Grow the buffer as the base library does until the answer is no longer
  // size - 2; then the whole list is there.
  std::vector<char> buffer(1024);
  DWORD n = 0;
  int rounds = 0;
  while ((n = GetPrivateProfileSectionNamesA(buffer.data(), static_cast<DWORD>(buffer.size()),
                                             file_.c_str())) == buffer.size() - 2) {
    EXPECT_EQ(buffer[buffer.size() - 2], '\0');
    EXPECT_EQ(buffer[buffer.size() - 1], '\0');
    buffer.resize(buffer.size() + 1024);
    ++rounds;
  }
  EXPECT_GE(rounds, 1);
  EXPECT_EQ(Split(buffer.data()), names);

  char tiny[8];
  // Eight bytes less the two closing zeros leave six characters, so even the first name is cut in
  // the middle.
  EXPECT_EQ(GetPrivateProfileStringA(nullptr, nullptr, "", tiny, sizeof tiny, file_.c_str()), 6u);
  EXPECT_STREQ(tiny, "Sectio");
}

TEST_F(Profile, WriteChangesOnlyItsLine) {
  Write(kSample);
  // Section and key are given in other case on purpose: the line must be found all the same and
  // keep the file's spelling, "BufferSize".
  ASSERT_TRUE(WritePrivateProfileStringA("LOGSYSTEM", "buffersize", "1024", file_.c_str()));
  std::string expected = kSample;
  // 16 is the length of "BufferSize=65536"; the CR-LF after it is not part of the replacement.
  expected.replace(expected.find("BufferSize=65536"), 16, "BufferSize=1024");
  EXPECT_EQ(Read(), expected);
}

TEST_F(Profile, NewKeyGoesAfterTheSectionsLastKeyNewSectionAtTheEnd) {
  Write(kSample);
  ASSERT_TRUE(WritePrivateProfileStringA("Registry", "Added", "1", file_.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("New", "K", "v", file_.c_str()));
  std::string expected = kSample;
  // The new key belongs right after "root=second match", the last key line of the section, so the
  // comment and the blank line that follow stay below it.
  expected.insert(expected.find("; a comment inside"), "Added=1\r\n");
  expected += "[New]\r\nK=v\r\n";
  EXPECT_EQ(Read(), expected);
  EXPECT_EQ(Get("Registry", "Added"), "1");
}

// `text` needs K=v in [S] and X=y in [T], since the shared test body reads both before and after
// the write.
struct LineEndCase {
  const char* name;
  const char* text;      // the file before the write
  const char* expected;  // the file after K2=w was added to [S]
};

class ProfileLineEnds : public Profile, public ::testing::WithParamInterface<LineEndCase> {};

// CR, LF and CR-LF all end a line, in any mix, and the last line may end in
// any of them: a value is never glued to the next line, and a new line takes
// the ending the file already uses.
TEST_P(ProfileLineEnds, EveryEndingEndsALine) {
  Write(GetParam().text);
  EXPECT_EQ(Get("S", "K"), "v");
  EXPECT_EQ(Get("T", "X"), "y");
  ASSERT_TRUE(WritePrivateProfileStringA("S", "K2", "w", file_.c_str()));
  EXPECT_EQ(Get("S", "K"), "v");
  EXPECT_EQ(Get("S", "K2"), "w");
  EXPECT_EQ(Get("T", "X"), "y");
  EXPECT_EQ(Read(), GetParam().expected);
}

// In these rows the added line takes the first ending found in the file, not that of its
// neighbour: in Mixed, K=v ends in LF but K2=w gets the CR that ends [S]. In LfThenCr the LF and
// the CR are two endings with an empty line between them, and both must survive.
INSTANTIATE_TEST_SUITE_P(
    Endings, ProfileLineEnds,
    ::testing::Values(
        LineEndCase{"Lf", "[S]\nK=v\n[T]\nX=y\n", "[S]\nK=v\nK2=w\n[T]\nX=y\n"},
        LineEndCase{"CrLf", "[S]\r\nK=v\r\n[T]\r\nX=y\r\n", "[S]\r\nK=v\r\nK2=w\r\n[T]\r\nX=y\r\n"},
        LineEndCase{"Cr", "[S]\rK=v\r[T]\rX=y\r", "[S]\rK=v\rK2=w\r[T]\rX=y\r"},
        LineEndCase{"LastLineEndsInACr", "[T]\r\nX=y\r\n[S]\r\nK=v\r", "[T]\r\nX=y\r\n[S]\r\nK=v\rK2=w\r\n"},
        LineEndCase{"LfThenCr", "[S]\n\rK=v\n[T]\nX=y", "[S]\n\rK=v\nK2=w\n[T]\nX=y"},
        LineEndCase{"Mixed", "[S]\rK=v\n[T]\r\nX=y", "[S]\rK=v\nK2=w\r[T]\r\nX=y"}),
    [](const ::testing::TestParamInfo<LineEndCase>& param) { return std::string(param.param.name); });

TEST_F(Profile, DeleteKeyAndSection) {
  Write(kSample);
  ASSERT_TRUE(WritePrivateProfileStringA("Registry", "Single", nullptr, file_.c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("LogSystem", nullptr, nullptr, file_.c_str()));
  std::string expected = kSample;
  // 12 is the length of "Single='x'\r\n", line ending included, so no blank line may remain.
  expected.erase(expected.find("Single='x'\r\n"), 12);
  const size_t from = expected.find("[LogSystem]");
  // Deleting a section removes its lines up to the next header; the following [registry] must
  // stay.
  expected.erase(from, expected.find("[registry]") - from);
  EXPECT_EQ(Read(), expected);
  // Deleting what is not there writes nothing.
  const auto before = fs::last_write_time(file_);
  EXPECT_TRUE(WritePrivateProfileStringA("Nowhere", nullptr, nullptr, file_.c_str()));
  EXPECT_TRUE(WritePrivateProfileStringA("Registry", "Nothing", nullptr, file_.c_str()));
  // The time is compared because rewriting the same bytes would go unnoticed in a comparison of
  // contents.
  EXPECT_EQ(fs::last_write_time(file_), before);
}

TEST_F(Profile, WriteCreatesAMissingFileAndRefusesBadArguments) {
  ASSERT_TRUE(WritePrivateProfileStringA("S", "K", "v", file_.c_str()));
  EXPECT_EQ(Read(), "[S]\nK=v\n");
  EXPECT_FALSE(WritePrivateProfileStringA(nullptr, "K", "v", file_.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A line break inside a value would turn its rest into a line of its own, so the call must
  // refuse it before touching the file.
  EXPECT_FALSE(WritePrivateProfileStringA("S", "K", "two\nlines", file_.c_str()));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // A missing file is created but its missing folder is not, unlike the Windows folder, which the
  // first write creates.
  EXPECT_FALSE(WritePrivateProfileStringA("S", "K", "v", (folder_ / "no" / "such.ini").c_str()));
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  EXPECT_EQ(Read(), "[S]\nK=v\n");
}

TEST_F(Profile, BareNameLivesInTheWindowsFolder) {
  ASSERT_TRUE(WritePrivateProfileStringA("Registry", "Root", "SOFTWARE\\TL", "qlrgroot.ini"));
  // SetUp only names the "windows" folder, so finding the file there also shows that the write
  // created the folder.
  EXPECT_TRUE(fs::exists(folder_ / "windows" / "qlrgroot.ini"));
  char buffer[64];
  EXPECT_EQ(GetPrivateProfileStringA("Registry", "Root", "", buffer, sizeof buffer, "qlrgroot.ini"), 11u);
  EXPECT_STREQ(buffer, "SOFTWARE\\TL");
}

TEST_F(Profile, WindowsFormPathsAreAccepted) {
  Write("[S]\nK=v\n");
  std::string windows_form = file_;
  for (char& c : windows_form) {
    if (c == '/') c = '\\';
  }
  // The value "v" has no digits and reads as 0, while a path that failed to resolve would give the
  // default 3.
  EXPECT_EQ(GetPrivateProfileIntA("S", "K", 3, windows_form.c_str()), 0u);
  EXPECT_TRUE(WritePrivateProfileStringA("S", "N", "5", windows_form.c_str()));
  EXPECT_EQ(GetPrivateProfileIntA("S", "N", 3, file_.c_str()), 5u);
  ::setenv("QL_DRIVE_MAP", ("Q=" + folder_.string()).c_str(), 1);
  // With Q mapped to folder_, "Q:\test.ini" is the same file as file_, so the 5 written above must
  // come back.
  EXPECT_EQ(GetPrivateProfileIntA("s", "n", 3, "Q:\\test.ini"), 5u);
  ::unsetenv("QL_DRIVE_MAP");
}

// A write replaces the whole file, so two processes that read the same old text would drop each
// other's keys if they did not take turns. Each child writes to its own section, so a missing key
// points to a lost write.
TEST_F(Profile, TwoProcessesWritingOneFileLoseNothing) {
  constexpr int kPerProcess = 100;
  pid_t children[2];
  for (int p = 0; p < 2; ++p) {
    children[p] = ::fork();
    ASSERT_GE(children[p], 0);
    if (children[p] != 0) continue;
    // A failed expectation in a child would not reach the parent's results, so the child counts
    // failures and reports them through its exit status. It leaves with _exit, which skips the
    // exit handlers and static destructors copied from the parent.
    int failures = 0;
    for (int i = 0; i < kPerProcess; ++i) {
      const std::string key = "p" + std::to_string(p) + "_" + std::to_string(i);
      failures += !WritePrivateProfileStringA(p ? "Second" : "First", key.c_str(), std::to_string(i).c_str(),
                                              file_.c_str());
    }
    ::_exit(failures == 0 ? 0 : 1);
  }
  for (pid_t child : children) {
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  }
  for (int p = 0; p < 2; ++p) {
    for (int i = 0; i < kPerProcess; ++i) {
      const std::string key = "p" + std::to_string(p) + "_" + std::to_string(i);
      // The default -1 converts to the largest UINT, which no `i` equals, so a lost key cannot
      // pass for a stored one.
      EXPECT_EQ(GetPrivateProfileIntA(p ? "Second" : "First", key.c_str(), -1, file_.c_str()),
                static_cast<UINT>(i))
          << key;
    }
  }
}

// Adds a current folder and two list folders, all inside folder_. Profile::SetUp has to come first
// because it creates folder_ and also clears QL_MODULE_PATH, which is set here afterwards.
class SearchPath : public Profile {
 protected:
  void SetUp() override {
    Profile::SetUp();
    old_cwd_ = fs::current_path();
    fs::create_directories(folder_ / "cwd");
    fs::create_directories(folder_ / "list1");
    fs::create_directories(folder_ / "list2");
    fs::current_path(folder_ / "cwd");
    ::setenv("QL_MODULE_PATH", ((folder_ / "list1").string() + ";" + (folder_ / "list2").string()).c_str(),
             1);
  }
  void TearDown() override {
    // The current folder lies inside folder_, so the process has to leave it before
    // Profile::TearDown deletes the tree.
    fs::current_path(old_cwd_);
    ::unsetenv("QL_MODULE_PATH");
    Profile::TearDown();
  }
  static void Touch(const fs::path& p) { std::ofstream(p) << "x"; }
  // The null path selects the default search order; an empty string stands for an answer of 0.
  static std::string Find(const char* name, const char* extension = nullptr) {
    char buffer[4096];
    const DWORD n = SearchPathA(nullptr, name, extension, sizeof buffer, buffer, nullptr);
    return n ? std::string(buffer, n) : std::string();
  }
  fs::path old_cwd_;
};

// The executable's folder is searched before all of these, so the file names used here must not
// exist beside the test program.
TEST_F(SearchPath, CurrentFolderThenTheSearchListInOrder) {
  Touch(folder_ / "list2" / "both.ini");
  Touch(folder_ / "list1" / "both.ini");
  Touch(folder_ / "cwd" / "here.ini");
  Touch(folder_ / "list1" / "here.ini");
  Touch(folder_ / "list2" / "Mixed.INI");
  EXPECT_EQ(Find("both.ini"), (folder_ / "list1" / "both.ini").string());
  EXPECT_EQ(Find("here.ini"), (folder_ / "cwd" / "here.ini").string());
  // The name matches despite its case, and the answer carries the spelling on disk, "Mixed.INI",
  // not the one asked for.
  EXPECT_EQ(Find("mixed.ini"), (folder_ / "list2" / "Mixed.INI").string());
  EXPECT_EQ(Find("here", ".ini"), (folder_ / "cwd" / "here.ini").string());
  SetLastError(0);
  EXPECT_EQ(Find("absent.ini"), "");
  EXPECT_EQ(GetLastError(), ERROR_FILE_NOT_FOUND);
}

TEST_F(SearchPath, ShortBufferAnswersTheNeededSize) {
  Touch(folder_ / "cwd" / "here.ini");
  const std::string full = (folder_ / "cwd" / "here.ini").string();
  char small[4];
  // The two answers differ by one: a short buffer gets the size needed with the terminator, a
  // sufficient one the length without it. The exactly fitting buffer below checks that boundary.
  EXPECT_EQ(SearchPathA(nullptr, "here.ini", nullptr, sizeof small, small, nullptr), full.size() + 1);
  std::vector<char> buffer(full.size() + 1);
  LPSTR part = nullptr;
  EXPECT_EQ(
      SearchPathA(nullptr, "here.ini", nullptr, static_cast<DWORD>(buffer.size()), buffer.data(), &part),
      full.size());
  EXPECT_STREQ(part, "here.ini");
}

TEST_F(SearchPath, ExplicitPathListIsTheOnlyPlaceSearched) {
  // This copy is a decoy: with a null path the current folder would win over list2.
  Touch(folder_ / "cwd" / "here.ini");
  Touch(folder_ / "list2" / "here.ini");
  char buffer[4096];
  const std::string list = (folder_ / "list2").string();
  ASSERT_GT(SearchPathA(list.c_str(), "here.ini", nullptr, sizeof buffer, buffer, nullptr), 0u);
  EXPECT_EQ(std::string(buffer), (folder_ / "list2" / "here.ini").string());
}

}  // namespace
