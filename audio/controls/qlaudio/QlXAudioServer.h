// The in-process server of the class QlAudio: its class factory, its
// registration script, the type library's registration and the module's
// lock count. The four exports (DllGetClassObject, DllCanUnloadNow,
// DllRegisterServer, DllUnregisterServer) are defined with it and answer
// from here.
#pragma once

#include "platform/com/inproc_server.h"

namespace qlaudio {

inline constexpr char kProgId[] = "QLAUDIOLib.QlAudio.1";
inline constexpr char kVersionIndependentProgId[] = "QLAUDIOLib.QlAudio";

// The module's object and lock counts.
platform::ComModule& ServerModule();
// The server description behind the exports.
platform::InprocServer& Server();

}  // namespace qlaudio
