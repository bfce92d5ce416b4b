// The simulated control devices: what is connected, what the user presses,
// what the driver was told. Process-wide; used on the client's thread.
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/system/win_types.h"

struct ControlDriverSimulation {
  // A connected device answers MCI_CONTROL_DEVICE_CONNECTED for its USB
  // identity (product id << 16 | vendor id) and for each of its groups.
  struct Device {
    DWORD identity = 0;
    std::set<DWORD> groups;
    DWORD result = 1;  // the result word the connection test answers
  };
  std::vector<Device> connected;

  // The identity the status items report.
  DWORD resource = 0;
  DWORD vendorId = 0;
  std::optional<WORD> sliderPosition;  // a driver button code; none without a slider
  std::string name = "Simulated dictation microphone";
  std::string firmware = "1.0";
  std::string serial = "SIM-0001";
  DWORD configuration = 0;  // bit 5: barcode events on
  bool pointingDevice = false;
  bool directMode = false;
  DWORD serialPort = 0;
  // The foot control whose pedal assignment is read from the registry at
  // open ("4715", "0338" or "0338_serial").
  std::string footControlModel = "4715";

  // Failures: the next command (of the number `failCommand` when that is
  // not 0) fails with this error; Open throws.
  DWORD failNextCommand = 0;
  UINT failCommand = 0;
  bool openThrows = false;

  // What the driver was told, in order.
  std::vector<DWORD> displayWords;        // MCI_CONTROL_DISPLAY, LED words included
  std::vector<DWORD> configurationCodes;  // MCI_BRXCTRL_SETEX with 0x80000
  std::vector<UINT> commands;             // every command number received
  // Every command as it arrived, before any injected failure: its number,
  // flags and the parts of its block the driver reads.
  struct Received {
    UINT command = 0;
    DWORD flags = 0;
    bool block = false;      // a block was given
    DWORD_PTR callback = 0;  // the block's first word
    DWORD value = 0;         // display, connection and settings blocks: the value word;
                             // MCI_STATUS: the item; MCI_INFO: the buffer size
    bool buffer = false;     // MCI_INFO: a text buffer was given
  };
  std::vector<Received> received;

  // The instance's state, for tests.
  bool open = false;
  bool activated = false;
  HWND callback = nullptr;
  WORD pedalCodes[3] = {12, 4, 14};  // as read at open

  // The user's actions. Each posts to the callback window only while the
  // driver is activated. A button's press sends its code, its release the
  // code + 1 (the pressed event is odd, its code even).
  void PressButton(WORD device, WORD code);
  void ReleaseButton(WORD device, WORD code);
  // Pedals 1 to 3 of the foot control, through the assignment read at open.
  void PressPedal(int pedal);
  void ReleasePedal(int pedal);
  void ScanBarcode(const std::string& text);
  std::string barcode;

  void Reset() { *this = ControlDriverSimulation{}; }
};

ControlDriverSimulation& GetControlDriverSimulation();
