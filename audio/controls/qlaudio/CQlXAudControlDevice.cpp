/*
 * Requests become driver commands whose parameter block lives on the stack for the length of the
 * call. Settings go out through SendValue, texts through ReadInfo, and status words through
 * QueryStatus or, where a failure is to leave no error line, QuietStatus. Open records the
 * driver's device id, and a successful Close clears it together with the activated flag. Success
 * is judged by the low word of a result, because the high word may carry something else.
 */
#include "audio/controls/qlaudio/CQlXAudControlDevice.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <string>
#include <utility>

#include "audio/controls/qlaudio/CQlXAudHelper.h"
#include "platform/driverproto/driver_protocol.h"

namespace {
constexpr CQlXLogContext kControlDeviceContext{kLogCategoryControlDevice, 0};
constexpr DWORD kOpenFlags = 0x2502;
constexpr char kOpenFailed[] = "Error Control Device: MCI_OPEN failed!";
// Configuration codes of the driver's button handling; the pointing-device
// query answers the "on" code when the buttons act as mouse buttons.
constexpr DWORD kPointingDeviceOn = 215;
constexpr DWORD kPointingDeviceOff = 216;

// The events whose handling the driver can take over, by range of events.
struct ButtonConfiguration {
  // The range is inclusive and follows the order of the enum, so both volume keys, pressed and
  // released, share one row.
  QlXAudioControlDeviceEvent first;
  QlXAudioControlDeviceEvent last;
  DWORD on;
  DWORD off;
};
// The off code is stored, not computed from the on code: the last row pairs 206 with 208.
constexpr ButtonConfiguration kButtonConfigurations[] = {
    {qlxaudTriggerPressed, qlxaudTriggerReleased, 213, 214},
    {qlxaudSmart1Pressed, qlxaudSmart1Released, 209, 210},
    {qlxaudSmart2Pressed, qlxaudSmart2Released, 211, 212},
    {qlxaudVolUpPressed, qlxaudVolDownReleased, 204, 205},
    {qlxaudMotionControlLaidDown, qlxaudMotionControlPickedUp, 206, 208},
};

template <typename T>
DWORD_PTR Address(T& block) {
  // The driver interface takes a block's address as an integer. The parameter is a non-const
  // reference, so a temporary cannot be passed by mistake.
  return reinterpret_cast<DWORD_PTR>(&block);
}
}  // namespace

CQlXAudControlDevice::CQlXAudControlDevice(CQlXAudioLogging* logger)
    : CQlXAudButtonDevice(logger, &kControlDeviceContext) {}

CQlXAudControlDevice::~CQlXAudControlDevice() {
  // This runs before the base class destroys m_oDriver, so the close still reaches a living driver
  // object.
  if (is_open()) Close();
}

HRESULT CQlXAudControlDevice::Open() {
  if (is_open()) {
    LogError("Error: Control Device is already open!");
    // Nothing was sent, so the error of an earlier command must not be taken for the result of
    // this call.
    m_dwLastDriverError = 0;
    return qlxaudIncorrectState;
  }
  // Set before the driver is asked, so the display state is back at 1 even when the open fails.
  m_dwDisplayState = 1;
  // The block holds only a pointer to this text, so the string has to live until the command has
  // returned.
  const std::string alias = CQlXAudHelper::MakeMciAlias();
  MCI_OPEN_PARMS open{};
  open.dwCallback = reinterpret_cast<DWORD_PTR>(m_hCallbackWnd);
  open.lpstrDeviceType = "DictCtrl";
  open.lpstrAlias = alias.c_str();
  DWORD result = 0;
  try {
    result = SendCommandChecked(MCI_OPEN, kOpenFlags, Address(open), "MCI_OPEN");
  } catch (...) {
    // A driver that fails by throwing must not take the control with it.
    LogError("%s", kOpenFailed);
    // The exception skipped the normal return, so result and last error are set by hand; the
    // low-word test below then takes the failure branch and no device id is stored.
    result = QLERR_CONTROL_OPEN_FAILED;
    m_dwLastDriverError = result;
  }
  if ((result & 0xFFFF) == 0) {
    LogTrace("Control Device open");
    m_nDeviceId = open.wDeviceID;
  } else {
    LogError("%s", kOpenFailed);
  }
  return CQlXAudHelper::MapMciError(result);
}

