// The microphone's and foot control's buttons: each press or release is
// reported to the clients, and where they leave the default handling on,
// the button does what it says through the control's own interface, exactly
// as a client's call would.
#include <array>
#include <utility>

#include "audio/controls/qlaudio/CQlXAudHelper.h"
#include "audio/controls/qlaudio/CQlXAudHiddenWindow.h"
#include "audio/controls/qlaudio/CQlXAudMain.h"
#include "platform/msgloop/win_user.h"
#include "platform/system/win_time.h"

namespace {

// A VOR stop counts as recording here, while qlxRecordPause does not. The standby branches below
// rely on that to tell running from waiting.
bool IsRecording(QlXAudioState state) {
  return state == qlxRecord || state == qlxRecordSpokenInstruction || state == qlxVORStop;
}

// These four events are the ones remembered as the slider's position; a Record press is not among
// them.
bool IsTransportEvent(QlXAudioControlDeviceEvent event) {
  return event == qlxaudStopPressed || event == qlxaudPlayPressed || event == qlxaudFastRewindPressed ||
         event == qlxaudFastForwardPressed;
}

}  // namespace

// Switching off also forgets a press already seen, so an end-of-letter release that comes later
// passes to the clients as an ordinary event.
void CQlXAudHiddenWindow::SetEOLDoublePress(bool on) {
  m_bEOLPriority = on ? 1 : 0;
  if (!on) m_bEOLPressSeen = 0;
}

// The pointer is borrowed: no reference is added here, so callers must not release it.
IQlAudio* CQlXAudHiddenWindow::Audio() const {
  return m_pMain;
}

// A message passes the gates in order: device active, kind known and enabled, button known, slider
// not repeating itself. Then the clients hear of it, and last the default action may run. Each
// path returns 0, so the result does not tell whether anything was done.
LRESULT CQlXAudHiddenWindow::OnControlDeviceEvent(WPARAM, LPARAM lparam) {
  if (!m_bControlDeviceActive) {
    Trace("MCI Control event ignored because ControlDevice is deactivated");
    return 0;
  }
  // The high word names the device and the low word the button: 0x00010004 is button 4 on device
  // 1.
  const auto device_code = static_cast<WORD>((static_cast<DWORD_PTR>(lparam) >> 16) & 0xFFFF);
  const auto driver_code = static_cast<WORD>(static_cast<DWORD_PTR>(lparam) & 0xFFFF);
  QlXAudioControlDevice kind{};
  // The mapping has to come first, since kind holds a usable value only once it has succeeded.
  if (!CQlXAudHelper::MapDriverDeviceCode(device_code, kind) ||
      !m_pMain->IsControlDeviceButtonsEnabled(kind)) {
    Trace("MCI Control event ignored because ControlDevice is disabled");
    return 0;
  }
  Trace("MCI Control");
  // Taken before the clients are told. The actions read the state anew, so they see what a client
  // changed in its event handler.
  const bool file_open = m_pMain->state() != qlxNoSoundFile;
  QlXAudioControlDeviceEvent event{};
  if (!CQlXAudHelper::MapDriverButtonCode(driver_code, event)) return 0;
  // A slider standing at START reports Play again as it passes; only the
  // record standby wants to hear it.
  if (m_pMain->has_slider() && m_pMain->slider_position() == qlxaudPlayPressed &&
      event == qlxaudPlayPressed && m_pMain->state() != qlxRecordPause)
    return 0;
  bool suppressed = false;
  // The filter may replace event, and both the lookup of the default handling and the choice of
  // action below use the replaced one.
  FilterControlDeviceEvent(event, kind, file_open, suppressed);
  BOOL handled = 1;
  m_pMain->GetDefaultControlDeviceHandling(event, kind, &handled);
  // Without a file the event is only reported. A suppressed event goes on whatever the clients
  // chose as default handling, because the end-of-letter actions are what later reports it.
  if (!file_open || (!suppressed && !handled)) return 0;
  if (const Action action = DefaultActionOf(driver_code, event); action != nullptr) (this->*action)();
  return 0;
}

