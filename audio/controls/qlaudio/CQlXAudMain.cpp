/*
 * Builds and tears down the control object, answers its interface queries, keeps the table that
 * says which device buttons the control handles itself, and holds the exit steps its methods
 * share. A method opens a logging scope and leaves through Finish, which stores the result in
 * m_LastError, logs it and returns it. Fire_Error writes the same field, so a fired error and a
 * method result replace one another. Logging is started early in construction and shut down only
 * after the destructor's last log line.
 */
#include "audio/controls/qlaudio/CQlXAudMain.h"

#include "audio/controls/qlaudio/CQlXAudHelper.h"
#include "platform/system/win_module.h"

namespace {

constexpr CQlXLogContext kControlContext{kLogCategoryControl, 0};
constexpr int kComponentQlAudio = 1;
constexpr char kStillInitialised[] =
    "Warning: IQlAudio still initialized at time of destruction. Automatically Deinitializing...";

// The module that holds the control: its folder is where the logging library
// and the beep files are looked for.
HMODULE ControlModule() {
  HMODULE module = nullptr;
  // Any address inside a module identifies it, so the function's own finds the module this code is
  // linked into, even when another executable has loaded it. The reference count is left alone, so
  // the handle must not be freed.
  GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                     reinterpret_cast<LPCSTR>(&ControlModule), &module);
  return module;
}

CQlXAudSettings InitialSettings() {
  // Zeroes the whole block first. The settings not named below therefore start at 0, which for
  // dwInsert means qlxOverwrite and for dwAudioFeedback off.
  CQlXAudSettings s{};
  s.oSetEx.dwDiskSpaceWarning = 20000;
  s.oSetEx.dwWindingSpeed = 5;
  s.oSetEx.dwInputLevelInterval = 120;
  s.oSetEx.dwOutputLevelInterval = 120;
  s.oSetEx.dwPosLenInterval = 120;
  s.oSetEx.dwReserved40 = 1;
  return s;
}

}  // namespace

CQlXAudMain::CQlXAudMain()
    : CProxy_IQlAudioEvents(*this, *this),
      CProxy_IQlToneEvents(*this, *this),
      m_cpPropertyNotify(*this, *this, IID_IPropertyNotifySink),
      m_oSettings(InitialSettings()),
      m_oFileDev(&m_oLogging),
      GlobalDev(&m_oLogging),
      m_oControlDev(&m_oLogging),
      m_oHiddenWindow(this),
      m_oSpokenInstructions(&m_oLogging),
      m_oAudioDevice(&m_oLogging) {
  AddConnectionPoint(AudioEventsPoint());
  AddConnectionPoint(ToneEventsPoint());
  AddConnectionPoint(m_cpPropertyNotify);
  // Must come before the three calls below, which clear single entries for the hand-held
  // microphone; the foot control's entries keep the 1.
  m_aDefaultHandling.fill(1);
  m_oLogging.Init(kComponentQlAudio, ControlModule());
  // The hand-held microphone's Command, Priority and InsertRecord buttons
  // are the client's business; this also leaves the end-of-letter double
  // press and the Insert-to-InsertRecord translation off.
  SetDefaultControlDeviceHandling(qlxaudCommandPressed, qlxaudVoxGrip, 0);
  SetDefaultControlDeviceHandling(qlxaudPriorityPressed, qlxaudVoxGrip, 0);
  SetDefaultControlDeviceHandling(qlxaudInsertRecordPressed, qlxaudVoxGrip, 0);
  m_oHiddenWindow.buttons_enabled().fill(TRUE);
  // The mixer is declared ahead of m_oAudioDevice and so is built first; it is given the device
  // here, when both exist.
  m_oMixer.Init(&m_oAudioDevice, 0);
}

CQlXAudMain::~CQlXAudMain() {
  LogLine(kLogEntryExit, __LINE__, "Destroying IQlAudio");
  // Either device still being open is taken as the sign that the client has not called
  // Deinitialize.
  if (GlobalDev.is_open() || m_oControlDev.is_open()) {
    LogLine(kLogWarning, __LINE__, kStillInitialised);
    // Deinitialize logs its own failure; nothing more can be done here.
    Deinitialize();
  }
  LogLine(kLogEntryExit, __LINE__, "Destroying IQlAudio finished");
  ForgetPassword();
  m_oLogging.Uninit();
  RemoveAllTones();
}

// Each cast picks a different base subobject, so the pointer must be returned as cast and not as a
// plain this. IDispatch is inherited through three dual interfaces; a client asking for it gets
// that of IQlAudio.
void* CQlXAudMain::GetInterface(REFIID iid) {
  if (iid == IID_IDispatch || iid == IID_IQlAudio) return static_cast<IQlAudio*>(this);
  if (iid == IID_IAudioDevice) return static_cast<IAudioDevice*>(this);
  if (iid == IID_ITonePlayer) return static_cast<ITonePlayer*>(this);
  if (iid == IID_IConnectionPointContainer) return static_cast<IConnectionPointContainer*>(this);
  if (iid == IID_ISupportErrorInfo) return static_cast<ISupportErrorInfo*>(this);
  return nullptr;
}

