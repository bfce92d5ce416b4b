// Where profile files live and how they are read and replaced.
#pragma once

#include <string>

#include "platform/system/unique_fd.h"
#include "platform/system/win_types.h"

namespace platform {

// The native path of a profile file name: a bare name is placed in the
// Windows folder. ERROR_SUCCESS or ERROR_INVALID_PARAMETER / ERROR_PATH_NOT_FOUND.
DWORD ProfilePath(const char* name, std::string& path);

// Reads the whole file; ERROR_FILE_NOT_FOUND when it is missing (or a folder),
// ERROR_ACCESS_DENIED / ERROR_READ_FAULT otherwise.
DWORD ReadProfileFile(const std::string& path, std::string& text);

// Replaces the file's contents with `text` through a temporary file and a
// rename (following a symbolic link to its target, keeping the file's
// permissions). Creates the Windows folder when `path` lies in it.
DWORD ReplaceProfileFile(const std::string& path, const std::string& text);

// Holds the lock that every process of the user takes around a profile write
// (a file in the Windows folder), so that two writers of one file lose
// nothing. Without the lock (the folder cannot be made) writes still go on:
// `held()` tells.
class ProfileWriteLock {
 public:
  ProfileWriteLock();
  ProfileWriteLock(const ProfileWriteLock&) = delete;
  ProfileWriteLock& operator=(const ProfileWriteLock&) = delete;
  bool held() const { return lock_.valid(); }

 private:
  UniqueFd lock_;  // the kernel drops the lock with the descriptor
};

}  // namespace platform
