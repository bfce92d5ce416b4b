// Property accessors of IQlAudio about the open sound file, the next file
// to open, its password, the correction object and the hidden window's
// switches.
#include <cstdint>
#include <string>
#include <utility>

#include "audio/controls/qlaudio/CQlXAudAnsiText.h"
#include "audio/controls/qlaudio/CQlXAudHelper.h"
#include "audio/controls/qlaudio/CQlXAudMain.h"
#include "audio/controls/qlaudio/CQlXAudMessages.h"

namespace {

// Counted in characters of the converted ANSI text, so 15 pass and 16 are refused.
constexpr std::size_t kMaxPassword = 15;
// After this many wrong passwords on a file the driver only hears an empty one.
constexpr int kMaxPasswordFailures = 30;

}  // namespace

// Having no file open is not an error here: the client gets false and a warning goes to the log.
HRESULT CQlXAudMain::get_FileModified(VARIANT_BOOL* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_FileModified()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  if (!m_oFileDev.is_open()) LogLine(kLogWarning, __LINE__, "IQlAudio::get_FileModified no file open!");
  *pVal = CQlXAudHelper::ToVariantBool(m_oFileDev.is_open() && m_oFileDev.is_modified());
  return Finish(scope, qlxaudOK, __LINE__);
}

// The client gets an empty string both without a file and for a temporary one, so an empty name
// does not prove that nothing is open.
HRESULT CQlXAudMain::get_FileName(BSTR* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_FileName()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  std::string name;
  if (!m_oFileDev.is_open()) {
    LogLine(kLogTrace, __LINE__, "IQlAudio::get_FileName -  no file open!");
  } else if (!m_bTempFile) {
    // The temporary file of a new dictation has no name for the client yet.
    name = m_oFileDev.file_name();
  }
  *pVal = NewBstrFromAnsi(name);
  return Finish(scope, qlxaudOK, __LINE__);
}

// The pointer is tested before forwarding, so the correction object does not receive a null one.
// Whether a file is open is tested after it, since that object may answer in the control's place.
HRESULT CQlXAudMain::get_SoundPosition(LONG* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_SoundPosition()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  HRESULT result = qlxaudOK;
  if (Forward(kFwdGetSoundPosition,
              "IQlAudio::get_SoundPosition() - forwarding get_SoundPosition to IQlCorrection", result,
              [pVal](IQlCorrectionPrivate* c) { return c->get_SoundPosition(pVal); }))
    return Finish(scope, result, __LINE__);
  if (!m_oFileDev.is_open()) {
    LogLine(kLogTrace, __LINE__, "IQlAudio::get_SoundPosition() - No file open.");
    *pVal = 0;
    return Finish(scope, qlxaudOK, __LINE__);
  }
  DWORD position = 0;
  result = GetPosition(position);
  // On failure the client's variable keeps its old value, so the result has to be checked before
  // it is used.
  if (result == qlxaudOK) {
    *pVal = static_cast<LONG>(position);
    scope.LogRetVal("%d", static_cast<int>(position));
  }
  return Finish(scope, result, __LINE__);
}

// Without a file the call succeeds and does nothing, even for a negative value, because the range
// is checked later.
HRESULT CQlXAudMain::put_SoundPosition(LONG newVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_SoundPosition(%i)", static_cast<int>(newVal));
  HRESULT result = qlxaudOK;
  if (Forward(kFwdPutSoundPosition,
              "IQlAudio::put_SoundPosition() - forwarding put_SoundPosition to IQlCorrection", result,
              [newVal](IQlCorrectionPrivate* c) { return c->put_SoundPosition(newVal); }))
    return Finish(scope, result, __LINE__);
  if (!m_oFileDev.is_open()) {
    LogLine(kLogWarning, __LINE__, "IQlAudio::put_SoundPosition() - No file open.");
    return Finish(scope, qlxaudOK, __LINE__);
  }
  // Must come before the casts: as a DWORD, -1 would turn into 4294967295, a position far behind
  // any sound.
  if (newVal < 0) return Finish(scope, qlxaudINVALIDARG, __LINE__);
  // The marker list is told of the new position too, so that it does not go on from the old one.
  m_oSpokenInstructions.Reposition(static_cast<DWORD>(newVal));
  return Finish(scope, m_oFileDev.Seek(static_cast<DWORD>(newVal)), __LINE__);
}

// The device is asked just when it has a file; without one there is nothing to undo and the call
// still succeeds.
HRESULT CQlXAudMain::get_IsSomethingToUndo(VARIANT_BOOL* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_IsSomethingToUndo()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  *pVal = CQlXAudHelper::ToVariantBool(m_oFileDev.is_open() && m_oFileDev.can_undo());
  return Finish(scope, qlxaudOK, __LINE__);
}

