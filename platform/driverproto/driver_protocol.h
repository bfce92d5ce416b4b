// The command protocol between the audio control and its two drivers.
//
// Command numbers, flags and parameter blocks follow the Media Control
// Interface; the drivers add commands of their own from 0xC00. The blocks are
// 64-bit clean: callback window handles and text pointers are pointer-sized
// fields, so byte offsets match the 32-bit originals only in a 32-bit build.
#pragma once

#include <cmath>

#include "platform/system/win_mm.h"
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

// Flags of the commands, with the MCI values.
inline constexpr DWORD MCI_NOTIFY = 0x1;
inline constexpr DWORD MCI_WAIT = 0x2;
inline constexpr DWORD MCI_FROM = 0x4;
inline constexpr DWORD MCI_TO = 0x8;
inline constexpr DWORD MCI_OPEN_SHAREABLE = 0x100;
inline constexpr DWORD MCI_OPEN_ELEMENT = 0x200;
inline constexpr DWORD MCI_OPEN_ALIAS = 0x400;
inline constexpr DWORD MCI_OPEN_TYPE = 0x2000;
inline constexpr DWORD MCI_RECORD_INSERT = 0x100;
inline constexpr DWORD MCI_RECORD_OVERWRITE = 0x200;
inline constexpr DWORD MCI_SAVE_FILE = 0x100;
inline constexpr DWORD MCI_STATUS_ITEM = 0x100;
inline constexpr DWORD MCI_INFO_PRODUCT = 0x100;
inline constexpr DWORD MCI_SET_TIME_FORMAT = 0x400;
inline constexpr DWORD MCI_SET_ON = 0x2000;
inline constexpr DWORD MCI_SET_OFF = 0x4000;
inline constexpr DWORD MCI_WAVE_SET_FORMATTAG = 0x10000;
inline constexpr DWORD MCI_WAVE_SET_CHANNELS = 0x20000;
inline constexpr DWORD MCI_WAVE_SET_SAMPLESPERSEC = 0x40000;
inline constexpr DWORD MCI_WAVE_SET_AVGBYTESPERSEC = 0x80000;
inline constexpr DWORD MCI_WAVE_SET_BLOCKALIGN = 0x100000;
inline constexpr DWORD MCI_WAVE_SET_BITSPERSAMPLE = 0x200000;
inline constexpr DWORD MCI_WAVE_SET_FORMAT_ALL = 0x3F0000;
inline constexpr DWORD MCI_WAVE_INPUT = 0x400000;
inline constexpr DWORD MCI_WAVE_OUTPUT = 0x800000;
inline constexpr DWORD MCI_FORMAT_MILLISECONDS = 0;

// The audio driver's own open flags.
inline constexpr DWORD QL_OPEN_GLOBAL_INSTANCE = 0x1000000;  // no file: the driver's global settings
inline constexpr DWORD QL_OPEN_NEW_FILE = 0x400000;
inline constexpr DWORD QL_OPEN_READ_ONLY = 0x80000000;
inline constexpr DWORD QL_OPEN_NOT_DICTATION = 0x2000000;  // anything but a DSS/DS2 dictation
// The format of a new file, one of these (or none: the format comes by MCI_SET).
inline constexpr DWORD QL_OPEN_FORMAT_PCM16K = 0x40000000;
inline constexpr DWORD QL_OPEN_FORMAT_CELP = 0x20000000;
inline constexpr DWORD QL_OPEN_FORMAT_CELPFB = 0x10000000;
inline constexpr DWORD QL_OPEN_FORMAT_LPC = 0x8000000;

// MCI_WIND, MCI_PLAY_LIST, MCI_GET_FILEEXT and the global data.
inline constexpr DWORD QL_WIND_TO_START = 0x10000;
inline constexpr DWORD QL_WIND_TO_END = 0x20000;
inline constexpr DWORD QL_PLAY_LIST = 0x10000;
inline constexpr DWORD QL_GET_FILEEXT = 0x10000;
inline constexpr DWORD QL_GET_FILEINFO_ITEM = 0x8000000;
inline constexpr DWORD QL_GLOBALDATA_TONE = 0x10000;
inline constexpr DWORD QL_GLOBALDATA_PLAYBACK_SPEED = 0x20000;
inline constexpr DWORD QL_GLOBALDATA_WAVE_VOLUME = 0x40000;

