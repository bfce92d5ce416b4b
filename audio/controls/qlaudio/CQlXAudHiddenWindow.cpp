/*
 * Receives the drivers' messages in a window procedure and turns them into state changes and
 * events of the control. CreateNotifyWindow hands `this` to the new window, WM_CREATE stores it in
 * the window's user data, and each later notification finds its object there and goes through
 * DispatchNotifyMessage to a handler. Handlers that concern the open file first compare the
 * instance in lparam with the file device, so messages of another instance change nothing. The
 * state, the devices and the logger belong to the main object, which must be there as long as this
 * one.
 */
#include "audio/controls/qlaudio/CQlXAudHiddenWindow.h"

#include <cstdio>
#include <exception>

#include "audio/controls/qlaudio/CQlXAudAnsiText.h"
#include "audio/controls/qlaudio/CQlXAudHelper.h"
#include "audio/controls/qlaudio/CQlXAudMain.h"
#include "platform/com/com_ptr.h"
#include "platform/driverproto/driver_protocol.h"
#include "platform/msgloop/win_user.h"
#include "platform/system/kernel_object.h"
#include "platform/system/win_module.h"

namespace {

constexpr CQlXLogContext kWindowContext{kLogCategoryControl, 0};
constexpr char kClassName[] = "QlAudio's hidden window";
constexpr char kInsBeep[] = "recstby_ins.wav";
constexpr char kOvrBeep[] = "recstby_ovr.wav";

// The driver notifications.
constexpr UINT kMsgMciNotify = 0x3B9;
constexpr UINT kMsgVor = 0x600;
constexpr UINT kMsgEos = 0x601;
constexpr UINT kMsgSignalIn = 0x602;
constexpr UINT kMsgSignalOut = 0x603;
constexpr UINT kMsgPosition = 0x604;
constexpr UINT kMsgIgnoredA = 0x605;
constexpr UINT kMsgFileLength = 0x606;
constexpr UINT kMsgDiskSpaceWarning = 0x607;
constexpr UINT kMsgOutOfDiskSpace = 0x608;
constexpr UINT kMsgRealTimeViolation = 0x609;
constexpr UINT kMsgDownloadLength = 0x60A;
constexpr UINT kMsgIgnoredB = 0x60B;
constexpr UINT kMsgStatusChange = 0x60C;
constexpr UINT kMsgControlDevice = 0x700;
constexpr UINT kMsgBarcode = 0x701;
constexpr UINT kMsgTimer = 0x113;
constexpr WPARAM kVoiceReturned = 2;
constexpr WPARAM kEndOfSentence = 1;

// Decides what reaches DispatchNotifyMessage; the rest goes to the default procedure. A new
// notification needs an entry here as well as a case in the dispatch, or its handler does not run.
bool IsNotification(UINT message) {
  switch (message) {
    case kMsgTimer:
    case kMsgMciNotify:
    case kMsgVor:
    case kMsgEos:
    case kMsgSignalIn:
    case kMsgSignalOut:
    case kMsgPosition:
    case kMsgFileLength:
    case kMsgDiskSpaceWarning:
    case kMsgOutOfDiskSpace:
    case kMsgRealTimeViolation:
    case kMsgDownloadLength:
    case kMsgStatusChange:
    case kMsgControlDevice:
    case kMsgBarcode:
      return true;
    default:
      return false;
  }
}

// The two states that voice activation may interrupt and resume; qlxRecordPause is not one of
// them.
bool IsRecording(QlXAudioState state) {
  return state == qlxRecord || state == qlxRecordSpokenInstruction;
}

// The device state a status change names; none for another command.
bool DeviceStateOf(WPARAM command, QlXAudioDeviceState& state) {
  // Pause is reported as stop. For another command `state` keeps its old value, so the caller has
  // to look at the result first.
  switch (command) {
    case MCI_PLAY:
    case MCI_PLAY_LIST:
      state = qlxaudAudioDeviceStatePlay;
      return true;
    case MCI_STOP:
    case MCI_PAUSE:
      state = qlxaudAudioDeviceStateStop;
      return true;
    case MCI_RECORD:
      state = qlxaudAudioDeviceStateRecord;
      return true;
    default:
      return false;
  }
}

}  // namespace

