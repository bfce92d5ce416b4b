// The control-device driver, held by value, and the layer every command to it
// passes through (the same logging and results as the audio devices').
//
// Only the client's apartment thread calls here; an event sink may call it.
#pragma once

#include "audio/controls/qlaudio/CQlXAudioLogging.h"
#include "platform/ctrldrv/QlControlDevice.h"

class CQlXAudButtonDevice {
 public:
  CQlXAudButtonDevice(CQlXAudioLogging* logger, const CQlXLogContext* context);
  virtual ~CQlXAudButtonDevice();
  CQlXAudButtonDevice(const CQlXAudButtonDevice&) = delete;
  CQlXAudButtonDevice& operator=(const CQlXAudButtonDevice&) = delete;

  // MCI_OPEN goes to the driver's Open (which may throw: the caller guards
  // it), MCI_CLOSE to its Close, everything else to SendControlCommand.
  virtual DWORD SendCommand(UINT command, DWORD flags, DWORD_PTR block);

  DWORD SendCommandChecked(UINT command, DWORD flags, DWORD_PTR block, const char* label);
  DWORD SendSimpleCommand(UINT command, DWORD flags, const char* label);
  HRESULT QueryStatus(DWORD item, DWORD& value, const char* label);

  HWND callback_window() const { return m_hCallbackWnd; }
  void set_callback_window(HWND window) { m_hCallbackWnd = window; }
  UINT device_id() const { return m_nDeviceId; }
  bool is_open() const { return m_nDeviceId != 0; }
  DWORD last_driver_error() const { return m_dwLastDriverError; }

 protected:
  HWND m_hCallbackWnd = nullptr;
  CQlXAudioLogging* m_pLogger;
  UINT m_nDeviceId = 0;
  DWORD m_dwLastDriverError = 0;
  CQlXLogContext m_oLogContext;
  QlControlDevice m_oDriver;
};
