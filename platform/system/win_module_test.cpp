/*
 * Runs the module loader against a real shared object, QlTestModule.so in the bin folder under
 * QL_BINARY_DIR, and against the test executable itself. Fixture tests that expect a load to
 * succeed mostly go through Load, which records the handle so that TearDown can give the load
 * back; direct LoadLibraryA calls either expect failure or are paired with FreeLibrary by hand.
 * Load counts, environment variables and the current folder belong to the whole process, so the
 * tests undo their changes to keep later tests independent.
 */
#include "platform/system/win_module.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/system/kernel_object.h"
#include "platform/system/scratch_folder_test_util.h"
#include "platform/system/win_error.h"
#include "platform/system/win_time.h"

namespace {

namespace fs = std::filesystem;

using AddFunction = int (*)(int, int);

// Its address lies in the executable's own data, which gives ModuleFromAddress an input with a
// known owner.
int ExecutableMarker = 0;

// Each test loads the module itself and lets go of every load it made.
class ModuleTest : public testing::Test {
 protected:
  // GoogleTest runs this even after a failed ASSERT has left the test body early, so recorded
  // loads are still given back.
  void TearDown() override {
    for (HMODULE m : loaded_) FreeLibrary(m);
  }
  HMODULE Load(const char* name) {
    HMODULE m = LoadLibraryA(name);
    if (m) loaded_.push_back(m);
    return m;
  }
  // One entry per successful load, not per module: three loads of one file store the same handle
  // three times and need three frees.
  std::vector<HMODULE> loaded_;
};

TEST_F(ModuleTest, DllNameLoadsTheSharedObjectBesideTheExecutable) {
  // The names cover the swap of .dll for .so, a match that differs only in case, and the .so added
  // to a name without an extension.
  for (const char* name : {"QlTestModule.dll", "qltestmodule.DLL", "QlTestModule"}) {
    SCOPED_TRACE(name);
    HMODULE m = Load(name);
    ASSERT_NE(m, nullptr) << GetLastError();
    auto add = reinterpret_cast<AddFunction>(GetProcAddress(m, "QlTestAdd"));
    ASSERT_NE(add, nullptr);
    EXPECT_EQ(add(2, 3), 5);
  }
  // Every load of one file gives the same handle, and a name finds it.
  EXPECT_EQ(loaded_[0], loaded_[1]);
  // GetModuleHandleA adds no load, so its result must not go into loaded_.
  EXPECT_EQ(GetModuleHandleA("QLTESTMODULE.dll"), loaded_[0]);

  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(loaded_[0], path, sizeof(path));
  ASSERT_GT(n, 0u);
  EXPECT_EQ(fs::path(path).filename(), "QlTestModule.so");
  EXPECT_EQ(fs::path(path).parent_path(), fs::path(QL_BINARY_DIR) / "bin");
}

TEST_F(ModuleTest, ExportsAreTheModulesOwnAndOrdinalsFollowTheConvention) {
  HMODULE m = Load("QlTestModule.dll");
  ASSERT_NE(m, nullptr);
  // The ordinal travels as a pointer whose value is 3; with no bits above the low 16 it cannot be
  // taken for a string address.
  auto third = reinterpret_cast<int (*)()>(GetProcAddress(m, MAKEINTRESOURCEA(3)));
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third(), 3);

