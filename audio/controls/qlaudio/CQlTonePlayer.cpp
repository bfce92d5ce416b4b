#include "audio/controls/qlaudio/CQlTonePlayer.h"

#include "audio/controls/qlaudio/CQlXAudAnsiText.h"
#include "audio/controls/qlaudio/CQlXAudMain.h"
#include "platform/driverproto/driver_protocol.h"

namespace {

constexpr CQlXLogContext kPlayerContext{kLogCategoryControl, 0};

}  // namespace

CQlTonePlayer::CQlTonePlayer(CQlXAudMain* owner, CQlBrxMixer* mixer, CAudioDeviceEx* audio_device)
    : CQlXAudHiddenWindow(owner),
      CQlXAudDictationDevice(owner->GetLogger()),
      m_eAudioFormat(qlxQuillonDefault),
      m_pOwner(owner),
      m_pMixer(mixer),
      m_pAudioDevice(audio_device),
      m_nPlayState(MCI_CLOSE) {
  QLX_METHOD_SCOPE(scope, m_pOwner->GetLogger(), "CQlTonePlayer::CQlTonePlayer()");
}

CQlTonePlayer::~CQlTonePlayer() {
  QLX_METHOD_SCOPE(scope, m_pOwner->GetLogger(), "CQlTonePlayer::~CQlTonePlayer()");
  if (!CloseNotifyWindow()) {
    m_pOwner->GetLogger()->Write(kPlayerContext, kLogWarning, __FILE__, __LINE__, "%s",
                                 "Tone player window did not close.");
  }
  set_callback_window(nullptr);
  // The device part closes the tone file when it goes.
}

void CQlTonePlayer::LogPlayerError(int line, const char* text) {
  m_pOwner->GetLogger()->Write(ErrorContext(kPlayerContext), kLogError, __FILE__, line, "%s", text);
}

HRESULT CQlTonePlayer::Initialize() {
  QLX_METHOD_SCOPE(scope, m_pOwner->GetLogger(), "CQlTonePlayer::Initialize()");
  if (!CreateNotifyWindow()) {
    scope.LogExitResult(E_FAIL, __FILE__, __LINE__);
    return E_FAIL;
  }
  set_callback_window(window());
  scope.LogExitResult(S_OK, __FILE__, __LINE__);
  return S_OK;
}

// The tones follow the client's choice of devices as the sound files do.
bool CQlTonePlayer::DeviceChosen() const {
  return m_pOwner->device_chosen();
}

HRESULT CQlTonePlayer::OpenFile(const char16_t* file_name, LONG* length_ms) {
  QLX_METHOD_SCOPE(scope, m_pOwner->GetLogger(), "CQlTonePlayer::OpenFile()");
  const auto finish = [&scope](HRESULT result, int line) {
    scope.LogExitResult(result, __FILE__, line);
    return result;
  };
  if (is_open() && m_nPlayState != MCI_STOP) {
    LogPlayerError(__LINE__, "Incorrect state!");
    return finish(qlxaudIncorrectState, __LINE__);
  }
  const std::string name = AnsiFromUtf16(file_name);
  HRESULT result = CQlXAudDictationDevice::OpenFile(name.c_str(), m_eAudioFormat, true, false);
  if (result != qlxaudOK) {
    LogPlayerError(__LINE__, "OpenFile failed");
    return finish(result, __LINE__);
  }
  DWORD length = 0;
  result = GetLength(length);
  if (result != qlxaudOK) {
    LogPlayerError(__LINE__, "Get tone length failed.");
    return finish(result, __LINE__);
  }
  if (length_ms != nullptr) *length_ms = static_cast<LONG>(length);
  if (DeviceChosen()) {
    result = SetDevice(m_pAudioDevice->GetRecordingDeviceId(), m_pAudioDevice->GetPlaybackDeviceId());
    if (result != qlxaudOK) {
      LogPlayerError(__LINE__, "failed to set audio device");
      CQlXAudDictationDevice::Close();
      return finish(result, __LINE__);
    }
    m_pMixer->Init(m_pAudioDevice, 1, 0);
  }
  if (SetTimeFormat(MCI_FORMAT_MILLISECONDS) != qlxaudOK)
    LogPlayerError(__LINE__, "error setting initial audio settings (SetTimeFormat)");
  m_nPlayState = MCI_STOP;
  return finish(S_OK, __LINE__);
}

