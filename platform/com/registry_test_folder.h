// A registry store of its own for one test: QL_REGISTRY_DIR points into a
// fresh folder below the test root while the object lives.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

namespace platform {

class RegistryTestFolder {
 public:
  RegistryTestFolder() {
    const char* root = std::getenv("QL_TEST_ROOT");
    std::filesystem::path base = root ? std::filesystem::path(root) : std::filesystem::temp_directory_path();
    std::filesystem::create_directories(base);
    std::string pattern = (base / "com-registry-XXXXXX").string();
    if (::mkdtemp(pattern.data())) folder_ = pattern;
    ::setenv("QL_REGISTRY_DIR", (folder_ / "store").c_str(), 1);
  }
  ~RegistryTestFolder() {
    ::unsetenv("QL_REGISTRY_DIR");
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  RegistryTestFolder(const RegistryTestFolder&) = delete;
  RegistryTestFolder& operator=(const RegistryTestFolder&) = delete;

 private:
  std::filesystem::path folder_;
};

}  // namespace platform
