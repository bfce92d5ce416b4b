// Identity of the machine and the process: UUIDs, the Windows version, the
// computer name, the debugger test, processor features, debugger output and
// environment variables.
#pragma once

#include "platform/system/win_types.h"

// The GUID record itself is the COM layer's; UUID functions only fill it.
struct GUID;
using UUID = GUID;
using RPC_STATUS = LONG;
using RPC_CSTR = unsigned char*;

inline constexpr RPC_STATUS RPC_S_OK = 0;
inline constexpr RPC_STATUS RPC_S_OUT_OF_MEMORY = 14;
inline constexpr RPC_STATUS RPC_S_INVALID_ARG = 87;
inline constexpr RPC_STATUS RPC_S_UUID_NO_ADDRESS = 1739;

struct OSVERSIONINFOA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
};
static_assert(sizeof(OSVERSIONINFOA) == 148);

struct OSVERSIONINFOEXA {
  DWORD dwOSVersionInfoSize;
  DWORD dwMajorVersion;
  DWORD dwMinorVersion;
  DWORD dwBuildNumber;
  DWORD dwPlatformId;
  CHAR szCSDVersion[128];
  WORD wServicePackMajor;
  WORD wServicePackMinor;
  WORD wSuiteMask;
  BYTE wProductType;
  BYTE wReserved;
};
static_assert(sizeof(OSVERSIONINFOEXA) == 156);
using LPOSVERSIONINFOA = OSVERSIONINFOA*;

inline constexpr DWORD VER_PLATFORM_WIN32s = 0;
inline constexpr DWORD VER_PLATFORM_WIN32_WINDOWS = 1;
inline constexpr DWORD VER_PLATFORM_WIN32_NT = 2;
inline constexpr BYTE VER_NT_WORKSTATION = 1;
inline constexpr BYTE VER_NT_SERVER = 3;

inline constexpr DWORD MAX_COMPUTERNAME_LENGTH = 15;

inline constexpr DWORD PF_MMX_INSTRUCTIONS_AVAILABLE = 3;
inline constexpr DWORD PF_XMMI_INSTRUCTIONS_AVAILABLE = 6;
inline constexpr DWORD PF_XMMI64_INSTRUCTIONS_AVAILABLE = 10;

namespace platform {

// The version GetVersionExA answers: Windows 10 (10.0.19045, NT platform,
// workstation) unless a test sets another; null restores Windows 10.
void SetReportedVersion(const OSVERSIONINFOEXA* version);

// The feature word (EDX) of processor identification leaf 1; 0 on a
// processor without that instruction. MMX is bit 23, SSE 25, SSE2 26.
DWORD CpuFeatureBits();

// Debugger output goes to stderr when this variable is set to anything but
// "" or "0"; otherwise it is dropped.
inline constexpr const char* kDebugOutputVariable = "QL_DEBUG_OUTPUT";

// Receives every OutputDebugStringA text in place of stderr while set; null
// restores the default. Answers the previous handler.
using DebugOutputHandler = void (*)(const char* text);
DebugOutputHandler SetDebugOutputHandler(DebugOutputHandler handler);

}  // namespace platform

extern "C" {

// A random (version 4) UUID; RPC_S_INVALID_ARG for a null pointer.
RPC_STATUS UuidCreate(UUID* uuid);
// The text form "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx" in lower case,
// allocated; the caller frees it with RpcStringFreeA.
RPC_STATUS UuidToStringA(const UUID* uuid, RPC_CSTR* text);
RPC_STATUS RpcStringFreeA(RPC_CSTR* text);

// Fills an OSVERSIONINFOA (148 bytes) or OSVERSIONINFOEXA (156 bytes) as
// its first field says; FALSE with ERROR_INSUFFICIENT_BUFFER for another
// size, ERROR_INVALID_PARAMETER for null.
BOOL GetVersionExA(LPOSVERSIONINFOA info);

// The host name up to its first dot, in upper case and cut to
// MAX_COMPUTERNAME_LENGTH. On input `*size` is the buffer's size; on success
// the name's length. FALSE with ERROR_BUFFER_OVERFLOW (and the size needed,
// terminator included) when it does not fit, ERROR_INVALID_PARAMETER for null.
BOOL GetComputerNameA(LPSTR buffer, LPDWORD size);

// Whether a debugger (any tracer) is attached to this process.
BOOL IsDebuggerPresent();

// PF_MMX_INSTRUCTIONS_AVAILABLE, PF_XMMI_... (SSE), PF_XMMI64_... (SSE2).
BOOL IsProcessorFeaturePresent(DWORD feature);

void OutputDebugStringA(LPCSTR text);

// Answers the value's length when it fits in `size` (terminator included),
// else the size needed with the buffer left alone; 0 with
// ERROR_ENVVAR_NOT_FOUND for a missing variable (0 with no error for an empty
// one), ERROR_INVALID_PARAMETER for a null name.
DWORD GetEnvironmentVariableA(LPCSTR name, LPSTR buffer, DWORD size);
// A null value removes the variable. FALSE with ERROR_INVALID_PARAMETER for
// a null or empty name or one holding '='.
BOOL SetEnvironmentVariableA(LPCSTR name, LPCSTR value);
}
