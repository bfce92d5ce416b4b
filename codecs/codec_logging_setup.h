// The logging set-up shared by the driver units.
#pragma once

namespace codecs {

// Hands "<executable's folder>/<ini_name>" to the logging DLL for the module
// "QlAcmDriver", written as coming from `unit`. Does nothing when the
// executable's path cannot be had within MAX_PATH characters.
void InitUnitLogging(const char* ini_name, const char* unit);

}  // namespace codecs