CQlXAudHiddenWindow::CQlXAudHiddenWindow(CQlXAudMain* main) : m_pMain(main) {
  try {
    m_hModule = GetModuleHandleA("qlxaudio.dll");
    char path[260] = {};
    const DWORD length = GetModuleFileNameA(m_hModule, path, sizeof path);
    std::string folder;
    // 0 means that the path could not be read, and a length equal to the buffer size that it was
    // cut. The beep files are then bare names without a folder.
    if (length > 0 && length < sizeof path) {
      // The module's path may be in Windows or in native form.
      folder = path;
      const auto slash = folder.find_last_of("\\/");
      // The separator found in the path is used again: "/opt/app/qlxaudio.dll" leads to
      // "/opt/app/recstby_ins.wav".
      const char separator = slash != std::string::npos ? folder[slash] : '\\';
      if (slash != std::string::npos && slash > 0) folder.resize(slash);
      m_strInsBeepFile = folder + separator + kInsBeep;
      m_strOvrBeepFile = folder + separator + kOvrBeep;
    } else {
      m_strInsBeepFile = kInsBeep;
      m_strOvrBeepFile = kOvrBeep;
    }
  } catch (...) {
    // A failure must not keep the control from being built; the object goes on without a module
    // handle and without beep files.
    m_hModule = nullptr;
    m_strInsBeepFile.clear();
    m_strOvrBeepFile.clear();
  }
}

CQlXAudHiddenWindow::~CQlXAudHiddenWindow() {
  if (m_hWnd != nullptr) CloseNotifyWindow();
}

void CQlXAudHiddenWindow::Trace(const char* text) {
  // The text goes in as an argument, not as the format, so a percent sign in it is harmless to the
  // logger.
  m_pMain->GetLogger()->Write(kWindowContext, kLogTrace, __FILE__, __LINE__, "%s", text);
}

BOOL CQlXAudHiddenWindow::CreateNotifyWindow() {
  Trace("CQlXAudHiddenWindow::CreateNotifyWindow");
  WNDCLASSA wc{};
  wc.lpfnWndProc = &CQlXAudHiddenWindow::NotifyWindowProc;
  wc.hInstance = m_hModule;
  wc.lpszClassName = kClassName;
  // A second control or a tone player finds the class registered already.
  RegisterClassA(&wc);
  // WM_CREATE arrives while this call is still running, so the procedure knows the object before
  // m_hWnd is set. If it answers -1 there, the result here is null.
  m_hWnd = CreateWindowExA(0, kClassName, kClassName, 0, 0, 0, 0, 0, nullptr, nullptr, m_hModule, this);
  Trace("after CreateWindow");
  if (m_hWnd == nullptr) {
    m_pMain->GetLogger()->Write(ErrorContext(kWindowContext), kLogError, __FILE__, __LINE__,
                                "CreateNotifyWindow failed: LastError= %d", static_cast<int>(GetLastError()));
    return FALSE;
  }
  return TRUE;
}

BOOL CQlXAudHiddenWindow::CloseNotifyWindow() {
  try {
    Trace("CQlXAudHiddenWindow::CloseNotifyWindow()");
    if (m_hWnd != nullptr) {
      // The timer is tied to the handle and has to be ended while that is still valid. Clearing
      // m_hWnd afterwards makes a second call, such as the destructor's, find nothing to do.
      KillTimer(m_hWnd, kScreenSaverTimer);
      // Safe from inside one of the window's own messages: the platform
      // keeps the window's record until that dispatch returns.
      if (IsWindow(m_hWnd)) DestroyWindow(m_hWnd);
      m_hWnd = nullptr;
    }
    return TRUE;
  } catch (...) {
    m_pMain->GetLogger()->Write(ErrorContext(kWindowContext), kLogError, __FILE__, __LINE__, "%s",
                                "Exception in CloseNotifyWindow!");
    return FALSE;
  }
}

