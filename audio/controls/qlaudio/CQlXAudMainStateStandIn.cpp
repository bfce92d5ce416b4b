// The state change and the event switch as far as the sound-file and
// transport methods need them: they only store. The state machine with its
// events takes their place (delete this file then).
#include "audio/controls/qlaudio/CQlXAudMain.h"

void CQlXAudMain::SetState(QlXAudioState state, bool force) {
  if (state == m_eState && !force) return;
  m_ePrevState = m_eState;
  m_eState = state;
}

void CQlXAudMain::EnableEvents(bool on) {
  m_bEventsOn = on ? 1 : 0;
}
