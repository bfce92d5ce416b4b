/*
 * Translates between the driver's numbers and the control's enums, names and errors, using
 * constant tables and small range checks. The mappers that can reject a value return false and
 * leave the output argument untouched; the error mappers have no such way out and answer
 * qlxaudInternal for a number they do not list. The name functions write into the caller's buffer
 * through one shared formatter. Apart from the alias counter nothing here keeps state.
 */
#include "audio/controls/qlaudio/CQlXAudHelper.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <iterator>

#include "audio/controls/qlaudio/EnumNameTable.h"
#include "platform/driverproto/driver_protocol.h"
#include "platform/system/win_time.h"

namespace {

using qlaudio::EnumName;

// These tables are generated from the same lists as the enums' entries, so a value added to a list
// gets its log name without a change here.
constexpr EnumName kControlDeviceNames[] = {QLX_CONTROL_DEVICES(QLX_ENUM_NAME_ENTRY)};
constexpr EnumName kEventNames[] = {QLX_CONTROL_DEVICE_EVENTS(QLX_ENUM_NAME_ENTRY)};
constexpr EnumName kErrorNames[] = {QLX_AUDIO_ERRORS(QLX_ENUM_NAME_ENTRY)};
constexpr EnumName kLEDStateNames[] = {QLX_LED_STATES(QLX_ENUM_NAME_ENTRY)};
constexpr EnumName kResourceNames[] = {QLX_AUDIO_RESOURCES(QLX_ENUM_NAME_ENTRY)};
constexpr EnumName kCommandNames[] = {QL_DRIVER_COMMANDS(QLX_ENUM_NAME_ENTRY)};

// Resources the log names leave out: they log as unknown values.
constexpr QlXAudioResource kUnnamedResources[] = {qlxaudTalonexMobile, qlxaudVendorA_Rec01,
                                                  qlxaudVendorB_Rec01, qlxaudVendorB_Mic02US,
                                                  qlxaudVendorB_Mic03};

struct DeviceDisplayName {
  std::uint32_t identity;
  const char* text;
};

// The low half of an identity is the vendor id and the high half the product id, the reverse of
// how they are usually written: 0x18440911 is device 0911:1844. The lookup is linear, so the order
// of entries does not matter.
constexpr DeviceDisplayName kDeviceDisplayNames[] = {
    {0x000115d8u, "VendorB Mic01"},
    {0x001015d8u, "VendorB Rec01"},
    {0x002015d8u, "VendorB Rec02"},
    {0x002415d8u, "VendorB FootControlUSB"},
    {0x002515d8u, "VendorB Mic02"},
    {0x002615d8u, "VendorB Mic02US"},
    {0x002715d8u, "VendorB Rec03"},
    {0x002a15d8u, "VendorB Mic03"},
    {0x00fe05f3u, "Dictation device 05F3:00FE"},
    {0x00ff05f3u, "Dictation device 05F3:00FF"},
    {0x091a0911u, "FootSwitch 01"},
    {0x0bb80911u, "VoxGripD 01"},
    {0x0bc20911u, "VoxGripD 02"},
    {0x0bcc0911u, "VoxGripD 03"},
    {0x0c800911u, "VoxGripE 03"},
    {0x0c8a0911u, "VoxGripE 04"},
    {0x0c940911u, "VoxGripE 05"},
    {0x0ce40911u, "VoxGripE 01"},
    {0x0cee0911u, "VoxGripE 02"},
    {0x10010554u, "Talonex2"},
    {0x10020554u, "Talonex2Barcode"},
    {0x148c0911u, "VoxGripC 01"},
    {0x148e0911u, "VoxGripC 02"},
    {0x14960911u, "VoxGripC 03"},
    {0x14980911u, "VoxGripC 04"},
    {0x149a0911u, "VoxGripC 05"},
    {0x149c0911u, "VoxGripC 06"},
    {0x14a00911u, "VoxGripC 07"},
    {0x14a20911u, "VoxGripC 08"},
    {0x14a40911u, "VoxGripC 09"},
    {0x15ea0911u, "TKR R08A"},
    {0x15eb0911u, "TKR R08B"},
    {0x18440911u, "Dictation device 0911:1844"},
    {0x184c0911u, "Dictation device 0911:184C"},
    {0x18780911u, "Dictation device 0911:1878"},
    {0x18790911u, "Dictation device 0911:1879"},
    {0x18830911u, "Dictation device 0911:1883"},
    {0x18960911u, "Dictation device 0911:1896"},
    {0x18970911u, "Dictation device 0911:1897"},
    {0x20160554u, "Talonex3"},
    {0x24040911u, "TKR R01"},
    {0x24220911u, "TKR R02"},
    {0x24860911u, "TKR R03A"},
    {0x24870911u, "TKR R03B"},
    {0x24900911u, "TKR R06A"},
    {0x24910911u, "TKR R06B"},
    {0x249a0911u, "TKR3 R05"},
    {0x24b80911u, "TKR R04A"},
    {0x24b90911u, "TKR R04B"},
    {0x24ea0911u, "TKR R05A"},
    {0x24eb0911u, "TKR R05B"},
    {0x25120911u, "Dictation device 0911:2512"},
    {0x251c0911u, "TKR3 R01"},
    {0x25300911u, "TKR3 R02"},
    {0x25800911u, "TKR3 R03"},
    {0x25940911u, "TKR3 R04"},
    {0x26160911u, "TKR S01"},
    {0x267a0911u, "TKR R07A"},
    {0x267b0911u, "TKR R07B"},
};

struct DriverErrorMapping {
  DWORD number;
  QlXAudioError error;
};

// Searched from the top by the low 16 bits of a result. Several driver numbers may share one
// error; a number that is not listed becomes qlxaudInternal, so a new driver error needs a row
// here to be told apart.
constexpr DriverErrorMapping kDriverErrors[] = {
    {0, qlxaudOK},
    {MCIERR_OUT_OF_MEMORY, qlxaudOutOfMemory},
    {MCIERR_UNSUPPORTED_FUNCTION, qlxaudUnsupportedWaveFormat},
    {MCIERR_FILE_NOT_FOUND, qlxaudFileNotFound},
    {MCIERR_OUTOFRANGE, qlxaudOutOfRange},
    {MCIERR_INVALID_FILE, qlxaudInvalidFile},
    {MCIERR_DEVICE_NOT_INSTALLED, qlxaudDriverNotInstalled},
    {MCIERR_WAVE_OUTPUTSINUSE, qlxaudWaveOutputDevicesInUse},
    {MCIERR_WAVE_INPUTSINUSE, qlxaudWaveInputDevicesInUse},
    {MCIERR_WAVE_OUTPUTSUNSUITABLE, qlxaudWaveOutputDevicesUnsuitable},
    {MCIERR_WAVE_INPUTSUNSUITABLE, qlxaudWaveInputDevicesUnsuitable},
    {QLERR_NOTHING_TO_UNDO, qlxaudNothingToUndo},
    {QLERR_FILE_EXISTS, qlxaudFileExists},
    {QLERR_PATH_NOT_FOUND, qlxaudPathNotFound},
    {QLERR_FILE_READ_ONLY, qlxaudFileReadOnly},
    {QLERR_FILE_IN_USE, qlxaudFileInUse},
    {QLERR_UNSUPPORTED_FILE_FORMAT, qlxaudUnsupportedFileFormat},
    {QLERR_UNSUPPORTED_WAVE_FORMAT, qlxaudUnsupportedWaveFormat},
    {QLERR_DRIVE_WRITE_PROTECTED, qlxaudDriveWriteProtected},
    {QLERR_INCORRECT_USAGE, qlxaudIncorrectUsage},
    {QLERR_FAILURE_STOP, qlxaudFailureStop},
    {QLERR_NO_MORE_DATA, qlxaudNoMoreData},
    {QLERR_INVALID_PASSWORD, qlxaudInvalidPassword},
    {QLERR_DEVICE_NOT_CONNECTED, qlxaudDriverNotInstalled},
};

struct Win32ErrorMapping {
  DWORD code;
  QlXAudioError error;
};

// Codes 2 and 3 both become qlxaudPathNotFound, whereas the driver table keeps a missing file
// apart as qlxaudFileNotFound. There is no row for 0, so a success code would come out as
// qlxaudInternal.
constexpr Win32ErrorMapping kWin32Errors[] = {
    {2, qlxaudPathNotFound},          {3, qlxaudPathNotFound},         {8, qlxaudOutOfMemory},
    {14, qlxaudOutOfMemory},          {19, qlxaudDriveWriteProtected}, {29, qlxaudDriveWriteProtected},
    {108, qlxaudDriveWriteProtected}, {32, qlxaudFileInUse},           {33, qlxaudFileInUse},
    {39, qlxaudOutOfDiskspace},       {112, qlxaudOutOfDiskspace},     {80, qlxaudFileExists},
    {183, qlxaudFileExists},          {258, qlxaudRealtimeViolation},
};

bool EqualsIgnoringCase(const char* a, const char* b) {
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    // The casts matter: tolower is undefined for negative values, which a plain char above 127 can
    // have.
    if (std::tolower(static_cast<unsigned char>(*a)) != std::tolower(static_cast<unsigned char>(*b)))
      return false;
  }
  // At least one string has ended here. They are equal only if both have, so "mp3" does not match
  // "mp3x".
  return *a == *b;
}

}  // namespace

