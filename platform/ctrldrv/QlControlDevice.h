// The control-device driver's instance: the buttons, slider, LEDs, display
// and barcode scanner of dictation microphones and foot controls.
//
// Commands, flags, blocks and results are those of driver_protocol.h; a
// block is passed as its address. After MCI_CONTROL_ACTIVATE the driver posts
// QL_MSG_BUTTON per button change and QL_MSG_BARCODE per scan to the latest
// callback window it was given, never to 0.
//
// This build simulates the devices: what is connected and what the user does
// with it is set through ControlDriverSimulation.h.
#pragma once

#include "platform/system/win_types.h"

class QlControlDevice {
 public:
  QlControlDevice();
  virtual ~QlControlDevice();
  QlControlDevice(const QlControlDevice&) = delete;
  QlControlDevice& operator=(const QlControlDevice&) = delete;

  // MCI_OPEN of "DictCtrl": writes the instance id to the block's wDeviceID.
  // May throw when the simulation is told to (the caller counts that as 615).
  DWORD Open(DWORD_PTR block);
  DWORD Close(UINT command, DWORD flags, DWORD_PTR block);
  DWORD SendControlCommand(UINT command, DWORD flags, DWORD_PTR block);
};
