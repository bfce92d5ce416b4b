// Windows, window classes, the message queue and window timers, with the
// Windows names, numbers and semantics.
//
// Every thread has its own queue (see scheduler.h). A window belongs to the
// thread that created it: its messages are dispatched there, and only that
// thread may destroy it. Window handles are numbers that are never reused, so
// a stale handle is recognised (IsWindow answers FALSE) instead of followed.
// Failures set the last error (GetLastError) as Windows does.
#pragma once

#include "platform/system/win_types.h"

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

struct WNDCLASSA {
  UINT style;
  WNDPROC lpfnWndProc;
  int cbClsExtra;
  int cbWndExtra;
  HINSTANCE hInstance;
  HICON hIcon;
  HCURSOR hCursor;
  HBRUSH hbrBackground;
  LPCSTR lpszMenuName;
  LPCSTR lpszClassName;
};

struct CREATESTRUCTA {
  LPVOID lpCreateParams;
  HINSTANCE hInstance;
  HMENU hMenu;
  HWND hwndParent;
  int cy;
  int cx;
  int y;
  int x;
  LONG style;
  LPCSTR lpszName;
  LPCSTR lpszClass;
  DWORD dwExStyle;
};

struct MSG {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
  DWORD time;
  POINT pt;
};
using LPMSG = MSG*;

inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;

inline constexpr int GWLP_WNDPROC = -4;
inline constexpr int GWLP_HINSTANCE = -6;
inline constexpr int GWLP_ID = -12;
inline constexpr int GWLP_USERDATA = -21;
inline constexpr int GWL_USERDATA = -21;

inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT PM_NOYIELD = 0x0002;

inline constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000u);

// A class name may be an atom instead of a text: MAKEINTATOM(atom).
inline LPCSTR MAKEINTATOM(ATOM atom) {
  return reinterpret_cast<LPCSTR>(static_cast<ULONG_PTR>(atom));
}

// The most messages one thread's queue holds; a post beyond it fails with
// ERROR_NOT_ENOUGH_QUOTA, as on Windows.
inline constexpr std::size_t kMessageQueueLimit = 10000;

extern "C" {

// Registers a window class for the process. Answers its atom, or 0 when the
// class exists already (ERROR_CLASS_ALREADY_EXISTS), when `wc` is null, has
// no procedure or no name (ERROR_INVALID_PARAMETER). Callers that register
// the same class once per object may ignore the failure: the first
// registration stays in force.
ATOM RegisterClassA(const WNDCLASSA* wc);
BOOL UnregisterClassA(LPCSTR class_name, HINSTANCE instance);

// Creates a window of a registered class on the calling thread. WM_NCCREATE
// and WM_CREATE reach the procedure before this returns, both with a
// CREATESTRUCTA whose lpCreateParams is `param`. When the procedure answers
// FALSE to WM_NCCREATE or -1 to WM_CREATE, the window is destroyed again and
// the answer is null. An unknown class gives null and
// ERROR_CLASS_DOES_NOT_EXIST.
HWND CreateWindowExA(DWORD ex_style, LPCSTR class_name, LPCSTR window_name, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, LPVOID param);

// Destroys a window of the calling thread: sends WM_DESTROY and
// WM_NCDESTROY, kills its timers and drops its pending messages. Safe from
// inside the window's own procedure: the window's record stays alive until
// that dispatch returns, and messages to it are dropped from then on. A
// window of another thread is refused (ERROR_ACCESS_DENIED), a handle that is
// not a window gives ERROR_INVALID_WINDOW_HANDLE.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);

// The default answers: TRUE to WM_NCCREATE, 0 to everything else.
LRESULT DefWindowProcA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// GWLP_USERDATA, GWLP_WNDPROC, GWLP_HINSTANCE and GWLP_ID; another index
// gives 0 and ERROR_INVALID_INDEX. The setter answers the previous value.
LONG_PTR GetWindowLongPtrA(HWND hwnd, int index);
LONG_PTR SetWindowLongPtrA(HWND hwnd, int index, LONG_PTR value);

// Puts a message at the end of the window's thread queue; safe from any
// thread. A null window posts to the calling thread's queue. Messages of one
// thread are retrieved first in, first out. A message whose window is
// destroyed before it is retrieved is dropped.
BOOL PostMessageA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);
// Posts a window-less message to the thread with id `thread_id` (as
// GetCurrentThreadId answers it); ERROR_INVALID_THREAD_ID when that thread
// has no queue.
BOOL PostThreadMessageA(DWORD thread_id, UINT message, WPARAM wparam, LPARAM lparam);
// Calls the window's procedure and answers its result. On the window's own
// thread the call is direct; from another thread the call waits until the
// owner retrieves messages. A handle that is not a window gives 0.
LRESULT SendMessageA(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

// Retrieves the next message of the calling thread's queue, waiting for one
// (under a virtual clock, time moves on to the next due timer or task
// instead). Answers 0 for WM_QUIT, -1 for a null `msg` or a bad window filter,
// else nonzero. Order: messages sent from other threads (handled inside),
// posted messages, WM_QUIT, then WM_TIMER of due timers.
BOOL GetMessageA(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max);
// As GetMessageA without waiting; FALSE when nothing is there.
BOOL PeekMessageA(LPMSG msg, HWND hwnd, UINT filter_min, UINT filter_max, UINT remove);
// Calls the procedure of the message's window (or the timer procedure of a
// WM_TIMER that carries one) and answers its result; 0 for a message without
// a live window.
LRESULT DispatchMessageA(const MSG* msg);
BOOL TranslateMessage(const MSG* msg);
void PostQuitMessage(int exit_code);

// Starts or restarts a timer. With a window, `id` names the timer among the
// window's and is answered; setting an existing id again restarts its period.
// Without a window a new id is made (or `id` is reused when it names an
// existing thread timer). WM_TIMER is made when the queue holds no posted
// message and the timer is due; at most one WM_TIMER per timer is pending.
// A period below 10 ms counts as 10 ms. A window of another thread or a
// handle that is not a window gives 0.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse_ms, TIMERPROC proc);
// Stops the timer; FALSE when there is no such timer.
BOOL KillTimer(HWND hwnd, UINT_PTR id);

}  // extern "C"
