// What both kinds of driver device share: the window that receives the
// driver's notifications, the instance id, the last raw result, and the
// checked sending that logs every failed command with the system's text.
//
// Only the client's apartment thread calls here; an event sink may call it.
#pragma once

#include "audio/controls/qlaudio/CQlXAudioLogging.h"
#include "platform/system/win_types.h"

class CQlXAudDriverDevice {
 public:
  CQlXAudDriverDevice(CQlXAudioLogging* logger, const CQlXLogContext& context)
      : m_pLogger(logger), m_oLogContext(context) {}
  virtual ~CQlXAudDriverDevice() = default;
  CQlXAudDriverDevice(const CQlXAudDriverDevice&) = delete;
  CQlXAudDriverDevice& operator=(const CQlXAudDriverDevice&) = delete;

  // The driver's 32-bit result: 0, or the error number in the low 16 bits.
  virtual DWORD SendCommand(UINT command, DWORD flags, DWORD_PTR block) = 0;

  // SendCommand that logs a failure as "MCIERROR <n>: <system text>:
  // Cmd:<label>", keeps the result as last driver error and answers it.
  DWORD SendCommandChecked(UINT command, DWORD flags, DWORD_PTR block, const char* label);
  // A command whose block holds only the callback window.
  DWORD SendSimpleCommand(UINT command, DWORD flags, const char* label);
  // MCI_STATUS of one item; the mapped result.
  HRESULT QueryStatus(DWORD item, DWORD& value, const char* label);

  HWND callback_window() const { return m_hCallbackWnd; }
  void set_callback_window(HWND window) { m_hCallbackWnd = window; }
  UINT device_id() const { return m_nDeviceId; }
  bool is_open() const { return m_nDeviceId != 0; }
  DWORD last_driver_error() const { return m_dwLastDriverError; }

 protected:
  void LogError(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void LogTrace(const char* format, ...) __attribute__((format(printf, 2, 3)));

  HWND m_hCallbackWnd = nullptr;
  CQlXAudioLogging* m_pLogger;
  UINT m_nDeviceId = 0;
  DWORD m_dwLastDriverError = 0;
  CQlXLogContext m_oLogContext;
};