HRESULT CQlXAudControlDevice::Close() {
  if (!is_open()) return qlxaudOK;
  // A refused close changes neither the id nor the activated flag: the device still counts as open
  // and can be closed again later.
  const DWORD result = SendSimpleCommand(MCI_CLOSE, 0, "MCI_CLOSE");
  if ((result & 0xFFFF) == 0) {
    m_nDeviceId = 0;
    m_bActivated = 0;
  }
  return CQlXAudHelper::MapMciError(result);
}

HRESULT CQlXAudControlDevice::Activate() {
  const DWORD result = SendSimpleCommand(MCI_CONTROL_ACTIVATE, MCI_WAIT, "Activate control device");
  // The flag follows what the driver accepted, not what was asked; SetHandsFreeMode relies on it
  // to decide whether to activate again after reopening.
  if ((result & 0xFFFF) == 0) m_bActivated = 1;
  return CQlXAudHelper::MapMciError(result);
}

HRESULT CQlXAudControlDevice::Deactivate() {
  const DWORD result = SendSimpleCommand(MCI_CONTROL_DEACTIVATE, MCI_WAIT, "Deactivate control device");
  if ((result & 0xFFFF) == 0) m_bActivated = 0;
  return CQlXAudHelper::MapMciError(result);
}

HRESULT CQlXAudControlDevice::SendValue(UINT command, DWORD flags, DWORD value, const char* label,
                                        DWORD* answer) {
  // The same block carries the value in and the answer out, with the callback window beside it.
  QL_CONTROL_VALUE_PARMS block{reinterpret_cast<DWORD_PTR>(m_hCallbackWnd), value};
  const DWORD result = SendCommandChecked(command, flags, Address(block), label);
  // Copied on failure too, when it may be just the value that was sent, so callers look at the
  // result before they use it.
  if (answer != nullptr) *answer = block.dwValue;
  return CQlXAudHelper::MapMciError(result);
}

HRESULT CQlXAudControlDevice::SetDisplayState(DWORD word) {
  // Kept before sending, so display_state() gives the last word asked for even if the driver
  // refused it.
  m_dwDisplayState = word;
  return SendValue(MCI_CONTROL_DISPLAY, MCI_WAIT | QL_CTRL_DISPLAY, word,
                   "setting Displaystate of ControlDevice");
}

HRESULT CQlXAudControlDevice::SetLED(int led, QlXLEDColor color, QlXLEDBlinkFrequency frequency) {
  // Lamp 2 with colour 1 and frequency 2 gives 0x01020102. The parts are added without masking, so
  // lamp and colour must each stay within 0 to 255 or they carry into the next byte.
  const DWORD word = 0x01000000u + static_cast<DWORD>(frequency) * 0x10000u +
                     static_cast<DWORD>(color) * 0x100u + static_cast<DWORD>(led);
  return SetDisplayState(word);
}

HRESULT CQlXAudControlDevice::IsGroupConnected(DWORD group, DWORD& value, bool& connected) {
  DWORD answer = 0;
  // The group travels as the command's flags, not in the block.
  const HRESULT hr = SendValue(MCI_CONTROL_DEVICE_CONNECTED, group, 0,
                               "Querying if a Device (or group of devices) is (are) connected", &answer);
  // Tested before the mapped result, which would otherwise turn "not connected" into a failure of
  // the query.
  if ((m_dwLastDriverError & 0xFFFF) == QLERR_DEVICE_NOT_CONNECTED) {
    value = 0;
    connected = false;
    return qlxaudOK;
  }
  connected = hr == qlxaudOK;
  // Any other failure leaves `value` as it was and only reports `connected` as false.
  if (connected) value = answer;
  return hr;
}

HRESULT CQlXAudControlDevice::IsDeviceConnected(DWORD identity, DWORD& value) {
  DWORD answer = 0;
  // The block goes in holding a preset instead of 0, and the driver's answer comes back in the
  // same field.
  const HRESULT hr = SendValue(MCI_CONTROL_DEVICE_CONNECTED, identity, QL_DEVICE_CONNECTED_PRESET,
                               "Querying if a Device (or group of devices) is (are) connected", &answer);
  if ((m_dwLastDriverError & 0xFFFF) == QLERR_DEVICE_NOT_CONNECTED) {
    value = 0;
    return qlxaudOK;
  }
  if (hr == qlxaudOK) value = answer;
  return hr;
}

