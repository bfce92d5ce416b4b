#include "signal/runtime/snxsync.h"

#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"
#include "platform/system/win_process.h"
#include "platform/system/win_thread.h"
#include "platform/system/win_time.h"
#include "signal/runtime/snxerror.h"

namespace Snx {
namespace {

[[noreturn]] void Fail(const char* function, std::uint32_t line, const std::string& message = {}) {
  throw Error(__FILE__, line, function, FAIL) << message;
}

const char* NameOrNull(const std::string& name) {
  return name.empty() ? nullptr : name.c_str();
}

void Close(HANDLE& handle, const char* function, std::uint32_t line) {
  if (handle == nullptr || !CloseHandle(handle)) Fail(function, line);
  handle = nullptr;
}

DWORD WaitResult(DWORD result, DWORD count) {
  if (result >= WAIT_ABANDONED && result < WAIT_ABANDONED + count) {
    throw Error(__FILE__, __LINE__, "_Wait", ABANDONED);
  }
  if (result == WAIT_TIMEOUT) throw Error(__FILE__, __LINE__, "_Wait", TIMEOUT);
  if (result == WAIT_FAILED) throw Error(__FILE__, __LINE__, "_Wait", FAIL);
  return result;
}

// One argument as the Windows C runtime reads it back: quoted when it is
// empty or holds a blank or a quote, backslashes doubled before a quote.
std::string Quoted(const std::string& argument) {
  if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) return argument;
  std::string quoted = "\"";
  std::size_t backslashes = 0;
  for (char c : argument) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, '\\');
  quoted += '"';
  return quoted;
}

// (Texts are appended piece by piece: g++ 12 at -O3 warns falsely on the
// operator+ chains.)
std::string Joined(const std::string& first, char separator, const std::string& second) {
  std::string text = first;
  text += separator;
  text += second;
  return text;
}

}  // namespace

bool EventCreate(HANDLE& handle, const std::string& name, bool manual_reset, bool initially_signalled) {
  HANDLE event = CreateEventA(nullptr, manual_reset ? TRUE : FALSE, initially_signalled ? TRUE : FALSE,
                              NameOrNull(name));
  if (event == nullptr) Fail("EventCreate", __LINE__, name);
  const bool created = GetLastError() != ERROR_ALREADY_EXISTS;
  handle = event;
  return created;
}

void EventOpen(HANDLE& handle, const std::string& name) {
  HANDLE event = OpenEventA(EVENT_ALL_ACCESS, FALSE, name.c_str());
  if (event == nullptr) Fail("EventOpen", __LINE__, name);
  handle = event;
}

void EventSet(HANDLE handle) {
  if (!SetEvent(handle)) Fail("EventSet", __LINE__);
}

void EventReset(HANDLE handle) {
  if (!ResetEvent(handle)) Fail("EventReset", __LINE__);
}

void EventWait(HANDLE handle, DWORD timeout_ms) {
  _Wait(handle, timeout_ms);
}

bool EventIsValid(HANDLE handle) {
  return handle != nullptr;
}

void EventDestroy(HANDLE& handle) {
  Close(handle, "EventDestroy", __LINE__);
}

bool SemaphoreCreate(HANDLE& handle, const std::string& name, LONG initial_count, LONG maximum_count) {
  // Named semaphores belong to this user alone (the system layer's named
  // objects), so no descriptor that opens them to everybody is passed.
  HANDLE semaphore = CreateSemaphoreA(nullptr, initial_count, maximum_count, NameOrNull(name));
  if (semaphore == nullptr) Fail("SemaphoreCreate", __LINE__, name);
  const bool created = GetLastError() != ERROR_ALREADY_EXISTS;
  handle = semaphore;
  return created;
}

void SemaphoreOpen(HANDLE& handle, const std::string& name) {
  HANDLE semaphore = OpenSemaphoreA(SEMAPHORE_ALL_ACCESS, FALSE, name.c_str());
  if (semaphore == nullptr) Fail("SemaphoreOpen", __LINE__, name);
  handle = semaphore;
}