// MCI_SETEX: one flag per word of the settings block.
inline constexpr DWORD QL_SETEX_DISKSPACE_WARNING = 0x10000;
inline constexpr DWORD QL_SETEX_WINDING_SPEED = 0x20000;
inline constexpr DWORD QL_SETEX_AUDIO_FEEDBACK = 0x40000;  // with MCI_SET_ON or MCI_SET_OFF
inline constexpr DWORD QL_SETEX_AUTO_BACKSPACE = 0x80000;  // with MCI_SET_ON or MCI_SET_OFF
inline constexpr DWORD QL_SETEX_VOR_LEVEL = 0x100000;
inline constexpr DWORD QL_SETEX_VOR_LEVEL_LOW = 0x200000;
inline constexpr DWORD QL_SETEX_EOS_TIME = 0x400000;
inline constexpr DWORD QL_SETEX_INPUT_LEVEL_INTERVAL = 0x800000;
inline constexpr DWORD QL_SETEX_OUTPUT_LEVEL_INTERVAL = 0x1000000;
inline constexpr DWORD QL_SETEX_POSLEN_INTERVAL = 0x2000000;
inline constexpr DWORD QL_SETEX_DOWNLOAD_INTERVAL = 0x10000000;
inline constexpr DWORD QL_SETEX_PASSWORD = 0x40000000;
inline constexpr DWORD QL_VOR_LEVEL_AUTOMATIC = 0x80000000;  // bit 31 of the VOR level

// The level meter of the signal-level messages: a peak sample on a
// logarithmic 0..100 scale (32767 gives 100; a word above it gives up to 127).
// The VOR level is given on this scale, so that a client's VOR setting and the
// Volume events it shows mean the same loudness.
inline int QlLevelMeter(WORD peak) {
  return static_cast<int>(std::trunc(100.0 * std::log10(1.0 + peak * 9.0 / 32767.0)));
}

// The control driver's MCI_BRXCTRL_SETEX flags and the MCI_CONTROL_DISPLAY flag.
inline constexpr DWORD QL_CTRL_SETEX_SERIAL_PORT = 0x10000;
inline constexpr DWORD QL_CTRL_SETEX_DIRECT_RECORDING = 0x20000;  // with MCI_SET_ON or MCI_SET_OFF
inline constexpr DWORD QL_CTRL_SETEX_CONFIGURATION = 0x40000;
inline constexpr DWORD QL_CTRL_SETEX_BUTTON_CONFIGURATION = 0x80000;
inline constexpr DWORD QL_CTRL_DISPLAY = 0x10000;

// Status items of the audio driver (MCI_STATUS with MCI_STATUS_ITEM).
inline constexpr DWORD MCI_STATUS_LENGTH = 1;
inline constexpr DWORD MCI_STATUS_POSITION = 2;
inline constexpr DWORD MCI_STATUS_MODE = 4;
inline constexpr DWORD MCI_WAVE_STATUS_FORMATTAG = 0x4001;
inline constexpr DWORD MCI_WAVE_STATUS_CHANNELS = 0x4002;
inline constexpr DWORD MCI_WAVE_STATUS_SAMPLESPERSEC = 0x4003;
inline constexpr DWORD MCI_WAVE_STATUS_AVGBYTESPERSEC = 0x4004;
inline constexpr DWORD MCI_WAVE_STATUS_BLOCKALIGN = 0x4005;
inline constexpr DWORD MCI_WAVE_STATUS_BITSPERSAMPLE = 0x4006;
inline constexpr DWORD QL_STATUS_AUDIO_FEEDBACK = 0x10002;
inline constexpr DWORD QL_STATUS_EOS_TIME = 0x10006;
inline constexpr DWORD QL_STATUS_FILE_READ_ONLY = 0x10016;
inline constexpr DWORD QL_STATUS_DOWNLOAD_LENGTH = 0x10018;
inline constexpr DWORD QL_STATUS_DOWNLOAD_INTERVAL = 0x10019;
inline constexpr DWORD QL_STATUS_LAST_NOTIFY_ERROR = 0x10020;
inline constexpr DWORD QL_STATUS_ENCRYPTED = 0x10022;
// Items of MCI_STATUS_GLOBALDATA.
inline constexpr DWORD QL_GLOBALSTATUS_TONE = 0x10000;
inline constexpr DWORD QL_GLOBALSTATUS_PLAYBACK_SPEED = 0x20000;

