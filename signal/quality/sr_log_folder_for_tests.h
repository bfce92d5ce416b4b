// For tests: a temporary folder of the test's own, and so a log folder of its
// own, while the object lives; the temporary folder before is restored.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/system/win_system.h"
#include "signal/runtime/snx_test_folder.h"
#include "signal/runtime/snxsysinfo.h"

class SRTestLogFolder {
 public:
  SRTestLogFolder() {
    const char* old = std::getenv("TMPDIR");
    had_tmpdir_ = old != nullptr;
    if (had_tmpdir_) saved_tmpdir_ = old;
    Snx::SetEnvVariable(folder_.path(), "TMPDIR");
  }
  ~SRTestLogFolder() {
    if (had_tmpdir_) {
      Snx::SetEnvVariable(saved_tmpdir_, "TMPDIR");
    } else {
      SetEnvironmentVariableA("TMPDIR", nullptr);
    }
  }
  SRTestLogFolder(const SRTestLogFolder&) = delete;
  SRTestLogFolder& operator=(const SRTestLogFolder&) = delete;

  // The temporary folder itself.
  const Snx::testing::TestFolder& Root() const { return folder_; }
  // Where log files of names without folder go.
  std::filesystem::path Path() const { return std::filesystem::path(folder_.path()) / "LogFiles"; }

 private:
  Snx::testing::TestFolder folder_;
  std::string saved_tmpdir_;
  bool had_tmpdir_ = false;
};
