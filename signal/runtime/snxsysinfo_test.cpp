/*
 * Runs the property store against an ini file in a test folder, and its list reader against a fake
 * system list, so that buffer growth and the size limit are reached with known byte counts.
 * Expected failures go through CaughtError, which hands back the error so that its code, function
 * and message can be compared. The version tests feed in one reported system version after
 * another. Tests that ask about the machine itself check bounds and shapes, because the actual
 * answers differ from host to host.
 */
#include "signal/runtime/snxsysinfo.h"

#include <gtest/gtest.h>

#include <fstream>

#include "platform/system/win_system.h"
#include "signal/runtime/snx_error_test_util.h"
#include "signal/runtime/snx_test_folder.h"
#include "signal/runtime/snxerror.h"
#include "signal/runtime/snxprofile_list.h"

namespace {

using snx_runtime_test::CaughtError;

// GoogleTest builds a new fixture object for each test, so no test relies on the keys another one
// wrote.
class PropertyStore : public testing::Test {
 protected:
  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before the next read. Opening it truncates the file, so each call replaces the earlier
  // content.
  void WriteFile(const std::string& text) { std::ofstream(ini_) << text; }

  // Must stay declared before ini_, whose initializer uses it; members are initialized in
  // declaration order.
  Snx::testing::TestFolder folder_;
  const std::string ini_ = folder_ / "props.ini";
};

TEST_F(PropertyStore, MissingFileSectionOrKeyIsNotFound) {
  // No file has been written yet, so this covers the missing file; the section and key cases
  // follow once it exists.
  auto error = CaughtError([&] { Snx::GetProperty(ini_, "S", "k"); });
  EXPECT_EQ(error.Code(), Snx::NOT_FOUND);
  EXPECT_EQ(error.Function(), "GetProperty");
  EXPECT_EQ(error.Message(), ini_ + "|S|k");
  WriteFile("[S]\nk=1\n");
  EXPECT_EQ(CaughtError([&] { Snx::GetProperty(ini_, "T", "k"); }).Code(), Snx::NOT_FOUND);
  EXPECT_EQ(CaughtError([&] { Snx::GetProperty(ini_, "S", "j"); }).Code(), Snx::NOT_FOUND);
  // A stored value equal to the marker cannot be told from a missing key.
  WriteFile("[S]\nk=#Snx::GetProperty key was not found#\n");
  EXPECT_EQ(CaughtError([&] { Snx::GetProperty(ini_, "S", "k"); }).Code(), Snx::NOT_FOUND);
}

// An empty value differs from the default text handed to the system, which is how GetProperty
// tells it from a missing key.
TEST_F(PropertyStore, EmptyValueIsFound) {
  WriteFile("[S]\nempty=\n");
  EXPECT_EQ(Snx::GetProperty(ini_, "S", "empty"), "");
}

TEST_F(PropertyStore, IntegerValues) {
  // Covers trailing text, no digits at all, blanks before a sign, an explicit plus, and a number
  // that passes 2^31 at its tenth digit.
  WriteFile("[S]\na=12abc\nb=abc\nc=  -42\nd=+7\ne=99999999999\n");
  EXPECT_EQ(Snx::GetPropertyInt(ini_, "S", "a"), 12);
  EXPECT_EQ(Snx::GetPropertyInt(ini_, "S", "b"), 0);
  EXPECT_EQ(Snx::GetPropertyInt(ini_, "S", "c"), -42);
  EXPECT_EQ(Snx::GetPropertyInt(ini_, "S", "d"), 7);
  EXPECT_EQ(Snx::GetPropertyInt(ini_, "S", "e"), 2147483647) << "saturates";
  // GetPropertyInt lets the error of GetProperty pass through, so the function name is that of the
  // inner call.
  EXPECT_EQ(CaughtError([&] { Snx::GetPropertyInt(ini_, "S", "z"); }).Function(), "GetProperty");
}

TEST_F(PropertyStore, SetGetDelete) {
  Snx::SetProperty("value one", ini_, "Sec", "key");
  EXPECT_EQ(Snx::GetProperty(ini_, "Sec", "key"), "value one");
  Snx::SetPropertyInt(-5, ini_, "Sec", "n");
  EXPECT_EQ(Snx::GetProperty(ini_, "Sec", "n"), "-5");
  Snx::DelPropertyKey(ini_, "Sec", "key");
  EXPECT_EQ(CaughtError([&] { Snx::GetProperty(ini_, "Sec", "key"); }).Code(), Snx::NOT_FOUND);
  // Removing one key must leave its neighbour in the same section readable.
  EXPECT_EQ(Snx::GetPropertyInt(ini_, "Sec", "n"), -5);
  Snx::DelPropertySection(ini_, "Sec");
  EXPECT_EQ(CaughtError([&] { Snx::GetProperty(ini_, "Sec", "n"); }).Code(), Snx::NOT_FOUND);
}

TEST_F(PropertyStore, WriteIntoMissingFolderFails) {
  // The system creates a missing ini file but not the folders above it, so this write fails.
  const auto error = CaughtError([&] { Snx::SetProperty("v", folder_ / "no/such/dir/x.ini", "S", "k"); });
  EXPECT_EQ(error.Code(), Snx::NOT_FOUND);
  EXPECT_EQ(error.Function(), "SetProperty");
  EXPECT_EQ(error.Message(), "v|" + (folder_ / "no/such/dir/x.ini") + "|S|k");
}

TEST_F(PropertyStore, KeysAndSectionsInFileOrderAppended) {
  // Includes a key with an empty value and a section without keys; both must still be listed.
  WriteFile("[First]\na=1\nb=\nc=3\n[Second]\nx=1\n[Third]\n");
  std::vector<std::string> keys{"before"};
  Snx::GetPropertyKeys(keys, ini_, "First");
  EXPECT_EQ(keys, (std::vector<std::string>{"before", "a", "b", "c"}));
  std::vector<std::string> sections;
  Snx::GetPropertySections(sections, ini_);
  EXPECT_EQ(sections, (std::vector<std::string>{"First", "Second", "Third"}));
  std::vector<std::string> none;
  // A missing section gives an empty list, not an error, unlike reading a single key from it.
  Snx::GetPropertyKeys(none, ini_, "Missing");
  EXPECT_TRUE(none.empty());
}

// A fake system list of `names`, cut as the private-profile functions cut.
Snx::detail::ProfileListRead FakeList(std::vector<std::string> names, std::vector<DWORD>* sizes) {
  // The names are captured by value, so the returned reader owns them; `sizes` is only a pointer
  // and must outlive the reader.
  return [names, sizes](char* buffer, DWORD size) -> DWORD {
    sizes->push_back(size);
    std::string list;
    for (const auto& name : names) list += name + '\0';
    // The extra byte is the null that ends the list. The returned length leaves it out but counts
    // the null after each name.
    if (list.size() + 1 <= size) {
      std::copy(list.begin(), list.end(), buffer);
      buffer[list.size()] = '\0';
      return static_cast<DWORD>(list.size());
    }
    // A list that does not fit is cut to size - 2 characters and closed with two nulls. That
    // return value is what makes ReadProfileList try a larger buffer.
    std::copy(list.begin(), list.begin() + (size - 2), buffer);
    buffer[size - 2] = buffer[size - 1] = '\0';
    return size - 2;
  };
}

TEST(PropertyList, DoublesTheBufferUntilTheListFits) {
  std::vector<std::string> names(30, std::string(99, 'n'));  // 3000 bytes
  // This entry takes 10 bytes instead of 100, so the list is 2910 bytes: too long for 1024 and
  // 2048, but within 4096. It also shows that the text from '=' on is dropped.
  names[3] = "key=value";
  std::vector<DWORD> sizes;
  std::vector<std::string> list;
  Snx::detail::ReadProfileList(list, "GetPropertyKeys", true, FakeList(names, &sizes));
  EXPECT_EQ(sizes, (std::vector<DWORD>{1024, 2048, 4096}));
  ASSERT_EQ(list.size(), 30u);
  EXPECT_EQ(list[3], "key");
}

// The last read holds 524286 bytes of list: 5242 whole names of 100 bytes and one cut to 86
// characters. With the entry already present that makes 5244 in the result.
TEST(PropertyList, BeyondTheLargestBufferIsTooLong) {
  const std::vector<std::string> names(6000, std::string(99, 'n'));  // 600000 bytes
  std::vector<DWORD> sizes;
  std::vector<std::string> list{"before"};
  const auto error = CaughtError(
      [&] { Snx::detail::ReadProfileList(list, "GetPropertySections", false, FakeList(names, &sizes)); });
  EXPECT_EQ(error.Code(), Snx::TOO_LONG);
  EXPECT_EQ(error.Function(), "GetPropertySections");
  // Sizes run from 1024 to 524288, doubling each time, and the error comes only after the tenth
  // read is cut as well.
  ASSERT_EQ(sizes.size(), 10u);
  EXPECT_EQ(sizes.back(), 524288u);
  // The entries of the last read are appended, the cut one included.
  EXPECT_EQ(list.size(), 1u + 524286u / 100u + 1u);
  EXPECT_EQ(list.front(), "before");
  EXPECT_EQ(list[1], names[0]);
}

TEST(Environment, SetGetAndMissing) {
  Snx::SetEnvVariable("D:\\t", "SNX_TEST_ENV_A");
  EXPECT_EQ(Snx::GetEnvVariable("SNX_TEST_ENV_A"), "D:\\t");
  const auto error = CaughtError([] { Snx::GetEnvVariable("SNX_TEST_ENV_SURELY_MISSING"); });
  EXPECT_EQ(error.Code(), Snx::NOT_FOUND);
  EXPECT_EQ(error.Message(), "SNX_TEST_ENV_SURELY_MISSING");
  // Longer than the 1024-byte first buffer, so GetEnvVariable has to enlarge it and read again.
  const std::string long_value(3000, 'v');
  Snx::SetEnvVariable(long_value, "SNX_TEST_ENV_LONG");
  EXPECT_EQ(Snx::GetEnvVariable("SNX_TEST_ENV_LONG"), long_value) << "long values are not cut";
  // The system refuses a name that contains '='. The message puts the value before the name, in
  // the order of the parameters.
  EXPECT_EQ(CaughtError([] { Snx::SetEnvVariable("x", "A=B"); }).Message(), "x|A=B");
  Snx::SetEnvVariable("", "SNX_TEST_ENV_EMPTY");
  // The read returns 0 characters without a not-found code, so an empty variable ends in FAIL and
  // not in NOT_FOUND.
  EXPECT_EQ(CaughtError([] { Snx::GetEnvVariable("SNX_TEST_ENV_EMPTY"); }).Code(), Snx::FAIL);
}

// Restores the reported system version after each test.
class Platform : public testing::Test {
 protected:
  // GoogleTest also runs this after a failed assertion, so a version set by one test cannot leak
  // into the next.
  void TearDown() override { platform::SetReportedVersion(nullptr); }
};

TEST_F(Platform, VersionCodes) {
  // One reported version and the code expected for it. The product type separates workstation from
  // server only in the 6.0 and 6.1 rows; 4.20 shows that a minor number between known ones is not
  // rounded to a neighbour.
  struct Case {
    DWORD platform_id, major, minor;
    BYTE product;
    Snx::OsVersion expected;
  };
  const Case cases[] = {
      {VER_PLATFORM_WIN32s, 3, 10, 0, Snx::WIN_32S},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 0, 0, Snx::WIN_95},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 10, 0, Snx::WIN_98},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 90, 0, Snx::WIN_ME},
      {VER_PLATFORM_WIN32_WINDOWS, 4, 20, 0, Snx::UNKNOWN},
      {VER_PLATFORM_WIN32_NT, 4, 0, VER_NT_WORKSTATION, Snx::WIN_NT},
      {VER_PLATFORM_WIN32_NT, 5, 0, VER_NT_WORKSTATION, Snx::WIN_2000},
      {VER_PLATFORM_WIN32_NT, 5, 1, VER_NT_WORKSTATION, Snx::WIN_XP},
      {VER_PLATFORM_WIN32_NT, 5, 2, VER_NT_SERVER, Snx::WIN_XP},
      {VER_PLATFORM_WIN32_NT, 6, 0, VER_NT_WORKSTATION, Snx::WINDOWS_VISTA},
      {VER_PLATFORM_WIN32_NT, 6, 0, VER_NT_SERVER, Snx::WINDOWS_SERVER_2008},
      {VER_PLATFORM_WIN32_NT, 6, 1, VER_NT_WORKSTATION, Snx::WINDOWS_7},
      {VER_PLATFORM_WIN32_NT, 6, 1, VER_NT_SERVER, Snx::WINDOWS_SERVER_2008_R2},
      {VER_PLATFORM_WIN32_NT, 6, 2, VER_NT_WORKSTATION, Snx::UNKNOWN},
      {VER_PLATFORM_WIN32_NT, 10, 0, VER_NT_WORKSTATION, Snx::UNKNOWN},
  };
  for (const auto& c : cases) {
    OSVERSIONINFOEXA version{};
    version.dwOSVersionInfoSize = sizeof version;
    version.dwPlatformId = c.platform_id;
    version.dwMajorVersion = c.major;
    version.dwMinorVersion = c.minor;
    version.wProductType = c.product;
    platform::SetReportedVersion(&version);
    EXPECT_EQ(Snx::GetPlatform(), c.expected) << c.major << "." << c.minor;
  }
  platform::SetReportedVersion(nullptr);
  EXPECT_EQ(Snx::GetPlatform(), Snx::UNKNOWN) << "Windows 10 is above 6.1";
}