HRESULT CQlXAudMain::InterfaceSupportsErrorInfo(REFIID iid) {
  return iid == IID_IQlAudio || iid == IID_IAudioDevice || iid == IID_ITonePlayer ? S_OK : S_FALSE;
}

// Events count from 1 and each takes one slot per device kind. With two kinds, event 3 of the foot
// control lands at (3 - 1) * 2 + 1 = 5. An event out of range or another kind gives -1.
int CQlXAudMain::DefaultHandlingIndex(QlXAudioControlDeviceEvent event, QlXAudioControlDevice kind) {
  if (event < 1 || event > kControlDeviceEventCount) return -1;
  if (kind != qlxaudVoxGrip && kind != qlxaudFootControl) return -1;
  return (event - 1) * kControlDeviceKindCount + (kind == qlxaudVoxGrip ? 0 : 1);
}

bool CQlXAudMain::GetDefaultControlDeviceHandling(QlXAudioControlDeviceEvent event,
                                                  QlXAudioControlDevice kind, BOOL* flag) {
  const int index = DefaultHandlingIndex(event, kind);
  // On false the caller's flag keeps the value it had.
  if (index < 0 || flag == nullptr) return false;
  *flag = m_aDefaultHandling[static_cast<std::size_t>(index)];
  return true;
}

bool CQlXAudMain::SetDefaultControlDeviceHandling(QlXAudioControlDeviceEvent event,
                                                  QlXAudioControlDevice kind, BOOL flag) {
  // The window's two button options follow these events whatever the kind.
  if (event == qlxaudPriorityPressed) m_oHiddenWindow.SetEOLDoublePress(flag != 0);
  if (event == qlxaudInsertRecordPressed) m_oHiddenWindow.SetInsertRecordMapping(flag != 0);
  const int index = DefaultHandlingIndex(event, kind);
  // A false answer means only that the table is unchanged; for the two events above the window
  // option has been set by then.
  if (index < 0) return false;
  m_aDefaultHandling[static_cast<std::size_t>(index)] = flag;
  return true;
}

HRESULT CQlXAudMain::Fire_Error(QlXAudioError error) {
  // Stored before firing, so a sink that reads LastError inside its handler already gets this
  // error, and it is kept even if no sink listens.
  m_LastError = error;
  return CProxy_IQlAudioEvents::Fire_Error(error);
}

HRESULT CQlXAudMain::Finish(CQlXAudioLoggingHelper& scope, HRESULT result, int line) {
  // Success is stored too and wipes an earlier error, so a client has to read LastError before its
  // next call.
  m_LastError = result;
  scope.LogExitResult(result, __FILE__, line);
  return result;
}

HRESULT CQlXAudMain::FinishTone(CQlXAudioLoggingHelper& scope, HRESULT result, int line) {
  // The tone methods keep their result only when the control is not ready.
  if (result == qlxaudNotInitialized) m_LastError = result;
  scope.LogExitResult(result, __FILE__, line);
  return result;
}

void CQlXAudMain::LogLine(int level, int line, const char* text) {
  // The text goes in as an argument of "%s", so a percent sign in it is not taken for a format.
  m_oLogging.Write(level == kLogError ? ErrorContext(kControlContext) : kControlContext, level, __FILE__,
                   line, "%s", text);
}

void CQlXAudMain::LogRetValName(CQlXAudioLoggingHelper& scope, EnumNameFunction name_of, std::int32_t value) {
  // Spares the name lookup when the line would not be written.
  if (!scope.IsTraceEnabled()) return;
  char name[40];
  scope.LogRetVal("%s", name_of(value, name, sizeof name));
}

HRESULT CQlXAudMain::get_State(QlXAudioState* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_State()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  *pVal = m_eState;
  LogRetValName(scope, CQlXHelper::GetAudioStateName, m_eState);
  return Finish(scope, qlxaudOK, __LINE__);
}

HRESULT CQlXAudMain::get_LastError(QlXAudioError* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_LastError()");
  // Only this null-pointer exit goes through Finish and replaces the stored error, with
  // qlxaudPOINTER.
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  *pVal = static_cast<QlXAudioError>(m_LastError);
  LogRetValName(scope, CQlXAudHelper::GetErrorName, m_LastError);
  // Reading LastError leaves it as it was.
  scope.LogExitResult(qlxaudOK, __FILE__, __LINE__);
  return qlxaudOK;
}