LRESULT CQlXAudHiddenWindow::NotifyWindowProc(HWND hwnd, UINT message, WPARAM wparam, LPARAM lparam) {
  try {
    if (message == WM_CREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lparam);
      // -1 makes the creation fail. A window without its object would drop each notification
      // unseen.
      if (create == nullptr || create->lpCreateParams == nullptr) return -1;
      SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
      return 0;
    }
    // Taken out before the lookup of the object: these two have no handler and do not go to the
    // default procedure either.
    if (message == kMsgIgnoredA || message == kMsgIgnoredB) return 0;
    if (!IsNotification(message)) return DefWindowProcA(hwnd, message, wparam, lparam);
    auto* self = reinterpret_cast<CQlXAudHiddenWindow*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    // A notification that comes before WM_CREATE has stored the object is dropped.
    if (self == nullptr) return 0;
    return self->DispatchNotifyMessage(message, wparam, lparam);
  } catch (...) {
    // The caller is the system's message dispatch, which is not prepared for a C++ exception, so
    // none may leave this procedure.
    return 0;
  }
}

LRESULT CQlXAudHiddenWindow::DispatchNotifyMessage(UINT message, WPARAM wparam, LPARAM lparam) {
  // A sink may release the control or deinitialise it from inside an event:
  // the control stays alive until the handler is done with it.
  platform::ComPtr<IUnknown> keep_alive(m_pMain->ControllingUnknown());
  try {
    switch (message) {
      case kMsgMciNotify:
        OnMCINotify(wparam, lparam);
        break;
      case kMsgEos:
        OnEOS(wparam, lparam);
        break;
      case kMsgSignalIn:
      // Input and output levels share one handler, which is not told which of the two messages
      // came.
      case kMsgSignalOut:
        OnSignal(wparam, lparam);
        break;
      case kMsgPosition:
        OnPosition(wparam, lparam);
        break;
      case kMsgFileLength:
        OnFileLength(wparam, lparam);
        break;
      case kMsgDiskSpaceWarning:
        OnDiskSpaceWarning(wparam, lparam);
        break;
      case kMsgOutOfDiskSpace:
        OnOutOfDiskSpace(wparam, lparam);
        break;
      case kMsgRealTimeViolation:
        OnRealTimeViolation(wparam, lparam);
        break;
      case kMsgVor:
        OnVOR(wparam, lparam);
        break;
      case kMsgControlDevice:
        OnControlDeviceEvent(wparam, lparam);
        break;
      case kMsgDownloadLength:
        OnDownloadLength(wparam, lparam);
        break;
      case kMsgTimer:
        OnTimer(wparam, lparam);
        break;
      case kMsgBarcode:
        OnBarcodeScanned(wparam, lparam);
        break;
      case kMsgStatusChange:
        OnStatusChange(wparam, lparam);
        break;
      default:
        break;
    }
  } catch (...) {
    // The message counts as handled; the event that failed is lost.
  }
  // The handlers' own answers are not passed on.
  return 1;
}

// Only the low 16 bits of lparam count: 0x00050003 names instance 3. The test against 0 is needed
// because a message with a low word of 0 would otherwise match while the device id is 0.
bool CQlXAudHiddenWindow::IsOpenFileInstance(LPARAM lparam) const {
  const UINT instance = static_cast<UINT>(static_cast<ULONG_PTR>(lparam) & 0xFFFF);
  const UINT file = m_pMain->file_device().device_id();
  return file != 0 && instance == file;
}

