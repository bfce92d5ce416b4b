// What the stores of one user's settings (ini profiles, the registry) share:
// where they live, whole-file reads and writes, and the lock file their
// writers take turns under.
#pragma once

#include <string>
#include <string_view>

#include "platform/system/unique_fd.h"

namespace platform {

// The folder the environment variable `variable` names, else `leaf` in
// "quillon" below the user's configuration folder ($XDG_CONFIG_HOME, else
// ~/.config); without a trailing slash.
std::string SettingsFolder(const char* variable, const char* leaf);

// Creates `folder` and its parents, owner-only; false with errno set. An
// entry of that name that already stands counts as made, folder or not.
bool MakeFolders(const std::string& folder);

// Reads from `fd` to its end into `text`; false with errno set on a read error.
bool ReadToEnd(int fd, std::string& text);

// Writes all of `text`; false on a write error or a write that took nothing.
bool WriteWhole(int fd, std::string_view text);

// Opens (creating it owner-only) and flocks the lock file `path` with `how`
// (LOCK_SH or LOCK_EX), waiting for the lock; the lock goes with the
// descriptor. Not valid, errno set, when either failed.
UniqueFd OpenLocked(const std::string& path, int how);

}  // namespace platform
