/*
 * Answers metrics from fixed values, except for the remote-session flag, an atomic that is seeded
 * from the environment and can be overridden at run time.
 */
#include "platform/msgloop/system_metrics.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

namespace platform {
namespace {

std::atomic<bool>& RemoteSetting() {
  static std::atomic<bool> remote = [] {
    const char* value = std::getenv("QL_REMOTE_SESSION");
    // An unset variable counts as not remote, and so does other text such as "true".
    return value && std::strcmp(value, "1") == 0;
  }();
  return remote;
}

}  // namespace

void SetRemoteSession(bool remote) {
  RemoteSetting() = remote;
}
bool IsRemoteSession() {
  return RemoteSetting().load();
}

}  // namespace platform

extern "C" int GetSystemMetrics(int index) {
  switch (index) {
    case SM_REMOTESESSION:
      return platform::IsRemoteSession() ? 1 : 0;
    case SM_CXSCREEN:
      return 1920;
    case SM_CYSCREEN:
      return 1080;
    default:
      return 0;
  }
}