// Finds out whether play or recording has ended by itself. The notification's wparam is not used;
// the device is asked for its mode, and only a stopped device whose control still has a running
// state leads on to the driver's stored error and the change to qlxStop.
LRESULT CQlXAudHiddenWindow::OnMCINotify(WPARAM, LPARAM lparam) {
  Trace("MCI Notify");
  if (!IsOpenFileInstance(lparam)) return 0;
  CQlXAudDictationDevice& device = m_pMain->file_device();
  DWORD mode = 0;
  if (device.GetMode(mode) != qlxaudOK) {
    m_pMain->LogDriverFailure(device.last_driver_error(), "MCI GetMode failed in MCI_NOTIFY");
    return 0;
  }
  if (mode != MCI_MODE_STOP) return 0;
  const QlXAudioState state = m_pMain->state();
  // The control already knows that it is at rest, so a late notification must not change its state
  // or report an error again.
  if (state == qlxStop || state == qlxRecordPause) return 0;
  DWORD error = 0;
  if (device.GetLastNotifyError(error) != qlxaudOK) {
    m_pMain->LogDriverFailure(device.last_driver_error(), "MCI GetLastNotifyError failed in MCI_NOTIFY");
    return 0;
  }
  const QlXAudioError mapped = CQlXAudHelper::MapMciError(error);
  // The state changes before the error goes out, so a client that asks for it inside Error already
  // finds qlxStop. A driver result of 0 maps to qlxaudOK, which is no failure and fires nothing.
  m_pMain->SetState(qlxStop, false);
  if (FAILED(mapped)) m_pMain->Fire_Error(mapped);
  return 0;
}

// Voice activation switches between recording and qlxVORStop. Silence during
// qlxRecordSpokenInstruction leads to qlxVORStop, and the returning voice goes back to the
// previous state when that was a recording one, otherwise to qlxRecord. In other states the
// message has no effect.
LRESULT CQlXAudHiddenWindow::OnVOR(WPARAM wparam, LPARAM lparam) {
  Trace("MCI VOR");
  if (!IsOpenFileInstance(lparam)) return 0;
  const QlXAudioState state = m_pMain->state();
  if (IsRecording(state)) {
    if (wparam != kVoiceReturned) m_pMain->SetState(qlxVORStop, false);
  } else if (state == qlxVORStop && wparam == kVoiceReturned) {
    const QlXAudioState previous = m_pMain->previous_state();
    m_pMain->SetState(IsRecording(previous) ? previous : qlxRecord, false);
  }
  return 0;
}

LRESULT CQlXAudHiddenWindow::OnEOS(WPARAM wparam, LPARAM lparam) {
  Trace("MCI Eos");
  if (IsOpenFileInstance(lparam) && wparam == kEndOfSentence) m_pMain->Fire_EOS();
  return 0;
}

LRESULT CQlXAudHiddenWindow::OnSignal(WPARAM wparam, LPARAM) {
  CQlXAudioLogging* logger = m_pMain->GetLogger();
  if (logger->IsEnabled(kWindowContext, kLogTrace))
    logger->Write(kWindowContext, kLogTrace, __FILE__, __LINE__, "MCI Signal (%d)", static_cast<int>(wparam));
  // The level is in the low word; higher bits are cut off. There is no instance test here, so the
  // levels are not tied to the open file.
  m_pMain->FireVolumeEvent(QlLevelMeter(static_cast<WORD>(wparam & 0xFFFF)));
  return 0;
}

LRESULT CQlXAudHiddenWindow::OnPosition(WPARAM wparam, LPARAM lparam) {
  CQlXAudioLogging* logger = m_pMain->GetLogger();
  if (logger->IsEnabled(kWindowContext, kLogTrace))
    logger->Write(kWindowContext, kLogTrace, __FILE__, __LINE__, "MCI Position (%d)",
                  static_cast<int>(wparam));
  if (!IsOpenFileInstance(lparam)) return 0;
  Trace("IQlAudio::Event(SoundPosition)");
  const LONG position = static_cast<LONG>(wparam);
  // The switch silences the client's event only; OnPositionChanged runs either way. It comes
  // before the list change is taken, so a change noted by then is announced with this same
  // message.
  if (m_pMain->file_device().position_events()) m_pMain->Fire_SoundPosition(position);
  m_pMain->OnPositionChanged(position);
  if (m_pMain->TakeSpokenInstructionListChange()) m_pMain->Fire_SpokenInstruction();
  return 0;
}