HRESULT CQlXAudControlDevice::SetRecordStandbyMode(bool on) {
  return SendValue(MCI_BRXCTRL_SETEX, QL_CTRL_SETEX_BUTTON_CONFIGURATION, on ? 202 : 203,
                   "error setting extended parameters (record standby)");
}

HRESULT CQlXAudControlDevice::SetDirectRecord(bool on) {
  // The switch is part of the flags here; the value in the block stays 0.
  return SendValue(MCI_BRXCTRL_SETEX, QL_CTRL_SETEX_DIRECT_RECORDING | (on ? MCI_SET_ON : MCI_SET_OFF), 0,
                   "error setting direct recording support");
}

HRESULT CQlXAudControlDevice::QuietStatus(DWORD item, DWORD& value) {
  MCI_STATUS_PARMS status{};
  status.dwItem = item;
  // Only the error number counts; the answer is a whole identity word.
  const DWORD result = SendCommand(MCI_STATUS, MCI_STATUS_ITEM, Address(status)) & 0xFFFF;
  // Unlike the checked commands, only the low word is kept: a driver result of 0x00030108 is
  // remembered as 264.
  m_dwLastDriverError = result;
  if (result == 0) value = static_cast<DWORD>(status.dwReturn);
  return CQlXAudHelper::MapMciError(result);
}

HRESULT CQlXAudControlDevice::GetDeviceResource(DWORD& value) {
  return QuietStatus(QL_CTRL_STATUS_RESOURCE, value);
}

HRESULT CQlXAudControlDevice::GetVendorId(DWORD& value) {
  return QuietStatus(QL_CTRL_STATUS_VENDOR_ID, value);
}

QlXAudioControlDeviceEvent CQlXAudControlDevice::GetSliderState() {
  DWORD code = 0;
  QlXAudioControlDeviceEvent event = qlxaudPlayPressed;
  // qlxaudPlayPressed stands both for a failed query and, below, for a code that maps to no event,
  // so callers cannot tell the two apart.
  if (QuietStatus(QL_CTRL_STATUS_SLIDER, code) != qlxaudOK) return qlxaudPlayPressed;
  if (!CQlXAudHelper::MapDriverButtonCode(static_cast<std::uint16_t>(code), event)) return qlxaudPlayPressed;
  return event;
}

void CQlXAudControlDevice::GetBarcodeString(char* buffer, std::size_t size) {
  if (buffer == nullptr || size == 0) return;
  // Cleared first, so that each early return below leaves an empty string and not the caller's old
  // text.
  buffer[0] = '\0';
  // No buffer is offered: the driver is expected to put a pointer to its own text into the block.
  MCI_INFO_PARMS info{};
  const DWORD result =
      SendCommandChecked(MCI_INFO, QL_CTRL_INFO_BARCODE, Address(info), "failed to get barcode string");
  if ((result & 0xFFFF) != 0 || info.lpstrReturn == nullptr) return;
  std::size_t n = 0;
  // One place is kept for the terminator: with size 4, "4711" is cut to "471", and with size 1
  // nothing is copied.
  while (n + 1 < size && info.lpstrReturn[n] != '\0') {
    buffer[n] = info.lpstrReturn[n];
    ++n;
  }
  buffer[n] = '\0';
}

HRESULT CQlXAudControlDevice::ReadInfo(DWORD item, std::string& text, const char* label) {
  char buffer[kInfoTextSize] = {};
  // The size given to the driver is the whole buffer, terminator included.
  MCI_INFO_PARMS info{0, buffer, static_cast<DWORD>(sizeof buffer)};
  const DWORD result = SendCommandChecked(MCI_INFO, item, Address(info), label);
  if ((result & 0xFFFF) != 0) return CQlXAudHelper::MapMciError(result);
  // A driver that fills the whole buffer must not leave us reading past it.
  buffer[sizeof buffer - 1] = '\0';
  text = buffer;
  return qlxaudOK;
}

