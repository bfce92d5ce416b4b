// The control's view of the control-device driver: the buttons, slider, LEDs,
// display and barcode scanner of hand-held microphones and foot controls.
//
// Every command answers the driver's result mapped to a QlXAudioError (0 on
// success) and keeps the raw result as the last driver error.
//
// Only the client's apartment thread calls here.
#pragma once

#include <cstddef>
#include <string>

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
  // has none. A null or empty buffer is left alone and nothing is sent.
  void GetBarcodeString(char* buffer, std::size_t size);

  // The device's texts, read into a buffer of kInfoTextSize characters, so a
  // longer text arrives cut to kInfoTextSize - 1. The name is the display
  // name of the device's USB identity when the name table has one. On
  // failure `text` is left as it was.
  static constexpr std::size_t kInfoTextSize = 260;
  HRESULT GetDeviceName(std::string& text);
  HRESULT GetFirmwareVersion(std::string& text);
  HRESULT GetSerialNumber(std::string& text);

  // The serial port of a foot control; `port` is left as it was on failure.
  HRESULT GetFootControlSerialPort(DWORD& port);
  HRESULT SetFootControlSerialPort(DWORD port);
  // The direct-recording mode word; `mode` is left as it was on failure.
  HRESULT GetDirectMode(DWORD& mode);
  // False also when the query fails.
  bool IsDirectModeOn();

  // Barcode events are bit 5 of the device configuration word. False when
  // the word cannot be read.
  bool IsBarcodeEnabled();
  // Changes only that bit of the word the driver holds. When the word cannot
  // be read nothing is sent (the other bits would be lost) and the read's
  // failure is answered.
  HRESULT SetBarcodeEnabled(bool on);
  // The microphone's buttons acting as mouse buttons. False when the query
  // fails.
  bool IsPointingDeviceOn();
  HRESULT SetPointingDevice(bool on);
  // Switches the driver's own handling of the trigger, smart, volume and
  // motion-control events. Any other event, and a closed device, send
  // nothing and answer 0.
  HRESULT SetButtonConfiguration(QlXAudioControlDeviceEvent event, bool on);

  // Hands-free mode puts the record function on the foot control's pedal
  // that otherwise winds forward. The pedal assignment lives in the
  // registry, per foot-control model; the mode is read from model "4715"
  // (false when its key cannot be read).
  bool IsHandsFreeMode();
  // Writes the assignment of every model. When the mode changes, an open
  // device is reopened (and activated again if it was) so that the driver
  // reads the new assignment; a closed device stays closed. Registry
  // failures are not reported. When the driver refuses to close or to open
  // again, the old assignment is written back, a closed device is opened
  // (and activated) again as it was, and the driver's failure is answered; a
  // failed activation is answered with the new mode in place.
  HRESULT SetHandsFreeMode(bool on);

  bool activated() const { return m_bActivated != 0; }
  DWORD display_state() const { return m_dwDisplayState; }

 private:
  HRESULT SendValue(UINT command, DWORD flags, DWORD value, const char* label, DWORD* answer = nullptr);
  HRESULT QuietStatus(DWORD item, DWORD& value);
  HRESULT ReadInfo(DWORD item, std::string& text, const char* label);
  bool ReadPedalAssignment(const char* model);
  void WritePedalAssignment(const char* model, const DWORD (&codes)[3]);
  // The row of `on` for every model.
  void WriteHandsFreeMode(bool on);

  BOOL m_bActivated = 0;
  // The working copy of one model's assignment: driver button codes of
  // pedals 1 to 3.
  DWORD m_adwPedalAssignment[3] = {};
  DWORD m_dwDisplayState = 0;
};
