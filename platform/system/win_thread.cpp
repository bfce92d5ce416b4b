/*
 * Gives pthreads the Windows thread calls and thread-local slots. Start registers a shared
 * ThreadObject under a handle and passes a heap record to a detached pthread, where ThreadMain
 * publishes the id, runs the routine through an adapter and lets FinishGuard store the exit code
 * and wake waiters. ExitThread reaches the same guard by leaving its code in t_exit_code before
 * pthread_exit unwinds the stack. The slots keep a locked table of generations shared by the
 * process, while values sit in a per-thread vector and count as set when the two generations
 * agree.
 */
#include "platform/system/win_thread.h"

#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/system/api_guard.h"
#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"

namespace platform {
namespace {

class ThreadObject final : public KernelObject {
 public:
  DWORD Wait(DWORD milliseconds) override {
    std::unique_lock lock(mutex_);
    auto done = [this] { return done_; };
    // INFINITE is the largest DWORD, so taken as a number it would time out after about 49.7 days.
    // A wait of 0 merely tests the flag, and since nothing resets done_, later waits succeed at
    // once.
    if (milliseconds == INFINITE) {
      ended_.wait(lock, done);
    } else if (!ended_.wait_for(lock, std::chrono::milliseconds(milliseconds), done)) {
      return WAIT_TIMEOUT;
    }
    return WAIT_OBJECT_0;
  }

  void Finish(DWORD code) {
    std::lock_guard lock(mutex_);
    exit_code_ = code;
    done_ = true;
    // One condition variable serves both Wait and Id, so notify_one could wake a waiter whose
    // condition still fails and leave the right one asleep.
    ended_.notify_all();
  }

  DWORD ExitCode() {
    std::lock_guard lock(mutex_);
    // A routine that itself returns 259 looks the same as a running one; Wait tells them apart.
    return done_ ? exit_code_ : STILL_ACTIVE;
  }

  void SetId(DWORD id) {
    std::lock_guard lock(mutex_);
    id_ = id;
    ended_.notify_all();
  }

  // The thread's id, once the thread has told it.
  DWORD Id() {
    std::unique_lock lock(mutex_);
    // Kernel thread ids are above 0, so 0 stands for not told yet; this blocks until ThreadMain
    // calls SetId.
    ended_.wait(lock, [this] { return id_ != 0; });
    return id_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable ended_;
  bool done_ = false;
  DWORD exit_code_ = STILL_ACTIVE;
  DWORD id_ = 0;
};

struct StartRecord {
  std::shared_ptr<ThreadObject> thread;
  DWORD (*routine)(void*, void*);  // adapts the three routine signatures
  void* function;
  void* argument;
  HANDLE self_closing = nullptr;  // _beginthread closes its own handle
};

thread_local DWORD t_exit_code = 0;

// Marks the thread ended on every way out, ExitThread's unwinding included.
class FinishGuard {
 public:
  FinishGuard(std::shared_ptr<ThreadObject> thread, HANDLE self_closing)
      : thread_(std::move(thread)), self_closing_(self_closing) {}
  ~FinishGuard() {
    // The code is stored before the handle goes. The thread_ reference keeps the object alive
    // through both steps, even if the caller has closed the handle already.
    thread_->Finish(t_exit_code);
    if (self_closing_) UnregisterHandle(self_closing_);
  }
  FinishGuard(const FinishGuard&) = delete;
  FinishGuard& operator=(const FinishGuard&) = delete;