// Event is both input and output, and suppressed is set only when the clients are not told now.
// Without a file neither the double press nor the Insert mapping applies, and the event goes out
// as it came.
HRESULT CQlXAudHiddenWindow::FilterControlDeviceEvent(QlXAudioControlDeviceEvent& event,
                                                      QlXAudioControlDevice kind, bool file_open,
                                                      bool& suppressed) {
  // Stored even without an open file and before the clients hear the event. With a slider, a
  // further Play is then dropped until another transport event moves the position on.
  if (IsTransportEvent(event)) m_pMain->set_slider_position(event);
  if (file_open) {
    if (m_bEOLPriority) {
      // A release is held back only if its press was seen with the double press on; otherwise the
      // clients would miss the release of a press they were told about.
      if (event == qlxaudEOLPressed || (event == qlxaudEOLReleased && m_bEOLPressSeen)) {
        suppressed = true;
        return 0;
      }
      // Another button in between breaks the pair, so the next end-of-letter release counts as a
      // first one again.
      if (event != qlxaudEOLReleased) m_nEOLReleaseCount = 0;
    }
    const QlXAudioState state = m_pMain->state();
    if (m_bInsertRecordMapping && (state == qlxRecord || state == qlxPlayback ||
                                   state == qlxRecordSpokenInstruction || state == qlxVORStop)) {
      if (event == qlxaudInsertPressed) event = qlxaudInsertRecordPressed;
      if (event == qlxaudInsertReleased) event = qlxaudInsertRecordReleased;
    }
  }
  return m_pMain->Fire_ControlDevice(event, kind);
}

// Chooses by the driver's code, and for Insert by the event as well. A code without an entry, such
// as 5 for the release of Play, gives nullptr and is only reported.
CQlXAudHiddenWindow::Action CQlXAudHiddenWindow::DefaultActionOf(WORD driver_code,
                                                                 QlXAudioControlDeviceEvent event) const {
  static constexpr std::array<std::pair<WORD, Action>, 17> kActions = {{
      {2, &CQlXAudHiddenWindow::OnStopPressed},
      {4, &CQlXAudHiddenWindow::OnPlayPressed},
      {6, &CQlXAudHiddenWindow::OnRecordPressed},
      {10, &CQlXAudHiddenWindow::OnEOLPressed},
      {11, &CQlXAudHiddenWindow::OnEOLReleased},
      {12, &CQlXAudHiddenWindow::OnFastRewindPressed},
      {13, &CQlXAudHiddenWindow::OnFastRewindReleased},
      {14, &CQlXAudHiddenWindow::OnFastForwardPressed},
      {15, &CQlXAudHiddenWindow::OnFastForwardReleased},
      {18, &CQlXAudHiddenWindow::OnCommandPressed},
      {19, &CQlXAudHiddenWindow::OnCommandReleased},
      {20, &CQlXAudHiddenWindow::OnPlayStopTogglePressed},
      {24, &CQlXAudHiddenWindow::OnDirectStopPressed},
      {26, &CQlXAudHiddenWindow::OnDirectPlayPressed},
      {28, &CQlXAudHiddenWindow::OnDirectRecordPressed},
      {42, &CQlXAudHiddenWindow::OnCommandPressed},
      {43, &CQlXAudHiddenWindow::OnCommandReleased},
  }};
  const bool mapped = m_bInsertRecordMapping != 0;
  // Code 8 has two actions. With the mapping on, Insert during playback arrives as
  // qlxaudInsertRecordPressed and acts like Command; in stop the event is unchanged and the record
  // mode toggles.
  if (driver_code == 8)
    return mapped && event == qlxaudInsertRecordPressed ? &CQlXAudHiddenWindow::OnInsertRecordPressed
                                                        : &CQlXAudHiddenWindow::OnInsertPressed;
  if (driver_code == 9)
    return mapped && event == qlxaudInsertRecordReleased ? &CQlXAudHiddenWindow::OnInsertRecordReleased
                                                         : nullptr;
  for (const auto& [code, action] : kActions)
    if (code == driver_code) return action;
  return nullptr;
}

void CQlXAudHiddenWindow::ReportActionError(HRESULT result) {
  // A button can be pressed at any time, so a refusal because of the current state is dropped and
  // other failures reach the clients as an error event.
  if (FAILED(result) && result != qlxaudIncorrectState)
    m_pMain->Fire_Error(static_cast<QlXAudioError>(result));
}

// Goes straight to the clients, past the filter and the default actions, and names the hand-held
// microphone whichever device was pressed.
void CQlXAudHiddenWindow::FireVoxGrip(QlXAudioControlDeviceEvent event) {
  m_pMain->Fire_ControlDevice(event, qlxaudVoxGrip);
}

