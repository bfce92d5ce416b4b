// Message boxes go to a responder that tests can replace.
//
// Nobody sits in front of this system's machines: the default responder
// writes the caption and the text to stderr and answers as a user who is
// not there would, choosing the answer that changes nothing: OK for an OK
// box, Cancel where there is one, No for a Yes/No box, Ignore for
// Abort/Retry/Ignore.
#pragma once

#include <functional>

#include "platform/system/win_types.h"

inline constexpr UINT MB_OK = 0x0;
inline constexpr UINT MB_OKCANCEL = 0x1;
inline constexpr UINT MB_ABORTRETRYIGNORE = 0x2;
inline constexpr UINT MB_YESNOCANCEL = 0x3;
inline constexpr UINT MB_YESNO = 0x4;
inline constexpr UINT MB_RETRYCANCEL = 0x5;
inline constexpr UINT MB_TYPEMASK = 0xF;
inline constexpr UINT MB_ICONHAND = 0x10;
inline constexpr UINT MB_ICONQUESTION = 0x20;
inline constexpr UINT MB_ICONEXCLAMATION = 0x30;
inline constexpr UINT MB_ICONASTERISK = 0x40;
inline constexpr UINT MB_ICONERROR = MB_ICONHAND;
inline constexpr UINT MB_ICONWARNING = MB_ICONEXCLAMATION;
inline constexpr UINT MB_ICONINFORMATION = MB_ICONASTERISK;
inline constexpr UINT MB_DEFBUTTON1 = 0x0;
inline constexpr UINT MB_DEFBUTTON2 = 0x100;
inline constexpr UINT MB_APPLMODAL = 0x0;
inline constexpr UINT MB_SYSTEMMODAL = 0x1000;
inline constexpr UINT MB_TASKMODAL = 0x2000;
inline constexpr UINT MB_SETFOREGROUND = 0x10000;
inline constexpr UINT MB_TOPMOST = 0x40000;

inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

namespace platform {

// Answers a box: the owner window, the text, the caption and the MB_ flags.
using MessageBoxResponder = std::function<int(HWND owner, const char* text, const char* caption, UINT type)>;

// Installs the responder; an empty one restores the default. Answers the
// previous responder (empty for the default).
MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder);

// The answer of the absent user for a box of `type`.
int AbsentUserAnswer(UINT type);

}  // namespace platform

extern "C" {

// A null caption is "Error", as on Windows; a null text is empty. 0 with
// ERROR_INVALID_PARAMETER for an unknown button set (MB_TYPEMASK above 5).
int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type);
}
