// One instance of the audio driver, and the layer every command to it passes
// through: the driver is made on first use, each failed command is logged
// with the system's text for its error, and results are kept for diagnosis.
//
// Only the client's apartment thread calls here; an event sink may call it.
#pragma once

#include <memory>

#include "audio/controls/qlaudio/CQlXAudDriverDevice.h"
#include "audio/controls/qlaudio/QlAudioTypes.h"
#include "platform/audiodrv/QlAudioDriver.h"

class CQlXAudAudioDevice : public CQlXAudDriverDevice {
 public:
  CQlXAudAudioDevice(CQlXAudioLogging* logger, const CQlXLogContext* context);
  ~CQlXAudAudioDevice() override;

  // The driver's 32-bit result; E_FAIL (after the error line) when the driver
  // cannot be made.
  DWORD SendCommand(UINT command, DWORD flags, DWORD_PTR block) override;

  HRESULT AutomaticAudioAdjustment(int a, int b);
  HRESULT IsAutomaticAudioAdjustmentEnabled(int& enabled);
  // Sets `state` from the driver's latest status change when it concerns
  // one of the two wave devices; leaves it otherwise.
  HRESULT GetStatusChangeInfo(QlXAudioDeviceState& state, int recording_id, int playback_id);

  // The library the driver comes from, for tests that need it missing.
  static void SetDriverLibrary(const char* name);

 protected:
  HRESULT CreateAudioDriverCore();
  HRESULT CreateAudioDriver();
  std::unique_ptr<QlAudioDriver> m_pDriver;
};