void SemaphoreRelease(HANDLE handle, LONG count) {
  if (!ReleaseSemaphore(handle, count, nullptr)) Fail("SemaphoreRelease", __LINE__);
}

void SemaphoreWait(HANDLE handle, DWORD timeout_ms) {
  _Wait(handle, timeout_ms);
}

void SemaphoreClose(HANDLE& handle) {
  Close(handle, "SemaphoreClose", __LINE__);
}

void SemaphoreDestroy(const std::string&) {}

std::string ProcessCommandLine(const std::string& folder, const std::string& program,
                               const std::vector<std::string>& arguments) {
  std::string line = Joined(folder, '\\', program);
  for (const auto& argument : arguments) {
    line += ' ';
    line += argument;
  }
  return line;
}

HANDLE ProcessCreate(const std::string& folder, const std::string& program,
                     const std::vector<std::string>& arguments) {
  const std::string path = Joined(folder, '\\', program);
  std::string command_line = Quoted(path);
  for (const auto& argument : arguments) {
    command_line += ' ';
    command_line += Quoted(argument);
  }
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION information{};
  if (!CreateProcessA(path.c_str(), command_line.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS,
                      nullptr, folder.c_str(), &startup, &information)) {
    Fail("ProcessCreate", __LINE__, Joined(folder, '|', program));
  }
  CloseHandle(information.hThread);
  return information.hProcess;
}

void ProcessWait(HANDLE handle, DWORD timeout_ms) {
  _Wait(handle, timeout_ms);
}

HANDLE ThreadCreate(LPSECURITY_ATTRIBUTES security_attributes, ThreadStartRoutine routine, LPVOID argument) {
  HANDLE thread = CreateThread(security_attributes, 0, routine, argument, 0, nullptr);
  if (thread == nullptr) Fail("ThreadCreate", __LINE__);
  return thread;
}

void ThreadClose(HANDLE& handle) {
  Close(handle, "ThreadClose", __LINE__);
}

void Sleep(DWORD milliseconds) {
  ::Sleep(milliseconds);
}

DWORD _Wait(HANDLE handle, DWORD timeout_ms) {
  WaitResult(WaitForSingleObject(handle, timeout_ms), 1);
  return 0;
}

DWORD _Wait(const std::vector<HANDLE>& handles, DWORD timeout_ms) {
  const auto count = static_cast<DWORD>(handles.size());
  return WaitResult(
      WaitForMultipleObjects(count, handles.empty() ? nullptr : handles.data(), TRUE, timeout_ms), count);
}

void CriticalSectionInit(CriticalSection& section) {
  InitializeCriticalSection(&section);
}

void CriticalSectionEnter(CriticalSection& section) {
  EnterCriticalSection(&section);
}

void CriticalSectionLeave(CriticalSection& section) {
  LeaveCriticalSection(&section);
}

void CriticalSectionDelete(CriticalSection& section) {
  DeleteCriticalSection(&section);
}

ACriticalSection::ACriticalSection() {
  CriticalSectionInit(section_);
}

ACriticalSection::~ACriticalSection() {
  CriticalSectionDelete(section_);
}

void ACriticalSection::Enter() {
  CriticalSectionEnter(section_);
}

void ACriticalSection::Leave() {
  CriticalSectionLeave(section_);
}

}  // namespace Snx

namespace SRT_BASE {

CQlCriticalSection::CQlCriticalSection() : section_(new (std::nothrow) Snx::CriticalSection) {
  if (section_) Snx::CriticalSectionInit(*section_);
}

CQlCriticalSection::~CQlCriticalSection() {
  if (section_) Snx::CriticalSectionDelete(*section_);
}

void CQlCriticalSection::Enter() {
  if (section_) Snx::CriticalSectionEnter(*section_);
}

void CQlCriticalSection::Leave() {
  if (section_) Snx::CriticalSectionLeave(*section_);
}

}  // namespace SRT_BASE

namespace {
// One for the whole process from load to unload; nobody enters it.
SRT_BASE::CQlCriticalSection g_process_critical_section;
}  // namespace
