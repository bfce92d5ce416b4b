// Waking the control up and putting it to sleep, and directing the control
// device's buttons to it.
#include <exception>
#include <string>
#include <vector>

#include "audio/controls/qlaudio/CQlXAudMain.h"
#include "audio/controls/qlaudio/CQlXAudMessages.h"
#include "audio/controls/qlaudio/XLogger.h"
#include "platform/msgloop/system_metrics.h"
#include "platform/system/win_time.h"

namespace {

constexpr CQlXLogContext kInitContext{kLogCategoryControl, 0};
// SetupControlDriver asks for A first and for B only if A is not connected; either one is enough
// to switch direct recording on.
constexpr DWORD kGroupDirectRecordA = 0x400000;
constexpr DWORD kGroupDirectRecordB = 0x8000000;
constexpr DWORD kVendorA = 1972;
// One connected device from this list is enough for m_bHasSlider. qlxaudVendorB_Mic03 is not in
// it: that microphone sets m_bSliderMicConnected instead, so on its own it leaves m_bHasSlider at
// 0.
constexpr DWORD kSliderDevices[] = {qlxaudVendorB_Mic01, qlxaudVendorB_Rec02, qlxaudVendorB_Mic02,
                                    qlxaudVendorB_Rec03};
constexpr char kUpdateClientsFailed[] = "Error: OrvSessionMixer::UpdateClients failed.";
constexpr DWORD kRemoteCloseWaitMs = 50;

// Returns string literals, so the caller can pass the result to "%s" and owns nothing. A value
// outside the list, such as 7, gives "Unknown", while -1 has a name of its own.
const char* SessionName(std::int32_t kind) {
  switch (kind) {
    case -1:
      return "Invalid";
    case 0:
      return "Local";
    case 1:
      return "Citrix";
    case 2:
      return "RDS";
    case 3:
      return "VMware";
    default:
      return "Unknown";
  }
}

// Vendor A's recorders with a record-standby mode of their own.
bool HasRecordStandby(DWORD resource) {
  return resource == qlxaudVendorA_Rec01 || resource == qlxaudVendorA_Rec05;
}

}  // namespace

// Keeps the copies of the callback window in step: the settings and the three devices change
// together. Initialize calls it before it opens the drivers, Deinitialize calls it with null at
// the end.
void CQlXAudMain::SetCallbackWindow(HWND window) {
  m_oSettings.oSetEx.dwCallback = reinterpret_cast<DWORD_PTR>(window);
  m_oFileDev.set_callback_window(window);
  GlobalDev.set_callback_window(window);
  m_oControlDev.set_callback_window(window);
}

void CQlXAudMain::LogSessionInfo() {
  m_oLogging.Write(kInitContext, kLogTrace, __FILE__, __LINE__, "Current Session = %s",
                   SessionName(m_oSysInfo.nCurrentSession));
  m_oLogging.Write(kInitContext, kLogTrace, __FILE__, __LINE__, "Audio Session = %s",
                   SessionName(m_oSysInfo.nAudioSession));
  m_oLogging.Write(kInitContext, kLogTrace, __FILE__, __LINE__, "Talonex Session = %s",
                   SessionName(m_oSysInfo.nMicrophoneSession));
  CAudioDevice probe;
  std::vector<std::string> lines;
  probe.GetExtendedSystemInfo(lines);
  // The text goes through "%s" instead of being the format itself, so a percent sign in a library
  // line is printed and not interpreted.
  for (const std::string& line : lines)
    m_oLogging.Write(kInitContext, kLogTrace, __FILE__, __LINE__, "%s", line.c_str());
}

// Expects that opening GlobalDev has already been tried. Failures here are only logged; Initialize
// judges success later from is_open(). On the early returns m_bAAASupported keeps the value it
// had.
void CQlXAudMain::SetupAudioDriver() {
  if (!GlobalDev.is_open()) {
    LogLine(kLogError, __LINE__, "Error Initializing the Quillon MCI audio driver");
    return;
  }
  // 0 is the local session, as in SessionName. Any other kind, -1 included, has the mixer's
  // clients updated, and a failure there does not stop the setup.
  if (m_oSysInfo.nAudioSession != 0) {
    XLogger logger(&m_oLogging, kLogTrace);
    if (!Orvane::Capture::Internal::OrvSessionMixer::UpdateClients(&m_oSysInfo, &logger))
      LogLine(kLogError, __LINE__, kUpdateClientsFailed);
  }
  int enabled = 0;
  if (GlobalDev.IsAutomaticAudioAdjustmentEnabled(enabled) != qlxaudOK) {
    LogLine(kLogError, __LINE__, "Error querying IsAutomaticAudioAdjustmentEnabled");
    return;
  }
  m_bAAASupported = enabled != 0 ? 1 : 0;
}