HRESULT CQlTonePlayer::Play(BOOL /*wait*/) {
  // A sink of ToneBeginPlay may remove this tone.
  const auto self = weak_from_this().lock();
  if (m_nPlayState == MCI_STOP) Seek(0);
  if (DeviceChosen()) {
    if (SetDevice(m_pAudioDevice->GetRecordingDeviceId(), m_pAudioDevice->GetPlaybackDeviceId()) !=
        qlxaudOK) {
      // The tone still plays, on the devices its instance had before.
      LogPlayerError(__LINE__, "failed to set audio device");
    } else {
      m_pMixer->Init(m_pAudioDevice, 0, 0);
    }
  }
  const HRESULT result = CQlXAudDictationDevice::Play();
  if (result != qlxaudOK) return result;
  m_nPlayState = MCI_PLAY;
  m_pfnPlayStateCallback = &CQlTonePlayer::handleMCIState;
  handleMCIState();
  return result;
}

HRESULT CQlTonePlayer::Stop() {
  QLX_METHOD_SCOPE(scope, m_pOwner->GetLogger(), "CQlTonePlayer::Stop()");
  // A sink of ToneEndPlay may remove this tone.
  const auto self = weak_from_this().lock();
  const HRESULT result = CQlXAudDictationDevice::Stop();
  if (result == qlxaudOK) {
    m_nPlayState = MCI_STOP;
    handleMCIState();
  }
  scope.LogExitResult(result, __FILE__, __LINE__);
  return result;
}

void CQlTonePlayer::Close() {
  QLX_METHOD_SCOPE(scope, m_pOwner->GetLogger(), "CQlTonePlayer::Close()");
  if (IsPlaying()) Stop();
}

bool CQlTonePlayer::IsPlaying() const {
  return m_nPlayState == MCI_PLAY || m_nPlayState == MCI_PAUSE;
}

void CQlTonePlayer::handleMCIState() {
  QLX_METHOD_SCOPE(scope, m_pOwner->GetLogger(), "CQlTonePlayer::handleMCIState()");
  switch (m_nPlayState) {
    case MCI_PLAY:
      m_pOwner->Fire_ToneBeginPlay();
      break;
    case MCI_STOP:
    case MCI_PAUSE:
      m_pOwner->Fire_ToneEndPlay();
      break;
    default:
      break;
  }
}

LRESULT CQlTonePlayer::OnMCINotify(WPARAM, LPARAM lparam) {
  QLX_METHOD_SCOPE(scope, m_pOwner->GetLogger(), "CQlTonePlayer::OnMCINotify()");
  // A sink of ToneEndPlay may remove this tone: the player stays alive until
  // the handler is done with it.
  const auto self = weak_from_this().lock();
  const UINT instance = static_cast<UINT>(static_cast<ULONG_PTR>(lparam) & 0xFFFF);
  if (!is_open() || instance != device_id()) return 0;
  DWORD mode = 0;
  if (GetMode(mode) != qlxaudOK || mode != MCI_MODE_STOP) return 0;
  // A stop already reported the end; the driver's late word on the aborted
  // play must not report it twice.
  if (!IsPlaying()) return 0;
  DWORD error = 0;
  if (GetLastNotifyError(error) != qlxaudOK) {
    m_pOwner->LogDriverFailure(last_driver_error(), "MCI GetLastNotifyError failed in MCI_NOTIFY");
    return 0;
  }
  m_nPlayState = MCI_STOP;
  if (m_pfnPlayStateCallback != nullptr) (this->*m_pfnPlayStateCallback)();
  return 0;
}

LRESULT CQlTonePlayer::OnEOS(WPARAM, LPARAM) {
  return 0;
}
LRESULT CQlTonePlayer::OnSignal(WPARAM, LPARAM) {
  return 0;
}
LRESULT CQlTonePlayer::OnPosition(WPARAM, LPARAM) {
  return 0;
}
LRESULT CQlTonePlayer::OnAppData(WPARAM, LPARAM) {
  return 0;
}
LRESULT CQlTonePlayer::OnFileLength(WPARAM, LPARAM) {
  return 0;
}
LRESULT CQlTonePlayer::OnDiskSpaceWarning(WPARAM, LPARAM) {
  return 0;
}
LRESULT CQlTonePlayer::OnOutOfDiskSpace(WPARAM, LPARAM) {
  return 0;
}
LRESULT CQlTonePlayer::OnRealTimeViolation(WPARAM, LPARAM) {
  return 0;
}
LRESULT CQlTonePlayer::OnVOR(WPARAM, LPARAM) {
  return 0;
}
LRESULT CQlTonePlayer::OnControlDeviceEvent(WPARAM, LPARAM) {
  return 0;
}
LRESULT CQlTonePlayer::OnDownloadLength(WPARAM, LPARAM) {
  return 0;
}
LRESULT CQlTonePlayer::OnTimer(WPARAM, LPARAM) {
  return 0;
}
LRESULT CQlTonePlayer::OnBarcodeScanned(WPARAM, LPARAM) {
  return 0;
}
LRESULT CQlTonePlayer::OnStatusChange(WPARAM, LPARAM) {
  return 0;
}