// No open file counts as length 0 and success. When the query fails, the error goes back and the
// variable is left alone.
HRESULT CQlXAudMain::get_DownloadLength(LONG* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_DownloadLength()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  if (!m_oFileDev.is_open()) {
    LogLine(kLogWarning, __LINE__, "IQlAudio::get_DownloadLength -  no file open!");
    *pVal = 0;
    return Finish(scope, qlxaudOK, __LINE__);
  }
  DWORD length = 0;
  const HRESULT result = GetDownloadLength(length);
  if (result == qlxaudOK) *pVal = static_cast<LONG>(length);
  return Finish(scope, result, __LINE__);
}

// Complete means that the downloaded length equals the whole length: 1500 of 2000 gives false,
// 2000 of 2000 gives true. Both values must be in the same unit for this to hold.
HRESULT CQlXAudMain::get_IsDownloadComplete(VARIANT_BOOL* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_IsDownloadComplete()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  if (!m_oFileDev.is_open()) {
    LogLine(kLogWarning, __LINE__, "IQlAudio::get_IsDownloadComplete -  no file open!");
    *pVal = VARIANT_FALSE;
    return Finish(scope, qlxaudOK, __LINE__);
  }
  DWORD downloaded = 0;
  HRESULT result = GetDownloadLength(downloaded);
  // Returns without writing the client's variable, unlike a failure of GetLength below, which sets
  // it to false and reports the error.
  if (result != qlxaudOK) return Finish(scope, result, __LINE__);
  DWORD length = 0;
  result = m_oFileDev.GetLength(length);
  *pVal = CQlXAudHelper::ToVariantBool(result == qlxaudOK && downloaded == length);
  return Finish(scope, result, __LINE__);
}

// True for either of two reasons: the client asked for it, or the open file turned out to be
// read-only. After putting false a client can therefore still read true.
HRESULT CQlXAudMain::get_OpenReadOnly(VARIANT_BOOL* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_OpenReadOnly()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  DWORD read_only = 0;
  if (m_oFileDev.is_open()) m_oFileDev.IsFileReadOnly(read_only);
  *pVal = CQlXAudHelper::ToVariantBool(m_bOpenReadOnly || read_only != 0);
  return Finish(scope, qlxaudOK, __LINE__);
}

// Refused while a file is open, because OpenFileEx takes the value at opening and a later change
// would not reach the driver. NewFile and saving under a new name set it back to 0.
HRESULT CQlXAudMain::put_OpenReadOnly(VARIANT_BOOL newVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_OpenReadOnly(%i)", static_cast<int>(newVal));
  if (m_oFileDev.is_open()) return Finish(scope, qlxaudIncorrectState, __LINE__);
  // VARIANT_TRUE is -1, and some clients pass 1; anything but zero is stored as 1.
  m_bOpenReadOnly = newVal != 0 ? 1 : 0;
  return Finish(scope, qlxaudOK, __LINE__);
}

HRESULT CQlXAudMain::get_NewFileType(QlXFileType* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_NewFileType()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  *pVal = m_oFileDev.new_file_type();
  return Finish(scope, qlxaudOK, __LINE__);
}

// Accepts just the two known kinds, so a number cast to the enum by a client does not reach the
// device.
HRESULT CQlXAudMain::put_NewFileType(QlXFileType newVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_NewFileType(%i)", static_cast<int>(newVal));
  if (newVal != qlxaudDictation && newVal != qlxaudSpecialInstruction)
    return Finish(scope, qlxaudINVALIDARG, __LINE__);
  m_oFileDev.set_new_file_type(newVal);
  return Finish(scope, qlxaudOK, __LINE__);
}

HRESULT CQlXAudMain::get_CustomAudioFormat(QlXAudioWAVEFORMATEX* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_CustomAudioFormat()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  return Finish(scope, m_oFileDev.GetWaveFormat(*pVal), __LINE__);
}

