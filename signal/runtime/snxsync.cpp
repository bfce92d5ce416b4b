#include "signal/runtime/snxsync.h"

#include <chrono>
#include <thread>

#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"
#include "signal/runtime/snxerror.h"
#include "signal/runtime/sync_objects.h"

namespace Snx {
namespace {

[[noreturn]] void Fail(const char* function, std::uint32_t line, const std::string& message = {}) {
  throw Error(__FILE__, line, function, FAIL) << message;
}

template <typename T>
bool IsKind(const platform::KernelObject& object) {
  return dynamic_cast<const T*>(&object) != nullptr;
}

template <typename T>
std::shared_ptr<T> Lookup(HANDLE handle, const char* function, std::uint32_t line) {
  auto object = platform::LookupHandle<T>(handle);
  if (!object) Fail(function, line);
  return object;
}

// Enters a new object of kind T, or opens the one already named so.
template <typename T>
bool CreateNamed(HANDLE& handle, const std::string& name, std::shared_ptr<T> made, const char* function,
                 std::uint32_t line) {
  if (name.empty()) {
    handle = platform::RegisterHandle(std::move(made));
    return true;
  }
  bool created = false;
  auto object = detail::FindOrAddNamed(name, std::move(made), &IsKind<T>, &created);
  if (!object) Fail(function, line, name);
  handle = platform::RegisterHandle(std::move(object));
  return created;
}

template <typename T>
void OpenNamed(HANDLE& handle, const std::string& name, const char* function, std::uint32_t line) {
  auto object = detail::FindNamed<T>(name);
  if (!object) Fail(function, line, name);
  handle = platform::RegisterHandle(std::move(object));
}

void Close(HANDLE& handle, const char* function, std::uint32_t line) {
  if (handle == nullptr || !CloseHandle(handle)) Fail(function, line);
  handle = nullptr;
}

DWORD WaitResult(DWORD result) {
  if (result == WAIT_ABANDONED) throw Error(__FILE__, __LINE__, "_Wait", ABANDONED);
  if (result == WAIT_TIMEOUT) throw Error(__FILE__, __LINE__, "_Wait", TIMEOUT);
  if (result == WAIT_FAILED) throw Error(__FILE__, __LINE__, "_Wait", FAIL);
  return result;
}

}  // namespace

bool EventCreate(HANDLE& handle, const std::string& name, bool manual_reset, bool initially_signalled) {
  auto made = std::make_shared<detail::EventObject>(manual_reset, initially_signalled);
  return CreateNamed(handle, name, std::move(made), "EventCreate", __LINE__);
}

void EventOpen(HANDLE& handle, const std::string& name) {
  OpenNamed<detail::EventObject>(handle, name, "EventOpen", __LINE__);
}

void EventSet(HANDLE handle) {
  Lookup<detail::EventObject>(handle, "EventSet", __LINE__)->Set();
}

void EventReset(HANDLE handle) {
  Lookup<detail::EventObject>(handle, "EventReset", __LINE__)->Reset();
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
  if (maximum_count <= 0 || initial_count < 0 || initial_count > maximum_count) {
    Fail("SemaphoreCreate", __LINE__, name);
  }
  auto made = std::make_shared<detail::SemaphoreObject>(initial_count, maximum_count);
  return CreateNamed(handle, name, std::move(made), "SemaphoreCreate", __LINE__);
}

void SemaphoreOpen(HANDLE& handle, const std::string& name) {
  OpenNamed<detail::SemaphoreObject>(handle, name, "SemaphoreOpen", __LINE__);
}

void SemaphoreRelease(HANDLE handle, LONG count) {
  if (!Lookup<detail::SemaphoreObject>(handle, "SemaphoreRelease", __LINE__)->Release(count)) {
    Fail("SemaphoreRelease", __LINE__);
  }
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
  std::string line = folder + "\\" + program;
  for (const auto& argument : arguments) line += " " + argument;
  return line;
}

HANDLE ProcessCreate(const std::string& folder, const std::string& program, const std::vector<std::string>&) {
  // Starting programs needs the system layer's process service.
  Fail("ProcessCreate", __LINE__, folder + "|" + program);
}

void ProcessWait(HANDLE handle, DWORD timeout_ms) {
  _Wait(handle, timeout_ms);
}

HANDLE ThreadCreate(LPVOID, ThreadStartRoutine routine, LPVOID argument) {
  if (routine == nullptr) Fail("ThreadCreate", __LINE__);
  auto object = std::make_shared<detail::ThreadObject>();
  try {
    std::thread([object, routine, argument] {
      routine(argument);
      object->Finish();
    }).detach();
  } catch (const std::system_error&) {
    Fail("ThreadCreate", __LINE__);
  }
  return platform::RegisterHandle(std::move(object));
}

void ThreadClose(HANDLE& handle) {
  Close(handle, "ThreadClose", __LINE__);
}

void Sleep(DWORD milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

DWORD _Wait(HANDLE handle, DWORD timeout_ms) {
  WaitResult(WaitForSingleObject(handle, timeout_ms));
  return 0;
}

DWORD _Wait(const std::vector<HANDLE>& handles, DWORD timeout_ms) {
  if (handles.empty()) WaitResult(WAIT_FAILED);
  using Clock = std::chrono::steady_clock;
  const auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms);
  for (HANDLE handle : handles) {
    DWORD left = timeout_ms;
    if (timeout_ms != INFINITE) {
      const auto remaining = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      left = remaining.count() > 0 ? static_cast<DWORD>(remaining.count()) : 0;
    }
    WaitResult(WaitForSingleObject(handle, left));
  }
  return WAIT_OBJECT_0;
}

void CriticalSectionInit(CriticalSection& section) {
  section.mutex.emplace();
}

void CriticalSectionEnter(CriticalSection& section) {
  section.mutex->lock();
}

void CriticalSectionLeave(CriticalSection& section) {
  section.mutex->unlock();
}

void CriticalSectionDelete(CriticalSection& section) {
  section.mutex.reset();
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