HRESULT CQlXAudControlDevice::GetDeviceName(std::string& text) {
  DWORD identity = 0;
  // A failed identity query is not answered to the caller; like an identity without a table entry,
  // it leads to the driver's own name, and the result of that second query counts.
  if (GetDeviceResource(identity) == qlxaudOK) {
    std::string display = CQlXAudHelper::GetDeviceDisplayName(identity);
    if (!display.empty()) {
      text = std::move(display);
      return qlxaudOK;
    }
  }
  return ReadInfo(QL_CTRL_INFO_NAME, text, "getting the device name");
}

HRESULT CQlXAudControlDevice::GetFirmwareVersion(std::string& text) {
  return ReadInfo(QL_CTRL_INFO_FIRMWARE, text, "getting the firmware version");
}

HRESULT CQlXAudControlDevice::GetSerialNumber(std::string& text) {
  return ReadInfo(QL_CTRL_INFO_SERIAL, text, "getting the serial number");
}

HRESULT CQlXAudControlDevice::GetFootControlSerialPort(DWORD& port) {
  return QueryStatus(QL_CTRL_STATUS_SERIAL_PORT, port, "FootControlSerialPort");
}

HRESULT CQlXAudControlDevice::SetFootControlSerialPort(DWORD port) {
  return SendValue(MCI_BRXCTRL_SETEX, QL_CTRL_SETEX_SERIAL_PORT, port,
                   "error setting serial port for FootControl");
}

HRESULT CQlXAudControlDevice::GetDirectMode(DWORD& mode) {
  return QueryStatus(QL_CTRL_STATUS_DIRECT_MODE, mode, "DirectMode");
}

bool CQlXAudControlDevice::IsDirectModeOn() {
  DWORD mode = 0;
  if (GetDirectMode(mode) != qlxaudOK) return false;
  // The word is read as signed, so one with its top bit set, such as 0xFFFFFFFF (-1), counts as
  // off.
  return static_cast<LONG>(mode) > 0;
}

bool CQlXAudControlDevice::IsBarcodeEnabled() {
  DWORD configuration = 0;
  if (QueryStatus(QL_CTRL_STATUS_CONFIGURATION, configuration, "DeviceConfiguration") != qlxaudOK)
    return false;
  return (configuration & QL_CTRL_CONFIGURATION_BARCODE) != 0;
}

HRESULT CQlXAudControlDevice::SetBarcodeEnabled(bool on) {
  DWORD configuration = 0;
  // Read, change one bit, write back: 0x103 becomes 0x123 when switched on and 0x103 again when
  // switched off.
  const HRESULT read = QueryStatus(QL_CTRL_STATUS_CONFIGURATION, configuration, "DeviceConfiguration");
  if (read != qlxaudOK) return read;
  if (on) {
    configuration |= QL_CTRL_CONFIGURATION_BARCODE;
  } else {
    configuration &= ~QL_CTRL_CONFIGURATION_BARCODE;
  }
  return SendValue(MCI_BRXCTRL_SETEX, QL_CTRL_SETEX_CONFIGURATION, configuration,
                   "error setting Device configuration (barcode events on)");
}

bool CQlXAudControlDevice::IsPointingDeviceOn() {
  DWORD answer = 0;
  if (QueryStatus(QL_CTRL_STATUS_POINTING_DEVICE, answer, "DeviceConfiguration") != qlxaudOK) return false;
  // Any answer other than 215 counts as off, not just 216.
  return answer == kPointingDeviceOn;
}

HRESULT CQlXAudControlDevice::SetPointingDevice(bool on) {
  return SendValue(MCI_BRXCTRL_SETEX, QL_CTRL_SETEX_BUTTON_CONFIGURATION,
                   on ? kPointingDeviceOn : kPointingDeviceOff,
                   "error setting Device configuration (mousebuttons on)");
}

HRESULT CQlXAudControlDevice::SetButtonConfiguration(QlXAudioControlDeviceEvent event, bool on) {
  if (!is_open()) return qlxaudOK;
  // The first row whose range holds the event wins; a trigger event switched off, for example,
  // sends 214.
  const auto* row =
      std::find_if(std::begin(kButtonConfigurations), std::end(kButtonConfigurations),
                   [event](const ButtonConfiguration& r) { return event >= r.first && event <= r.last; });
  if (row == std::end(kButtonConfigurations)) return qlxaudOK;
  return SendValue(MCI_BRXCTRL_SETEX, QL_CTRL_SETEX_BUTTON_CONFIGURATION, on ? row->on : row->off,
                   "error setting extended parameters");
}
