// The hidden window's timers: the end-of-letter double press, the
// record-standby beep while the control waits in record standby, and the
// screen saver kept away while a dictation goes on.
#include "audio/controls/qlaudio/CQlXAudBeepSounds.h"
#include "audio/controls/qlaudio/CQlXAudHelper.h"
#include "audio/controls/qlaudio/CQlXAudHiddenWindow.h"
#include "audio/controls/qlaudio/CQlXAudMain.h"
#include "platform/msgloop/play_sound.h"
#include "platform/msgloop/send_input.h"
#include "platform/msgloop/win_user.h"
#include "platform/system/win_module.h"

LRESULT CQlXAudHiddenWindow::OnTimer(WPARAM wparam, LPARAM) {
  switch (wparam) {
    case kEOLTimer:
      OnEOLTimer();
      break;
    case kRecStdFirstTimer:
      KillTimer(m_hWnd, kRecStdFirstTimer);
      StartRecStdBeep();
      SetTimer(m_hWnd, kRecStdRepeatTimer, kRecStdRepeatMs, nullptr);
      break;
    case kRecStdRepeatTimer:
      StartRecStdBeep();
      break;
    case kScreenSaverTimer: {
      Trace("QLXAUD_SCREENSAVER_TIMER_EVENT SendInput(MouseMove)");
      INPUT input{};
      input.type = INPUT_MOUSE;
      input.mi.dwFlags = MOUSEEVENTF_MOVE;
      SendInput(1, &input, sizeof input);
      break;
    }
    default:
      break;
  }
  return 0;
}

void CQlXAudHiddenWindow::PrepareRecStdBeep(bool on) {
  if (on) {
    SetTimer(m_hWnd, kRecStdFirstTimer, kRecStdFirstMs, nullptr);
    return;
  }
  KillTimer(m_hWnd, kRecStdFirstTimer);
  KillTimer(m_hWnd, kRecStdRepeatTimer);
  PlaySoundA(nullptr, nullptr, 0);
}

// The player takes the request and returns at once (SND_ASYNC), so the
// beep starts here on the apartment thread rather than on a thread of its
// own: nothing waits, and the beep keeps to the message loop's clock.
void CQlXAudHiddenWindow::StartRecStdBeep() {
  Trace("StartRecStdBeep");
  const bool insert = m_pMain->settings().dwInsert != 0;
  const bool file = insert ? m_bInsBeepFileExists : m_bOvrBeepFileExists;
  if (file) {
    PlaySoundA((insert ? m_strInsBeepFile : m_strOvrBeepFile).c_str(), nullptr, SND_FILENAME | SND_ASYNC);
    return;
  }
  // The module's own beep never cuts a sound that still plays.
  const unsigned id = insert ? kInsertBeepResource : kOverwriteBeepResource;
  PlaySoundA(MAKEINTRESOURCEA(static_cast<WORD>(id)), m_hModule,
             SND_RESOURCE | SND_NOWAIT | SND_NOSTOP | SND_ASYNC);
}

void CQlXAudHiddenWindow::EnableRecStdBeep(bool on) {
  if (on && m_bAcousticRecStdIndication) return;
  m_bAcousticRecStdIndication = on ? 1 : 0;
  if (on) {
    m_bInsBeepFileExists = !m_strInsBeepFile.empty() && CQlXAudHelper::FileExists(m_strInsBeepFile.c_str());
    m_bOvrBeepFileExists = !m_strOvrBeepFile.empty() && CQlXAudHelper::FileExists(m_strOvrBeepFile.c_str());
  }
  if (m_pMain->state() == qlxRecordPause) PrepareRecStdBeep(on);
}

void CQlXAudHiddenWindow::UpdateScreenSaverTimer() {
  const QlXAudioState state = m_pMain->state();
  // RecordPause passes through a stop that the client never sees (events
  // are held back); the dictation goes on, and so does the keep-alive.
  const bool stopped = (state == qlxStop && m_pMain->events_on()) || state == qlxNoSoundFile;
  if (stopped) SetScreenSaverTimer(false);
  if (!m_bAcousticRecStdIndication) return;
  if (state == qlxRecordPause) {
    PrepareRecStdBeep(true);
  } else if (m_pMain->previous_state() == qlxRecordPause) {
    PrepareRecStdBeep(false);
  }
}

void CQlXAudHiddenWindow::SetScreenSaverTimer(bool on) {
  if (m_hWnd == nullptr) return;
  if (on) {
    SetTimer(m_hWnd, kScreenSaverTimer, kScreenSaverMs, nullptr);
    Trace("Created Timer QLXAUD_SCREENSAVER_TIMER_EVENT");
  } else {
    KillTimer(m_hWnd, kScreenSaverTimer);
    Trace("Killed Timer QLXAUD_SCREENSAVER_TIMER_EVENT");
  }
}
