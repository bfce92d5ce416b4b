#include "platform/system/append_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/system/settings_files.h"
#include "platform/system/win_error.h"
#include "platform/system/win_path.h"

namespace platform {

bool AppendFile::Open(const char* path) {
  fd_.Reset();
  std::string native;
  if (path == nullptr || ToNativePath(path, &native) != ERROR_SUCCESS) return false;
  int fd;
  do {
    fd = ::open(native.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOCTTY, 0666);
  } while (fd < 0 && errno == EINTR);
  fd_.Reset(fd);
  return fd_.valid();
}

bool AppendFile::Append(std::string_view line) {
  // A regular file takes an appending write whole; only a signal or a full
  // disk cuts it short, and then the rest follows as well as it can.
  return fd_.valid() && WriteWhole(fd_.get(), line);
}

}  // namespace platform