// Whatever reason the device gives for refusing the format, the client sees qlxaudINVALIDARG.
// Success does not promise that a codec exists: that shows when a file is opened in the format.
HRESULT CQlXAudMain::put_CustomAudioFormat(QlXAudioWAVEFORMATEX* newVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_CustomAudioFormat()");
  if (newVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  const HRESULT result = m_oFileDev.SetCustomFormat(*newVal);
  return Finish(scope, result == qlxaudOK ? qlxaudOK : qlxaudINVALIDARG, __LINE__);
}

// The property stays in the interface but does nothing; the client's variable is not written.
HRESULT CQlXAudMain::get_OpenTempCopy(VARIANT_BOOL* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_OpenTempCopy()");
  LogLine(kLogError, __LINE__, "Error property OpenTempCopy not supported anymore");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::put_OpenTempCopy(VARIANT_BOOL /*newVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_OpenTempCopy()");
  LogLine(kLogError, __LINE__, "Error property OpenTempCopy not supported anymore");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

// The password is never written to a log: the entry line hides it.
HRESULT CQlXAudMain::put_Password(BSTR newVal) {
  // Without an open file the password is kept for the next one, where OpenFileEx hands it to the
  // driver and GetNewFileExtension picks the extension by it. With an encrypted file open it is
  // tried on that file first.
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_Password(***)");
  if (!GlobalDev.is_open()) {
    LogLine(kLogError, __LINE__, kNoAudioDriverText);
    return Finish(scope, qlxaudNotInitialized, __LINE__);
  }
  const std::string text = AnsiFromUtf16(newVal);
  if (text.empty()) {
    LogLine(kLogError, __LINE__, "Error: Password empty!");
    return Finish(scope, qlxaudINVALIDARG, __LINE__);
  }
  // Checked before anything is changed, so a refused password leaves the one stored earlier in
  // force.
  if (text.size() > kMaxPassword) {
    LogLine(kLogError, __LINE__, "Error: Password too long, max 15 chars allowed!");
    return Finish(scope, qlxaudINVALIDARG, __LINE__);
  }
  if (m_oFileDev.is_open()) {
    // Passwords exist just for the two dictation kinds; for a wave file the call is a wrong use
    // and not a wrong password.
    if (!m_oFileDev.IsDss() && !m_oFileDev.IsDs2()) return Finish(scope, qlxaudIncorrectUsage, __LINE__);
    DWORD length = 0;
    m_oFileDev.GetLength(length);
    // A file without any sound was opened before its password, which is too late: the password has
    // to be there when the file is made.
    if (length == 0) {
      LogLine(kLogError, __LINE__,
              "Error: Soundfile open. Password must be set before opening new soundfile");
      return Finish(scope, qlxaudIncorrectUsage, __LINE__);
    }
    DWORD encrypted = 0;
    m_oFileDev.IsEncrypted(encrypted);
    if (encrypted != 0) {
      // Guessing stops here: after too many failures no password opens it.
      const char* tried = m_nPasswordFailures >= kMaxPasswordFailures ? "" : text.c_str();
      const HRESULT result = m_oFileDev.SetPassword(tried);
      if (result != qlxaudOK) {
        // The thirtieth failure brings the count to kMaxPasswordFailures, so the text given in the
        // thirty-first call no longer reaches the driver. The early return also keeps the wrong
        // text from being stored.
        ++m_nPasswordFailures;
        LogLine(kLogError, __LINE__, "put_Password: Invalid Password");
        return Finish(scope, result, __LINE__);
      }
    }
  }
  // Overwrites the old text before the new one is stored. Assigning a 3-character password
  // straight over an 8-character one could leave the last characters of the old one in the buffer.
  ForgetPassword();
  m_strPassword = text;
  m_bPasswordSet = 1;
  return Finish(scope, qlxaudOK, __LINE__);
}

// Unlike most getters here this one reports an error when no file is open, because false would
// read as a statement about a file.
HRESULT CQlXAudMain::get_FileEncrypted(VARIANT_BOOL* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_FileEncrypted()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  if (!GlobalDev.is_open()) {
    LogLine(kLogError, __LINE__, kNoAudioDriverText);
    return Finish(scope, qlxaudNotInitialized, __LINE__);
  }
  if (!m_oFileDev.is_open()) {
    LogLine(kLogError, __LINE__, kNoSoundFileText);
    return Finish(scope, qlxaudIncorrectUsage, __LINE__);
  }
  // Other kinds of file cannot carry a password, so they are answered without asking the driver.
  if (!m_oFileDev.IsDss() && !m_oFileDev.IsDs2()) {
    *pVal = VARIANT_FALSE;
    return Finish(scope, qlxaudOK, __LINE__);
  }
  DWORD encrypted = 0;
  // When the driver cannot tell, the client gets false together with the error, so false counts
  // only with a successful result.
  const HRESULT result = m_oFileDev.IsEncrypted(encrypted);
  *pVal = CQlXAudHelper::ToVariantBool(result == qlxaudOK && encrypted != 0);
  return Finish(scope, result, __LINE__);
}

// Does not need an open file: the question is about the recording and playback devices chosen at
// present.
HRESULT CQlXAudMain::get_AudioDeviceState(QlXAudioDeviceState* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_AudioDeviceState()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  return Finish(scope,
                m_oFileDev.GetStatusChangeInfo(*pVal, m_oAudioDevice.GetRecordingDeviceId(),
                                               m_oAudioDevice.GetPlaybackDeviceId()),
                __LINE__);
}

// The switches lie in an array of the hidden window that is indexed by the enum's value. The check
// of the source is what keeps the index within it.
HRESULT CQlXAudMain::get_ControlDeviceButtons(QlXAudioControlDevice ControlSource, VARIANT_BOOL* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_ControlDeviceButtons(%i)",
                   static_cast<int>(ControlSource));
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  if (ControlSource != qlxaudVoxGrip && ControlSource != qlxaudFootControl)
    return Finish(scope, qlxaudINVALIDARG, __LINE__);
  *pVal = CQlXAudHelper::ToVariantBool(
      m_oHiddenWindow.buttons_enabled()[static_cast<std::size_t>(ControlSource)] != 0);
  return Finish(scope, qlxaudOK, __LINE__);
}

// Needs the same check as the getter, here before a write. A new control device would have to be
// let through in both methods and have its place in the array.
HRESULT CQlXAudMain::put_ControlDeviceButtons(QlXAudioControlDevice ControlSource, VARIANT_BOOL newVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_ControlDeviceButtons(%i, %i)",
                   static_cast<int>(ControlSource), static_cast<int>(newVal));
  if (ControlSource != qlxaudVoxGrip && ControlSource != qlxaudFootControl)
    return Finish(scope, qlxaudINVALIDARG, __LINE__);
  // Stored as 1 or 0, whatever non-zero value the client uses for true.
  m_oHiddenWindow.buttons_enabled()[static_cast<std::size_t>(ControlSource)] = newVal != 0 ? 1 : 0;
  return Finish(scope, qlxaudOK, __LINE__);
}

HRESULT CQlXAudMain::get_IQlCorrection(IDispatch** pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_IQlCorrection()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  *pVal = nullptr;
  // Having no correction object is a normal state: the client gets null and success, so it must
  // test the pointer as well as the result.
  if (!m_pCorrection) return Finish(scope, qlxaudOK, __LINE__);
  // By the rules of COM, QueryInterface adds a reference to what it returns, and the client has to
  // release it.
  if (FAILED(m_pCorrection->QueryInterface(IID_IDispatch, reinterpret_cast<void**>(pVal)))) {
    LogLine(kLogEntryExit, __LINE__, "IQlAudio::get_IQlCorrection() - QueryInterface failed");
    *pVal = nullptr;
    return Finish(scope, qlxaudInternal, __LINE__);
  }
  return Finish(scope, qlxaudOK, __LINE__);
}

// The order matters: close the file, let go of the old object, then attach the new one. Null just
// detaches. When the new object fails, the control is left without any, since the old one has
// already gone.
HRESULT CQlXAudMain::put_IQlCorrection(IDispatch* newVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_IQlCorrection(%x)",
                   static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(newVal)));
  // The file belongs to the old correction object's session; it is closed
  // here, not by the object that is leaving.
  ForgetPassword();
  if (m_oFileDev.is_open()) {
    // Called directly, because CloseFile would forward to the object that is about to leave. If
    // this fails, the old object stays attached and nothing has been exchanged.
    const HRESULT closed = StopAndCloseFile();
    if (closed != qlxaudOK) return Finish(scope, closed, __LINE__);
  }
  if (m_pCorrection) {
    // Moved into a local first, so the control no longer forwards to the old object while that one
    // is being detached. The local keeps it alive until Attach has returned.
    const platform::ComPtr<IQlCorrectionPrivate> old = std::move(m_pCorrection);
    old->Attach(nullptr);
  }
  if (newVal == nullptr) return Finish(scope, qlxaudOK, __LINE__);
  platform::ComPtr<IQlCorrectionPrivate> correction;
  // The client hands over a plain IDispatch; an object that lacks the private interface cannot
  // take forwarded calls and is refused.
  if (FAILED(newVal->QueryInterface(IID_IQlCorrectionPrivate, correction.PutVoid())) || !correction)
    return Finish(scope, qlxaudPOINTER, __LINE__);
  // The object learns of the control before the control keeps the object, so m_pCorrection does
  // not come to hold one that failed to attach.
  if (FAILED(correction->Attach(ControllingUnknown()))) return Finish(scope, qlxaudInternal, __LINE__);
  m_pCorrection = std::move(correction);
  return Finish(scope, qlxaudOK, __LINE__);
}

// Neither this switch nor its setter needs an open file, as it lives in the hidden window and
// outlasts the single dictation.
HRESULT CQlXAudMain::get_AcousticRecordStandbyIndication(VARIANT_BOOL* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_AcousticRecordStandbyIndication()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  *pVal = CQlXAudHelper::ToVariantBool(m_oHiddenWindow.rec_std_beep_enabled());
  return Finish(scope, qlxaudOK, __LINE__);
}

HRESULT CQlXAudMain::put_AcousticRecordStandbyIndication(VARIANT_BOOL newVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_AcousticRecordStandbyIndication(%i)",
                   static_cast<int>(newVal));
  // The comparison turns every non-zero VARIANT_BOOL, -1 as well as 1, into true.
  m_oHiddenWindow.EnableRecStdBeep(newVal != 0);
  return Finish(scope, qlxaudOK, __LINE__);
}