// Driver codes run one higher than the events: 2 becomes event 1 and 63 becomes event 62. Codes 0,
// 1, 40, 41 and those from 64 up are refused, so the cast never sees them.
bool CQlXAudHelper::MapDriverButtonCode(std::uint16_t code, QlXAudioControlDeviceEvent& event) {
  const bool known = (code >= 2 && code <= 39) || (code >= 42 && code <= 63);
  if (!known) return false;
  event = static_cast<QlXAudioControlDeviceEvent>(code - 1);
  return true;
}

// Both sides use the same numbers for these two kinds, so the code is cast directly. Any other
// code is refused.
bool CQlXAudHelper::MapDriverDeviceCode(std::uint16_t code, QlXAudioControlDevice& kind) {
  if (code != qlxaudVoxGrip && code != qlxaudFootControl) return false;
  kind = static_cast<QlXAudioControlDevice>(code);
  return true;
}

bool CQlXAudHelper::MapLEDState(std::int32_t state, std::uint32_t& display) {
  // The comparisons rely on the LED states being numbered without a gap from qlxaudStop to
  // qlxaudCmdPause, with qlxaudFastRewind as the last one before the shift.
  if (state < qlxaudStop || state > qlxaudCmdPause) return false;
  // The driver's display state 5 has no LED state: from RecordInsert on, the
  // display states are one higher.
  display = static_cast<std::uint32_t>(state <= qlxaudFastRewind ? state : state + 1);
  return true;
}

