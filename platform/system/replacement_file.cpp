#include "platform/system/replacement_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>

#include "platform/system/errno_map.h"
#include "platform/system/file_object.h"
#include "platform/system/file_share.h"
#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"
#include "platform/system/win_file.h"
#include "platform/system/win_path.h"

namespace platform {
namespace {

constexpr int kNumberedNames = 100;

// The permissions a new file gets: 0666 less the process's umask.
mode_t NewFileMode() {
  // The umask is read where the kernel shows it: setting it to learn it
  // would change it for every thread meanwhile.
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("Umask:", 0) != 0) continue;
    const unsigned long mask = std::strtoul(line.c_str() + 6, nullptr, 8);
    return static_cast<mode_t>(0666 & ~mask);
  }
  return 0644;
}

// What stands at the target must be a plain file that may be replaced, or
// nothing; `*mode` receives the permissions the replacement takes over, or
// those `fresh` gives a new target.
DWORD CheckTarget(const std::string& target, mode_t* mode, ReplacementFile::NewTarget fresh) {
  struct stat info {};
  if (::lstat(target.c_str(), &info) != 0) {
    if (errno != ENOENT) return Win32ErrorFromErrnoForPath(errno, target);
    *mode = fresh == ReplacementFile::NewTarget::kOwnerOnly ? 0600 : NewFileMode();
    return ERROR_SUCCESS;
  }
  // A link is refused rather than written through or replaced: its target
  // may be anybody's file.
  if (!S_ISREG(info.st_mode) || (info.st_mode & S_IWUSR) == 0) return ERROR_ACCESS_DENIED;
  if (IsDeletionDeniedAt(target)) return ERROR_SHARING_VIOLATION;
  *mode = info.st_mode & 07777;
  return ERROR_SUCCESS;
}

// The `n`th name of the temporary of `target`; a long name is cut so that
// the temporary's name still fits the file system.
std::string TemporaryName(const std::string& target, const std::string& suffix, int n) {
  constexpr size_t kLongestName = 255;
  const std::string tail = (n == 0 ? std::string() : "." + std::to_string(n)) + suffix;
  const size_t leaf = target.find_last_of('/') + 1;  // 0 without a folder
  std::string name = target;
  if (name.size() - leaf + tail.size() > kLongestName) name.resize(leaf + kLongestName - tail.size());
  return name + tail;
}

bool SameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

}  // namespace

ReplacementFile::~ReplacementFile() {
  Discard();
}

void ReplacementFile::Discard() {
  if (handle_ == nullptr) return;
  CloseHandle(handle_);
  handle_ = nullptr;
  file_.reset();
  ::unlink(temporary_.c_str());
}

int ReplacementFile::descriptor() const {
  return file_ ? file_->descriptor() : -1;
}

int ReplacementFile::NewDescriptor() const {
  return file_ ? ::fcntl(file_->descriptor(), F_DUPFD_CLOEXEC, 0) : -1;
}

DWORD ReplacementFile::Create(const char* target, const char* suffix) {
  Discard();
  if (target == nullptr) return ERROR_INVALID_PARAMETER;
  std::string native;
  const DWORD error = ToNativePath(target, &native);
  return error == ERROR_SUCCESS ? CreateNative(native, suffix) : error;
}

DWORD ReplacementFile::CreateNative(const std::string& target, const char* suffix) {
  Discard();
  target_ = target;
  if (HasWildcards(target_)) return ERROR_INVALID_NAME;
  mode_t mode = 0;
  DWORD error = CheckTarget(target_, &mode, NewTarget::kOwnerOnly);
  if (error != ERROR_SUCCESS) return error;
  const std::string ending = suffix != nullptr ? suffix : "";
  for (int n = 0; n < kNumberedNames; ++n) {
    FileOpenRequest request;
    request.native_path = TemporaryName(target_, ending, n);
    request.desired_access = GENERIC_READ | GENERIC_WRITE;
    request.disposition = CREATE_NEW;
    request.flags_and_attributes = FILE_ATTRIBUTE_TEMPORARY;
    bool existed = false;
    std::shared_ptr<FileObject> file;
    error = FileObject::Open(request, &file, &existed);
    if (error == ERROR_FILE_EXISTS) continue;
    if (error != ERROR_SUCCESS) return error;
    file_ = file;
    handle_ = RegisterHandle(std::move(file));
    temporary_ = request.native_path;
    return ERROR_SUCCESS;
  }
  return ERROR_FILE_EXISTS;
}

DWORD ReplacementFile::Commit(NewTarget fresh) {
  if (handle_ == nullptr) return ERROR_INVALID_HANDLE;
  mode_t mode = 0;
  DWORD error = CheckTarget(target_, &mode, fresh);
  if (error == ERROR_SUCCESS) error = file_->Flush();
  if (error == ERROR_SUCCESS && ::fchmod(file_->descriptor(), mode) != 0) error = Win32ErrorFromErrno(errno);
  // The name must still lead to this temporary: the rename moves a name, not
  // the file behind the handle.
  struct stat named {};
  struct stat held {};
  if (error == ERROR_SUCCESS && (::lstat(temporary_.c_str(), &named) != 0 ||
                                 ::fstat(file_->descriptor(), &held) != 0 || !SameFile(named, held)))
    error = ERROR_ACCESS_DENIED;
  if (error == ERROR_SUCCESS && ::rename(temporary_.c_str(), target_.c_str()) != 0)
    error = Win32ErrorFromErrnoForPath(errno, target_);
  if (error != ERROR_SUCCESS) {
    Discard();
    return error;
  }
  CloseHandle(handle_);
  handle_ = nullptr;
  file_.reset();
  return ERROR_SUCCESS;
}

}  // namespace platform
