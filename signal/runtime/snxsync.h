// Events, semaphores, processes, threads, waits and critical sections of the
// Snx runtime.
//
// Handles are ordinary HANDLEs owned by the caller (CloseHandle and
// WaitForSingleObject apply to them); 0 means none. Every failed operation
// throws Snx::Error with the operation's name as its function text; a name,
// where one was given, is the message. Named events and semaphores belong to
// the current user: another user's process can neither open nor hold them.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/system/win_sync.h"
#include "platform/system/win_types.h"

namespace Snx {

// A critical section: recursive, held by one thread at a time.
using CriticalSection = CRITICAL_SECTION;

using ThreadStartRoutine = DWORD (*)(LPVOID argument);

// Events. EventCreate answers true for a new event, false when one of that
// name existed (the handle then refers to it). An empty name makes an unnamed
// event. Throws FAIL when no event could be made or opened.
bool EventCreate(HANDLE& handle, const std::string& name, bool manual_reset, bool initially_signalled);
void EventOpen(HANDLE& handle, const std::string& name);
void EventSet(HANDLE handle);
void EventReset(HANDLE handle);
void EventWait(HANDLE handle, DWORD timeout_ms);  // as _Wait
bool EventIsValid(HANDLE handle);
// Closes the handle and sets it to 0; a failed close (FAIL) leaves it.
void EventDestroy(HANDLE& handle);

// Semaphores. SemaphoreCreate answers true for a new semaphore, false when
// one of that name existed (its counts stay as they were). SemaphoreRelease
// throws FAIL when the count would pass the maximum.
bool SemaphoreCreate(HANDLE& handle, const std::string& name, LONG initial_count, LONG maximum_count);
void SemaphoreOpen(HANDLE& handle, const std::string& name);
void SemaphoreRelease(HANDLE handle, LONG count);
void SemaphoreWait(HANDLE handle, DWORD timeout_ms);  // as _Wait
// Closes the handle and sets it to 0; a failed close (FAIL) leaves it.
void SemaphoreClose(HANDLE& handle);
// Nothing to do: a named semaphore goes with its last handle.
void SemaphoreDestroy(const std::string& name);

// Starts `folder`\`program` with `arguments` in `folder`; the caller owns the
// process handle. Each argument reaches the program as one argument, blanks
// and quotes included (no shell runs). Throws FAIL with "folder|program"
// when it cannot start.
HANDLE ProcessCreate(const std::string& folder, const std::string& program,
                     const std::vector<std::string>& arguments);
// The command line as text for people: folder, "\", program, then each
// argument after one blank.
std::string ProcessCommandLine(const std::string& folder, const std::string& program,
                               const std::vector<std::string>& arguments);
void ProcessWait(HANDLE handle, DWORD timeout_ms);  // as _Wait

// Starts `routine(argument)` on a new thread at once with the default stack
// size. The handle is signalled when the routine returns.
HANDLE ThreadCreate(LPSECURITY_ATTRIBUTES security_attributes, ThreadStartRoutine routine, LPVOID argument);
void ThreadClose(HANDLE& handle);
void Sleep(DWORD milliseconds);

// Waits for one object: 0 when it was signalled; throws ABANDONED, TIMEOUT,
// or FAIL (for instance for an invalid handle).
DWORD _Wait(HANDLE handle, DWORD timeout_ms);
// Waits until every object is signalled and answers the wait result; throws
// as above for abandoned, time-out and failure.
DWORD _Wait(const std::vector<HANDLE>& handles, DWORD timeout_ms);

// The four operations of a critical section, one to one.
void CriticalSectionInit(CriticalSection& section);
void CriticalSectionEnter(CriticalSection& section);
void CriticalSectionLeave(CriticalSection& section);
void CriticalSectionDelete(CriticalSection& section);

// A critical section initialised for the object's life.
class ACriticalSection {
 public:
  ACriticalSection();
  ACriticalSection(const ACriticalSection&) = delete;
  ACriticalSection& operator=(const ACriticalSection&) = delete;
  virtual ~ACriticalSection();

  void Enter();
  void Leave();

 private:
  CriticalSection section_;
};

}  // namespace Snx

namespace SRT_BASE {

// A critical section on the heap; when it could not be made, enter and leave
// do nothing.
class CQlCriticalSection {
 public:
  CQlCriticalSection();
  CQlCriticalSection(const CQlCriticalSection&) = delete;
  CQlCriticalSection& operator=(const CQlCriticalSection&) = delete;
  ~CQlCriticalSection();

  void Enter();
  void Leave();

 private:
  std::unique_ptr<Snx::CriticalSection> section_;
};

}  // namespace SRT_BASE