// Status items of the control driver.
inline constexpr DWORD QL_CTRL_STATUS_SERIAL_PORT = 0x10001;
inline constexpr DWORD QL_CTRL_STATUS_DIRECT_MODE = 0x10002;
inline constexpr DWORD QL_CTRL_STATUS_CONFIGURATION = 0x10003;
inline constexpr DWORD QL_CTRL_STATUS_RESOURCE = 0x10004;
inline constexpr DWORD QL_CTRL_STATUS_VENDOR_ID = 0x10005;
inline constexpr DWORD QL_CTRL_STATUS_SLIDER = 0x10006;
inline constexpr DWORD QL_CTRL_STATUS_POINTING_DEVICE = 215;  // answered with 215 when on
inline constexpr DWORD QL_CTRL_CONFIGURATION_BARCODE = 0x20;  // bit 5 of the configuration word
// MCI_INFO items of the control driver (the flags word is the item).
inline constexpr DWORD QL_CTRL_INFO_BARCODE = 17;
inline constexpr DWORD QL_CTRL_INFO_NAME = 18;
inline constexpr DWORD QL_CTRL_INFO_FIRMWARE = 19;
inline constexpr DWORD QL_CTRL_INFO_SERIAL = 21;

// The modes MCI_STATUS_MODE answers.
inline constexpr DWORD MCI_MODE_NOT_READY = 524;
inline constexpr DWORD MCI_MODE_STOP = 525;
inline constexpr DWORD MCI_MODE_PLAY = 526;
inline constexpr DWORD MCI_MODE_RECORD = 527;
inline constexpr DWORD MCI_MODE_SEEK = 528;
inline constexpr DWORD MCI_MODE_PAUSE = 529;
inline constexpr DWORD MCI_MODE_OPEN = 530;

// The messages the drivers post to the callback window. The instance id is
// the low word of lParam unless the comment says otherwise.
inline constexpr UINT MM_MCINOTIFY = 0x3B9;
inline constexpr UINT QL_MSG_VOR = 0x600;          // wParam 2: signal above the VOR level again
inline constexpr UINT QL_MSG_EOS = 0x601;          // wParam 1: end of sentence
inline constexpr UINT QL_MSG_INPUT_LEVEL = 0x602;  // wParam low word: level 0..32767
inline constexpr UINT QL_MSG_OUTPUT_LEVEL = 0x603;
inline constexpr UINT QL_MSG_POSITION = 0x604;  // wParam: position, ms
inline constexpr UINT QL_MSG_APPDATA = 0x605;
inline constexpr UINT QL_MSG_LENGTH = 0x606;  // wParam: length, ms
inline constexpr UINT QL_MSG_DISKSPACE_WARNING = 0x607;
inline constexpr UINT QL_MSG_OUT_OF_DISKSPACE = 0x608;
inline constexpr UINT QL_MSG_REALTIME_VIOLATION = 0x609;
inline constexpr UINT QL_MSG_DOWNLOAD_LENGTH = 0x60A;  // wParam: downloaded length, ms
inline constexpr UINT QL_MSG_RESERVED = 0x60B;
inline constexpr UINT QL_MSG_STATUS_CHANGE = 0x60C;  // wParam: command; lParam: audio element id
inline constexpr UINT QL_MSG_BUTTON = 0x700;         // lParam: device code << 16 | button code
inline constexpr UINT QL_MSG_BARCODE = 0x701;

