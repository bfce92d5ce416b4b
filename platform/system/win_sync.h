// Critical sections, events and semaphores with the Windows names.
//
// Critical sections and events live in this process (a named event is found
// by name within it). Named semaphores are shared by every process of the
// same user: they live in a folder of that user's own (see
// named_semaphore.h), readable and writable by the owner only, in place of
// the every-user access a caller may ask for; security attributes are
// accepted and not used. A count that a process took and still holds when it
// dies comes back, so a semaphore used as a lock (maximum 1) never stays
// taken by a process that is gone.
//
// Object names may start with "Global\" or "Local\"; both mean the user's
// namespace. A name is at most MAX_PATH characters.
#pragma once

#include "platform/system/win_types.h"

// Our own layout, opaque to callers; the size lets callers embed it.
struct CRITICAL_SECTION {
  alignas(16) unsigned char opaque[80];
};
using LPCRITICAL_SECTION = CRITICAL_SECTION*;

// Accepted so that callers keep the Windows form; named objects are
// owner-only whatever a descriptor says.
struct SECURITY_DESCRIPTOR {
  BYTE Revision;
  BYTE Sbz1;
  WORD Control;
  PVOID Owner;
  PVOID Group;
  PVOID Sacl;
  PVOID Dacl;
};
using PSECURITY_DESCRIPTOR = PVOID;
using PACL = PVOID;

inline constexpr DWORD SECURITY_DESCRIPTOR_REVISION = 1;
inline constexpr DWORD SYNCHRONIZE = 0x00100000;
inline constexpr DWORD EVENT_MODIFY_STATE = 0x0002;
inline constexpr DWORD EVENT_ALL_ACCESS = 0x001F0003;
inline constexpr DWORD SEMAPHORE_MODIFY_STATE = 0x0002;
inline constexpr DWORD SEMAPHORE_ALL_ACCESS = 0x001F0003;
inline constexpr DWORD MAXIMUM_WAIT_OBJECTS = 64;

extern "C" {

// A recursive lock: the owning thread may enter again and must leave as
// often. Entering a section that was never initialised, or was deleted, does
// nothing; leaving one that the thread does not own does nothing.
void InitializeCriticalSection(LPCRITICAL_SECTION section);
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD spin_count);
void EnterCriticalSection(LPCRITICAL_SECTION section);
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section);
void LeaveCriticalSection(LPCRITICAL_SECTION section);
void DeleteCriticalSection(LPCRITICAL_SECTION section);

// An existing event of that name is opened instead (its state unchanged) and
// the last error is ERROR_ALREADY_EXISTS; null with ERROR_INVALID_HANDLE when
// the name belongs to another kind of object, ERROR_FILENAME_EXCED_RANGE for
// a name that is too long.
HANDLE CreateEventA(LPSECURITY_ATTRIBUTES attributes, BOOL manual_reset, BOOL initial_state, LPCSTR name);
// Null with ERROR_FILE_NOT_FOUND when no event has the name,
// ERROR_INVALID_PARAMETER for a null name.
HANDLE OpenEventA(DWORD access, BOOL inherit, LPCSTR name);
// FALSE with ERROR_INVALID_HANDLE when the handle is no event.
BOOL SetEvent(HANDLE event);
BOOL ResetEvent(HANDLE event);

// Null with ERROR_INVALID_PARAMETER unless 0 <= initial <= maximum and
// maximum > 0. A semaphore of that name that exists already (in any process
// of the user) is opened instead, its counts unchanged, with the last error
// ERROR_ALREADY_EXISTS. ERROR_ACCESS_DENIED when the user's object folder is
// not the user's own.
HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES attributes, LONG initial, LONG maximum, LPCSTR name);
// Null with ERROR_FILE_NOT_FOUND when no process holds a semaphore of that name.
HANDLE OpenSemaphoreA(DWORD access, BOOL inherit, LPCSTR name);
// FALSE with ERROR_TOO_MANY_POSTS when the count would pass the maximum
// (nothing changes then), ERROR_INVALID_PARAMETER for a count below 1,
// ERROR_INVALID_HANDLE for a handle that is no semaphore.
BOOL ReleaseSemaphore(HANDLE semaphore, LONG count, LPLONG previous_count);

// With wait_all, takes all objects at once or none; otherwise the first one
// signalled (WAIT_OBJECT_0 + its index). WAIT_FAILED with
// ERROR_INVALID_PARAMETER for 0 or more than MAXIMUM_WAIT_OBJECTS handles or
// a null array, ERROR_INVALID_HANDLE for a handle that cannot be waited on.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds);

BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision);
BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL dacl, BOOL defaulted);
}
