/*
 * Answers the control driver's commands from one process-wide ControlDriverSimulation, which holds
 * the device state, the log of commands and the failures to inject. Open, Close and
 * SendControlCommand first log the command, then let an injected failure take the place of the
 * outcome, and only then check the state and act. Nothing is posted until Open and then
 * MCI_CONTROL_ACTIVATE have succeeded. In the other direction, PressButton, ReleaseButton and
 * ScanBarcode turn simulated user actions into posted messages. QlControlDevice has no fields of
 * its own, so two instances would share the same open flag, callback and settings.
 */
#include "platform/ctrldrv/QlControlDevice.h"

#include <strings.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/ctrldrv/ControlDriverSimulation.h"
#include "platform/driverproto/driver_protocol.h"
#include "platform/msgloop/win_user.h"
#include "platform/registry/registry_dword.h"
#include "platform/registry/win_registry.h"

ControlDriverSimulation& GetControlDriverSimulation() {
  static ControlDriverSimulation simulation;
  return simulation;
}

namespace {

ControlDriverSimulation& Sim() {
  return GetControlDriverSimulation();
}

constexpr DWORD kInstanceId = 1;
constexpr DWORD kPointingOn = 215;
constexpr DWORD kPointingOff = 216;

template <typename Block>
Block* BlockAt(DWORD_PTR address) {
  return reinterpret_cast<Block*>(address);
}

// Works for each command's block because they all begin with dwCallback. A zero block or callback
// keeps the window given earlier, so activating without a block still posts to the window from
// Open.
void TakeCallback(DWORD_PTR block) {
  if (block == 0) return;
  const DWORD_PTR callback = BlockAt<MCI_GENERIC_PARMS>(block)->dwCallback;
  if (callback != 0) Sim().callback = reinterpret_cast<HWND>(callback);
}

// A message that finds the driver inactive is dropped, not queued: activating later does not
// deliver it.
void Post(UINT message, LPARAM lparam) {
  if (!Sim().activated || Sim().callback == nullptr) return;
  PostMessageA(Sim().callback, message, 0, lparam);
}

// Runs before any check, so refused and failing commands are logged too. The block is read as the
// type that belongs to the command; a command without a case here is logged with value 0.
void Receive(UINT command, DWORD flags, DWORD_PTR block) {
  ControlDriverSimulation& sim = Sim();
  sim.commands.push_back(command);
  ControlDriverSimulation::Received received{command, flags, block != 0, 0, 0, false};
  if (block != 0) {
    received.callback = BlockAt<MCI_GENERIC_PARMS>(block)->dwCallback;
    switch (command) {
      case MCI_CONTROL_DISPLAY:
      case MCI_CONTROL_DEVICE_CONNECTED:
      case MCI_BRXCTRL_SETEX:
        received.value = BlockAt<QL_CONTROL_VALUE_PARMS>(block)->dwValue;
        break;
      case MCI_STATUS:
        received.value = BlockAt<MCI_STATUS_PARMS>(block)->dwItem;
        break;
      case MCI_INFO:
        // The item of MCI_INFO travels in the flags, so the value logged here is the size of the
        // caller's buffer.
        received.value = BlockAt<MCI_INFO_PARMS>(block)->dwRetSize;
        received.buffer = BlockAt<MCI_INFO_PARMS>(block)->lpstrReturn != nullptr;
        break;
      default:
        break;
    }
  }
  sim.received.push_back(received);
}

// The hands-free-off assignment of each model, used until the registry says
// otherwise.
void DefaultPedals(const std::string& model, WORD codes[3]) {
  const WORD k4715[3] = {12, 4, 14};
  const WORD k0338[3] = {12, 14, 4};
  const WORD k0338Serial[3] = {14, 4, 12};
  // A model that is neither "0338" nor "0338_serial" gets the 4715 row.
  const WORD* row = model == "0338" ? k0338 : model == "0338_serial" ? k0338Serial : k4715;
  std::copy(row, row + 3, codes);
}

void ReadPedalAssignment() {
  ControlDriverSimulation& sim = Sim();
  // The defaults go in first, so a missing key or a missing single value leaves that pedal with a
  // usable code.
  DefaultPedals(sim.footControlModel, sim.pedalCodes);
  const std::string path = "Quillon\\Audio\\" + sim.footControlModel + "\\default\\ButtonAssignment";
  HKEY key = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, path.c_str(), 0, KEY_READ, &key) != ERROR_SUCCESS) return;
  for (int pedal = 0; pedal < 3; ++pedal) {
    const std::string name = std::to_string(pedal + 1);
    if (const auto code = platform::ReadRegistryDword(key, name.c_str()))
      sim.pedalCodes[pedal] = static_cast<WORD>(*code);
  }
  RegCloseKey(key);
}

void CopyText(const std::string& text, const MCI_INFO_PARMS& info) {
  // A size of 0 has to leave here: dwRetSize - 1 would wrap to the largest DWORD and the copy
  // would run past the buffer.
  if (info.lpstrReturn == nullptr || info.dwRetSize == 0) return;
  const std::size_t n = std::min<std::size_t>(text.size(), info.dwRetSize - 1);
  std::memcpy(info.lpstrReturn, text.data(), n);
  info.lpstrReturn[n] = '\0';
}

