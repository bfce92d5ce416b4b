// The process's environment variables, as the Win32 environment functions
// offer them. Names compare exactly (this system's environment is
// case-sensitive). Both calls change or read the one process-wide block and
// take no lock of their own.
#pragma once

#include "platform/system/win_types.h"

extern "C" {
// Copies the value with its terminator and answers its length; answers the
// size needed (terminator included) when `buffer` is null or too small; 0
// with ERROR_ENVVAR_NOT_FOUND when the variable is not set.
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);
// Sets the variable, or removes it when `value` is null. FALSE with
// ERROR_INVALID_PARAMETER for a null or empty name or one holding '='.
BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value);
}