// The transport buttons behave one way with record standby (a pause button
// between recordings) and another without.

void CQlXAudHiddenWindow::OnStopPressed() {
  const QlXAudioState state = m_pMain->state();
  // Mode 3 is set in OnRecordPressed for a slider with a record position; Stop then ends the
  // recording outright instead of falling back to the standby. In the other modes a Stop press
  // during the standby does nothing.
  if (!m_pMain->IsRecordStandbyEnabled() || m_nRecordSliderMode == 3) {
    ReportActionError(Audio()->Stop());
  } else if (IsRecording(state)) {
    ReportActionError(Audio()->RecordPause());
  } else if (state == qlxPlayback || state == qlxFastForward || state == qlxFastRewind) {
    ReportActionError(Audio()->Stop());
  }
}

// Without standby Play toggles playback. With standby it starts playback, or starts the recording
// that the standby waits for, and does nothing while playing or recording.
void CQlXAudHiddenWindow::OnPlayPressed() {
  const QlXAudioState state = m_pMain->state();
  if (!m_pMain->IsRecordStandbyEnabled()) {
    ReportActionError(state == qlxPlayback ? Audio()->Stop() : Audio()->Play());
  } else if (state == qlxStop || state == qlxFastForward || state == qlxFastRewind) {
    ReportActionError(Audio()->Play());
  } else if (state == qlxRecordPause) {
    ReportActionError(Audio()->Record());
  }
}

void CQlXAudHiddenWindow::OnRecordPressed() {
  if (!m_pMain->IsRecordStandbyEnabled()) {
    ReportActionError(m_pMain->state() == qlxRecord ? Audio()->Stop() : Audio()->Record());
    return;
  }
  // Whether the slider has a record position is asked once.
  if (m_nRecordSliderMode == 0)
    m_nRecordSliderMode = m_pMain->control_device().GetSliderState() == qlxaudRecordPressed ? 3 : 1;
  const QlXAudioState state = m_pMain->state();
  // The slider already stands at Record, so a repeated report must not end the standby as a second
  // press of a plain button does below.
  if (m_nRecordSliderMode == 3 && state == qlxRecordPause) return;
  if (state == qlxRecordPause) {
    Audio()->Stop();  // leaving the standby is no failure to report
  } else if (!IsRecording(state)) {
    // With standby the first press only gets ready: stop goes to qlxRecordPause, and Play or the
    // toggle button then starts the recording.
    ReportActionError(Audio()->RecordPause());
  } else {
    ReportActionError(Audio()->Stop());
  }
}

// One button steps through both cycles: stop and playback, and with standby also recording and
// record pause. In standby it resumes recording rather than playing.
void CQlXAudHiddenWindow::OnPlayStopTogglePressed() {
  const QlXAudioState state = m_pMain->state();
  if (!m_pMain->IsRecordStandbyEnabled()) {
    ReportActionError(state == qlxPlayback ? Audio()->Stop() : Audio()->Play());
  } else if (state == qlxStop || state == qlxFastForward || state == qlxFastRewind) {
    ReportActionError(Audio()->Play());
  } else if (state == qlxPlayback) {
    ReportActionError(Audio()->Stop());
  } else if (IsRecording(state)) {
    ReportActionError(Audio()->RecordPause());
  } else if (state == qlxRecordPause) {
    ReportActionError(Audio()->Record());
  } else {
    ReportActionError(Audio()->Stop());
  }
}

// The direct buttons look at neither the state nor the standby setting; the interface refuses what
// does not fit, and ReportActionError drops that refusal.
void CQlXAudHiddenWindow::OnDirectStopPressed() {
  ReportActionError(Audio()->Stop());
}

void CQlXAudHiddenWindow::OnDirectPlayPressed() {
  ReportActionError(Audio()->Play());
}

void CQlXAudHiddenWindow::OnDirectRecordPressed() {
  ReportActionError(Audio()->Record());
}

void CQlXAudHiddenWindow::OnFastForwardPressed() {
  ReportActionError(Audio()->FastForward());
}

void CQlXAudHiddenWindow::OnFastForwardReleased() {
  // The release ends only a wind that still runs. If Play took over meanwhile, letting go of the
  // button must not stop the playback.
  if (m_pMain->state() == qlxFastForward) ReportActionError(Audio()->Stop());
}