// Notification flags of MM_MCINOTIFY's wParam.
inline constexpr WPARAM MCI_NOTIFY_SUCCESSFUL = 0x1;
inline constexpr WPARAM MCI_NOTIFY_SUPERSEDED = 0x2;
inline constexpr WPARAM MCI_NOTIFY_ABORTED = 0x4;
inline constexpr WPARAM MCI_NOTIFY_FAILURE = 0x8;

// Control-device codes of QL_MSG_BUTTON.
inline constexpr WORD QL_DEVICE_MICROPHONE = 1;
inline constexpr WORD QL_DEVICE_FOOT_CONTROL = 2;

// Driver results: 0, or the error number in the low 16 bits.
inline constexpr DWORD MCIERR_INVALID_DEVICE_ID = 257;
inline constexpr DWORD MCIERR_UNRECOGNIZED_COMMAND = 261;
inline constexpr DWORD MCIERR_HARDWARE = 262;
inline constexpr DWORD MCIERR_INVALID_DEVICE_NAME = 263;
inline constexpr DWORD MCIERR_OUT_OF_MEMORY = 264;
inline constexpr DWORD MCIERR_DEVICE_OPEN = 265;
inline constexpr DWORD MCIERR_CANNOT_LOAD_DRIVER = 266;
inline constexpr DWORD MCIERR_UNSUPPORTED_FUNCTION = 274;
inline constexpr DWORD MCIERR_FILE_NOT_FOUND = 275;
inline constexpr DWORD MCIERR_DEVICE_NOT_READY = 276;
inline constexpr DWORD MCIERR_INTERNAL = 277;
inline constexpr DWORD MCIERR_DRIVER = 278;
inline constexpr DWORD MCIERR_OUTOFRANGE = 282;
inline constexpr DWORD MCIERR_FLAGS_NOT_COMPATIBLE = 284;
inline constexpr DWORD MCIERR_FILE_NOT_SAVED = 286;
inline constexpr DWORD MCIERR_DEVICE_TYPE_REQUIRED = 287;
inline constexpr DWORD MCIERR_DUPLICATE_ALIAS = 289;
inline constexpr DWORD MCIERR_INVALID_FILE = 296;
inline constexpr DWORD MCIERR_NULL_PARAMETER_BLOCK = 297;
inline constexpr DWORD MCIERR_DEVICE_NOT_INSTALLED = 306;
inline constexpr DWORD MCIERR_WAVE_OUTPUTSINUSE = 320;
inline constexpr DWORD MCIERR_WAVE_INPUTSINUSE = 322;
inline constexpr DWORD MCIERR_WAVE_OUTPUTSUNSUITABLE = 326;
inline constexpr DWORD MCIERR_WAVE_INPUTSUNSUITABLE = 328;
// The drivers' own numbers.
inline constexpr DWORD QLERR_NOTHING_TO_UNDO = 512;
inline constexpr DWORD QLERR_FILE_EXISTS = 514;
inline constexpr DWORD QLERR_PATH_NOT_FOUND = 515;
inline constexpr DWORD QLERR_FILE_READ_ONLY = 516;
inline constexpr DWORD QLERR_FILE_IN_USE = 517;
inline constexpr DWORD QLERR_UNSUPPORTED_FILE_FORMAT = 518;
inline constexpr DWORD QLERR_UNSUPPORTED_WAVE_FORMAT = 521;
inline constexpr DWORD QLERR_DRIVE_WRITE_PROTECTED = 522;
inline constexpr DWORD QLERR_INCORRECT_USAGE = 524;
inline constexpr DWORD QLERR_FAILURE_STOP = 525;
inline constexpr DWORD QLERR_NO_MORE_DATA = 526;
inline constexpr DWORD QLERR_INVALID_PASSWORD = 527;
inline constexpr DWORD QLERR_CONTROL_OPEN_FAILED = 615;
inline constexpr DWORD QLERR_DEVICE_NOT_CONNECTED = 622;

