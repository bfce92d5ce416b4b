// The control's single state-change function and what hangs on it: the
// LEDs, the mixer levels, the events and the switch that holds them back.
#include <algorithm>
#include <string>

#include "audio/controls/qlaudio/CQlXAudHelper.h"
#include "audio/controls/qlaudio/CQlXAudMain.h"
#include "platform/system/win_mm.h"

namespace {

constexpr CQlXLogContext kStateContext{kLogCategoryControl, 0};
// For this vendor id SetState rewrites the LEDs even when the state does not change, and record
// standby counts as enabled whatever the mode, unless m_bNoRecordStandby is set.
constexpr DWORD kVendorB = 5592;
constexpr DWORD kAutomaticVorLevel = 100;

// qlxRecordPause is left out, so going from recording to a pause counts as the end of recording in
// SetState and hands the mixer's input levels to the device.
bool IsRecordingState(QlXAudioState state) {
  return state == qlxRecord || state == qlxVORStop || state == qlxRecordSpokenInstruction;
}

bool IsVorSwitch(QlXAudioState from, QlXAudioState to) {
  return (from == qlxRecord && to == qlxVORStop) || (from == qlxVORStop && to == qlxRecord);
}

bool CarriesVolume(QlXAudioState state) {
  return state == qlxPlayback || state == qlxRecord || state == qlxRecordSpokenInstruction ||
         state == qlxVORStop || state == qlxRecordPause;
}

// The display word for the state when the client left the LEDs to the control.
DWORD DisplayWordOf(QlXAudioState state, bool insert) {
  switch (state) {
    case qlxPlayback:
      return 2;
    case qlxFastForward:
      return 3;
    case qlxFastRewind:
      return 4;
    case qlxRecord:
    case qlxVORStop:
      return insert ? 6 : 7;
    case qlxRecordPause:
      return insert ? 8 : 9;
    case qlxRecordSpokenInstruction:
      return 10;
    default:
      return 1;
  }
}

}  // namespace

void CQlXAudMain::UpdateLEDStatus() {
  DWORD word = 0;
  if (m_eLEDState != qlxaudDefault) {
    if (!CQlXAudHelper::MapLEDState(m_eLEDState, word)) {
      m_oLogging.Write(ErrorContext(kStateContext), kLogError, __FILE__, __LINE__,
                       "error mapping QlXAudioLEDState(%i) to MCISTATE", static_cast<int>(m_eLEDState));
      return;
    }
  } else {
    if (!m_oControlDev.activated() || !m_oHiddenWindow.control_device_active()) return;
    word = DisplayWordOf(m_eState, m_oSettings.dwInsert != 0);
  }
  if (m_oControlDev.SetDisplayState(word) != qlxaudOK)
    LogLine(kLogError, __LINE__, "error while setting ControlDeviceLEDs");
}

// The new state is stored before the LEDs, the mixer and the spoken instructions are served, and
// the events go last, so a sink that asks for the state gets the new one.
void CQlXAudMain::SetState(QlXAudioState state, bool force) {
  if (m_nVendorId == kVendorB) UpdateLEDStatus();
  if (state == m_eState && !force) return;
  // A sink may release the control's last outside reference.
  platform::ComPtr<IUnknown> keep_alive(ControllingUnknown());
  const QlXAudioState old = m_eState;
  // A forced repeat of the state keeps the state it came from: the voice's
  // return after a pause in recording needs it.
  if (state != old) m_ePrevState = old;
  m_eState = state;
  // qlxRecord and qlxVORStop share a display word, 6 or 7 by the insert setting, so switching
  // between them needs no rewrite.
  if (!IsVorSwitch(old, state)) UpdateLEDStatus();
  if (!IsRecordingState(state) && IsRecordingState(old) && m_bDeviceChosen) {
    DWORD mic = 0, wave = 0;
    m_oMixer.GetMicInVolume(mic);
    m_oMixer.GetWaveInVolume(wave);
    m_oAudioDevice.SetInVolumeChannel(static_cast<int>(mic));
    m_oAudioDevice.SetInVolumeMaster(static_cast<int>(wave));
  }
  m_oSpokenInstructions.OnStateChange(state);
  if (state != old) m_oHiddenWindow.UpdateScreenSaverTimer();
  // Returning before m_eLastFiredState is set leaves it at the state noted earlier, which
  // EnableEvents compares when the events come back.
  if (!m_bEventsOn) return;
  if (state != qlxRecord && state != qlxPlayback && state != qlxVORStop) FireVolumeEvent(0);
  if (state == qlxNoSoundFile) {
    Fire_SoundLength(0);
    Fire_SoundPosition(0);
  }
  m_oLogging.Write(kStateContext, kLogTrace, __FILE__, __LINE__, "%s", "IQlAudio::Event(State)");
  Fire_State(state);
  m_eLastFiredState = state;
}

void CQlXAudMain::EnableEvents(bool on) {
  m_bEventsOn = on ? 1 : 0;
  // Forced, because the state equals m_eState here and SetState would otherwise return at once.
  // However many changes were held back, one round of events goes out, for the state reached.
  if (on && m_eLastFiredState != m_eState) SetState(m_eState, true);
  // Switching off notes the present state as the one to compare with: qlxStop, off, qlxPlayback,
  // qlxStop, on fires nothing.
  m_eLastFiredState = m_eState;
}

