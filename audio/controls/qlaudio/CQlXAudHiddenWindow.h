// The window the drivers post their notifications to. It lives on the
// client's apartment thread, whose message loop delivers the messages, and
// turns them into state changes and events of the control.
//
// Only the client's apartment thread calls here.
#pragma once

#include <array>
#include <string>

#include "audio/controls/qlaudio/QlAudioInterfaces.h"
#include "audio/controls/qlaudio/QlAudioTypes.h"
#include "platform/system/win_types.h"

class CQlXAudMain;

class CQlXAudHiddenWindow {
 public:
  // Times the end-of-letter double press.
  static constexpr UINT_PTR kEOLTimer = 100;
  static constexpr DWORD kEOLDoublePressMs = 500;
  // The record-standby beep: the first 400 ms into the pause, then every
  // 2000 ms.
  static constexpr UINT_PTR kRecStdRepeatTimer = 200;
  static constexpr UINT_PTR kRecStdFirstTimer = 300;
  static constexpr DWORD kRecStdFirstMs = 400;
  static constexpr DWORD kRecStdRepeatMs = 2000;
  // Keeps the screen saver away while a dictation goes on.
  static constexpr UINT_PTR kScreenSaverTimer = 400;
  static constexpr DWORD kScreenSaverMs = 55000;

  // `main` owns the window and outlives it. Creates no window.
  explicit CQlXAudHiddenWindow(CQlXAudMain* main);
  // Closes the window when it still exists.
  virtual ~CQlXAudHiddenWindow();
  CQlXAudHiddenWindow(const CQlXAudHiddenWindow&) = delete;
  CQlXAudHiddenWindow& operator=(const CQlXAudHiddenWindow&) = delete;

  // Registers the window class (once per process is enough) and creates the
  // window; FALSE, with the system's error logged, when it cannot be made.
  BOOL CreateNotifyWindow();
  // Destroys the window; safe from inside one of its own messages. FALSE
  // only when something threw.
  BOOL CloseNotifyWindow();
  // Runs the message's handler; a handler that throws still counts as
  // handled. Answers 1.
  LRESULT DispatchNotifyMessage(UINT message, WPARAM wparam, LPARAM lparam);

  // Handlers of the driver notifications; each answers 0.
  virtual LRESULT OnMCINotify(WPARAM wparam, LPARAM lparam);
  virtual LRESULT OnEOS(WPARAM wparam, LPARAM lparam);
  virtual LRESULT OnSignal(WPARAM wparam, LPARAM lparam);
  virtual LRESULT OnPosition(WPARAM wparam, LPARAM lparam);
  virtual LRESULT OnAppData(WPARAM wparam, LPARAM lparam);
  virtual LRESULT OnFileLength(WPARAM wparam, LPARAM lparam);
  virtual LRESULT OnDiskSpaceWarning(WPARAM wparam, LPARAM lparam);
  virtual LRESULT OnOutOfDiskSpace(WPARAM wparam, LPARAM lparam);
  virtual LRESULT OnRealTimeViolation(WPARAM wparam, LPARAM lparam);
  virtual LRESULT OnVOR(WPARAM wparam, LPARAM lparam);
  virtual LRESULT OnControlDeviceEvent(WPARAM wparam, LPARAM lparam);
  virtual LRESULT OnDownloadLength(WPARAM wparam, LPARAM lparam);
  virtual LRESULT OnTimer(WPARAM wparam, LPARAM lparam);
  virtual LRESULT OnBarcodeScanned(WPARAM wparam, LPARAM lparam);
  virtual LRESULT OnStatusChange(WPARAM wparam, LPARAM lparam);

  static LRESULT NotifyWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam);

  // The record-standby beep: on starts the wait for the first beep, off
  // stops the beeps and the sound that plays.
  void PrepareRecStdBeep(bool on);
  // Plays one beep, insert or overwrite as the record mode says.
  void StartRecStdBeep();
  // The AcousticRecordStandbyIndication switch; the beep files are looked
  // for when it is switched on.
  void EnableRecStdBeep(bool on);
  bool rec_std_beep_enabled() const { return m_bAcousticRecStdIndication != 0; }
  // Follows a state change that SetState has stored.
  void UpdateScreenSaverTimer();
  void SetScreenSaverTimer(bool on);

  void set_control_device_active(bool on) { m_bControlDeviceActive = on ? 1 : 0; }
  bool control_device_active() const { return m_bControlDeviceActive != 0; }

  // A second end-of-letter press within the double-press window gives
  // priority. Switching it off forgets a press seen meanwhile.
  void SetEOLDoublePress(bool on);
  bool eol_priority() const { return m_bEOLPriority != 0; }
  // Insert turns into InsertRecord while recording or playing.
  void SetInsertRecordMapping(bool on) { m_bInsertRecordMapping = on ? 1 : 0; }
  bool insert_record_mapping() const { return m_bInsertRecordMapping != 0; }
  // Per control-device kind (1 hand-held microphone, 2 foot control); index 0
  // belongs to no kind.
  std::array<BOOL, 3>& buttons_enabled() { return m_abButtonsEnabled; }
  const std::array<BOOL, 3>& buttons_enabled() const { return m_abButtonsEnabled; }
  HWND window() const { return m_hWnd; }
  CQlXAudMain* main() const { return m_pMain; }

 private:
  using Action = void (CQlXAudHiddenWindow::*)();

  void Trace(const char* text);
  bool IsOpenFileInstance(LPARAM lparam) const;

  // The buttons: the event goes to the clients (possibly changed, or held
  // back by the end-of-letter double press), then the default action runs.
  HRESULT FilterControlDeviceEvent(QlXAudioControlDeviceEvent& event, QlXAudioControlDevice kind,
                                   bool file_open, bool& suppressed);
  Action DefaultActionOf(WORD driver_code, QlXAudioControlDeviceEvent event) const;
  // Fires Error for a failed action, but not for a refusal in the wrong state.
  void ReportActionError(HRESULT result);
  void FireVoxGrip(QlXAudioControlDeviceEvent event);
  void OnEOLTimer();
  IQlAudio* Audio() const;

  void OnStopPressed();
  void OnPlayPressed();
  void OnRecordPressed();
  void OnPlayStopTogglePressed();
  void OnInsertPressed();
  void OnEOLPressed();
  void OnEOLReleased();
  void OnFastForwardPressed();
  void OnFastForwardReleased();
  void OnFastRewindPressed();
  void OnFastRewindReleased();
  void OnCommandPressed();
  void OnCommandReleased();
  void OnInsertRecordPressed();
  void OnInsertRecordReleased();
  void OnDirectStopPressed();
  void OnDirectPlayPressed();
  void OnDirectRecordPressed();

  CQlXAudMain* m_pMain;
  BOOL m_bControlDeviceActive = 0;
  BOOL m_bEOLPriority = 0;
  BOOL m_bInsertRecordMapping = 0;
  DWORD m_dwFirstEOLTick = 0;
  int m_nEOLReleaseCount = 0;
  BOOL m_bCommandPressed = 0;
  BOOL m_bEOLPressSeen = 0;
  BOOL m_bAcousticRecStdIndication = 0;
  BOOL m_bOvrBeepFileExists = 0;
  BOOL m_bInsBeepFileExists = 0;
  std::string m_strInsBeepFile;
  std::string m_strOvrBeepFile;
  HMODULE m_hModule = nullptr;
  HWND m_hWnd = nullptr;
  int m_nRecordSliderMode = 0;
  std::array<BOOL, 3> m_abButtonsEnabled{};
};
