// A fuzz run's own folder, made on first use and removed when the run ends,
// for targets whose readers take file names.
#pragma once

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace fuzz {

class ScratchFolder {
 public:
  explicit ScratchFolder(const std::string& stem)
      : root_(std::filesystem::temp_directory_path() /
              (stem + "_" + std::to_string(std::random_device{}()))) {
    std::filesystem::create_directories(root_);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& path() const { return root_; }
  std::string operator/(const std::string& name) const { return (root_ / name).string(); }

  // Replaces the file `name` by `size` bytes of `data`.
  std::string Write(const std::string& name, const void* data, std::size_t size) const {
    const std::string file = *this / name;
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    return file;
  }

 private:
  std::filesystem::path root_;
};

}  // namespace fuzz