  SetLastError(0);
  EXPECT_EQ(GetProcAddress(m, MAKEINTRESOURCEA(4)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  // GetTickCount is exported by a dependency of the module, not by it.
  EXPECT_EQ(GetProcAddress(m, "GetTickCount"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_PROC_NOT_FOUND);
  EXPECT_EQ(GetProcAddress(m, nullptr), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(ModuleTest, TheLastFreeUnloadsAndTheHandleGoesStale) {
  // Calls LoadLibraryA directly because the test frees both loads itself; recorded handles would
  // be freed a second time in TearDown.
  HMODULE first = LoadLibraryA("QlTestModule.dll");
  HMODULE second = LoadLibraryA("QlTestModule.dll");
  ASSERT_NE(first, nullptr);
  ASSERT_EQ(first, second);
  EXPECT_TRUE(FreeLibrary(first));
  EXPECT_NE(GetProcAddress(first, "QlTestAdd"), nullptr);  // one load is left
  EXPECT_TRUE(FreeLibrary(first));
  // The count went 2, 1, 0. This holds only if no earlier test still has a load of the module.
  EXPECT_EQ(GetModuleHandleA("QlTestModule.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  EXPECT_EQ(GetProcAddress(first, "QlTestAdd"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(FreeLibrary(first));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

TEST_F(ModuleTest, BadNamesAndHandlesFailWithTheWindowsErrors) {
  struct Case {
    const char* name;
    DWORD error;
  };
  // Must outlive cases, which keeps only the c_str() pointer.
  const std::string long_name(MAX_PATH + 5, 'x');
  const Case cases[] = {
      {nullptr, ERROR_INVALID_PARAMETER},
      {"", ERROR_MOD_NOT_FOUND},
      {"NoSuchModule.dll", ERROR_MOD_NOT_FOUND},
      {"/no/such/folder/QlTestModule.dll", ERROR_MOD_NOT_FOUND},
      {long_name.c_str(), ERROR_FILENAME_EXCED_RANGE},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name ? c.name : "(null)");
    SetLastError(0);
    EXPECT_EQ(LoadLibraryA(c.name), nullptr);
    EXPECT_EQ(GetLastError(), c.error);
  }
  HMODULE forged = reinterpret_cast<HMODULE>(0x12345678);
  EXPECT_EQ(GetProcAddress(forged, "QlTestAdd"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_FALSE(FreeLibrary(forged));
  // Null stands for the executable in other calls, but it is no load that can be undone.
  EXPECT_FALSE(FreeLibrary(nullptr));
  char buffer[16];
  EXPECT_EQ(GetModuleFileNameA(forged, buffer, sizeof(buffer)), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(LoadStringA(reinterpret_cast<HINSTANCE>(forged), 1, buffer, sizeof(buffer)), 0);
  EXPECT_EQ(FindResourceA(forged, MAKEINTRESOURCEA(7), RT_RCDATA), nullptr);
}

TEST_F(ModuleTest, AFileThatIsNoModuleIsABadFormat) {
  platform::testing::ScratchFolder scratch;
  const fs::path folder = scratch.path();
  {
    std::FILE* f = std::fopen((folder / "Broken.so").c_str(), "w");
    std::fputs("not elf", f);
    std::fclose(f);
  }
  EXPECT_EQ(LoadLibraryA((folder.string() + "/Broken.dll").c_str()), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_BAD_EXE_FORMAT);
  // The current folder is never searched for a bare name.
  const fs::path old = fs::current_path();
  // Broken.so now sits in the current folder. ERROR_MOD_NOT_FOUND, rather than the
  // ERROR_BAD_EXE_FORMAT seen above, shows that the file was not picked up.
  fs::current_path(folder);
  EXPECT_EQ(LoadLibraryA("Broken.dll"), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_MOD_NOT_FOUND);
  fs::current_path(old);
}

TEST_F(ModuleTest, TheSearchListExtendsTheSearch) {
  platform::testing::ScratchFolder scratch;
  const fs::path folder = scratch.path();
  // The copy gets a new name so that the search beside the executable cannot find it; the first
  // load below must fail for the second to prove anything.
  fs::copy_file(fs::path(QL_BINARY_DIR) / "bin" / "QlTestModule.so", folder / "QlOtherModule.so",
                fs::copy_options::overwrite_existing);
  EXPECT_EQ(LoadLibraryA("QlOtherModule.dll"), nullptr);
  // The first entry is not absolute; it must not keep the search from reaching the second.
  setenv(platform::kModulePathVariable, ("relative;" + folder.string()).c_str(), 1);
  HMODULE m = Load("QlOtherModule.dll");
  // Unset before the ASSERT, which could otherwise return with the variable still set.
  unsetenv(platform::kModulePathVariable);
  ASSERT_NE(m, nullptr) << GetLastError();
  EXPECT_NE(GetProcAddress(m, "QlTestAdd"), nullptr);
}

TEST_F(ModuleTest, TheExecutableAndAddressesHaveModules) {
  HMODULE exe = GetModuleHandleA(nullptr);
  ASSERT_NE(exe, nullptr);
  char path[4096];
  ASSERT_GT(GetModuleFileNameA(nullptr, path, sizeof(path)), 0u);
  EXPECT_EQ(fs::path(path).filename(), "ql_platform_system_tests");
  EXPECT_EQ(platform::ModuleFromAddress(reinterpret_cast<const void*>(&ExecutableMarker)), exe);

  HMODULE system = platform::ModuleFromAddress(reinterpret_cast<const void*>(&GetTickCount));
  ASSERT_NE(system, nullptr);
  EXPECT_NE(system, exe);
  EXPECT_EQ(GetModuleHandleA("libql_platform_system.so"), system);
  EXPECT_TRUE(FreeLibrary(system));  // not ours: it stays
  EXPECT_NE(GetProcAddress(system, "GetTickCount"), nullptr);

  // A cut path is terminated and reported.
  char small[5];
  // Size 5 holds four characters and the terminator, yet the answer is 5: a result equal to the
  // size marks a cut path.
  EXPECT_EQ(GetModuleFileNameA(nullptr, small, sizeof(small)), 5u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  EXPECT_EQ(std::strlen(small), 4u);
  // A null address has no module, unlike a null HMODULE, which means the executable.
  EXPECT_EQ(platform::ModuleFromAddress(nullptr), nullptr);
}

TEST_F(ModuleTest, StringsComeFromTheModulesTableInTheAnsiCodePage) {
  HMODULE m = Load("QlTestModule.dll");
  ASSERT_NE(m, nullptr);
  char buffer[64];
  EXPECT_EQ(LoadStringA(m, 1, buffer, sizeof(buffer)), 5);
  EXPECT_STREQ(buffer, "Hello");
  EXPECT_EQ(LoadStringA(m, 17, buffer, sizeof(buffer)), 9);
  // In the ANSI code page FC is ü, DF is ß and 80 is €; the snowman has no code there and becomes
  // '?'. The literal is split because the 'e' would otherwise be read as another hex digit of
  // \xDF.
  EXPECT_STREQ(buffer,
               "Gr\xFC\xDF"
               "e \x80 ?");
  EXPECT_EQ(LoadStringA(m, 2, buffer, sizeof(buffer)), 9);  // US English before German
  EXPECT_STREQ(buffer, "Hello two");
  // Unlike GetModuleFileNameA, a cut string answers the characters copied, 2, not the size.
  EXPECT_EQ(LoadStringA(m, 1, buffer, 3), 2);  // cut and terminated
  EXPECT_STREQ(buffer, "He");
  EXPECT_EQ(LoadStringA(m, 99, buffer, sizeof(buffer)), 0);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  EXPECT_EQ(LoadStringA(m, 1, nullptr, 10), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST_F(ModuleTest, StringBlocksHaveTheWindowsLayout) {
  HMODULE m = Load("QlTestModule.dll");
  ASSERT_NE(m, nullptr);
  // String 17 is entry 1 of block 2.
  HRSRC block = FindResourceExA(m, RT_STRING, MAKEINTRESOURCEA(17 / 16 + 1), 0);
  ASSERT_NE(block, nullptr);
  // Each entry is a length word followed by that many UTF-16 units, without a terminator.
  const auto* words = static_cast<const char16_t*>(LockResource(LoadResource(m, block)));
  ASSERT_NE(words, nullptr);
  EXPECT_EQ(words[0], 0);  // string 16 is empty
  ASSERT_EQ(words[1], 9);
  // Skips two words: the zero length of string 16 and the length 9 of string 17.
  EXPECT_EQ(std::u16string(words + 2, 9), u"Grüße € ☃");
  // Sixteen length words plus nine characters, two bytes each, make 50 bytes.
  EXPECT_EQ(SizeofResource(m, block), (16 + 9) * 2u);

  // An explicit language has no fallback: the same block is found for 0x0407 but not for 0x040C.
  EXPECT_NE(FindResourceExA(m, RT_STRING, MAKEINTRESOURCEA(1), 0x0407), nullptr);
  EXPECT_EQ(FindResourceExA(m, RT_STRING, MAKEINTRESOURCEA(1), 0x040C), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_LANG_NOT_FOUND);
}

TEST_F(ModuleTest, ResourcesAreFoundByNumberOrByNameInAnyCase) {
  HMODULE m = Load("QlTestModule.dll");
  ASSERT_NE(m, nullptr);
  // FindResourceA takes the name before the type; FindResourceExA takes them the other way round.
  HRSRC data = FindResourceA(m, MAKEINTRESOURCEA(7), RT_RCDATA);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(SizeofResource(m, data), 5u);
  EXPECT_EQ(static_cast<const unsigned char*>(LockResource(LoadResource(m, data)))[4], 5);
  HRSRC beep = FindResourceA(m, "BEEP", "wave");
  ASSERT_NE(beep, nullptr);
  EXPECT_EQ(std::memcmp(LoadResource(m, beep), "RIFF", 4), 0);

  EXPECT_EQ(FindResourceA(m, MAKEINTRESOURCEA(8), RT_RCDATA), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);
  // Number 7 exists under RT_RCDATA, but the type is missing here, so the type error is reported
  // instead of the name error.
  EXPECT_EQ(FindResourceA(m, MAKEINTRESOURCEA(7), MAKEINTRESOURCEA(99)), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_RESOURCE_TYPE_NOT_FOUND);
  // A resource handle of another module, or a forged one, is refused.
  EXPECT_EQ(LoadResource(nullptr, data), nullptr);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
  EXPECT_EQ(SizeofResource(m, reinterpret_cast<HRSRC>(0x40)), 0u);
}

}  // namespace

namespace {

TEST(ModulePathTest, WindowsFormPathsGoThroughTheDriveMap) {
  // Maps Q: to the bin folder, so Q:\QlTestModule.dll leads to QlTestModule.so there.
  setenv("QL_DRIVE_MAP", ("Q=" + std::string(QL_BINARY_DIR) + "/bin").c_str(), 1);
  HMODULE m = LoadLibraryA("Q:\\QlTestModule.dll");
  ASSERT_NE(m, nullptr) << GetLastError();
  EXPECT_EQ(GetModuleHandleA("q:\\qltestmodule.dll"), m);
  EXPECT_TRUE(FreeLibrary(m));
  EXPECT_EQ(LoadLibraryA("R:\\QlTestModule.dll"), nullptr);  // an unmapped drive
  // An unmapped drive gives a different error from a missing native folder, which gives
  // ERROR_MOD_NOT_FOUND.
  EXPECT_EQ(GetLastError(), ERROR_PATH_NOT_FOUND);
  unsetenv("QL_DRIVE_MAP");
}

}  // namespace
