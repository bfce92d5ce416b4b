// Processes with the Windows names, on posix_spawn.
//
// CreateProcessA never runs a shell: the command line is split into
// arguments by the rules of the Windows C runtime (blanks separate,
// quotes group, backslashes escape only before a quote), so the program sees
// exactly the arguments a Windows program would. The program is the
// application name when one is given, else the first word of the command
// line; a Windows-form path is accepted, and a name ending in ".exe" that
// does not exist is tried without it. A bare program name is searched in the
// executable's folder and then in PATH's absolute folders, never in the
// current folder. The child gets only standard input, output and error of
// this process; STARTUPINFOA is accepted and not used.
//
// Every started process is reaped when it ends, whether or not anyone waits
// for it or closes its handle, so none is left behind as a zombie. An exit
// by a signal gives the exit code 128 plus the signal's number, except after
// TerminateProcess, which gives the code passed to it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/system/win_thread.h"
#include "platform/system/win_types.h"

struct STARTUPINFOA {
  DWORD cb;
  LPSTR lpReserved;
  LPSTR lpDesktop;
  LPSTR lpTitle;
  DWORD dwX;
  DWORD dwY;
  DWORD dwXSize;
  DWORD dwYSize;
  DWORD dwXCountChars;
  DWORD dwYCountChars;
  DWORD dwFillAttribute;
  DWORD dwFlags;
  WORD wShowWindow;
  WORD cbReserved2;
  LPBYTE lpReserved2;
  HANDLE hStdInput;
  HANDLE hStdOutput;
  HANDLE hStdError;
};
using LPSTARTUPINFOA = STARTUPINFOA*;

struct PROCESS_INFORMATION {
  HANDLE hProcess;
  HANDLE hThread;
  DWORD dwProcessId;
  DWORD dwThreadId;
};
using LPPROCESS_INFORMATION = PROCESS_INFORMATION*;

inline constexpr DWORD NORMAL_PRIORITY_CLASS = 0x20;
inline constexpr DWORD CREATE_NO_WINDOW = 0x08000000;
inline constexpr DWORD PROCESS_TERMINATE = 0x0001;
inline constexpr DWORD PROCESS_QUERY_INFORMATION = 0x0400;
inline constexpr DWORD PROCESS_ALL_ACCESS = 0x001FFFFF;

namespace platform {

// The arguments of a command line, as the Windows C runtime splits it.
std::vector<std::string> SplitCommandLine(std::string_view command_line);

}  // namespace platform

extern "C" {

DWORD GetCurrentProcessId();

// Starts the program; FALSE on error: ERROR_INVALID_PARAMETER (no program
// and no command line, a null information record), ERROR_FILE_NOT_FOUND or
// ERROR_PATH_NOT_FOUND (no such program), ERROR_DIRECTORY (no such current
// folder), ERROR_ACCESS_DENIED (not executable), ERROR_BAD_EXE_FORMAT,
// ERROR_FILENAME_EXCED_RANGE (a command line above 32767 characters). The
// handles in `information` are the caller's to close; waiting on either
// waits for the process.
BOOL CreateProcessA(LPCSTR application_name, LPSTR command_line, LPSECURITY_ATTRIBUTES process_attributes,
                    LPSECURITY_ATTRIBUTES thread_attributes, BOOL inherit_handles, DWORD creation_flags,
                    LPVOID environment, LPCSTR current_directory, LPSTARTUPINFOA startup_info,
                    LPPROCESS_INFORMATION information);

// A handle to a running process of this user by id; null with
// ERROR_INVALID_PARAMETER when there is none, ERROR_ACCESS_DENIED when it is
// another user's. The exit code of a process that this one did not start is
// not known: 0 once it ended.
HANDLE OpenProcess(DWORD access, BOOL inherit, DWORD process_id);

// STILL_ACTIVE while the process runs. FALSE with ERROR_INVALID_HANDLE for a
// handle that is no process, ERROR_INVALID_PARAMETER for a null result.
BOOL GetExitCodeProcess(HANDLE process, LPDWORD exit_code);

// Ends the process at once; TRUE also when it had ended already.
BOOL TerminateProcess(HANDLE process, UINT exit_code);

// Answers at once: our programs have no input queue to wait for.
DWORD WaitForInputIdle(HANDLE process, DWORD milliseconds);

[[noreturn]] void ExitProcess(UINT exit_code);
}
