// A file opened by CreateFileA: the object behind a file HANDLE.
//
// Every member answers a Win32 error number (ERROR_SUCCESS on success) and
// leaves setting the last error to the entry points.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "platform/system/file_share.h"
#include "platform/system/kernel_object.h"
#include "platform/system/unique_fd.h"
#include "platform/system/win_types.h"

namespace platform {

struct FileOpenRequest {
  std::string native_path;
  DWORD desired_access = 0;
  DWORD share_mode = 0;
  DWORD disposition = 0;
  DWORD flags_and_attributes = 0;
};

class FileObject final : public KernelObject {
 public:
  // Opens as CreateFileA does; `*existed` tells whether the file was there.
  static DWORD Open(const FileOpenRequest& request, std::shared_ptr<FileObject>* file, bool* existed);

  ~FileObject() override;

  DWORD Read(void* buffer, DWORD count, DWORD* done);
  DWORD Write(const void* buffer, DWORD count, DWORD* done);
  // Moves the pointer by `distance` from FILE_BEGIN, FILE_CURRENT or
  // FILE_END; `*position` receives the new one.
  DWORD Seek(std::int64_t distance, DWORD method, std::int64_t* position);
  DWORD Position(std::int64_t* position);
  DWORD Size(std::int64_t* size);
  DWORD SetEnd();
  DWORD Flush();
  DWORD Lock(std::uint64_t offset, std::uint64_t length);
  DWORD Unlock(std::uint64_t offset, std::uint64_t length);
  DWORD Times(FILETIME* creation, FILETIME* access, FILETIME* write);

  const std::string& native_path() const { return native_path_; }
  // The descriptor the handle reads and writes through; valid while the handle is.
  int descriptor() const { return data_fd_.get(); }

 private:
  FileObject() = default;
  int lock_fd() const { return lock_fd_.valid() ? lock_fd_.get() : data_fd_.get(); }
  DWORD PrepareLocks(const ShareAccess& access, const ShareAccess& denied);

  std::mutex mutex_;  // one I/O call at a time per handle, as Windows does for synchronous handles
  UniqueFd data_fd_;
  UniqueFd lock_fd_;  // a second description with read and write rights, when the data one lacks them
  bool lock_fd_writable_ = false;
  std::string native_path_;
  std::int64_t position_ = 0;  // the file pointer
  ShareAccess access_;
  bool append_only_ = false;
  bool delete_on_close_ = false;
  std::vector<std::pair<std::uint64_t, std::uint64_t>> locked_;  // this handle's LockFile ranges
  RangeLockCount range_locks_;  // every handle's of this file, so that I/O asks only while there are some
};

// The FILETIME (100 ns since 1601) of a native time.
FILETIME FileTimeFromUnix(std::int64_t seconds, std::int64_t nanoseconds);

}  // namespace platform