QlXAudioError CQlXAudHelper::MapMciError(DWORD result) {
  // The high half can carry other data and is ignored: 0x00010000 maps to qlxaudOK just like 0.
  const DWORD number = result & 0xFFFF;
  const auto* it = std::find_if(std::begin(kDriverErrors), std::end(kDriverErrors),
                                [number](const DriverErrorMapping& m) { return m.number == number; });
  return it == std::end(kDriverErrors) ? qlxaudInternal : it->error;
}

// Builds an alias from the tick count and a running number. The number tells apart two aliases
// made within the same tick, and being atomic it is not handed out twice when threads call at
// once.
std::string CQlXAudHelper::MakeMciAlias() {
  static std::atomic<int> counter{0};
  // The prefix has 12 characters and each number at most 11 with its sign, so 35 bytes with the
  // terminator would do.
  char alias[64];
  std::snprintf(alias, sizeof alias, "QlAudioAlias%i%i", static_cast<int>(GetTickCount()), counter++);
  return alias;
}

QlXAudioError CQlXAudHelper::MapWin32Error(DWORD code) {
  const auto* it = std::find_if(std::begin(kWin32Errors), std::end(kWin32Errors),
                                [code](const Win32ErrorMapping& m) { return m.code == code; });
  return it == std::end(kWin32Errors) ? qlxaudInternal : it->error;
}