 private:
  std::shared_ptr<ThreadObject> thread_;
  HANDLE self_closing_;
};

void* ThreadMain(void* raw) {
  std::unique_ptr<StartRecord> record(static_cast<StartRecord*>(raw));
  record->thread->SetId(GetCurrentThreadId());
  // Built before the routine starts, so that it is on the stack when ExitThread unwinds; in that
  // case the assignment below never happens and the code ExitThread stored remains.
  FinishGuard guard(record->thread, record->self_closing);
  t_exit_code = record->routine(record->function, record->argument);
  return nullptr;
}

// Function pointers travel as void* and must be cast back to their exact type before the call,
// hence one adapter for each signature.
DWORD RunWindowsRoutine(void* function, void* argument) {
  return reinterpret_cast<LPTHREAD_START_ROUTINE>(function)(argument);
}
DWORD RunRuntimeRoutine(void* function, void* argument) {
  return reinterpret_cast<unsigned (*)(void*)>(function)(argument);
}
DWORD RunVoidRoutine(void* function, void* argument) {
  reinterpret_cast<void (*)(void*)>(function)(argument);
  return 0;
}

// Starts the thread; its handle, or null with the last error set.
HANDLE Start(DWORD (*routine)(void*, void*), void* function, void* argument, SIZE_T stack_size,
             bool self_closing, DWORD* thread_id) {
  auto thread = std::make_shared<ThreadObject>();
  // The handle is registered before the thread exists, because a self-closing thread may finish
  // and unregister it before pthread_create has even returned.
  HANDLE handle = RegisterHandle(thread);
  auto record = std::make_unique<StartRecord>(
      StartRecord{thread, routine, function, argument, self_closing ? handle : nullptr});
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED);
  // Smaller requests, 0 included, leave the default stack size in place.
  if (stack_size >= 65536) pthread_attr_setstacksize(&attributes, stack_size);
  pthread_t id{};
  // Until this succeeds the record belongs to the unique_ptr, which frees it on the error path.
  // Afterwards the new thread may have deleted it already, so nothing below may read through
  // record.
  const int error = pthread_create(&id, &attributes, &ThreadMain, record.get());
  pthread_attr_destroy(&attributes);
  if (error != 0) {
    UnregisterHandle(handle);
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  record.release();  // the thread owns it now
  // Waits for the new thread to report in; the local shared_ptr keeps the object valid even if
  // that thread has ended by now.
  if (thread_id) *thread_id = thread->Id();
  return handle;
}

// Thread-local slots: a slot's generation changes when it is freed, which
// forgets every thread's value at once.
struct TlsSlots {
  std::mutex mutex;
  std::vector<std::uint64_t> generation = std::vector<std::uint64_t>(TLS_MINIMUM_AVAILABLE, 0);
  std::vector<bool> used = std::vector<bool>(TLS_MINIMUM_AVAILABLE, false);
};

TlsSlots& Slots() {
  // Never deleted, so slots still work while static destructors run.
  static TlsSlots* slots = new TlsSlots;
  return *slots;
}

struct TlsValue {
  std::uint64_t generation = 0;
  void* value = nullptr;
};

thread_local std::vector<TlsValue> t_values;

// The generation of an allocated slot, or false.
bool SlotGeneration(DWORD index, std::uint64_t* generation) {
  if (index >= TLS_MINIMUM_AVAILABLE) return false;
  std::lock_guard lock(Slots().mutex);
  if (!Slots().used[index]) return false;
  *generation = Slots().generation[index];
  return true;
}

}  // namespace
}  // namespace platform

extern "C" {

DWORD GetCurrentThreadId() {
  return static_cast<DWORD>(::syscall(SYS_gettid));
}

HANDLE CreateThread(LPSECURITY_ATTRIBUTES, SIZE_T stack_size, LPTHREAD_START_ROUTINE start, LPVOID parameter,
                    DWORD creation_flags, LPDWORD thread_id) {
  return platform::GuardedCall<HANDLE>(nullptr, [&]() -> HANDLE {
    if (!start) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
    if (creation_flags & CREATE_SUSPENDED) return SetLastError(ERROR_NOT_SUPPORTED), nullptr;
    return platform::Start(&platform::RunWindowsRoutine, reinterpret_cast<void*>(start), parameter,
                           stack_size, false, thread_id);
  });
}

std::uintptr_t _beginthreadex(void*, unsigned stack_size, unsigned (*start)(void*), void* argument,
                              unsigned init_flag, unsigned* thread_id) {
  return platform::GuardedCall<std::uintptr_t>(0, [&]() -> std::uintptr_t {
    if (!start) return SetLastError(ERROR_INVALID_PARAMETER), 0;
    if (init_flag & CREATE_SUSPENDED) return SetLastError(ERROR_NOT_SUPPORTED), 0;
    DWORD id = 0;
    HANDLE handle = platform::Start(&platform::RunRuntimeRoutine, reinterpret_cast<void*>(start), argument,
                                    stack_size, false, &id);
    // Start leaves id at 0 when it fails, and that 0 is passed on to the caller.
    if (thread_id) *thread_id = id;
    return reinterpret_cast<std::uintptr_t>(handle);
  });
}

std::uintptr_t _beginthread(void (*start)(void*), unsigned stack_size, void* argument) {
  if (!start) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return static_cast<std::uintptr_t>(-1);
  }
  HANDLE handle = platform::Start(&platform::RunVoidRoutine, reinterpret_cast<void*>(start), argument,
                                  stack_size, true, nullptr);
  return handle ? reinterpret_cast<std::uintptr_t>(handle) : static_cast<std::uintptr_t>(-1);
}

void ExitThread(DWORD exit_code) {
  platform::t_exit_code = exit_code;
  pthread_exit(nullptr);
}

BOOL GetExitCodeThread(HANDLE thread, LPDWORD exit_code) {
  auto object = platform::LookupHandle<platform::ThreadObject>(thread);
  if (!object) return FALSE;
  if (!exit_code) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  *exit_code = object->ExitCode();
  return TRUE;
}

DWORD TlsAlloc() {
  auto& slots = platform::Slots();
  std::lock_guard lock(slots.mutex);
  for (DWORD i = 0; i < TLS_MINIMUM_AVAILABLE; ++i) {
    if (slots.used[i]) continue;
    slots.used[i] = true;
    // Allocating and freeing each add one, so a slot in use has an odd generation: 1 at first, 2
    // once freed, 3 on reuse. A value stored under 1 no longer matches, and an untouched TlsValue
    // holds 0, which no slot in use has.
    ++slots.generation[i];
    return i;
  }
  SetLastError(ERROR_NO_MORE_ITEMS);
  return TLS_OUT_OF_INDEXES;
}

LPVOID TlsGetValue(DWORD index) {
  std::uint64_t generation = 0;
  if (!platform::SlotGeneration(index, &generation)) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
  SetLastError(ERROR_SUCCESS);
  if (index >= platform::t_values.size()) return nullptr;
  const platform::TlsValue& v = platform::t_values[index];
  return v.generation == generation ? v.value : nullptr;
}

BOOL TlsSetValue(DWORD index, LPVOID value) {
  return platform::GuardedCall<BOOL>(FALSE, [&]() -> BOOL {
    std::uint64_t generation = 0;
    if (!platform::SlotGeneration(index, &generation)) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    // The vector grows to the highest index this thread has set; TlsGetValue reads an allocated
    // slot beyond it as null.
    if (index >= platform::t_values.size()) platform::t_values.resize(index + 1);
    platform::t_values[index] = {generation, value};
    return TRUE;
  });
}

BOOL TlsFree(DWORD index) {
  auto& slots = platform::Slots();
  std::lock_guard lock(slots.mutex);
  if (index >= TLS_MINIMUM_AVAILABLE || !slots.used[index])
    return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  slots.used[index] = false;
  ++slots.generation[index];
  return TRUE;
}
}