void CQlXAudMain::SetupControlDriver() {
  if (!m_oControlDev.is_open()) {
    LogLine(kLogError, __LINE__, "Error Initializing the Quillon MCI control driver");
    return;
  }
  DWORD value = 0;
  bool connected = false;
  // The return value is not looked at. connected starts as false, so a query that leaves it alone
  // counts as "not connected".
  m_oControlDev.IsGroupConnected(kGroupDirectRecordA, value, connected);
  if (!connected) m_oControlDev.IsGroupConnected(kGroupDirectRecordB, value, connected);
  if (connected) m_oControlDev.SetDirectRecord(true);
  m_bHasSlider = ProbeSliderSupport() ? 1 : 0;
  DWORD mic = 0;
  m_oControlDev.IsDeviceConnected(qlxaudVendorB_Mic03, mic);
  m_bSliderMicConnected = mic != 0 ? 1 : 0;
}

// These commands go out even when the control driver did not open; they
// then fail without effect.
void CQlXAudMain::SetupRecordStandby() {
  // Standby is switched on for whatever device is there and taken back further down for vendor A's
  // devices that lack the mode. With vendor 1972 and qlxaudVendorA_Rec02, HasRecordStandby is
  // false, m_bNoRecordStandby becomes 1 and the mode is switched off again; with
  // qlxaudVendorA_Rec05 it stays on.
  m_oControlDev.SetRecordStandbyMode(true);
  DWORD vendor = 0;
  if (m_oControlDev.GetVendorId(vendor) != qlxaudOK) return;
  m_nVendorId = vendor;
  if (vendor != kVendorA) return;
  DWORD resource = 0;
  m_oControlDev.GetDeviceResource(resource);
  m_bNoRecordStandby = HasRecordStandby(resource) ? 0 : 1;
  if (m_bNoRecordStandby) m_oControlDev.SetRecordStandbyMode(false);
}

// Stops at the first listed device that is reported as connected. It sets m_bHasSlider on a hit
// but does not clear it on a miss, so the callers assign the returned value, which also brings the
// flag back to 0.
bool CQlXAudMain::ProbeSliderSupport() {
  for (DWORD identity : kSliderDevices) {
    DWORD value = 0;
    if (m_oControlDev.IsDeviceConnected(identity, value) == qlxaudOK && value != 0) {
      m_bHasSlider = 1;
      return true;
    }
  }
  return false;
}

// Succeeds when at least one of the two drivers opened. The failures before that point (session
// information, hidden window) return without Finish, so they set m_LastError themselves and then
// shut the log down.
HRESULT CQlXAudMain::Initialize() {
  // A sink called from here may release the control's last outside
  // reference; the object (and its logger, which the scope writes to last)
  // must outlive the call.
  platform::ComPtr<IUnknown> keep_alive(ControllingUnknown());
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::Initialize()");
  {
    XLogger logger(&m_oLogging, kLogTrace);
    if (!Orvane::Capture::Internal::OrvSessionMixer::GetSysInfo(&m_oSysInfo, &logger)) {
      LogLine(kLogError, __LINE__, kUpdateClientsFailed);
      m_LastError = qlxaudNotInitialized;
      // The control keeps quiet from here on.
      m_oLogging.Uninit();
      return qlxaudNotInitialized;
    }
  }
  LogSessionInfo();
  // One open device is enough to count as initialized. The check comes after GetSysInfo and
  // LogSessionInfo, so a repeated call still refreshes m_oSysInfo and logs the sessions, but opens
  // nothing and fires no event.
  if (m_oControlDev.is_open() || GlobalDev.is_open() || m_oFileDev.is_open()) {
    LogLine(kLogWarning, __LINE__, "Already initialized");
    return Finish(scope, qlxaudOK, __LINE__);
  }
  if (!m_oHiddenWindow.CreateNotifyWindow()) {
    LogLine(kLogError, __LINE__, "Error creating hidden window");
    m_LastError = qlxaudNotInitialized;
    m_oLogging.Uninit();
    return qlxaudNotInitialized;
  }
  // The window has to exist and be handed out before the devices are opened below, so that they
  // have their callback target from the start.
  SetCallbackWindow(m_oHiddenWindow.window());
  GlobalDev.OpenGlobalDevice();
  m_oControlDev.Open();
  // Cleared here because SetupControlDriver returns early when the control driver did not open;
  // values from an earlier session would otherwise survive.
  m_bHasSlider = 0;
  m_bSliderMicConnected = 0;
  m_bNoRecordStandby = 0;
  SetupAudioDriver();
  SetupControlDriver();
  SetupRecordStandby();
  Fire_State(m_eState);
  FireVolumeEvent(0);
  // Read after the events on purpose: a sink may have called Deinitialize from within them, and
  // then both devices are closed again and the result is qlxaudNotInitialized.
  const bool any = GlobalDev.is_open() || m_oControlDev.is_open();
  return Finish(scope, any ? qlxaudOK : qlxaudNotInitialized, __LINE__);
}

