/*
 * Implements critical sections, events, semaphores and waits on several objects with pthread and
 * standard C++ primitives. A critical section lives inside the caller's own structure, while
 * events and semaphores are shared objects reached through handles. Named ones are also listed in
 * one table of weak references, whose mutex must be held from the lookup to the insertion so that
 * two threads creating a name get the same object. WaitForMultipleObjects polls: it tries to take
 * objects and gives back what it took when it cannot have them all.
 */
#include "platform/system/win_sync.h"

#include <pthread.h>

#include <chrono>
#include <cstring>
#include <map>
#include <new>
#include <thread>
#include <vector>

#include "platform/system/api_guard.h"
#include "platform/system/kernel_object.h"
#include "platform/system/named_semaphore.h"
#include "platform/system/sync_objects.h"
#include "platform/system/win_error.h"

namespace platform {
namespace {

constexpr std::uint32_t kSectionMagic = 0x51435354;  // "QCST"

// Overlaid on the opaque bytes of a CRITICAL_SECTION. The magic marks a section that is
// initialised and not yet deleted.
struct Section {
  std::uint32_t magic;
  pthread_mutex_t mutex;
};
// The section is built in place in the caller's storage, so a pthread mutex too large or too
// strictly aligned for it must stop the build.
static_assert(sizeof(Section) <= sizeof(CRITICAL_SECTION::opaque));
static_assert(alignof(Section) <= alignof(CRITICAL_SECTION));

// Null for a null pointer or for storage without the mark; the callers then do nothing. The mark
// is read from the storage itself, so the pointer must lead to readable memory.
Section* SectionOf(LPCRITICAL_SECTION section) {
  if (!section) return nullptr;
  auto* s = reinterpret_cast<Section*>(section->opaque);
  return s->magic == kSectionMagic ? s : nullptr;
}

// Waits on `cv` until `ready` or `milliseconds` pass; INFINITE waits for ever.
template <typename Ready>
bool WaitFor(std::condition_variable& cv, std::unique_lock<std::mutex>& lock, DWORD milliseconds,
             Ready ready) {
  if (milliseconds == INFINITE) {
    cv.wait(lock, ready);
    return true;
  }
  // Gives the value of `ready` at the end, so a signal that arrives just at the timeout still
  // counts. With 0 ms this is a plain test of the condition.
  return cv.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
}

// Weak references: the table does not keep an object alive, so a name is free again once the last
// owner of its object has gone.
struct NamedTable {
  std::mutex mutex;
  std::map<std::string, std::weak_ptr<KernelObject>> objects;
};

// Allocated once and not destroyed, so the table stays usable for code that runs while the
// program's static objects are being torn down.
NamedTable& Names() {
  static NamedTable* table = new NamedTable;
  return *table;
}

// A null name passes, as it means an unnamed object. The length is checked with any prefix still
// on it.
bool CheckName(LPCSTR name) {
  if (name && std::strlen(name) > MAX_PATH) {
    SetLastError(ERROR_FILENAME_EXCED_RANGE);
    return false;
  }
  return true;
}

HANDLE Register(const std::shared_ptr<KernelObject>& object, bool existed) {
  HANDLE handle = RegisterHandle(object);
  // Set after the registration, so that the caller sees this value and nothing left by
  // RegisterHandle. Callers tell a new object from an old one by it, since both give a handle.
  SetLastError(existed ? ERROR_ALREADY_EXISTS : ERROR_SUCCESS);
  return handle;
}

// A semaphore of this process or of the user, by name; creates it when asked.
HANDLE OpenSemaphore(LPCSTR raw_name, bool create, LONG initial, LONG maximum) {
  const std::string name = ObjectName(raw_name);
  // Held to the end of the function, so that no other thread can add the name between the lookup
  // and AddNamedObject.
  std::lock_guard lock(Names().mutex);
  if (auto object = FindNamedObject(name)) {
    // Events and semaphores share one set of names: a name taken by an event is an error here. For
    // a semaphore found in the table, `initial` and `maximum` are ignored.
    if (!std::dynamic_pointer_cast<NamedSemaphore>(object))
      return SetLastError(ERROR_INVALID_HANDLE), nullptr;
    return Register(object, true);
  }
  bool existed = false;
  DWORD error = 0;
  // Not known in this process, but it may exist outside it; `existed` tells which, and ends up in
  // the last error.
  auto semaphore = NamedSemaphore::Open(name, create, initial, maximum, &existed, &error);
  if (!semaphore) return SetLastError(error), nullptr;
  AddNamedObject(name, semaphore);
  return Register(semaphore, existed);
}

}  // namespace

DWORD EventObject::Wait(DWORD milliseconds) {
  std::unique_lock lock(mutex_);
  if (!WaitFor(changed_, lock, milliseconds, [this] { return signalled_; })) return WAIT_TIMEOUT;
  // Done under the same lock as the test, so one signal of an auto-reset event lets exactly one
  // waiter through. A manual-reset event stays signalled until Reset.
  if (!manual_reset_) signalled_ = false;
  return WAIT_OBJECT_0;
}

bool EventObject::TryTake() {
  return Wait(0) == WAIT_OBJECT_0;
}

// Undoes a successful TryTake. Taking a manual-reset event changed nothing, so there is nothing to
// restore; setting it here could even cancel a Reset made in between.
void EventObject::GiveBack() {
  if (!manual_reset_) Set();
}

void EventObject::Set() {
  std::lock_guard lock(mutex_);
  signalled_ = true;
  if (manual_reset_) {
    changed_.notify_all();
  } else {
    // One waiter is enough, as the first to wake clears the signal. Signals are not counted: two
    // calls of Set before any wait let one waiter through.
    changed_.notify_one();
  }
}

void EventObject::Reset() {
  std::lock_guard lock(mutex_);
  signalled_ = false;
}

DWORD LocalSemaphore::Wait(DWORD milliseconds) {
  std::unique_lock lock(mutex_);
  if (!WaitFor(changed_, lock, milliseconds, [this] { return count_ > 0; })) return WAIT_TIMEOUT;
  --count_;
  return WAIT_OBJECT_0;
}

bool LocalSemaphore::TryTake() {
  return Wait(0) == WAIT_OBJECT_0;
}

bool LocalSemaphore::Release(LONG count, LONG* previous) {
  std::lock_guard lock(mutex_);
  // Written as a subtraction so that a large `count` cannot overflow the sum. With a maximum of 5
  // and 3 free, a release of 3 fails as 3 > 2; the semaphore and `previous` stay unchanged.
  if (count > maximum_ - count_) {
    SetLastError(ERROR_TOO_MANY_POSTS);
    return false;
  }
  if (previous) *previous = count_;
  count_ += count;
  // Several units may have been added, so all waiters wake; those that find the count at 0 again
  // go back to waiting.
  changed_.notify_all();
  return true;
}

// The caller must hold the table's mutex. It is not taken here because the callers already hold
// it, and locking a std::mutex twice in one thread is not allowed. An entry whose object is gone
// is erased on the way and reported as not found.
std::shared_ptr<KernelObject> FindNamedObject(const std::string& name) {
  auto it = Names().objects.find(name);
  if (it == Names().objects.end()) return nullptr;
  auto object = it->second.lock();
  if (!object) Names().objects.erase(it);
  return object;
}

// The caller must hold the table's mutex and have looked the name up first, as an existing entry
// is replaced.
void AddNamedObject(const std::string& name, const std::shared_ptr<KernelObject>& object) {
  Names().objects[name] = object;
}

// Removes one leading prefix, so "Global\app", "Local\app" and "app" are the same object. The name
// must not be null.
std::string ObjectName(const char* name) {
  std::string text(name);
  for (const char* prefix : {"Global\\", "Local\\"}) {
    if (text.rfind(prefix, 0) == 0) return text.substr(std::strlen(prefix));
  }
  return text;
}

}  // namespace platform