DWORD Info(DWORD item, DWORD_PTR block) {
  if (block == 0) return MCIERR_NULL_PARAMETER_BLOCK;
  auto* info = BlockAt<MCI_INFO_PARMS>(block);
  switch (item) {
    // The caller's pointer is replaced rather than its buffer filled, and dwRetSize is not looked
    // at. With no barcode stored the result is still 0, but the pointer is null.
    case QL_CTRL_INFO_BARCODE:
      // The driver hands out its own text, valid until the next scan.
      info->lpstrReturn = Sim().barcode.empty() ? nullptr : Sim().barcode.data();
      return 0;
    case QL_CTRL_INFO_NAME:
      CopyText(Sim().name, *info);
      return 0;
    case QL_CTRL_INFO_FIRMWARE:
      CopyText(Sim().firmware, *info);
      return 0;
    case QL_CTRL_INFO_SERIAL:
      CopyText(Sim().serial, *info);
      return 0;
    default:
      return MCIERR_UNSUPPORTED_FUNCTION;
  }
}

DWORD Status(DWORD_PTR block) {
  if (block == 0) return MCIERR_NULL_PARAMETER_BLOCK;
  auto* status = BlockAt<MCI_STATUS_PARMS>(block);
  const ControlDriverSimulation& sim = Sim();
  switch (status->dwItem) {
    case QL_CTRL_STATUS_SERIAL_PORT:
      status->dwReturn = sim.serialPort;
      return 0;
    case QL_CTRL_STATUS_DIRECT_MODE:
      status->dwReturn = sim.directMode ? 1 : 0;
      return 0;
    case QL_CTRL_STATUS_CONFIGURATION:
      status->dwReturn = sim.configuration;
      return 0;
    case QL_CTRL_STATUS_POINTING_DEVICE:
      status->dwReturn = sim.pointingDevice ? kPointingOn : 0;
      return 0;
    case QL_CTRL_STATUS_RESOURCE:
      status->dwReturn = sim.resource;
      return 0;
    case QL_CTRL_STATUS_VENDOR_ID:
      status->dwReturn = sim.vendorId;
      return 0;
    case QL_CTRL_STATUS_SLIDER:
      // Without a position the item is refused, which lets a caller tell "no slider" from a slider
      // at 0.
      if (!sim.sliderPosition) return MCIERR_UNSUPPORTED_FUNCTION;
      status->dwReturn = *sim.sliderPosition;
      return 0;
    default:
      return MCIERR_UNSUPPORTED_FUNCTION;
  }
}

// The first entry whose identity or group matches decides. With groups {7, 9} and result 3, asking
// for 9 writes 3, while asking for 8 returns 622 and leaves dwValue as the caller preset it.
DWORD DeviceConnected(DWORD which, DWORD_PTR block) {
  if (block == 0) return MCIERR_NULL_PARAMETER_BLOCK;
  for (const auto& device : Sim().connected) {
    if (device.identity == which || device.groups.count(which) != 0) {
      BlockAt<QL_CONTROL_VALUE_PARMS>(block)->dwValue = device.result;
      return 0;
    }
  }
  return QLERR_DEVICE_NOT_CONNECTED;
}

DWORD ExtendedSettings(DWORD flags, DWORD_PTR block) {
  if (block == 0) return MCIERR_NULL_PARAMETER_BLOCK;
  const DWORD value = BlockAt<QL_CONTROL_VALUE_PARMS>(block)->dwValue;
  ControlDriverSimulation& sim = Sim();
  if (flags & QL_CTRL_SETEX_SERIAL_PORT) sim.serialPort = value;
  // Direct recording takes its state from the on/off flags and ignores dwValue, so it can be sent
  // together with a setting that uses the value.
  if (flags & QL_CTRL_SETEX_DIRECT_RECORDING) {
    if ((flags & (MCI_SET_ON | MCI_SET_OFF)) == 0) return MCIERR_FLAGS_NOT_COMPATIBLE;
    sim.directMode = (flags & MCI_SET_ON) != 0;
  }
  if (flags & QL_CTRL_SETEX_CONFIGURATION) sim.configuration = value;
  if (flags & QL_CTRL_SETEX_BUTTON_CONFIGURATION) {
    sim.configurationCodes.push_back(value);
    // Only 215 and 216 switch the pointing device; another code, such as 202, is logged and leaves
    // it as it was.
    if (value == kPointingOn || value == kPointingOff) sim.pointingDevice = value == kPointingOn;
  }
  return 0;
}

}  // namespace

void ControlDriverSimulation::PressButton(WORD device, WORD code) {
  Post(QL_MSG_BUTTON, static_cast<LPARAM>(MAKELONG(code, device)));
}

// A release is the press code plus one: code 4 on device 1 is posted as 0x00010004 when pressed
// and 0x00010005 when released.
void ControlDriverSimulation::ReleaseButton(WORD device, WORD code) {
  Post(QL_MSG_BUTTON, static_cast<LPARAM>(MAKELONG(static_cast<WORD>(code + 1), device)));
}