// Any nonzero flag means insert, not just 1.
QlXRecordMode CQlXAudHelper::RecordModeFromInsertFlag(DWORD insert) {
  return insert != 0 ? qlxInsert : qlxOverwrite;
}

bool CQlXAudHelper::IsInsertMode(QlXRecordMode mode) {
  return mode == qlxInsert;
}

// Decides by the extension alone, without opening the file; a null path or one without a dot is
// not compressed.
bool CQlXAudHelper::IsCompressedMediaFile(const char* path) {
  if (path == nullptr) return false;
  // Takes the last dot, so "a.mp3.wav" is not compressed. A dot in a folder name does no harm: for
  // "x.mp3\talk" the text compared is "mp3\talk", which matches neither extension.
  const char* dot = std::strrchr(path, '.');
  if (dot == nullptr) return false;
  return EqualsIgnoringCase(dot + 1, "mp3") || EqualsIgnoringCase(dot + 1, "wma");
}

char* CQlXAudHelper::GetControlDeviceName(std::int32_t value, char* buffer, std::size_t size) {
  return qlaudio::FormatEnumName(kControlDeviceNames, value, buffer, size);
}

char* CQlXAudHelper::GetControlDeviceEventName(std::int32_t value, char* buffer, std::size_t size) {
  return qlaudio::FormatEnumName(kEventNames, value, buffer, size);
}

char* CQlXAudHelper::GetErrorName(std::int32_t value, char* buffer, std::size_t size) {
  return qlaudio::FormatEnumName(kErrorNames, value, buffer, size);
}

char* CQlXAudHelper::GetLEDStateName(std::int32_t value, char* buffer, std::size_t size) {
  return qlaudio::FormatEnumName(kLEDStateNames, value, buffer, size);
}

char* CQlXAudHelper::GetResourceName(std::int32_t value, char* buffer, std::size_t size) {
  // The value is compared before any enum cast, so numbers outside the enum can be passed in as
  // well.
  const bool unnamed = std::find(std::begin(kUnnamedResources), std::end(kUnnamedResources), value) !=
                       std::end(kUnnamedResources);
  // An empty table makes the formatter treat the value as unknown, which keeps one output form for
  // unnamed and unlisted resources.
  return qlaudio::FormatEnumName(
      unnamed ? std::span<const EnumName>{} : std::span<const EnumName>(kResourceNames), value, buffer, size);
}

char* CQlXAudHelper::GetMciCommandName(std::uint32_t command, char* buffer, std::size_t size) {
  return qlaudio::FormatEnumName(kCommandNames, static_cast<std::int32_t>(command), buffer, size);
}

// An identity that is not listed gives an empty string, which callers can test for to choose a
// text of their own.
std::string CQlXAudHelper::GetDeviceDisplayName(std::uint32_t identity) {
  for (const DeviceDisplayName& d : kDeviceDisplayNames) {
    if (d.identity == identity) return d.text;
  }
  return {};
}

// Finds the array in a VARIANT that holds it directly or by reference. The pointer is borrowed:
// the VARIANT or the referenced variable still owns the array, so the caller must not destroy it.
// The element type is not checked and has to be looked at before the elements are read.
SAFEARRAY* CQlXAudHelper::ArrayOf(const VARIANT& value) {
  // VT_ARRAY and VT_BYREF are flag bits combined with the element type, hence the masks instead of
  // a comparison of the whole vt.
  if ((value.vt & VT_ARRAY) == 0) return nullptr;
  if ((value.vt & VT_BYREF) == 0) return value.parray;
  // By reference there are two pointers to follow. The outer one is tested here; the inner one may
  // still be null, as may parray above, so a null result does not prove that vt lacked VT_ARRAY.
  return value.pparray != nullptr ? *value.pparray : nullptr;
}