// MCI_CONTROL_DEVICE_CONNECTED: the result word the caller may preset.
inline constexpr DWORD QL_DEVICE_CONNECTED_PRESET = 2321;

// The block of commands that carry nothing but the callback window.
struct MCI_GENERIC_PARMS {
  DWORD_PTR dwCallback;
};

struct MCI_OPEN_PARMS {
  DWORD_PTR dwCallback;
  UINT wDeviceID;  // out: the driver instance, never 0
  LPCSTR lpstrDeviceType;
  LPCSTR lpstrElementName;
  LPCSTR lpstrAlias;
};

// MCI_PLAY, MCI_RECORD, MCI_DELETE and MCI_WIND: a range in milliseconds.
struct MCI_PLAY_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwFrom;
  DWORD dwTo;
};
using MCI_RECORD_PARMS = MCI_PLAY_PARMS;
using MCI_WAVE_DELETE_PARMS = MCI_PLAY_PARMS;
using QL_WIND_PARMS = MCI_PLAY_PARMS;

struct MCI_SEEK_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwTo;
};

struct MCI_INFO_PARMS {
  DWORD_PTR dwCallback;
  LPSTR lpstrReturn;  // the control driver's barcode query answers a pointer to its own text
  DWORD dwRetSize;
};

struct MCI_SAVE_PARMS {
  DWORD_PTR dwCallback;
  LPCSTR lpfilename;
};

struct MCI_STATUS_PARMS {
  DWORD_PTR dwCallback;
  DWORD_PTR dwReturn;
  DWORD dwItem;
  DWORD dwTrack;
};

// MCI_GET_FILEINFO: a text item of the open file.
struct QL_FILEINFO_PARMS {
  DWORD_PTR dwCallback;
  LPSTR lpstrText;
  DWORD dwSize;  // 511
  DWORD dwItem;
};

// MCI_GET_FILEEXT: two words of the caller.
struct QL_FILEEXT_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwValue1;
  DWORD dwValue2;
};

// MCI_SETEX: the settings block; a flag per word selects what the driver reads.
struct QL_SETEX_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwDiskSpaceWarning;
  DWORD dwWindingSpeed;
  DWORD dwAutoBackspace;  // ms
  DWORD dwVorLevel;       // bit 31: automatic level
  DWORD dwVorLevelLow;    // the VOR level's low 16 bits
  DWORD dwEosTime;        // ms of silence that end a sentence
  DWORD dwInputLevelInterval;
  DWORD dwOutputLevelInterval;
  DWORD dwPosLenInterval;
  DWORD dwReserved40;  // sent as the control holds it
  DWORD dwDownloadLenInterval;
  DWORD dwReserved48;
  LPCSTR lpstrPassword;  // the password of a DS2 file: copied, never logged or stored in clear
  DWORD dwReserved56;
};

struct QL_GLOBALDATA_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwTone;
  DWORD dwPlaybackSpeed;
  DWORD dwWaveVolume;
};

struct QL_PLAY_LIST_PARMS {
  DWORD_PTR dwCallback;
  LPCSTR lpstrList;  // "%s,%s;" groups of start and end in ms
};

// MCI_CONTROL_DISPLAY, MCI_CONTROL_DEVICE_CONNECTED and MCI_BRXCTRL_SETEX.
struct QL_CONTROL_VALUE_PARMS {
  DWORD_PTR dwCallback;
  DWORD dwValue;
};

// The status-change record of GetStatusChangeInfo: the command that changed
// the state and the audio element name as decimal text.
#pragma pack(push, 1)
struct _ShAudioData {
  DWORD dwCommand;
  char szElementName[96];
};
#pragma pack(pop)
static_assert(sizeof(_ShAudioData) == 100);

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
