/*
 * Finds a settings folder from the environment and wraps the POSIX calls used on the files in it.
 * Reads, writes and lock waits interrupted by a signal are resumed, so callers see one plain
 * result for the whole operation.
 */
#include "platform/system/settings_files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace platform {
namespace {

// Makes an unset variable and an empty one look alike, so both lead to the fallback.
std::string EnvOrEmpty(const char* name) {
  const char* value = std::getenv(name);
  return value ? std::string(value) : std::string();
}

// The user's home: HOME, else the password database's entry.
std::string HomeFolder() {
  std::string home = EnvOrEmpty("HOME");
  if (!home.empty()) return home;
  const passwd* entry = ::getpwuid(::getuid());
  return (entry && entry->pw_dir) ? std::string(entry->pw_dir) : std::string();
}

}  // namespace

std::string SettingsFolder(const char* variable, const char* leaf) {
  std::string folder = EnvOrEmpty(variable);
  // A folder named by the variable is taken as it is. Only the fallback gets the subfolders: with
  // XDG_CONFIG_HOME=/x and leaf "ini" it is /x/quillon/ini.
  if (folder.empty()) {
    const std::string config = EnvOrEmpty("XDG_CONFIG_HOME");
    folder = config.empty() ? HomeFolder() + "/.config" : config;
    folder += std::string("/quillon/") + leaf;
  }
  while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
  return folder;
}

bool MakeFolders(const std::string& folder) {
  // Starts at 1 to skip a leading slash: "/a/b" makes "/a", then "/a/b".
  for (size_t at = 1; at <= folder.size(); ++at) {
    if (at != folder.size() && folder[at] != '/') continue;
    if (::mkdir(folder.substr(0, at).c_str(), 0700) != 0 && errno != EEXIST) return false;
  }
  return true;
}

bool ReadToEnd(int fd, std::string& text) {
  text.clear();
  char buffer[16384];
  while (true) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return false;
    if (got == 0) return true;
    text.append(buffer, static_cast<size_t>(got));
  }
}

bool WriteWhole(int fd, std::string_view text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t put = ::write(fd, text.data() + done, text.size() - done);
    if (put < 0 && errno == EINTR) continue;
    // Zero counts as failure, since retrying might loop forever.
    if (put <= 0) return false;
    done += static_cast<size_t>(put);
  }
  return true;
}

UniqueFd OpenLocked(const std::string& path, int how) {
  UniqueFd fd(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
  if (!fd.valid()) return fd;
  while (::flock(fd.get(), how) != 0) {
    if (errno != EINTR) return UniqueFd();
  }
  return fd;
}

}  // namespace platform