using platform::EventObject;
using platform::Section;

extern "C" {

void InitializeCriticalSection(LPCRITICAL_SECTION section) {
  if (!section) return;
  auto* s = new (section->opaque) Section;
  pthread_mutexattr_t attributes;
  pthread_mutexattr_init(&attributes);
  // A thread may enter a section it already owns; it must then leave as many times as it entered.
  pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
  pthread_mutex_init(&s->mutex, &attributes);
  pthread_mutexattr_destroy(&attributes);
  // Set last: until the mutex is ready, the section does not count as initialised.
  s->magic = platform::kSectionMagic;
}

// The spin count is ignored; the section is the same as from InitializeCriticalSection.
BOOL InitializeCriticalSectionAndSpinCount(LPCRITICAL_SECTION section, DWORD) {
  if (!section) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  InitializeCriticalSection(section);
  return TRUE;
}

void EnterCriticalSection(LPCRITICAL_SECTION section) {
  if (Section* s = platform::SectionOf(section)) pthread_mutex_lock(&s->mutex);
}

// TRUE also when the calling thread owns the section already, and each TRUE needs its own
// LeaveCriticalSection. Storage that is not an initialised section gives FALSE, just like a busy
// one.
BOOL TryEnterCriticalSection(LPCRITICAL_SECTION section) {
  Section* s = platform::SectionOf(section);
  return s && pthread_mutex_trylock(&s->mutex) == 0 ? TRUE : FALSE;
}

void LeaveCriticalSection(LPCRITICAL_SECTION section) {
  // A recursive mutex refuses to be unlocked by a thread that does not own it.
  if (Section* s = platform::SectionOf(section)) pthread_mutex_unlock(&s->mutex);
}

void DeleteCriticalSection(LPCRITICAL_SECTION section) {
  Section* s = platform::SectionOf(section);
  if (!s) return;
  // The mark goes first, so later calls on this storage find no section. No thread may still hold
  // the section or wait for it here.
  s->magic = 0;
  pthread_mutex_destroy(&s->mutex);
  s->~Section();
}

HANDLE CreateEventA(LPSECURITY_ATTRIBUTES, BOOL manual_reset, BOOL initial_state, LPCSTR name) {
  return platform::GuardedCall<HANDLE>(nullptr, [&]() -> HANDLE {
    if (!platform::CheckName(name)) return nullptr;
    // Made before the lookup; if the name exists already, this object is dropped and the existing
    // event keeps its own reset mode and state.
    auto made = std::make_shared<EventObject>(manual_reset != FALSE, initial_state != FALSE);
    if (!name) return platform::Register(made, false);
    const std::string key = platform::ObjectName(name);
    std::lock_guard lock(platform::Names().mutex);
    if (auto object = platform::FindNamedObject(key)) {
      if (!std::dynamic_pointer_cast<EventObject>(object)) return SetLastError(ERROR_INVALID_HANDLE), nullptr;
      return platform::Register(object, true);
    }
    platform::AddNamedObject(key, made);
    return platform::Register(made, false);
  });
}

HANDLE OpenEventA(DWORD, BOOL, LPCSTR name) {
  return platform::GuardedCall<HANDLE>(nullptr, [&]() -> HANDLE {
    if (!name) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
    if (!platform::CheckName(name)) return nullptr;
    std::lock_guard lock(platform::Names().mutex);
    auto object = platform::FindNamedObject(platform::ObjectName(name));
    if (!object) return SetLastError(ERROR_FILE_NOT_FOUND), nullptr;
    if (!std::dynamic_pointer_cast<EventObject>(object)) return SetLastError(ERROR_INVALID_HANDLE), nullptr;
    // Registered directly, without Register, so that opening an existing event does not report
    // ERROR_ALREADY_EXISTS.
    return platform::RegisterHandle(object);
  });
}

BOOL SetEvent(HANDLE event) {
  auto object = platform::LookupHandle<EventObject>(event);
  if (!object) return FALSE;
  object->Set();
  return TRUE;
}

BOOL ResetEvent(HANDLE event) {
  auto object = platform::LookupHandle<EventObject>(event);
  if (!object) return FALSE;
  object->Reset();
  return TRUE;
}

HANDLE CreateSemaphoreA(LPSECURITY_ATTRIBUTES, LONG initial, LONG maximum, LPCSTR name) {
  return platform::GuardedCall<HANDLE>(nullptr, [&]() -> HANDLE {
    if (maximum <= 0 || initial < 0 || initial > maximum)
      return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
    if (!platform::CheckName(name)) return nullptr;
    if (!name) return platform::Register(std::make_shared<platform::LocalSemaphore>(initial, maximum), false);
    return platform::OpenSemaphore(name, true, initial, maximum);
  });
}

HANDLE OpenSemaphoreA(DWORD, BOOL, LPCSTR name) {
  return platform::GuardedCall<HANDLE>(nullptr, [&]() -> HANDLE {
    if (!name) return SetLastError(ERROR_INVALID_PARAMETER), nullptr;
    if (!platform::CheckName(name)) return nullptr;
    HANDLE handle = platform::OpenSemaphore(name, false, 0, 1);
    // Clears the ERROR_ALREADY_EXISTS that Register leaves when the semaphore was found, which is
    // the normal outcome when opening.
    if (handle) SetLastError(ERROR_SUCCESS);
    return handle;
  });
}

BOOL ReleaseSemaphore(HANDLE semaphore, LONG count, LPLONG previous_count) {
  return platform::GuardedCall<BOOL>(FALSE, [&]() -> BOOL {
    auto object = platform::LookupKernelObject(semaphore);
    // Looked up by interface and not by class, so that local and named semaphores both work here.
    auto* typed = dynamic_cast<platform::SemaphoreInterface*>(object.get());
    if (!typed) return SetLastError(ERROR_INVALID_HANDLE), FALSE;
    if (count < 1) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
    return typed->Release(count, previous_count) ? TRUE : FALSE;
  });
}

// Waits for one object or for all of them by repeated tries with growing pauses, as the objects
// share no common condition to sleep on. A signal can therefore be noticed up to about one pause
// late.
DWORD WaitForMultipleObjects(DWORD count, const HANDLE* handles, BOOL wait_all, DWORD milliseconds) {
  return platform::GuardedCall<DWORD>(WAIT_FAILED, [&]() -> DWORD {
    if (!handles || count == 0 || count > MAXIMUM_WAIT_OBJECTS) {
      SetLastError(ERROR_INVALID_PARAMETER);
      return WAIT_FAILED;
    }
    // Owning references keep the objects alive for the whole wait, even if another thread closes a
    // handle meanwhile.
    std::vector<std::shared_ptr<platform::KernelObject>> objects;
    for (DWORD i = 0; i < count; ++i) {
      auto object = platform::LookupKernelObject(handles[i]);
      if (!object) return WAIT_FAILED;
      objects.push_back(std::move(object));
    }
    // Objects that cannot be taken without waiting (processes, threads) are
    // asked with a wait of 0 ms; they are signalled for good once signalled.
    auto try_take = [](platform::KernelObject& object) {
      if (auto* takeable = dynamic_cast<platform::TakeableObject*>(&object)) return takeable->TryTake();
      return object.Wait(0) == WAIT_OBJECT_0;
    };
    auto give_back = [](platform::KernelObject& object) {
      if (auto* takeable = dynamic_cast<platform::TakeableObject*>(&object)) takeable->GiveBack();
    };
    using Clock = std::chrono::steady_clock;
    const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
    auto pause = std::chrono::microseconds(100);
    for (;;) {
      if (wait_all) {
        // Takes the objects in order and stops at the first that is not ready; the ones taken so
        // far are then given back in reverse, so a failed round holds nothing during the pause.
        DWORD taken = 0;
        while (taken < count && try_take(*objects[taken])) ++taken;
        if (taken == count) return WAIT_OBJECT_0;
        while (taken > 0) give_back(*objects[--taken]);
      } else {
        // The lowest ready index wins, and just that object is taken: if objects 1 and 3 are both
        // ready, the result is WAIT_OBJECT_0 + 1 and object 3 keeps its signal.
        for (DWORD i = 0; i < count; ++i) {
          if (try_take(*objects[i])) return WAIT_OBJECT_0 + i;
        }
      }
      // Checked after a try, so a timeout of 0 still makes one full round.
      if (milliseconds != INFINITE && Clock::now() >= deadline) return WAIT_TIMEOUT;
      std::this_thread::sleep_for(pause);
      // Doubles from 100 microseconds: 200, 400, 800, 1600, 3200, then 5000, where it stays. Short
      // waits end quickly and long ones cost little processor time.
      pause = std::min<std::chrono::microseconds>(pause * 2, std::chrono::milliseconds(5));
    }
  });
}

BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision) {
  if (!descriptor || revision != SECURITY_DESCRIPTOR_REVISION)
    return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  // The whole structure is cleared, so the caller's buffer must hold at least a full
  // SECURITY_DESCRIPTOR.
  std::memset(descriptor, 0, sizeof(SECURITY_DESCRIPTOR));
  static_cast<SECURITY_DESCRIPTOR*>(descriptor)->Revision = static_cast<BYTE>(revision);
  return TRUE;
}

BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL dacl, BOOL) {
  if (!descriptor) return SetLastError(ERROR_INVALID_PARAMETER), FALSE;
  auto* sd = static_cast<SECURITY_DESCRIPTOR*>(descriptor);
  sd->Control = present ? 0x0004 : 0;  // SE_DACL_PRESENT
  // The pointer is stored, not copied, so the list must live as long as the descriptor is used.
  sd->Dacl = dacl;
  return TRUE;
}
}
