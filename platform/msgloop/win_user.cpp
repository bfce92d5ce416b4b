/*
 * Implements the window and message functions as a layer over the class table, the window table
 * and the per-thread Scheduler that holds queue and timers. A handle is resolved to a shared
 * WindowRecord; its procedure is called directly on the owning thread and reached through the
 * owner's scheduler from any other. Creation enters the window in table and scheduler before its
 * first message, and destruction removes it from both after its last. The lookup helpers set the
 * last error, so their callers just return.
 */
#include "platform/msgloop/win_user.h"

#include "platform/msgloop/clock.h"
#include "platform/msgloop/scheduler.h"
#include "platform/msgloop/window_class_table.h"
#include "platform/msgloop/window_table.h"
#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"

using platform::Scheduler;
using platform::WindowRecord;
using platform::WindowTable;

namespace {

// The shared pointer keeps the record usable even if the window is removed from the table while
// the caller still works with it.
std::shared_ptr<WindowRecord> FindWindow(HWND hwnd) {
  auto record = WindowTable::Instance().Find(hwnd);
  if (!record) SetLastError(ERROR_INVALID_WINDOW_HANDLE);
  return record;
}

// A window of the calling thread, or null with the last error set.
std::shared_ptr<WindowRecord> FindOwnWindow(HWND hwnd) {
  auto record = FindWindow(hwnd);
  if (record && record->thread_id != Scheduler::CurrentThreadId()) {
    SetLastError(ERROR_ACCESS_DENIED);
    return nullptr;
  }
  return record;
}

// `record` is held by the caller for the whole call, so a window that
// destroys itself inside its procedure is freed only after it returns.
LRESULT CallProcedure(const std::shared_ptr<WindowRecord>& record, UINT message, WPARAM wparam,
                      LPARAM lparam) {
  // The procedure is read from the record at each call, so one replaced through GWLP_WNDPROC takes
  // effect with the next message.
  return record->proc(record->hwnd, message, wparam, lparam);
}

bool PostTo(const std::shared_ptr<Scheduler>& scheduler, const MSG& msg) {
  if (!scheduler) {
    SetLastError(ERROR_INVALID_THREAD_ID);
    return false;
  }
  if (!scheduler->Post(msg)) {
    SetLastError(ERROR_NOT_ENOUGH_QUOTA);
    return false;
  }
  return true;
}

}  // namespace

extern "C" {

ATOM RegisterClassA(const WNDCLASSA* wc) {
  // Values below 0x10000 are atoms rather than pointers to text, and a new class needs a real
  // name.
  if (!wc || !wc->lpfnWndProc || !wc->lpszClassName ||
      reinterpret_cast<ULONG_PTR>(wc->lpszClassName) < 0x10000) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  ATOM atom = platform::WindowClassTable::Instance().Add(*wc);
  if (!atom) SetLastError(ERROR_CLASS_ALREADY_EXISTS);
  return atom;
}

BOOL UnregisterClassA(LPCSTR class_name, HINSTANCE) {
  if (platform::WindowClassTable::Instance().Remove(class_name)) return TRUE;
  SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
  return FALSE;
}

HWND CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param) {
  auto window_class = platform::WindowClassTable::Instance().Find(class_name);
  if (!window_class) {
    SetLastError(ERROR_CLASS_DOES_NOT_EXIST);
    return nullptr;
  }
  auto scheduler = Scheduler::CurrentShared();
  auto record = std::make_shared<WindowRecord>();
  record->proc = window_class->wc.lpfnWndProc;
  record->instance = instance;
  // The menu argument doubles as the window's id, which GWLP_ID reads back.
  record->id = reinterpret_cast<LONG_PTR>(menu);
  record->thread_id = scheduler->thread_id();
  // Held weakly: a window does not keep its thread's scheduler alive, so users of owner must lock
  // it and handle null.
  record->owner = scheduler;
  // Registered before WM_NCCREATE is sent, so that the procedure can already use its handle, for
  // example to store user data or set a timer.
  HWND hwnd = WindowTable::Instance().Add(record);
  scheduler->AddWindow(hwnd);

  // The values follow the member order of CREATESTRUCTA, where height comes before width and y
  // before x.
  CREATESTRUCTA cs{param,       instance,   menu,    parent, height, width, y, x, static_cast<LONG>(style),
                   window_name, class_name, ex_style};
  LPARAM cs_param = reinterpret_cast<LPARAM>(&cs);
  // A zero answer to WM_NCCREATE short-circuits, so WM_CREATE is not sent. Either refusal leads to
  // DestroyWindow, and the procedure then still gets WM_DESTROY and WM_NCDESTROY.
  bool created = CallProcedure(record, WM_NCCREATE, 0, cs_param) != 0 &&
                 CallProcedure(record, WM_CREATE, 0, cs_param) != -1;
  if (created) return hwnd;
  DestroyWindow(hwnd);
  return nullptr;
}

BOOL DestroyWindow(HWND hwnd) {
  auto record = FindOwnWindow(hwnd);
  if (!record) return FALSE;
  // A procedure may call DestroyWindow again while handling WM_DESTROY. The flag makes that nested
  // call succeed without sending the messages twice.
  if (record->destroying) return TRUE;
  record->destroying = true;
  auto scheduler = Scheduler::CurrentShared();
  scheduler->ForgetWindow(hwnd);
  CallProcedure(record, WM_DESTROY, 0, 0);
  CallProcedure(record, WM_NCDESTROY, 0, 0);
  // The handle stays valid up to here, so the procedure can still read its user data during
  // WM_DESTROY and WM_NCDESTROY.
  record->alive = false;
  WindowTable::Instance().Remove(hwnd);
  scheduler->RemoveWindow(hwnd);
  // What the procedure posted or set while going is dropped too.
  scheduler->ForgetWindow(hwnd);
  return TRUE;
}