void CQlXAudMain::FireVolumeEvent(int level) {
  m_oLogging.Write(kStateContext, kLogTrace, __FILE__, __LINE__, "IQlAudio::Event(Volume, %d)", level);
  // Levels are cut to 0 to 100, and a state that carries no volume gives 0: 150 in playback
  // becomes 100, 50 in qlxStop becomes 0. m_bEventsOn is not asked, so volume goes out while state
  // events are held back.
  const int clipped = CarriesVolume(m_eState) && level > 0 ? std::min(level, 100) : 0;
  Fire_Volume(clipped);
}

// The low word holds the level, and 100 there asks for the automatic one. With support and
// set_flags, 100 is stored as 0x80000064; without support it becomes 0, and the high word is
// cleared with it.
HRESULT CQlXAudMain::ApplyVORLevel(LONG level, bool set_flags) {
  DWORD value = static_cast<DWORD>(level);
  if ((value & 0xFFFF) == kAutomaticVorLevel && !m_bAAASupported) value = 0;
  const bool automatic = (value & 0xFFFF) == kAutomaticVorLevel;
  QL_SETEX_PARMS& setex = m_oSettings.oSetEx;
  setex.dwVorLevel = value;
  setex.dwVorLevelLow = value & 0xFFFF;
  if (set_flags) {
    m_bAAAOn = automatic ? 1 : 0;
    m_bAutomaticAudioAdjustment = m_bAAAOn;
  }
  // With set_flags false m_bAAAOn keeps its earlier value, so 100 gets the automatic bit just when
  // adjustment was already on.
  if (automatic) {
    if (m_bAAAOn) {
      setex.dwVorLevel |= QL_VOR_LEVEL_AUTOMATIC;
    } else {
      setex.dwVorLevel &= ~QL_VOR_LEVEL_AUTOMATIC;
    }
  }
  if (!m_oFileDev.is_open()) return qlxaudOK;
  const HRESULT result = m_oFileDev.SetVORLevel(setex.dwVorLevel);
  m_nLastVORLevel = static_cast<int>(setex.dwVorLevel & 0xFFFF);
  return result;
}

bool CQlXAudMain::IsRecordStandbyEnabled() const {
  if (m_bNoRecordStandby) return false;
  if (m_nVendorId == kVendorB) return true;
  return m_nRecordStandbyMode != 0;
}

bool CQlXAudMain::QueryRemoteSession(bool input) {
  if (!m_oAudioDevice.IsRemoteSession()) return (input ? waveInGetNumDevs() : waveOutGetNumDevs()) > 0;
  CQlBrxMixer mixer;
  mixer.Init(DWORD{0}, DWORD{0}, DWORD{1});
  const std::string name = mixer.GetMixerName(input ? 1 : 0);
  return !name.empty() && name != "unknown";
}

bool CQlXAudMain::IsControlDeviceButtonsEnabled(int kind) const {
  // Just these two kinds have a switch to look up. Other values are answered before the index is
  // used, so -1 does not reach the table.
  if (kind != qlxaudVoxGrip && kind != qlxaudFootControl) return true;
  return m_oHiddenWindow.buttons_enabled()[static_cast<std::size_t>(kind)] != 0;
}

HWND CQlXAudMain::SetFileCallbackWindow(HWND window) {
  m_oFileDev.set_callback_window(window);
  return window;
}

DWORD CQlXAudMain::SetVendorId(DWORD vendor_id) {
  m_nVendorId = vendor_id;
  return vendor_id;
}

int CQlXAudMain::SetRecordStandbyMode(int mode) {
  m_nRecordStandbyMode = mode;
  return mode;
}

BOOL CQlXAudMain::SetHasSlider(BOOL has_slider) {
  m_bHasSlider = has_slider;
  return has_slider;
}

void CQlXAudMain::OnPositionChanged(LONG position) {
  m_oSpokenInstructions.OnPositionChanged(static_cast<DWORD>(position), m_oSettings.dwInsert != 0);
}

bool CQlXAudMain::TakeSpokenInstructionListChange() {
  if (!m_oSpokenInstructions.IsChanged()) return false;
  m_oSpokenInstructions.ClearChanged();
  return true;
}

void CQlXAudMain::MarkSpokenInstructionStart() {
  if (!m_oSpokenInstructions.IsSupported()) return;
  DWORD read_only = 0;
  m_oFileDev.IsFileReadOnly(read_only);
  if (read_only != 0) return;
  DWORD position = 0;
  m_oFileDev.GetPosition(position);
  m_oSpokenInstructions.StartInstruction(position);
  // Tells the spoken instructions alone that playback has begun; m_eState stays as it is and no
  // state event is fired from here.
  m_oSpokenInstructions.OnStateChange(qlxPlayback);
  m_oSpokenInstructions.SetPlaybackMark(true);
  m_oFileDev.set_modified();
}

void CQlXAudMain::MarkSpokenInstructionEnd() {
  m_oSpokenInstructions.OnStateChange(qlxStop);
  m_oSpokenInstructions.SetPlaybackMark(false);
}

void CQlXAudMain::LogDriverFailure(DWORD driver_error, const char* label) {
  char text[200] = {};
  if (!mciGetErrorStringA(driver_error, text, sizeof text)) text[0] = '\0';
  // The low word of an MCI error is the code; the high word can carry the device id, so it is
  // masked off.
  m_oLogging.Write(ErrorContext(kStateContext), kLogError, __FILE__, __LINE__, "MCIERROR %d: %s: Cmd:%s",
                   static_cast<int>(driver_error & 0xFFFF), text, label);
}
