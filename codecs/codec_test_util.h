// Helpers of the codec tests: a folder of the test's own and the log lines
// that the logging DLL writes while a test runs.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "platform/brxlog/brxlog.h"
#include "platform/system/win_system.h"

namespace codec_test {

class TempFolder {
 public:
  TempFolder() {
    const char* root = std::getenv("QL_TEST_ROOT");
    const std::filesystem::path base = root != nullptr && *root != '\0'
                                           ? std::filesystem::path(root)
                                           : std::filesystem::temp_directory_path();
    std::random_device random;
    path_ = base / ("codecs-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline std::string ReadText(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Switches the logging DLL on into a file of the folder for its lifetime.
class LogCapture {
 public:
  explicit LogCapture(const TempFolder& folder) : log_(folder.File("codecs.log")) {
    const std::string ini = folder.File("BRXLOG.ini");
    std::ofstream(ini) << "[BRXLOG]\nLoggingEnabled=1\nLogFile=" << log_ << "\n";
    SetEnvironmentVariableA("BRXLOG_INI", ini.c_str());
    BrxLogReconfigure();
  }
  ~LogCapture() {
    SetEnvironmentVariableA("BRXLOG_INI", nullptr);
    BrxLogReconfigure();
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::string Text() const { return ReadText(log_); }

 private:
  std::string log_;
};

}  // namespace codec_test