// Works through the devices one by one and carries on after a failure, so one device that will not
// close does not keep the others open. The result is the last failing code; an exception is logged
// and leaves the result as it was.
HRESULT CQlXAudMain::Deinitialize() {
  // As in Initialize: the object outlives the call and its exit line.
  platform::ComPtr<IUnknown> keep_alive(ControllingUnknown());
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::Deinitialize()");
  RemoveAllTones();
  // A correction object blocks the shutdown: file, drivers and window stay open, and the caller
  // can try again once it is gone. The tones have been removed by then.
  if (m_pCorrection) return Finish(scope, qlxaudIncorrectState, __LINE__);
  HRESULT result = qlxaudOK;
  if (m_oFileDev.is_open()) {
    const HRESULT closed = CloseFile();
    if (FAILED(closed)) result = closed;
  }
  try {
    // UpdateLEDStatus takes the state from m_eLEDState, so stop is put there for the one call and
    // the client's own state is restored afterwards. This has to happen while the control device
    // is still open.
    if (m_eLEDState != qlxaudDefault) {
      const QlXAudioLEDState kept = m_eLEDState;
      m_eLEDState = qlxaudStop;
      UpdateLEDStatus();
      m_eLEDState = kept;
    }
  } catch (const std::exception&) {
    LogLine(kLogError, __LINE__, "Deinitialize: UpdateLEDStatus failed");
  }
  try {
    const HRESULT closed = GlobalDev.Close();
    if (FAILED(closed)) result = closed;
  } catch (const std::exception&) {
    LogLine(kLogError, __LINE__, "Deinitialize: GlobalDev.Close failed");
  }
  try {
    if (m_oControlDev.is_open()) {
      const HRESULT deactivated = m_oControlDev.Deactivate();
      if (FAILED(deactivated)) result = deactivated;
      const HRESULT closed = m_oControlDev.Close();
      if (FAILED(closed)) result = closed;
      // The wait applies only in a remote session and only when a control device was really open.
      if (GetSystemMetrics(SM_REMOTESESSION) != 0) Sleep(kRemoteCloseWaitMs);
    }
  } catch (const std::exception&) {
    LogLine(kLogError, __LINE__, "Deinitialize: m_oControlDev.Close failed");
  }
  if (m_oHiddenWindow.window() != nullptr) m_oHiddenWindow.CloseNotifyWindow();
  SetCallbackWindow(nullptr);
  return Finish(scope, result, __LINE__);
}

// A missing driver is logged but does not end the call. Activate decides whether the window is
// told and the LEDs are updated; the returned code is that of GetVendorId.
HRESULT CQlXAudMain::ActivateControlDevice() {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::ActivateControlDevice()");
  if (!m_oControlDev.is_open()) LogLine(kLogError, __LINE__, kNoControlDriverText);
  if (m_oControlDev.Activate() == qlxaudOK) {
    m_oHiddenWindow.set_control_device_active(true);
    UpdateLEDStatus();
  }
  // Slider, microphone and vendor are asked for again, so a device that was connected after
  // Initialize is recognised here.
  m_bHasSlider = ProbeSliderSupport() ? 1 : 0;
  DWORD mic = 0;
  m_oControlDev.IsDeviceConnected(qlxaudVendorB_Mic03, mic);
  m_bSliderMicConnected = mic != 0 ? 1 : 0;
  // Without a slider m_eSliderPosition keeps its former value.
  if (m_bHasSlider) m_eSliderPosition = m_oControlDev.GetSliderState();
  DWORD vendor = 0;
  const HRESULT result = m_oControlDev.GetVendorId(vendor);
  if (result == qlxaudOK) {
    m_nVendorId = vendor;
    if (m_nVendorId == kVendorA) {
      DWORD resource = 0;
      m_oControlDev.GetDeviceResource(resource);
      // Same rule as in SetupRecordStandby, except that standby is not switched on first; it is
      // only taken back where the device lacks it.
      m_bNoRecordStandby = HasRecordStandby(resource) ? 0 : 1;
      if (m_bNoRecordStandby) m_oControlDev.SetRecordStandbyMode(false);
      put_DefaultControlDeviceHandling(qlxaudVolUpPressed, qlxaudVoxGrip, VARIANT_FALSE);
    }
  }
  return Finish(scope, result, __LINE__);
}

// Returns qlxaudOK even without a control driver, which is only logged. Display state 1 is the
// word that the LEDs also get for stop.
HRESULT CQlXAudMain::DeactivateControlDevice() {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::DeactivateControlDevice()");
  if (!m_oControlDev.is_open()) LogLine(kLogError, __LINE__, kNoControlDriverText);
  m_oHiddenWindow.set_control_device_active(false);
  m_oControlDev.SetDisplayState(1);
  return Finish(scope, qlxaudOK, __LINE__);
}
