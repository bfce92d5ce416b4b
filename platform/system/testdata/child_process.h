// Starting the test child program and a private object folder, for tests.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/system/named_semaphore.h"
#include "platform/system/scratch_folder_test_util.h"
#include "platform/system/win_process.h"

namespace platform::testing {

inline std::string ChildProgram() {
  return std::string(QL_BINARY_DIR) + "/bin/ql_system_child";
}

// Starts the child with `arguments` after its quoted path; false on failure.
inline bool StartChild(const std::string& arguments, PROCESS_INFORMATION* info,
                       const char* folder = nullptr) {
  std::string line = "\"" + ChildProgram() + "\" " + arguments;
  STARTUPINFOA startup{};
  startup.cb = sizeof(startup);
  return CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder, &startup, info) !=
         0;
}

// A folder of the test's own, owner-only, that named objects live in while
// the scope lasts; children inherit it through the environment.
class ObjectFolderScope {
 public:
  ObjectFolderScope() {
    ::chmod(scratch_.path().c_str(), 0700);
    setenv(kObjectFolderVariable, scratch_.path().c_str(), 1);
  }
  ~ObjectFolderScope() { unsetenv(kObjectFolderVariable); }
  ObjectFolderScope(const ObjectFolderScope&) = delete;
  ObjectFolderScope& operator=(const ObjectFolderScope&) = delete;
  std::filesystem::path folder() const { return scratch_.path(); }

 private:
  ScratchFolder scratch_;
};

}  // namespace platform::testing
