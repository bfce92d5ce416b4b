/*
 * Checks the folder lookup the way its users reach it, by loading the library and finding the
 * function by name. The fixture makes a temporary folder the home and clears both XDG variables,
 * so each test starts from the default paths with no sub folders made.
 */
#include "platform/shfolder/shfolder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/system/win_module.h"

namespace {

namespace fs = std::filesystem;

class SpecialFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "shfolder-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    home_ = pattern;
    ::setenv("HOME", home_.c_str(), 1);
    ::unsetenv("XDG_CONFIG_HOME");
    ::unsetenv("XDG_DATA_HOME");
    module_ = LoadLibraryA("SHFOLDER.DLL");
    ASSERT_NE(module_, nullptr);
    get_ = reinterpret_cast<PFN_SHGetFolderPathA>(GetProcAddress(module_, "SHGetFolderPathA"));
    ASSERT_NE(get_, nullptr);
  }
  void TearDown() override {
    // gtest runs the teardown even when a fatal check stopped the set-up, so the module may still
    // be null.
    if (module_) FreeLibrary(module_);
    std::error_code ec;
    fs::remove_all(home_, ec);
  }
  fs::path home_;
  HMODULE module_ = nullptr;
  PFN_SHGetFolderPathA get_ = nullptr;
};

TEST_F(SpecialFolders, UserFoldersBelowHome) {
  struct Case {
    int folder;
    const char* below;
  };
  for (const Case& c : {Case{CSIDL_PROFILE, ""}, Case{CSIDL_PERSONAL, "/Documents"},
                        Case{CSIDL_MYMUSIC, "/Music"}, Case{CSIDL_DESKTOPDIRECTORY, "/Desktop"},
                        Case{CSIDL_APPDATA, "/.config"}, Case{CSIDL_LOCAL_APPDATA, "/.local/share"}}) {
    char path[MAX_PATH] = "x";
    const HRESULT hr = get_(nullptr, c.folder, nullptr, SHGFP_TYPE_CURRENT, path);
    EXPECT_EQ(std::string(path), home_.string() + c.below) << c.folder;
    // 0 means that the folder exists, 1 that only its path was given. Only the profile row, with
    // nothing below home, expects 0.
    EXPECT_EQ(hr, c.below[0] == '\0' ? 0 : 1) << "only the home folder exists yet: " << c.folder;
  }
}

TEST_F(SpecialFolders, CreateFlagMakesTheFolder) {
  char path[MAX_PATH];
  // The flag makes `.local` and `share` in one call; the later call without it answers 0 because
  // the folder is there by then.
  EXPECT_EQ(get_(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, path), 0);
  EXPECT_TRUE(fs::is_directory(home_ / ".local/share"));
  EXPECT_EQ(get_(nullptr, CSIDL_LOCAL_APPDATA, nullptr, 0, path), 0);
}

TEST_F(SpecialFolders, EnvironmentOverridesAndRefusals) {
  ::setenv("XDG_CONFIG_HOME", (home_ / "cfg").c_str(), 1);
  char path[MAX_PATH];
  get_(nullptr, CSIDL_APPDATA, nullptr, 0, path);
  EXPECT_EQ(std::string(path), (home_ / "cfg").string());
  ::setenv("XDG_CONFIG_HOME", "relative", 1);
  get_(nullptr, CSIDL_APPDATA, nullptr, 0, path);
  EXPECT_EQ(std::string(path), (home_ / ".config").string()) << "a relative value is ignored";
  EXPECT_EQ(get_(nullptr, 0x7F, nullptr, 0, path), static_cast<HRESULT>(0x80070057));
  EXPECT_EQ(get_(nullptr, CSIDL_PERSONAL, nullptr, 0, nullptr), static_cast<HRESULT>(0x80070057));
  ::setenv("HOME", ("/" + std::string(MAX_PATH, 'a')).c_str(), 1);
  // The slash and MAX_PATH letters give a path one character longer than MAX_PATH, so the length
  // check refuses it before the disk is looked at.
  EXPECT_EQ(get_(nullptr, CSIDL_PROFILE, nullptr, 0, path), static_cast<HRESULT>(0x80004005));
}

}  // namespace
