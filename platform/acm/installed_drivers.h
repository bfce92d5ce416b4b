// The installable drivers of the registry. At the manager's first use the
// string values named "msacm.*" under HKEY_LOCAL_MACHINE
// "SOFTWARE\Microsoft\Windows NT\CurrentVersion\Drivers32" each name a
// module ("X.dll", found as LoadLibraryA finds modules) whose exported
// "DriverProc", an ACMDRIVERPROC, is added as acmDriverAddA adds a
// procedure, in the order of the values. A
// module that is missing, lacks the export or whose driver refuses to open
// is skipped with a line on the debugger output (OutputDebugStringA). When
// the registry holds no such value (a fresh machine) the installation is the
// one value "msacm.qllpcbb" = "QlLpcBbAcm.dll", the LPC_BB codec driver.
#pragma once

#include "platform/system/win_types.h"

namespace platform::acm {

// Loads the installation unless it is loaded (or being loaded: a driver that
// calls the manager while it is added finds the drivers added so far).
void LoadInstalledDrivers();

}  // namespace platform::acm

namespace platform {

// Not a call of Windows: removes the installed drivers and frees their
// modules, so that the next use of the manager reads the registry again
// (hosts and tests that change the installation while running). A driver
// that a stream holds stays; the answer is then ACMERR_BUSY.
MMRESULT AcmReloadInstalledDrivers();

}  // namespace platform
