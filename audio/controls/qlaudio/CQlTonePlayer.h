// One tone of the control's tone player: a short sound file open on a driver
// instance of its own, with a notification window of its own that hears only
// the end of the tone's playback. The control fires ToneBeginPlay when the
// tone starts and ToneEndPlay when it ends or is stopped.
//
// Only the client's apartment thread calls here; an event sink may call back
// into the control (and remove this very tone) from inside either event.
#pragma once

#include <memory>

#include "audio/controls/qlaudio/CAudioDeviceEx.h"
#include "audio/controls/qlaudio/CQlXAudDictationDevice.h"
#include "audio/controls/qlaudio/CQlXAudHiddenWindow.h"
#include "platform/audiodev/OrvAudioDev.h"

class CQlXAudMain;

class CQlTonePlayer : public CQlXAudHiddenWindow,
                      public CQlXAudDictationDevice,
                      public std::enable_shared_from_this<CQlTonePlayer> {
 public:
  // `owner`, `mixer` and `audio_device` are the control's and outlive the
  // player. Creates no window and opens nothing.
  CQlTonePlayer(CQlXAudMain* owner, CQlBrxMixer* mixer, CAudioDeviceEx* audio_device);
  // Closes the window, then the tone file.
  ~CQlTonePlayer() override;

  // Creates the window and makes it the target of the device's
  // notifications; E_FAIL when the window cannot be made.
  HRESULT Initialize();
  // Opens the tone file read-only and gives its length in ms. While a tone
  // is open and not stopped: qlxaudIncorrectState. A failed device choice
  // closes the file again and answers the choice's failure.
  HRESULT OpenFile(const char16_t* file_name, LONG* length_ms);
  // Plays the tone from its start and fires ToneBeginPlay; the driver's
  // failure, with nothing fired, when it cannot start. `wait` is not used.
  HRESULT Play(BOOL wait);
  // Stops the tone; on success fires ToneEndPlay. The device's result.
  HRESULT Stop();
  // Stops the tone when it plays.
  void Close();
  // Whether the tone plays (or is paused).
  virtual bool IsPlaying() const;

  // The end of the tone's playback; every other notification is ignored.
  LRESULT OnMCINotify(WPARAM wparam, LPARAM lparam) override;
  LRESULT OnEOS(WPARAM wparam, LPARAM lparam) override;
  LRESULT OnSignal(WPARAM wparam, LPARAM lparam) override;
  LRESULT OnPosition(WPARAM wparam, LPARAM lparam) override;
  LRESULT OnAppData(WPARAM wparam, LPARAM lparam) override;
  LRESULT OnFileLength(WPARAM wparam, LPARAM lparam) override;
  LRESULT OnDiskSpaceWarning(WPARAM wparam, LPARAM lparam) override;
  LRESULT OnOutOfDiskSpace(WPARAM wparam, LPARAM lparam) override;
  LRESULT OnRealTimeViolation(WPARAM wparam, LPARAM lparam) override;
  LRESULT OnVOR(WPARAM wparam, LPARAM lparam) override;
  LRESULT OnControlDeviceEvent(WPARAM wparam, LPARAM lparam) override;
  LRESULT OnDownloadLength(WPARAM wparam, LPARAM lparam) override;
  LRESULT OnTimer(WPARAM wparam, LPARAM lparam) override;
  LRESULT OnBarcodeScanned(WPARAM wparam, LPARAM lparam) override;
  LRESULT OnStatusChange(WPARAM wparam, LPARAM lparam) override;

  // The last driver command that describes the player: MCI_CLOSE before a
  // file is open, MCI_STOP, or MCI_PLAY.
  DWORD play_state() const { return m_nPlayState; }

 private:
  using PlayStateCallback = void (CQlTonePlayer::*)();

  // Fires the event the play state calls for.
  void handleMCIState();
  bool DeviceChosen() const;
  void LogPlayerError(int line, const char* text);

  PlayStateCallback m_pfnPlayStateCallback = nullptr;
  QlXAudioFormat m_eAudioFormat;
  CQlXAudMain* m_pOwner;
  CQlBrxMixer* m_pMixer;
  CAudioDeviceEx* m_pAudioDevice;
  DWORD m_nPlayState;
};
