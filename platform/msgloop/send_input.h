// SendInput without a desktop: the input records are kept for tests to read.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/system/win_types.h"

inline constexpr DWORD INPUT_MOUSE = 0;
inline constexpr DWORD INPUT_KEYBOARD = 1;
inline constexpr DWORD INPUT_HARDWARE = 2;

inline constexpr DWORD MOUSEEVENTF_MOVE = 0x0001;
inline constexpr DWORD MOUSEEVENTF_LEFTDOWN = 0x0002;
inline constexpr DWORD MOUSEEVENTF_LEFTUP = 0x0004;
inline constexpr DWORD MOUSEEVENTF_ABSOLUTE = 0x8000;
inline constexpr DWORD KEYEVENTF_KEYUP = 0x0002;

struct MOUSEINPUT {
  LONG dx;
  LONG dy;
  DWORD mouseData;
  DWORD dwFlags;
  DWORD time;
  ULONG_PTR dwExtraInfo;
};

struct KEYBDINPUT {
  WORD wVk;
  WORD wScan;
  DWORD dwFlags;
  DWORD time;
  ULONG_PTR dwExtraInfo;
};

struct HARDWAREINPUT {
  DWORD uMsg;
  WORD wParamL;
  WORD wParamH;
};

struct INPUT {
  DWORD type;
  union {
    MOUSEINPUT mi;
    KEYBDINPUT ki;
    HARDWAREINPUT hi;
  };
};
using LPINPUT = INPUT*;
static_assert(sizeof(MOUSEINPUT) == 32);
static_assert(sizeof(INPUT) == 40);
static_assert(offsetof(INPUT, mi) == 8);

extern "C" {

// Records `count` input records and answers how many were taken. A null
// array with a nonzero count, or `size` other than sizeof(INPUT), gives 0 and
// ERROR_INVALID_PARAMETER.
UINT SendInput(UINT count, LPINPUT inputs, int size);

}  // extern "C"

namespace platform {

struct SentInput {
  INPUT input;
  std::uint64_t at_micros;  // on the process's clock
};

std::vector<SentInput> SentInputs();
void ClearSentInputs();

}  // namespace platform
