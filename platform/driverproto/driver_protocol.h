// The command protocol between the audio control and its two drivers.
//
// Command numbers, flags and parameter blocks follow the Media Control
// Interface; the drivers add commands of their own from 0xC00. The blocks are
// 64-bit clean: callback window handles and text pointers are pointer-sized
// fields, so byte offsets match the 32-bit originals only in a 32-bit build.
#pragma once

#include "platform/system/win_types.h"

// (name, number) of every command either driver understands.
#define QL_DRIVER_COMMANDS(X)            \
  X(MCI_OPEN, 0x803)                     \
  X(MCI_CLOSE, 0x804)                    \
  X(MCI_ESCAPE, 0x805)                   \
  X(MCI_PLAY, 0x806)                     \
  X(MCI_SEEK, 0x807)                     \
  X(MCI_STOP, 0x808)                     \
  X(MCI_PAUSE, 0x809)                    \
  X(MCI_INFO, 0x80A)                     \
  X(MCI_GETDEVCAPS, 0x80B)               \
  X(MCI_SPIN, 0x80C)                     \
  X(MCI_SET, 0x80D)                      \
  X(MCI_STEP, 0x80E)                     \
  X(MCI_RECORD, 0x80F)                   \
  X(MCI_SYSINFO, 0x810)                  \
  X(MCI_BREAK, 0x811)                    \
  X(MCI_SAVE, 0x813)                     \
  X(MCI_STATUS, 0x814)                   \
  X(MCI_CUE, 0x830)                      \
  X(MCI_REALIZE, 0x840)                  \
  X(MCI_WINDOW, 0x841)                   \
  X(MCI_PUT, 0x842)                      \
  X(MCI_WHERE, 0x843)                    \
  X(MCI_FREEZE, 0x844)                   \
  X(MCI_UNFREEZE, 0x845)                 \
  X(MCI_LOAD, 0x850)                     \
  X(MCI_CUT, 0x851)                      \
  X(MCI_COPY, 0x852)                     \
  X(MCI_PASTE, 0x853)                    \
  X(MCI_UPDATE, 0x854)                   \
  X(MCI_RESUME, 0x855)                   \
  X(MCI_DELETE, 0x856)                   \
  X(MCI_CONTROL_ACTIVATE, 0xC00)         \
  X(MCI_CONTROL_DEACTIVATE, 0xC01)       \
  X(MCI_CONTROL_CONFIGURE, 0xC02)        \
  X(MCI_CONTROL_DISPLAY, 0xC03)          \
  X(MCI_CONTROL_DEVICE_CONNECTED, 0xC04) \
  X(MCI_BRXCTRL_SETEX, 0xC05)            \
  X(MCI_SET_FILEINFO, 0xC0A)             \
  X(MCI_GET_FILEINFO, 0xC0B)             \
  X(MCI_GET_FILEEXT, 0xC0C)              \
  X(MCI_SETEX, 0xC0D)                    \
  X(MCI_UNDO, 0xC0E)                     \
  X(MCI_STORE_FILESTATUS, 0xC0F)         \
  X(MCI_RESTORE_FILESTATUS, 0xC10)       \
  X(MCI_WIND, 0xC11)                     \
  X(MCI_FILE_DELETE, 0xC12)              \
  X(MCI_FILE_COPY, 0xC13)                \
  X(MCI_FILE_RENAME, 0xC14)              \
  X(MCI_SET_GLOBALDATA, 0xC15)           \
  X(MCI_STATUS_GLOBALDATA, 0xC16)        \
  X(MCI_PLAY_LIST, 0xC17)

#define QL_DRIVER_COMMAND_CONSTANT(name, number) inline constexpr UINT name = number;
QL_DRIVER_COMMANDS(QL_DRIVER_COMMAND_CONSTANT)
#undef QL_DRIVER_COMMAND_CONSTANT

// The block of commands that carry nothing but the callback window.
struct MCI_GENERIC_PARMS {
  DWORD_PTR dwCallback;
};

// MCI_SET for a wave device: time format, devices and the wave format.
struct MCI_WAVE_SET_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwTimeFormat;
  DWORD dwAudio;
  UINT wInput;
  UINT wOutput;
  WORD wFormatTag;
  WORD wReserved2;
  WORD nChannels;
  WORD wReserved3;
  DWORD nSamplesPerSec;
  DWORD nAvgBytesPerSec;
  WORD nBlockAlign;
  WORD wReserved4;
  WORD wBitsPerSample;
  WORD wReserved5;
};
