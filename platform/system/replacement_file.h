// A file written under a temporary name beside its target and moved over the
// target once it is complete, so that a failure never leaves a half-written
// file under the target's name nor touches what stood there before.
//
// The temporary is created exclusively (a link or anything else planted at
// its name is never opened) and owner-only. Commit writes it through to the
// disk, gives it the permissions of the file it replaces (of a new file when
// there is none) and renames it over the target. A temporary that was not
// committed is removed when the object ends, however the caller left.
#pragma once

#include <memory>
#include <string>

#include "platform/system/win_types.h"

namespace platform {

class FileObject;

class ReplacementFile {
 public:
  ReplacementFile() = default;
  ~ReplacementFile();
  ReplacementFile(const ReplacementFile&) = delete;
  ReplacementFile& operator=(const ReplacementFile&) = delete;

  // Creates the temporary for `target` (native or Windows form) beside it:
  // `target` + `suffix`, or `target` + "." + a number + `suffix` when that
  // name is taken (the target's name cut short where it would not fit). ERROR_SUCCESS, or: the errors of
  // ToNativePath; ERROR_INVALID_NAME (wildcards); ERROR_ACCESS_DENIED when the target is a link, a folder or
  // read-only; ERROR_SHARING_VIOLATION when another handle on the target does not share its deletion;
  // ERROR_PATH_NOT_FOUND without the target's folder; ERROR_FILE_EXISTS when every name is taken.
  DWORD Create(const char* target, const char* suffix);
  // As Create for a native target name (UTF-8, from the file system or the
  // environment, not an A function's text).
  DWORD CreateNative(const std::string& target, const char* suffix);

  // The temporary, open for reading and writing, from Create to Commit: a
  // handle of this layer (WriteFile, mmio), its descriptor (for libraries
  // that write through one) and its native name.
  HANDLE handle() const { return handle_; }
  int descriptor() const;
  // A new descriptor of the temporary, the caller's to close, for libraries
  // that take one over (zlib's gzdopen); -1 when there is none.
  int NewDescriptor() const;
  const std::string& temporary() const { return temporary_; }

  // What permissions a target that did not exist before gets.
  enum class NewTarget { kUsual, kOwnerOnly };

  // Moves the complete temporary over the target. ERROR_SUCCESS, or the
  // errors of Create for a target that changed meanwhile, ERROR_DISK_FULL or
  // another write error when the data cannot reach the disk; the temporary
  // is removed on failure and the target left as it was.
  DWORD Commit(NewTarget fresh = NewTarget::kUsual);

 private:
  void Discard();

  HANDLE handle_ = nullptr;
  std::shared_ptr<FileObject> file_;
  std::string target_;
  std::string temporary_;
};

}  // namespace platform
