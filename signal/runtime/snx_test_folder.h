// For tests: a folder of the test's own, removed with its content afterwards.
#pragma once

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace Snx::testing {

// Owns one uniquely named folder from construction to destruction. Tests build paths in it with
// operator/, which only joins texts and creates nothing.
class TestFolder {
 public:
  TestFolder() {
    // Taken once: tests may point the temporary folder elsewhere later.
    static const std::filesystem::path base = [] {
      const char* root = std::getenv("QL_TEST_ROOT");
      return root != nullptr && *root != '\0' ? std::filesystem::path(root)
                                              : std::filesystem::temp_directory_path();
    }();
    std::filesystem::create_directories(base);
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    for (;;) {
      const auto name = "snx-" + std::to_string(random()) + "-" + std::to_string(counter++);
      // Returns false if the folder already exists, so a taken name leads to another try and no
      // two objects share a folder. Other failures throw and end the loop.
      if (std::filesystem::create_directory(base / name)) {
        path_ = (base / name).string();
        return;
      }
    }
  }
  ~TestFolder() {
    std::error_code ignored;
    for (auto& entry : std::filesystem::recursive_directory_iterator(path_, ignored)) {
      // A folder without owner rights would keep its content from being deleted. The rights are
      // added before the iterator steps into the entry, so locked subfolders can be walked as
      // well.
      std::filesystem::permissions(entry.path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
    std::filesystem::remove_all(path_, ignored);
  }
  // A copy would remove the same folder a second time, possibly while the other object still uses
  // it.
  TestFolder(const TestFolder&) = delete;
  TestFolder& operator=(const TestFolder&) = delete;

  const std::string& path() const { return path_; }
  std::string operator/(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace Snx::testing
