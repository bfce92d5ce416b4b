// A log file that whole lines are appended to.
//
// Each line reaches the file in one write on a descriptor opened for
// appending, so that lines of several threads or processes appending to one
// file never interleave, however long they are.
#pragma once

#include <string_view>

#include "platform/system/unique_fd.h"

namespace platform {

class AppendFile {
 public:
  // Opens `path` (native or Windows form) for appending, creating it when it
  // is missing; false, with the file closed, when it cannot.
  bool Open(const char* path);
  void Close() { fd_.Reset(); }
  bool IsOpen() const { return fd_.valid(); }

  // Appends `line` in one write; false when the file is closed or did not
  // take all of it (a full disk).
  bool Append(std::string_view line);

 private:
  UniqueFd fd_;
};

}  // namespace platform
