// A test's own empty folder, with its name in the Windows form the library
// keeps; removed with everything in it afterwards.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "Tessel/brx_base/ql_file_name.h"
#include "platform/system/win_path.h"

// Creates a directory with a random name when constructed and deletes the tree when destroyed; in
// between, its methods turn a bare name into a native path, a Windows path or a CQlFileName below
// it. Copying is disabled because two objects holding one path would both delete it.
class QlTestFolder {
 public:
  QlTestFolder() {
    const char* root = std::getenv("QL_TEST_ROOT");
    // An unset and an empty QL_TEST_ROOT both fall back to the system's temporary folder.
    std::filesystem::path base =
        root != nullptr && *root != 0 ? root : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(base);
    std::random_device random;
    for (;;) {
      native_ = base / ("brxbase-" + std::to_string(random()));
      // create_directory returns false when the name is already taken, so a clash draws another
      // number; a real failure throws and leaves the loop.
      if (std::filesystem::create_directory(native_)) break;
    }
  }
  ~QlTestFolder() {
    std::error_code ignored;
    // Owner rights are added first, because entries a test left read-only could otherwise stop
    // remove_all.
    for (auto& entry : std::filesystem::recursive_directory_iterator(native_, ignored))
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(native_, ignored);
  }
  QlTestFolder(const QlTestFolder&) = delete;
  QlTestFolder& operator=(const QlTestFolder&) = delete;

  const std::filesystem::path& native() const { return native_; }
  std::string Native(const std::string& name) const { return (native_ / name).string(); }
  // The Windows form of a path below the folder ("\tmp\...\name").
  std::string Windows(const std::string& name = "") const {
    // The trailing "/" marks the folder itself as a directory.
    return platform::ToWindowsPath(name.empty() ? native_.string() + "/" : Native(name));
  }
  CQlFileName Name(const std::string& name) const { return CQlFileName(CQlString(Windows(name))); }
  CQlFileName Folder(const std::string& name = "") const {
    CQlFileName f;
    f.SetFullName(CQlString(Windows(name)), true);
    return f;
  }

  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(Native(name), std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Native(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(native_ / name); }

 private:
  std::filesystem::path native_;
};
