// The control-device driver, held by value, and the layer every command to it
// passes through (the same logging and results as the audio devices').
//
// Only the client's apartment thread calls here; an event sink may call it.
#pragma once

#include "audio/controls/qlaudio/CQlXAudDriverDevice.h"
#include "platform/ctrldrv/QlControlDevice.h"

class CQlXAudButtonDevice : public CQlXAudDriverDevice {
 public:
  CQlXAudButtonDevice(CQlXAudioLogging* logger, const CQlXLogContext* context);
  ~CQlXAudButtonDevice() override;

  // MCI_OPEN goes to the driver's Open (which may throw: the caller guards
  // it), MCI_CLOSE to its Close, everything else to SendControlCommand.
  DWORD SendCommand(UINT command, DWORD flags, DWORD_PTR block) override;

 protected:
  QlControlDevice m_oDriver;
};
