#include "Tessel/brx_base/ql_os.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Tessel/brx_base/ql_test_settings.h"
#include "platform/msgloop/win_user.h"
#include "platform/system/win_file.h"
#include "platform/system/win_module.h"
#include "platform/system/win_path.h"
#include "platform/system/win_thread.h"

namespace {

TEST(QlOsTest, VersionTable) {
  struct Case {
    DWORD platformId, major, minor;
    uint32_t version;
  } cases[] = {
      {0, 3, 1, CQlOS::kWin32s},        {1, 4, 0, CQlOS::kWindows95},    {1, 4, 10, CQlOS::kWindows98},
      {1, 4, 90, CQlOS::kWindowsMe},    {2, 4, 0, CQlOS::kWindowsNT4},   {2, 5, 0, CQlOS::kWindows2000},
      {2, 5, 1, CQlOS::kWindowsXP},     {2, 5, 2, CQlOS::kLaterWindows}, {2, 6, 1, CQlOS::kLaterWindows},
      {2, 10, 0, CQlOS::kLaterWindows}, {1, 5, 1, CQlOS::kWindowsXP},    {1, 4, 3, CQlOS::kWindowsNT4},
      {3, 5, 1, CQlOS::kLaterWindows},
  };
  for (const Case& c : cases) {
    OSVERSIONINFOA record{};
    record.dwPlatformId = c.platformId;
    record.dwMajorVersion = c.major;
    record.dwMinorVersion = c.minor;
    EXPECT_EQ(CQlOS::VersionOf(record), c.version) << c.platformId << " " << c.major << "." << c.minor;
  }
  EXPECT_EQ(CQlOS::Instance().GetOSVersion(), CQlOS::kLaterWindows);
}

TEST(QlOsTest, LanguageMaps) {
  struct Case {
    int32_t code;
    uint32_t id;
  } forward[] = {{0, 0x0409}, {54, 0x0409}, {23, 0x0045}, {79, 0x100C}, {1, 0}, {61, 0}, {80, 0}, {-1, 0}};
  for (const Case& c : forward) EXPECT_EQ(CQlOS::GetLanguageID(c.code), c.id) << c.code;
  struct Back {
    uint16_t id;
    int32_t code;
  } back[] = {{0x0C0C, 29}, {0x1009, 0},  {0x0409, 54}, {0x0809, 15}, {0x0C09, 53}, {0x2C0A, 71},
              {0x0407, 22}, {0x0C07, 30}, {0x1007, 0},  {0x0401, 73}, {0x0020, 0},  {0x041F, 36}};
  for (const Back& b : back) EXPECT_EQ(CQlOS::GetProductLanguage(b.id), b.code) << std::hex << b.id;
}

TEST(QlOsTest, ProcessorTypeIsOneOfTheThreeReported) {
  EXPECT_LE(CQlOS::GetProcessorType(), 2u);
}

TEST(QlOsTest, ProductTempDirectoryIsCreatedOnceAndKept) {
  QlTestSettings settings;
  settings.Set("TMPDIR", settings.Native("tmp"));
  settings.Write("tmp/keep.txt", "x");
  CQlFileName folder = CQlOS::GetProductTempDirectory();
  EXPECT_TRUE(settings.Exists("tmp/Quillon"));
  settings.Write("tmp/Quillon/inside.txt", "y");
  EXPECT_EQ(CQlOS::GetProductTempDirectory().GetFullName(), folder.GetFullName());
  EXPECT_TRUE(settings.Exists("tmp/Quillon/inside.txt"));
  CQlFileName logs = CQlOS::GetLogDirectory();
  EXPECT_STREQ(logs.GetFullName().GetBuffer(), (folder.GetFullName() + "LogFiles\\").GetBuffer());
  EXPECT_FALSE(settings.Exists("tmp/Quillon/LogFiles"));
}

TEST(QlOsTest, EnsureDirectoryMakesEveryAncestor) {
  QlTestSettings settings;
  CQlFileName deep;
  deep.SetFullName(CQlString(settings.Windows("a\\b\\c\\").c_str()), true);
  EXPECT_TRUE(CQlOS::EnsureDirectory(deep));
  EXPECT_TRUE(settings.Exists("a/b/c"));
  settings.Write("file", "x");
  CQlFileName blocked;
  blocked.SetFullName(CQlString(settings.Windows("file\\sub\\").c_str()), true);
  EXPECT_FALSE(CQlOS::EnsureDirectory(blocked));
}

TEST(QlOsTest, TempFileNamesAreNewEmptyFiles) {
  QlTestSettings settings;
  CQlFileName folder;
  folder.SetFullName(CQlString(settings.Windows().c_str()), true);
  CQlFileName made = CQlOS::GetTempFileName(folder);
  ASSERT_FALSE(made.GetName().IsEmpty());
  EXPECT_NE(GetFileAttributesA(made.GetFullName().GetBuffer()), INVALID_FILE_ATTRIBUTES);
  CQlFileName missing;
  missing.SetFullName(CQlString(settings.Windows("none\\").c_str()), true);
  CQlFileName failed = CQlOS::GetTempFileName(missing);
  EXPECT_TRUE(failed.GetFullName().IsEmpty());
  CQlString name;
  EXPECT_NE(CQlOS::GetTempFileName(CQlString(settings.Native("").c_str()), "abc", name), 0u);
  EXPECT_FALSE(name.IsEmpty());
}

TEST(QlOsTest, FreeDriveLetterIsTheFirstUnmapped) {
  QlTestSettings settings;
  std::string map = "A=" + settings.Native("");
  for (char c = 'C'; c <= 'Z'; ++c) map += std::string(";") + c + "=" + settings.Native("");
  settings.Set("QL_DRIVE_MAP", map);
  CQlString letter;
  EXPECT_TRUE(CQlOS::GetFreeDriveLetter(letter));
  EXPECT_STREQ(letter.GetBuffer(), "B:");
  settings.Set("QL_DRIVE_MAP", map + ";B=" + settings.Native(""));
  EXPECT_FALSE(CQlOS::GetFreeDriveLetter(letter));
}

TEST(QlOsTest, ModuleFileNameAndCurrentDirectory) {
  CQlFileName exe;
  ASSERT_TRUE(CQlOS::GetModuleFileName(exe));
  EXPECT_STREQ(exe.GetName().GetBuffer(), "ql_brx_base_tests");
  CQlFileName current = CQlOS::GetCurrentDirectory();
  EXPECT_TRUE(current.IsPathOnly());
  EXPECT_GT(current.GetDirectories().GetCount(), 0u);
}

TEST(QlOsTest, StartProcessRunsNoShell) {
  EXPECT_EQ(CQlOS::StartProcessAndWait("/surely/not/a/program", 100, "", false), 0u);
  EXPECT_FALSE(CQlOS::StartProcess("/surely/not/a/program", "x", false));
  char exe[4096] = {};
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  // A ';' would end the command for a shell; here it is only an argument.
  CQlString line = CQlString("ql_brx_base_tests --gtest_filter=QlOsTest.VersionTable;echo");
  uint32_t id = CQlOS::StartProcessAndWait(exe, 5000, line, false);
  EXPECT_NE(id, 0u);
}

TEST(QlOsTest, UuidTextHasTheStandardForm) {
  CQlString a;
  CQlString b;
  ASSERT_TRUE(CQlOS::CreateUUIDString(a));
  ASSERT_TRUE(CQlOS::CreateUUIDString(b));
  EXPECT_EQ(a.GetLength(), 36);
  EXPECT_EQ(a.GetAt(8), '-');
  EXPECT_EQ(a.GetAt(14), '4');
  EXPECT_NE(a, b);
}

TEST(QlOsTest, FileVersionIsTheProductVersion) {
  const std::string module = std::string(QL_BRX_TEST_MODULES) + "/QlBrxTestText.dll";
  uint16_t v[4] = {};
  ASSERT_TRUE(CQlOS::GetFileVersion(CQlString(module.c_str()), v[0], v[1], v[2], v[3]));
  EXPECT_EQ(v[0], 1);
  EXPECT_EQ(v[1], 2);
  EXPECT_EQ(v[2], 3);
  EXPECT_EQ(v[3], 4);
  EXPECT_EQ(GetModuleHandleA(module.c_str()), nullptr);  // read, then let go
  // A module without a version block, and a file that is none.
  const std::string kernel = std::string(QL_BRX_TEST_MODULES) + "/qlkrnl.dll";
  EXPECT_FALSE(CQlOS::GetFileVersion(CQlString(kernel.c_str()), v[0], v[1], v[2], v[3]));
  EXPECT_FALSE(CQlOS::GetFileVersion("/surely/not/here.dll", v[0], v[1], v[2], v[3]));
}

std::vector<std::string> gShown;

// Finds only files that exist.
bool ExistingFileViewer(HWND, const char* file, uint32_t, uintptr_t) {
  gShown.emplace_back(file);
  return GetFileAttributesA(file) != INVALID_FILE_ATTRIBUTES;
}

TEST(QlOsTest, ShowHelpRetriesBesideTheExecutableWithoutChangingFolders) {
  EXPECT_FALSE(CQlOS::ShowHelp(nullptr, "x.chm", 1, 0));  // no viewer on this system
  CQlOS::SetHelpViewer(ExistingFileViewer);
  char old[4096] = {};
  GetCurrentDirectoryA(sizeof old, old);
  QlTestSettings settings;  // a current folder without the file
  ASSERT_TRUE(SetCurrentDirectoryA(settings.Native("").c_str()));
  char before[4096] = {};
  GetCurrentDirectoryA(sizeof before, before);
  // The test program itself stands in for a help file beside it.
  EXPECT_TRUE(CQlOS::ShowHelp(nullptr, "ql_brx_base_tests", 1, 0));
  ASSERT_EQ(gShown.size(), 2u);
  EXPECT_EQ(gShown[0], "ql_brx_base_tests");
  char exe[4096] = {};
  GetModuleFileNameA(nullptr, exe, sizeof exe);
  EXPECT_EQ(platform::ToWindowsPath(gShown[1]), platform::ToWindowsPath(exe));
  EXPECT_FALSE(CQlOS::ShowHelp(nullptr, "missing.chm", 1, 0));
  char after[4096] = {};
  GetCurrentDirectoryA(sizeof after, after);
  EXPECT_STREQ(before, after);
  CQlOS::SetHelpViewer(nullptr);
  SetCurrentDirectoryA(old);
}

TEST(QlOsTest, PostMessageReachesTheThreadQueue) {
  MSG msg{};
  PeekMessageA(&msg, nullptr, 0, 0, 0);  // the thread gets its queue
  ASSERT_TRUE(CQlOS::PostMessage(GetCurrentThreadId(), nullptr, 5));
  ASSERT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_USER + 5);
  EXPECT_EQ(msg.wParam, 0u);
  EXPECT_EQ(msg.lParam, 0);
  EXPECT_FALSE(CQlOS::PostMessage(0x7FFFFFF0, nullptr, 1));
}

}  // namespace
