#include "Tessel/brx_base/ql_windows_dll.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "Tessel/brx_base/ql_registry_key.h"
#include "Tessel/brx_base/ql_test_settings.h"
#include "platform/system/win_module.h"
#include "platform/system/win_path.h"

namespace {

const std::string kModules = QL_BRX_TEST_MODULES;

std::optional<std::string> Path() {
  const char* path = std::getenv("PATH");
  return path != nullptr ? std::optional<std::string>(path) : std::nullopt;
}

class WindowsDllTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CQlRegistryKey::ForgetLibraryRoot();
    settings_.Set("QL_MODULE_PATH", nullptr);
  }
  void TearDown() override { CQlRegistryKey::ForgetLibraryRoot(); }
  void SetLocation(const std::string& folder) {
    CQlWriteRegistryKey root(true);
    ASSERT_TRUE(root.SetStringValue("TL Location", CQlString(folder.c_str())));
  }
  QlTestSettings settings_;
};

TEST_F(WindowsDllTest, FoundByTheNormalSearchWithoutTheRegistry) {
  settings_.Set("QL_MODULE_PATH", kModules);
  // A damaged store fails every registry call; the load must not need one.
  settings_.Write("registry/store.txt", "\x01garbage");
  HMODULE module = CQlWindowsDLL::LoadModule("QlBrxTestText.dll");
  ASSERT_NE(module, nullptr);
  CQlWindowsDLL::FreeModule(module);
}

TEST_F(WindowsDllTest, LoadsFromTheLocationWithOrWithoutSeparatorAndLeavesPath) {
  const std::string windowsForm = platform::ToWindowsPath(kModules);
  for (const std::string& location : {kModules, kModules + "/", windowsForm, windowsForm + "\\"}) {
    SetLocation(location);
    std::optional<std::string> before = Path();
    HMODULE module = CQlWindowsDLL::LoadModule("QlBrxTestText.dll");
    EXPECT_NE(module, nullptr) << location;
    EXPECT_EQ(Path(), before);
    CQlWindowsDLL::FreeModule(module);
  }
}

TEST_F(WindowsDllTest, PathIsRestoredWhenTheExtendedSearchFails) {
  SetLocation(kModules);
  settings_.Set("PATH", "/usr/bin:");
  EXPECT_EQ(CQlWindowsDLL::LoadModule("NoSuchModule.dll"), nullptr);
  EXPECT_EQ(Path(), std::optional<std::string>("/usr/bin:"));
  settings_.Set("PATH", nullptr);
  EXPECT_EQ(CQlWindowsDLL::LoadModule("NoSuchModule.dll"), nullptr);
  EXPECT_EQ(Path(), std::nullopt);
}

TEST_F(WindowsDllTest, WithoutLocationNothingLoads) {
  std::optional<std::string> before = Path();
  EXPECT_EQ(CQlWindowsDLL::LoadModule("QlBrxTestText.dll"), nullptr);
  EXPECT_EQ(Path(), before);
}

TEST_F(WindowsDllTest, LoadsAreCounted) {
  SetLocation(kModules);
  CQlWindowsDLL dll(CQlFileName("QlBrxTestText.dll"));
  EXPECT_FALSE(dll.IsLoaded());
  EXPECT_EQ(dll.GetProcAddress("QlBrxTextModuleMark"), nullptr);
  EXPECT_FALSE(dll.Unload());
  ASSERT_TRUE(dll.Load(""));
  ASSERT_TRUE(dll.Load(""));
  auto mark = reinterpret_cast<int (*)()>(dll.GetProcAddress("QlBrxTextModuleMark"));
  ASSERT_NE(mark, nullptr);
  EXPECT_EQ(mark(), 13);
  EXPECT_EQ(dll.GetProcAddress("Missing"), nullptr);
  EXPECT_TRUE(dll.Unload());
  EXPECT_TRUE(dll.IsLoaded());
  EXPECT_NE(GetModuleHandleA("QlBrxTestText.dll"), nullptr);
  EXPECT_TRUE(dll.Unload());
  EXPECT_FALSE(dll.IsLoaded());
  EXPECT_EQ(dll.GetModuleHandle(), nullptr);
  EXPECT_EQ(GetModuleHandleA("QlBrxTestText.dll"), nullptr);
  EXPECT_EQ(CQlWindowsDLL::GetProcAddress(nullptr, "QlBrxTextModuleMark"), nullptr);
}

TEST_F(WindowsDllTest, DestructionReleasesOneLoadUnlessKept) {
  SetLocation(kModules);
  {
    CQlWindowsDLL dll(CQlFileName("QlBrxTestText.dll"), true);
    ASSERT_TRUE(dll.IsLoaded());
  }
  EXPECT_EQ(GetModuleHandleA("QlBrxTestText.dll"), nullptr);
  HMODULE kept = nullptr;
  {
    CQlWindowsDLL dll(CQlFileName("unused"));
    ASSERT_TRUE(dll.Load("QlBrxTestText.dll"));  // a new name replaces the old one
    kept = dll.GetModuleHandle();
    dll.SetKeepLoaded(1);
  }
  EXPECT_EQ(GetModuleHandleA("QlBrxTestText.dll"), kept);
  CQlWindowsDLL::FreeModule(kept);
}

}  // namespace
