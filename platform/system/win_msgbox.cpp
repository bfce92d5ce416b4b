/*
 * Answers message boxes without showing one. MessageBoxA refuses an unknown button set, copies the
 * installed responder out of a slot guarded by a mutex, and calls it, or falls back to the stderr
 * line and the answer table when the slot is empty. SetMessageBoxResponder swaps the slot's
 * content under the same mutex.
 */
#include "platform/system/win_msgbox.h"

#include <cstdio>
#include <iterator>
#include <mutex>

#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"

namespace platform {
namespace {

struct ResponderSlot {
  std::mutex mutex;
  MessageBoxResponder responder;
};

ResponderSlot& Slot() {
  // Never deleted, so a box raised while static objects are being destroyed still finds its mutex.
  static ResponderSlot* slot = new ResponderSlot;
  return *slot;
}

// The answer for each button set, by MB_TYPEMASK value.
constexpr int kAbsentAnswers[] = {
    IDOK,      // MB_OK
    IDCANCEL,  // MB_OKCANCEL
    IDIGNORE,  // MB_ABORTRETRYIGNORE
    IDCANCEL,  // MB_YESNOCANCEL
    IDNO,      // MB_YESNO
    IDCANCEL,  // MB_RETRYCANCEL
};

int DefaultResponder(HWND, const char* text, const char* caption, UINT type) {
  std::fprintf(stderr, "%s: %s\n", caption, text);
  return AbsentUserAnswer(type);
}

}  // namespace

MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder) {
  std::lock_guard lock(Slot().mutex);
  MessageBoxResponder previous = std::move(Slot().responder);
  Slot().responder = std::move(responder);
  return previous;
}

int AbsentUserAnswer(UINT type) {
  const UINT buttons = type & MB_TYPEMASK;
  // MB_YESNO | MB_ICONQUESTION is 0x24; the mask leaves 4, which picks IDNO.
  return buttons < std::size(kAbsentAnswers) ? kAbsentAnswers[buttons] : IDCANCEL;
}

}  // namespace platform

extern "C" int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type) {
  if ((type & MB_TYPEMASK) >= std::size(platform::kAbsentAnswers)) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  platform::MessageBoxResponder responder;
  {
    // The lock covers only the copy, so a responder may itself raise a box or install another
    // responder without deadlock.
    std::lock_guard lock(platform::Slot().mutex);
    responder = platform::Slot().responder;
  }
  const char* shown_text = text ? text : "";
  const char* shown_caption = caption ? caption : "Error";
  try {
    return responder ? responder(owner, shown_text, shown_caption, type)
                     : platform::DefaultResponder(owner, shown_text, shown_caption, type);
  } catch (...) {
    // A responder that throws answers nothing; the caller sees a failed box.
    SetLastError(ERROR_GEN_FAILURE);
    return 0;
  }
}
