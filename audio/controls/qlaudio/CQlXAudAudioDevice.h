// One instance of the audio driver, and the layer every command to it passes
// through: the driver is made on first use, each failed command is logged
// with the system's text for its error, and results are kept for diagnosis.
//
// Only the client's apartment thread calls here; an event sink may call it.
#pragma once

#include <memory>

#include "audio/controls/qlaudio/CQlXAudioLogging.h"
#include "audio/controls/qlaudio/QlAudioTypes.h"
#include "platform/audiodrv/QlAudioDriver.h"

class CQlXAudAudioDevice {
 public:
  CQlXAudAudioDevice(CQlXAudioLogging* logger, const CQlXLogContext* context);
  virtual ~CQlXAudAudioDevice();
  CQlXAudAudioDevice(const CQlXAudAudioDevice&) = delete;
  CQlXAudAudioDevice& operator=(const CQlXAudAudioDevice&) = delete;

  // The driver's 32-bit result; E_FAIL (after the error line) when the driver
  // cannot be made.
  virtual DWORD SendCommand(UINT command, DWORD flags, DWORD_PTR block);

  // SendCommand that logs a failure as "MCIERROR <n>: <system text>:
  // Cmd:<label>", keeps the result as last driver error and answers it.
  DWORD SendCommandChecked(UINT command, DWORD flags, DWORD_PTR block, const char* label);
  // A command whose block holds only the callback window.
  DWORD SendSimpleCommand(UINT command, DWORD flags, const char* label);
  // MCI_STATUS of one item; the mapped result.
  HRESULT QueryStatus(DWORD item, DWORD& value, const char* label);

  HRESULT AutomaticAudioAdjustment(int a, int b);
  HRESULT IsAutomaticAudioAdjustmentEnabled(int& enabled);
  // Sets `state` from the driver's latest status change when it concerns
  // one of the two wave devices; leaves it otherwise.
  HRESULT GetStatusChangeInfo(QlXAudioDeviceState& state, int recording_id, int playback_id);

  HWND callback_window() const { return m_hCallbackWnd; }
  void set_callback_window(HWND window) { m_hCallbackWnd = window; }
  UINT device_id() const { return m_nDeviceId; }
  bool is_open() const { return m_nDeviceId != 0; }
  DWORD last_driver_error() const { return m_dwLastDriverError; }

  // The library the driver comes from, for tests that need it missing.
  static void SetDriverLibrary(const char* name);

 protected:
  HRESULT CreateAudioDriverCore();
  HRESULT CreateAudioDriver();
  // Writes an error line with the error flag in the context.
  void LogError(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void LogTrace(const char* format, ...) __attribute__((format(printf, 2, 3)));

  HWND m_hCallbackWnd = nullptr;
  CQlXAudioLogging* m_pLogger;
  UINT m_nDeviceId = 0;
  DWORD m_dwLastDriverError = 0;
  CQlXLogContext m_oLogContext;
  std::unique_ptr<QlAudioDriver> m_pDriver;
};

// Logs a failed driver command: the error number, the system's text for it
// and the label.
void LogDriverError(CQlXAudioLogging* logger, const CQlXLogContext& context, DWORD result, const char* label);
