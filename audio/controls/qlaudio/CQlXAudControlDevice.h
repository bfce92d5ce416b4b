// The control's view of the control-device driver: the buttons, slider, LEDs,
// display and barcode scanner of hand-held microphones and foot controls.
//
// Only the client's apartment thread calls here.
#pragma once

#include "audio/controls/qlaudio/CQlXAudButtonDevice.h"

class CQlXAudControlDevice : public CQlXAudButtonDevice {
 public:
  // `logger` is the control's and outlives the device; lines go out with the
  // control device's category.
  explicit CQlXAudControlDevice(CQlXAudioLogging* logger);
  ~CQlXAudControlDevice() override;
};