void CQlXAudHiddenWindow::OnFastRewindPressed() {
  ReportActionError(Audio()->FastRewind());
}

void CQlXAudHiddenWindow::OnFastRewindReleased() {
  if (m_pMain->state() == qlxFastRewind) ReportActionError(Audio()->Stop());
}

void CQlXAudHiddenWindow::OnInsertPressed() {
  // Preset because a failed read may leave it unchanged; the mode is then set to qlxOverwrite.
  QlXRecordMode mode = qlxInsert;
  ReportActionError(Audio()->get_RecordMode(&mode));
  ReportActionError(Audio()->put_RecordMode(mode == qlxInsert ? qlxOverwrite : qlxInsert));
}

// Command starts a spoken instruction while recording, or marks one that
// was dictated already while playing; its release ends either.

void CQlXAudHiddenWindow::OnCommandPressed() {
  const QlXAudioState state = m_pMain->state();
  if (state == qlxRecord || state == qlxVORStop) {
    // The flag ties the release to this press. A press in another state leaves it unset, so its
    // release ends nothing that was started otherwise.
    m_bCommandPressed = 1;
    ReportActionError(Audio()->RecordSpokenInstruction());
  } else if (state == qlxPlayback) {
    m_bCommandPressed = 1;
    m_pMain->MarkSpokenInstructionStart();
  }
}

void CQlXAudHiddenWindow::OnCommandReleased() {
  const QlXAudioState state = m_pMain->state();
  // After a VOR stop the release resumes recording even when no press was noted.
  if ((m_bCommandPressed && state == qlxRecordSpokenInstruction) || state == qlxVORStop) {
    ReportActionError(Audio()->Record());
  } else if (m_bCommandPressed && state == qlxPlayback) {
    m_pMain->MarkSpokenInstructionEnd();
  }
  m_bCommandPressed = 0;
}

// Shares the pressed flag with Command, so a mapped Insert follows the same rules at press and
// release.
void CQlXAudHiddenWindow::OnInsertRecordPressed() {
  OnCommandPressed();
}

void CQlXAudHiddenWindow::OnInsertRecordReleased() {
  OnCommandReleased();
}

// End of letter: a single press reaches the clients when the double-press
// window has passed without a second one; a second press within it is a
// priority press at once.

void CQlXAudHiddenWindow::OnEOLPressed() {
  if (!m_bEOLPriority) return;
  m_bEOLPressSeen = 1;
  const DWORD now = GetTickCount();
  // Zero stands for no first press waiting.
  if (m_dwFirstEOLTick == 0) {
    m_dwFirstEOLTick = now;
    return;
  }
  // The difference is unsigned, so it stays right when the tick count wraps around.
  if (now - m_dwFirstEOLTick < kEOLDoublePressMs) {
    // Stopped before the events go out; otherwise the first press would be reported as a single
    // one too. The matching qlxaudEOLReleased follows with the second release.
    KillTimer(m_hWnd, kEOLTimer);
    FireVoxGrip(qlxaudPriorityPressed);
    FireVoxGrip(qlxaudPriorityReleased);
    FireVoxGrip(qlxaudEOLPressed);
  }
  m_dwFirstEOLTick = 0;
}

void CQlXAudHiddenWindow::OnEOLReleased() {
  if (!m_bEOLPriority || !m_bEOLPressSeen || m_nEOLReleaseCount >= 2) return;
  if (m_nEOLReleaseCount == 0) {
    // The wait starts at the first release, not at the press, so a single press is reported one
    // window after the button is let go.
    SetTimer(m_hWnd, kEOLTimer, kEOLDoublePressMs, nullptr);
    m_nEOLReleaseCount = 1;
    return;
  }
  // Count 1 means this is the second release, which completes the pair begun by the priority
  // press.
  FireVoxGrip(qlxaudEOLReleased);
  m_nEOLReleaseCount = 0;
}

void CQlXAudHiddenWindow::OnEOLTimer() {
  FireVoxGrip(qlxaudEOLPressed);
  FireVoxGrip(qlxaudEOLReleased);
  m_dwFirstEOLTick = 0;
  m_nEOLReleaseCount = 0;
  // A window timer repeats until it is killed; left running, it would report the same press again
  // and again.
  KillTimer(m_hWnd, kEOLTimer);
}