void ControlDriverSimulation::PressPedal(int pedal) {
  // Pedals count from 1 while pedalCodes counts from 0; a number outside 1 to 3 is ignored.
  if (pedal < 1 || pedal > 3) return;
  PressButton(QL_DEVICE_FOOT_CONTROL, pedalCodes[pedal - 1]);
}

void ControlDriverSimulation::ReleasePedal(int pedal) {
  if (pedal < 1 || pedal > 3) return;
  ReleaseButton(QL_DEVICE_FOOT_CONTROL, pedalCodes[pedal - 1]);
}

void ControlDriverSimulation::ScanBarcode(const std::string& text) {
  // Stored before posting because the message carries no text: the window fetches it with MCI_INFO
  // once the message arrives.
  barcode = text;
  Post(QL_MSG_BARCODE, 0);
}

QlControlDevice::QlControlDevice() = default;

// The simulation outlives the driver object. If the open flag stayed set, the next instance's Open
// would be refused with MCIERR_DEVICE_OPEN.
QlControlDevice::~QlControlDevice() {
  Sim().open = false;
  Sim().activated = false;
}

// A failure the simulation was told to inject into the next command (of
// its number).
static std::optional<DWORD> TakeInjectedFailure(UINT command) {
  ControlDriverSimulation& sim = Sim();
  // A failCommand of 0 matches whichever command comes next. With a number set, other commands
  // pass and the failure stays armed until that one arrives.
  if (sim.failNextCommand == 0 || (sim.failCommand != 0 && sim.failCommand != command)) return std::nullopt;
  sim.failCommand = 0;
  return std::exchange(sim.failNextCommand, 0);
}

DWORD QlControlDevice::Open(DWORD_PTR block) {
  ControlDriverSimulation& sim = Sim();
  Receive(MCI_OPEN, 0, block);
  if (sim.openThrows) throw std::runtime_error("control device driver failed to open");
  if (auto error = TakeInjectedFailure(MCI_OPEN)) return *error;
  if (block == 0) return MCIERR_NULL_PARAMETER_BLOCK;
  auto* open = BlockAt<MCI_OPEN_PARMS>(block);
  if (open->lpstrDeviceType == nullptr || strcasecmp(open->lpstrDeviceType, "DictCtrl") != 0) {
    return MCIERR_INVALID_DEVICE_NAME;
  }
  // Refused before anything is changed, so a second Open leaves the callback, the activation and
  // the pedal codes of the first intact.
  if (sim.open) return MCIERR_DEVICE_OPEN;
  sim.open = true;
  sim.activated = false;
  TakeCallback(block);
  // Read once per successful Open; a changed assignment or foot control model takes effect only
  // after closing and opening again.
  ReadPedalAssignment();
  open->wDeviceID = kInstanceId;
  return 0;
}

DWORD QlControlDevice::Close(UINT command, DWORD flags, DWORD_PTR block) {
  ControlDriverSimulation& sim = Sim();
  Receive(command, flags, block);
  if (auto error = TakeInjectedFailure(command)) return *error;
  if (command != MCI_CLOSE) return MCIERR_UNRECOGNIZED_COMMAND;
  if (!sim.open) return MCIERR_INVALID_DEVICE_ID;
  TakeCallback(block);
  sim.open = false;
  sim.activated = false;
  return 0;
}

DWORD QlControlDevice::SendControlCommand(UINT command, DWORD flags, DWORD_PTR block) {
  ControlDriverSimulation& sim = Sim();
  Receive(command, flags, block);
  if (auto error = TakeInjectedFailure(command)) return *error;
  if (!sim.open) return MCIERR_INVALID_DEVICE_ID;
  switch (command) {
    case MCI_CONTROL_ACTIVATE:
      TakeCallback(block);
      sim.activated = true;
      return 0;
    case MCI_CONTROL_DEACTIVATE:
      sim.activated = false;
      return 0;
    case MCI_CONTROL_DISPLAY:
      if (block == 0) return MCIERR_NULL_PARAMETER_BLOCK;
      sim.displayWords.push_back(BlockAt<QL_CONTROL_VALUE_PARMS>(block)->dwValue);
      return 0;
    case MCI_CONTROL_DEVICE_CONNECTED:
      // Here the flags word is the identity or group being asked for, so it must not be combined
      // with flags such as MCI_WAIT.
      return DeviceConnected(flags, block);
    case MCI_BRXCTRL_SETEX:
      return ExtendedSettings(flags, block);
    case MCI_STATUS:
      return (flags & MCI_STATUS_ITEM) ? Status(block) : MCIERR_FLAGS_NOT_COMPATIBLE;
    case MCI_INFO:
      // The flags word is the item number, compared whole. Adding MCI_WAIT (2) to the barcode item
      // 17 would give 19, which asks for the firmware instead.
      return Info(flags, block);
    default:
      return MCIERR_UNRECOGNIZED_COMMAND;
  }
}
