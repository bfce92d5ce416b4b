// GetSystemMetrics for the metrics the system asks about.
#pragma once

#include "platform/system/win_types.h"

inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_REMOTESESSION = 0x1000;

extern "C" {

// SM_REMOTESESSION: nonzero when the process counts as running in a remote
// session (see SetRemoteSession). Screen sizes answer a 1920 x 1080 desktop;
// every other metric answers 0, as Windows does for an unknown index.
int GetSystemMetrics(int index);

}  // extern "C"

namespace platform {

// The remote-session setting. Its start value is taken from the environment
// variable QL_REMOTE_SESSION ("1" = remote), read once when first needed.
void SetRemoteSession(bool remote);
bool IsRemoteSession();

}  // namespace platform