TEST(Machine, NameProcessorsDiskUuid) {
  EXPECT_FALSE(Snx::GetMachineName().empty());
  EXPECT_GE(Snx::GetProcessorCount(), 1);
  Snx::testing::TestFolder folder;
  EXPECT_GT(Snx::GetAvailableDiskSpace(folder.path()), 0u);
  const auto error = CaughtError([&] { Snx::GetAvailableDiskSpace(folder / "missing"); });
  EXPECT_EQ(error.Function(), "GetAvailableDiskSpace");
  EXPECT_EQ(error.Message(), folder / "missing");
  const std::string a = Snx::CreateUuid();
  const std::string b = Snx::CreateUuid();
  // The text form has 32 hex digits and 4 hyphens, grouped 8-4-4-4-12, so the first hyphen is at
  // index 8.
  EXPECT_EQ(a.size(), 36u);
  EXPECT_EQ(a[8], '-');
  EXPECT_NE(a, b);
  EXPECT_TRUE(Snx::RaiseOpenFileLimit());
  EXPECT_EQ(Snx::GetConsoleTitle(), "");
}

TEST(Machine, SharedLibrariesAndModules) {
  const auto error = CaughtError([] { Snx::SharedLibOpen("no_such_library_anywhere.dll"); });
  EXPECT_EQ(error.Function(), "SharedLibOpen");
  EXPECT_EQ(error.Message(), "no_such_library_anywhere.dll");
  // Asking for the path of a module that is not loaded is an expected condition and gives an empty
  // string, while opening a missing library throws.
  EXPECT_EQ(Snx::GetModulePath("no_such_library_anywhere.dll"), "");
  EXPECT_EQ(CaughtError([] { Snx::SharedLibClose(nullptr); }).Function(), "SharedLibClose");
}

}  // namespace