LRESULT CQlXAudHiddenWindow::OnAppData(WPARAM, LPARAM) {
  Trace("MM_MCI_APPDATA");
  return 0;
}

LRESULT CQlXAudHiddenWindow::OnFileLength(WPARAM wparam, LPARAM lparam) {
  Trace("MCI File Length");
  if (!IsOpenFileInstance(lparam)) return 0;
  Trace("IQlAudio::Event(SoundLength)");
  // Length events follow the same switch as position events.
  if (m_pMain->file_device().position_events()) m_pMain->Fire_SoundLength(static_cast<LONG>(wparam));
  return 0;
}

LRESULT CQlXAudHiddenWindow::OnDownloadLength(WPARAM wparam, LPARAM lparam) {
  Trace("MCI DownloadLength");
  if (!IsOpenFileInstance(lparam)) return 0;
  Trace("IQlAudio::Event(DownloadLength)");
  // Does not ask position_events(): the download length reaches the client even while position
  // events are off.
  m_pMain->Fire_DownloadLength(static_cast<LONG>(wparam));
  return 0;
}

// Only reports, as the next two handlers do: none of them touches the control's state, which
// OnMCINotify changes once the device has stopped.
LRESULT CQlXAudHiddenWindow::OnDiskSpaceWarning(WPARAM, LPARAM lparam) {
  Trace("MCI Disk Space Warning");
  if (IsOpenFileInstance(lparam)) m_pMain->Fire_Error(qlxaudDiskspaceWarning);
  return 0;
}

LRESULT CQlXAudHiddenWindow::OnOutOfDiskSpace(WPARAM, LPARAM lparam) {
  Trace("MCI Out Of Disk Space");
  if (IsOpenFileInstance(lparam)) m_pMain->Fire_Error(qlxaudOutOfDiskspace);
  return 0;
}

LRESULT CQlXAudHiddenWindow::OnRealTimeViolation(WPARAM, LPARAM lparam) {
  Trace("MCI RealTimeViolation");
  if (IsOpenFileInstance(lparam)) m_pMain->Fire_Error(qlxaudRealtimeViolation);
  return 0;
}

LRESULT CQlXAudHiddenWindow::OnStatusChange(WPARAM wparam, LPARAM lparam) {
  Trace("MCI Status Change");
  // Here lparam is compared as a full 32-bit recording device id and not as a 16-bit instance, so
  // IsOpenFileInstance would be the wrong test.
  const auto element = static_cast<std::int32_t>(static_cast<ULONG_PTR>(lparam) & 0xFFFFFFFF);
  if (element != m_pMain->file_device().recording_device_id()) return 0;
  Trace("IQlAudio::Event(StatusChange)");
  QlXAudioDeviceState state = qlxaudAudioDeviceStateStop;
  // Another command says nothing about the device's state.
  if (DeviceStateOf(wparam, state)) m_pMain->Fire_AudioDeviceStateChanged(state);
  return 0;
}

LRESULT CQlXAudHiddenWindow::OnBarcodeScanned(WPARAM, LPARAM) {
  Trace("OnBarcodeScanned");
  char text[256] = {};
  // The message carries no text, so the barcode is fetched from the control device. The buffer
  // starts zeroed and is an empty string if nothing is written to it.
  m_pMain->control_device().GetBarcodeString(text, sizeof text);
  // Holds the string until Fire_Barcode has returned; the clients are only lent the pointer.
  const platform::BStr barcode = platform::BStr::Attach(NewBstrFromAnsi(text));
  m_pMain->Fire_Barcode(barcode.get());
  return 0;
}
