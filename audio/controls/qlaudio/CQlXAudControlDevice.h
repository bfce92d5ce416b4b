// The control's view of the control-device driver: the buttons, slider, LEDs,
// display and barcode scanner of hand-held microphones and foot controls.
//
// Every command answers the driver's result mapped to a QlXAudioError (0 on
// success) and keeps the raw result as the last driver error.
//
// Only the client's apartment thread calls here.
#pragma once

#include <cstddef>

#include "audio/controls/qlaudio/CQlXAudButtonDevice.h"
#include "audio/controls/qlaudio/QlAudioTypes.h"

class CQlXAudControlDevice : public CQlXAudButtonDevice {
 public:
  // `logger` is the control's and outlives the device; lines go out with the
  // control device's category.
  explicit CQlXAudControlDevice(CQlXAudioLogging* logger);
  ~CQlXAudControlDevice() override;

  // qlxaudIncorrectState when already open. A driver that throws counts as
  // driver error 615.
  HRESULT Open();
  // 0 when not open.
  HRESULT Close();
  // Directs the driver's button events to the callback window, or away.
  HRESULT Activate();
  HRESULT Deactivate();
  HRESULT SetDisplayState(DWORD word);
  // One lamp: the display word 0x01000000 + frequency * 0x10000 + color *
  // 0x100 + the lamp's number.
  HRESULT SetLED(int led, QlXLEDColor color, QlXLEDBlinkFrequency frequency);
  // A group of devices: not connected (driver error 622) is no failure and
  // gives `connected` false.
  HRESULT IsGroupConnected(DWORD group, DWORD& value, bool& connected);
  // One device by its USB identity; not connected gives value 0 and 0.
  HRESULT IsDeviceConnected(DWORD identity, DWORD& value);
  HRESULT SetRecordStandbyMode(bool on);
  HRESULT SetDirectRecord(bool on);
  // The status word; no error line on failure.
  HRESULT GetDeviceResource(DWORD& value);
  HRESULT GetVendorId(DWORD& value);
  // The slider's position as a button event; qlxaudPlayPressed when the
  // query fails.
  QlXAudioControlDeviceEvent GetSliderState();

  // The scanned text, at most size - 1 characters; empty when the driver
  // has none.
  void GetBarcodeString(char* buffer, std::size_t size);

  bool activated() const { return m_bActivated != 0; }
  DWORD display_state() const { return m_dwDisplayState; }

 private:
  HRESULT SendValue(UINT command, DWORD flags, DWORD value, const char* label, DWORD* answer = nullptr);
  HRESULT QuietStatus(DWORD item, DWORD& value);

  BOOL m_bActivated = 0;
  DWORD m_dwDisplayState = 0;
};