BOOL IsWindow(HWND hwnd) {
  return WindowTable::Instance().Find(hwnd) ? TRUE : FALSE;
}

// WM_CLOSE is the one message with a side effect here: it destroys the window before 0 is
// returned.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM, LPARAM) {
  if (message == WM_NCCREATE) return TRUE;
  if (message == WM_CLOSE) DestroyWindow(hwnd);
  return 0;
}

// Reading works from any thread, while the setter below insists on the owning one.
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index) {
  auto record = FindWindow(hwnd);
  if (!record) return 0;
  switch (index) {
    case GWLP_USERDATA:
      return record->user_data;
    case GWLP_WNDPROC:
      return reinterpret_cast<LONG_PTR>(record->proc);
    case GWLP_HINSTANCE:
      return reinterpret_cast<LONG_PTR>(record->instance);
    case GWLP_ID:
      return record->id;
    default:
      SetLastError(ERROR_INVALID_INDEX);
      return 0;
  }
}

LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value) {
  auto record = FindOwnWindow(hwnd);
  if (!record) return 0;
  // Reading the old value first also sets ERROR_INVALID_INDEX for an unknown index, which the
  // default branch below relies on.
  LONG_PTR previous = GetWindowLongPtrA(hwnd, index);
  switch (index) {
    case GWLP_USERDATA:
      record->user_data = value;
      break;
    case GWLP_WNDPROC:
      if (!value) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      record->proc = reinterpret_cast<WNDPROC>(value);
      break;
    case GWLP_HINSTANCE:
      record->instance = reinterpret_cast<HINSTANCE>(value);
      break;
    case GWLP_ID:
      record->id = value;
      break;
    default:
      return 0;
  }
  return previous;
}

BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  MSG msg{hwnd, message, wparam, lparam, 0, {}};
  if (!hwnd) return PostTo(Scheduler::CurrentShared(), msg) ? TRUE : FALSE;
  auto record = FindWindow(hwnd);
  if (!record) return FALSE;
  // Null once the owning scheduler is gone; the window then counts as invalid even if its record
  // is still in the table.
  auto owner = record->owner.lock();
  if (!owner) {
    SetLastError(ERROR_INVALID_WINDOW_HANDLE);
    return FALSE;
  }
  return PostTo(owner, msg) ? TRUE : FALSE;
}

BOOL PostThreadMessageA(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam) {
  // Another thread's scheduler is looked up by id, and PostTo turns a null result into
  // ERROR_INVALID_THREAD_ID.
  auto scheduler = thread_id == Scheduler::CurrentThreadId() ? Scheduler::CurrentShared()
                                                             : Scheduler::ForThread(thread_id);
  return PostTo(scheduler, MSG{nullptr, message, wparam, lparam, 0, {}}) ? TRUE : FALSE;
}

LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  auto record = FindWindow(hwnd);
  if (!record) return 0;
  // The direct call bypasses the queue, so a sent message overtakes messages posted earlier.
  if (record->thread_id == Scheduler::CurrentThreadId())
    return CallProcedure(record, message, wparam, lparam);
  auto owner = record->owner.lock();
  if (!owner) return 0;
  return owner->SendFromOtherThread(hwnd, message, wparam, lparam);
}

BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    // This is nonzero, so a loop that only tests for truth does not stop on an error; callers have
    // to compare with -1.
    return -1;
  }
  if (hwnd && !FindWindow(hwnd)) return -1;
  return Scheduler::Current().Get(msg, hwnd, filter_min, filter_max) ? TRUE : FALSE;
}

BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove) {
  if (!msg) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  if (hwnd && !FindWindow(hwnd)) return FALSE;
  return Scheduler::Current().Peek(msg, hwnd, filter_min, filter_max, (remove & PM_REMOVE) != 0) ? TRUE
                                                                                                 : FALSE;
}

LRESULT DispatchMessageA(const MSG* msg) {
  if (!msg) return 0;
  // A timer set with its own procedure carries it in lParam and bypasses the window procedure.
  // With a zero lParam, WM_TIMER is dispatched like any other message.
  if (msg->message == WM_TIMER && msg->lParam) {
    auto proc = reinterpret_cast<TIMERPROC>(msg->lParam);
    proc(msg->hwnd, WM_TIMER, msg->wParam, platform::ClockTickCount());
    return 0;
  }
  if (!msg->hwnd) return 0;
  // The window may have been destroyed since the message was retrieved; the message is then
  // dropped with answer 0.
  auto record = FindOwnWindow(msg->hwnd);
  if (!record) return 0;
  return CallProcedure(record, msg->message, msg->wParam, msg->lParam);
}

BOOL TranslateMessage(const MSG*) {
  return FALSE;
}

void PostQuitMessage(int exit_code) {
  Scheduler::Current().PostQuit(exit_code);
}

UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc) {
  // A null window means a thread timer and needs no ownership check.
  if (hwnd && !FindOwnWindow(hwnd)) return 0;
  return Scheduler::Current().SetTimer(hwnd, id, elapse_ms, proc);
}

BOOL KillTimer(HWND hwnd, UINT_PTR id) {
  if (Scheduler::Current().KillTimer(hwnd, id)) return TRUE;
  SetLastError(ERROR_INVALID_PARAMETER);
  return FALSE;
}

}  // extern "C"
