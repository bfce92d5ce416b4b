// A test's own scratch folder with the registry store and the Windows folder
// inside it, so that no test sees the machine's settings or another test's.
// Every variable it sets is put back when it ends.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <random>
#include <string>

#include "platform/system/win_path.h"
#include "platform/system/win_system.h"

class QlTestSettings {
 public:
  QlTestSettings() {
    const char* root = std::getenv("QL_TEST_ROOT");
    std::filesystem::path base =
        root != nullptr && *root != 0 ? root : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(base);
    std::random_device random;
    do {
      folder_ = base / ("brxsettings-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(folder_));
    std::filesystem::create_directories(folder_ / "registry");
    std::filesystem::create_directories(folder_ / "windows");
    Set("QL_REGISTRY_DIR", Native("registry"));
    Set("QL_WINDOWS_DIR", Native("windows"));
  }
  ~QlTestSettings() {
    for (auto& [name, value] : saved_)
      SetEnvironmentVariableA(name.c_str(), value ? value->c_str() : nullptr);
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  QlTestSettings(const QlTestSettings&) = delete;
  QlTestSettings& operator=(const QlTestSettings&) = delete;

  // Sets a variable for the test's lifetime; null removes it.
  void Set(const std::string& name, const char* value) {
    if (saved_.find(name) == saved_.end()) {
      const char* old = std::getenv(name.c_str());
      saved_[name] = old != nullptr ? std::optional<std::string>(old) : std::nullopt;
    }
    SetEnvironmentVariableA(name.c_str(), value);
  }
  void Set(const std::string& name, const std::string& value) { Set(name, value.c_str()); }

  const std::filesystem::path& folder() const { return folder_; }
  std::string Native(const std::string& name) const { return (folder_ / name).string(); }
  // The library's path form of a name below the folder.
  std::string Windows(const std::string& name = "") const {
    return platform::ToWindowsPath(name.empty() ? folder_.string() + "/" : Native(name));
  }
  void Write(const std::string& name, const std::string& text) const {
    std::filesystem::create_directories((folder_ / name).parent_path());
    std::ofstream(Native(name), std::ios::binary) << text;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(Native(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(folder_ / name); }

 private:
  std::filesystem::path folder_;
  std::map<std::string, std::optional<std::string>> saved_;
};
