// Threads and thread-local storage with the Windows names.
#pragma once

#include <cstdint>

#include "platform/system/win_types.h"

using LPTHREAD_START_ROUTINE = DWORD (*)(LPVOID);

inline constexpr DWORD STILL_ACTIVE = 259;
inline constexpr DWORD CREATE_SUSPENDED = 0x4;
inline constexpr DWORD TLS_OUT_OF_INDEXES = 0xFFFFFFFF;
// As many slots as Windows offers.
inline constexpr DWORD TLS_MINIMUM_AVAILABLE = 1088;

extern "C" {

DWORD GetCurrentThreadId();

// Starts the routine at once on a new thread; the handle is signalled when
// the routine returns (or the thread calls ExitThread), and GetExitCodeThread
// then answers its result. Null with ERROR_INVALID_PARAMETER for a null
// routine, ERROR_NOT_SUPPORTED for CREATE_SUSPENDED, ERROR_NOT_ENOUGH_MEMORY
// when no thread can be made.
HANDLE CreateThread(LPSECURITY_ATTRIBUTES attributes, SIZE_T stack_size, LPTHREAD_START_ROUTINE start,
                    LPVOID parameter, DWORD creation_flags, LPDWORD thread_id);

// The C runtime's forms: _beginthreadex answers a handle as CreateThread
// does (0 on error); _beginthread's handle closes itself when the thread
// ends, so it must not be closed by the caller.
std::uintptr_t _beginthreadex(void* security, unsigned stack_size, unsigned (*start)(void*), void* argument,
                              unsigned init_flag, unsigned* thread_id);
std::uintptr_t _beginthread(void (*start)(void*), unsigned stack_size, void* argument);

// Ends the calling thread with the code; the thread's objects are destroyed
// as by a return. On a thread not started by this layer, only the code is lost.
[[noreturn]] void ExitThread(DWORD exit_code);

// STILL_ACTIVE while the thread runs.
BOOL GetExitCodeThread(HANDLE thread, LPDWORD exit_code);

// A slot whose value is null in every thread; TLS_OUT_OF_INDEXES with
// ERROR_NO_MORE_ITEMS when all are taken.
DWORD TlsAlloc();
// TlsGetValue sets the last error to 0, so a null value can be told from an
// error (ERROR_INVALID_PARAMETER for a slot that is not allocated).
LPVOID TlsGetValue(DWORD index);
BOOL TlsSetValue(DWORD index, LPVOID value);
// Frees the slot; the values of all threads are forgotten.
BOOL TlsFree(DWORD index);
}
