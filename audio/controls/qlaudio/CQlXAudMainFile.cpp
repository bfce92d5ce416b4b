// The life of the control's one sound file: new, open, save, save as, close.
#include <cstdio>
#include <ctime>
#include <string>

#include "audio/controls/qlaudio/CQlXAudAnsiText.h"
#include "audio/controls/qlaudio/CQlXAudHelper.h"
#include "audio/controls/qlaudio/CQlXAudMain.h"
#include "audio/controls/qlaudio/CQlXAudMessages.h"
#include "audio/controls/qlaudio/CQlXHelper.h"
#include "platform/system/kernel_object.h"
#include "platform/system/win_crt.h"
#include "platform/system/win_error.h"
#include "platform/system/win_file.h"

namespace {

// Size of the buffer that CheckSoundFileName fills in CompletedName. SaveFileEx sizes its log text
// from it too, and snprintf cuts a longer name there instead of running over.
constexpr std::size_t kSoundNameSize = 460;
// Compared in SaveFileEx with the completed path, so a folder and extension added by SaveAsName
// count too: 258 characters pass, 259 are refused.
constexpr std::size_t kMaxSavedNameLength = 258;
constexpr int kTempFileTries = 100;
constexpr WORD kWaveFormatDss = 0x0121;  // the dictation format's wave tag

// These three results do not tell the client what went wrong. The public methods replace them with
// one that names the failed operation, while a more precise result, such as an unsupported wave
// format, passes through unchanged.
bool IsGenericFailure(HRESULT result) {
  return result == qlxaudFAIL || result == qlxaudInternal || result == qlxaudUnexpected;
}

// The result of CheckSoundFileName is not looked at. The buffer starts zeroed, so a check that
// writes nothing yields an empty string, and OpenFileEx and SaveFileEx test for that.
std::string CompletedName(const std::string& name, const char* extensions) {
  char buffer[kSoundNameSize] = {};
  CQlXHelper::CheckSoundFileName(name.c_str(), buffer, sizeof buffer, extensions);
  return buffer;
}

// The name the open file is saved under when it is saved as `name`: made
// absolute and given the extension of the file's kind when it has none.
std::string SaveAsName(const std::string& name, CQlXAudDictationDevice& file) {
  // The kind is asked of the file open at this moment, so this has to run before the old file is
  // closed.
  return CompletedName(name, file.IsDs2() ? "ds2" : file.IsDss() ? "dss" : "wav");
}

}  // namespace

// The extension follows the format set for new files and, for some formats, whether a password is
// set; that is why a password has to be stored before the file is made. A custom format with tag
// 0x0121 at 8000 Hz gives "dss" without a password and "ds2" with one, at 16000 Hz "ds2" either
// way, and with another tag "wav".
std::string CQlXAudMain::GetNewFileExtension() {
  const char* dss_or_ds2 = m_bPasswordSet ? "ds2" : "dss";
  switch (m_eAudioFormat) {
    case qlxSTANDARDPLAY:
    case qlxLONGPLAYmobile:
      return dss_or_ds2;
    case qlxQUALITYPLAY:
      return "ds2";
    case qlxCustomAudioFormat: {
      QlXAudioWAVEFORMATEX custom{};
      m_oFileDev.converter().GetCustomFormat(custom);
      if (custom.wFormatTag != kWaveFormatDss) return "wav";
      if (custom.nSamplesPerSec == 16000) return "ds2";
      if (custom.nSamplesPerSec == 12000 || custom.nSamplesPerSec == 8000) return dss_or_ds2;
      return "dss";
    }
    default:
      return "wav";
  }
}

// Leaves an empty file on disk under the returned name, which reserves it until the driver opens
// it. On failure the name is untouched and the thread's last error holds the reason, because
// OpenFileEx builds its result from GetLastError.
bool CQlXAudMain::GetTempFile(std::string& name) {
  LogLine(kLogTrace, __LINE__, "IQlAudio::GetTempFile");
  char folder[MAX_PATH + 1] = {};
  const DWORD length = GetTempPathA(MAX_PATH, folder);
  // GetTempPathA answers 0 on failure and the size it needs when the buffer is too small, so a
  // length above MAX_PATH means that the folder text is not valid.
  if (length == 0 || length > MAX_PATH) {
    // Fetched before the logging, which may make system calls of its own, and put back afterwards
    // for the caller.
    const DWORD error = GetLastError();
    LogLine(kLogError, __LINE__, "GetTempPath failed");
    char text[40];
    std::snprintf(text, sizeof text, "Last error = %d", static_cast<int>(error));
    LogLine(kLogTrace, __LINE__, text);
    SetLastError(error);
    return false;
  }
  std::string base(folder);
  // The trailing separator goes because the format string below adds one: "C:\Temp\" becomes
  // "C:\Temp" and then "C:\Temp\QlXAd1700000000.dss".
  if (!base.empty() && (base.back() == '\\' || base.back() == '/')) base.pop_back();
  // Mode 6 asks for read and write access. A refusal is just logged; whether the folder is usable
  // is decided by CreateFileA below.
  if (_access(base.c_str(), 6) != 0) LogLine(kLogError, __LINE__, "no rw permissions");
  const char separator = base.find('/') != std::string::npos ? '/' : '\\';
  const std::string extension = GetNewFileExtension();
  // Whole seconds, so two files made within one second start from the same number. The second one
  // finds it taken and moves on to now + 1.
  const long now = static_cast<long>(std::time(nullptr));
  // Each try takes another name and creates it exclusively, so that a name
  // somebody else made in the meantime is never taken over.
  for (int attempt = 0; attempt < kTempFileTries; ++attempt) {
    char candidate[MAX_PATH + 64];
    std::snprintf(candidate, sizeof candidate, "%s%cQlXAd%ld.%s", base.c_str(), separator, now + attempt,
                  extension.c_str());
    HANDLE file =
        CreateFileA(candidate, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
      // A taken name is the one failure worth another try. Other errors would most likely meet the
      // next name too, so they end the search with the last error left as CreateFileA set it.
      if (GetLastError() == ERROR_FILE_EXISTS) continue;
      return false;
    }
    CloseHandle(file);
    name = candidate;
    LogLine(kLogTrace, __LINE__, "End IQlAudio::GetTempFile(1)");
    LogLine(kLogTrace, __LINE__, candidate);
    return true;
  }
  LogLine(kLogTrace, __LINE__, "End IQlAudio::GetTempFile(2)");
  // Set explicitly, since the log call before it may have changed the last error that OpenFileEx
  // is going to map.
  SetLastError(ERROR_FILE_EXISTS);
  return false;
}

// Tries a real open for writing instead of reading attributes. OPEN_EXISTING keeps a missing file
// from being created, and share mode 0 makes the answer false as well while somebody else holds
// the file open.
bool CQlXAudMain::IsFileWritable(BSTR name) {
  const std::string path = AnsiFromUtf16(name);
  HANDLE file =
      CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  // CloseHandle runs just for a handle that was really opened, thanks to the short circuit, so the
  // probe does not keep the file locked.
  const bool writable = file != INVALID_HANDLE_VALUE && CloseHandle(file);
  if (!writable) {
    char text[40];
    std::snprintf(text, sizeof text, "Last error = %d", static_cast<int>(GetLastError()));
    LogLine(kLogTrace, __LINE__, text);
  }
  return writable;
}

// A file that is already open is refused here and not closed, so the client has to decide about
// its dictation first.
HRESULT CQlXAudMain::NewFile() {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::NewFile()");
  if (!GlobalDev.is_open()) {
    LogLine(kLogError, __LINE__, kNoAudioDriverText);
    return Finish(scope, qlxaudNotInitialized, __LINE__);
  }
  if (m_oFileDev.is_open()) return Finish(scope, qlxaudIncorrectState, __LINE__);
  // A read-only wish left from an earlier file would make the new one useless for recording.
  m_bOpenReadOnly = 0;
  // The empty name is the sign for OpenFileEx to make a temporary file.
  const HRESULT result = OpenFileEx(std::string());
  return Finish(scope, IsGenericFailure(result) ? qlxaudCouldNotCreateNewSoundFile : result, __LINE__);
}

HRESULT CQlXAudMain::OpenFile(BSTR FileName) {
  const std::string name = AnsiFromUtf16(FileName);
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::OpenFile(%s)", name.c_str());
  if (!GlobalDev.is_open()) {
    LogLine(kLogError, __LINE__, kNoAudioDriverText);
    return Finish(scope, qlxaudNotInitialized, __LINE__);
  }
  if (m_oFileDev.is_open()) {
    LogLine(kLogError, __LINE__, "IQlAudio::OpenFile - File already open.");
    return Finish(scope, qlxaudIncorrectState, __LINE__);
  }
  if (name.empty()) return Finish(scope, qlxaudINVALIDARG, __LINE__);
  m_nPasswordFailures = 0;
  const HRESULT result = OpenFileEx(name);
  return Finish(scope, IsGenericFailure(result) ? qlxaudCouldNotCreateNewSoundFile : result, __LINE__);
}

// Opens a temporary file for an empty name and the named file otherwise. NewFile, OpenFile and
// SaveFileEx all end up here. On success the control has left qlxNoSoundFile, the markers are
// loaded and, for a writable file, the status is stored that CloseFileEx later restores.
HRESULT CQlXAudMain::OpenFileEx(const std::string& name) {
  LogLine(kLogTrace, __LINE__, "IQlAudio::OpenFileEx");
  if (m_oFileDev.is_open()) {
    if (m_eState != qlxStop) {
      char state[40];
      char text[80];
      std::snprintf(text, sizeof text, "Attempt to open a file while audio state = %s",
                    CQlXHelper::GetAudioStateName(m_eState, state, sizeof state));
      LogLine(kLogError, __LINE__, text);
      return qlxaudIncorrectState;
    }
    const HRESULT closed = CloseFileEx();
    if (closed != qlxaudOK) return closed;
  }
  std::string path;
  bool force_read_only = false;
  if (name.empty()) {
    LogLine(kLogTrace, __LINE__, "GetTempFile");
    // GetTempFile reports its reason through the last error, so nothing may come between the two
    // calls.
    if (!GetTempFile(path)) return CQlXAudHelper::MapWin32Error(GetLastError());
    // From here on the flag makes abandon and CloseFileEx delete the file, and makes SaveFile
    // refuse it.
    m_bTempFile = 1;
  } else {
    LogLine(kLogTrace, __LINE__, "PrepareFilename");
    path = CompletedName(name, "");
    if (path.empty()) return qlxaudINVALIDARG;
    LogLine(kLogTrace, __LINE__, "IsReadOnlyFileFormat");
    // The forced mode is kept apart from m_bOpenReadOnly, so the client's own setting stays as it
    // was for the next file.
    if (CQlXAudHelper::IsCompressedMediaFile(path.c_str())) {
      LogLine(kLogTrace, __LINE__, "bForceReadOnly = TRUE");
      force_read_only = true;
    }
    m_bTempFile = 0;
  }
  // Cleared for each opening: CloseFileEx writes markers into the file only after a save has set
  // it.
  m_bFileSaved = 0;
  LogLine(kLogTrace, __LINE__, "load spoken instruction list");
  m_oSpokenInstructions.LoadFromFile(path.c_str());
  LogLine(kLogTrace, __LINE__, "call open file");
  HRESULT result = m_oFileDev.OpenFile(path.c_str(), m_eAudioFormat, m_bOpenReadOnly != 0 || force_read_only,
                                       m_bTempFile != 0);
  // The temporary file was made for this opening only.
  const auto abandon = [this, &path](HRESULT failure) {
    // Clearing the flag afterwards keeps a later close from deleting by a name that is no longer
    // this control's.
    if (m_bTempFile) DeleteFileA(path.c_str());
    m_bTempFile = 0;
    return failure;
  };
  if (result != qlxaudOK) {
    LogLine(kLogError, __LINE__, "OpenFile failed");
    return abandon(result);
  }
  if (m_bDeviceChosen) {
    result =
        m_oFileDev.SetDevice(m_oAudioDevice.GetRecordingDeviceId(), m_oAudioDevice.GetPlaybackDeviceId());
    if (result != qlxaudOK) {
      LogLine(kLogError, __LINE__, "failed to set audio device");
      // Closed before abandon deletes the file, because Windows normally refuses to delete a file
      // that is still held open.
      m_oFileDev.Close();
      return abandon(result);
    }
    // The chosen recording device may judge loudness differently.
    ApplyVORLevel(m_nLastVORLevel, true);
    m_oMixer.Init(&m_oAudioDevice, 1, 0);
  }
  if (m_bPasswordSet) {
    LogLine(kLogTrace, __LINE__, "check encryption");
    result = m_oFileDev.SetPassword(m_strPassword.c_str());
    if (result != qlxaudOK) return result;
  }
  LogLine(kLogTrace, __LINE__, "check if file RO");
  DWORD read_only = 0;
  // Asked of the device, since a file can be read-only without the client having wished it.
  // CloseFileEx makes the same test, so storing here and restoring there stay paired.
  m_oFileDev.IsFileReadOnly(read_only);
  if (read_only == 0) {
    LogLine(kLogTrace, __LINE__, "store file status");
    // The stored status is what closing without saving goes back to.
    m_oFileDev.SendSimpleCommand(MCI_STORE_FILESTATUS, 0, "StoreFileStatus");
    m_oSpokenInstructions.SaveCopy();
  }
  // A failure of these three settings is logged and the file stays open with what the driver has.
  if (m_oFileDev.SetTimeFormat(MCI_FORMAT_MILLISECONDS) != qlxaudOK)
    LogLine(kLogError, __LINE__, "error setting initial audio settings (SetTimeFormat)");
  if (m_oFileDev.SetExtendedParameters(m_oSettings.oSetEx, m_bOpenReadOnly != 0) != qlxaudOK)
    LogLine(kLogError, __LINE__, "error setting initial audio settings (SetExtendedParameters)");
  if (m_oFileDev.SetAudioFeedback(m_oSettings.dwAudioFeedback != 0) != qlxaudOK)
    LogLine(kLogError, __LINE__, "error setting initial audio settings");
  SetState(qlxStop);
  // Standby is entered only for a new temporary file; opening an existing one leaves the control
  // stopped.
  if (m_bTempFile && m_bRecordStandbyAfterNewFile && IsRecordStandbyEnabled()) RecordPause();
  if (m_bHasSlider || m_bSliderMicConnected) SetState(qlxStop);
  LogLine(kLogTrace, __LINE__, "get file format");
  // What the file really is can differ from the requested m_eAudioFormat: a file asked for as
  // qlxQuillonDefault reports qlxCELP.
  m_oFileDev.GetAudioFormat(m_eFileFormat);
  DWORD block = 0;
  if (m_oFileDev.GetBlockDuration(block) == qlxaudOK) m_oSpokenInstructions.AlignToBlocks(block);
  LogLine(kLogTrace, __LINE__, "...done");
  return qlxaudOK;
}

// Closing with nothing open succeeds, but the stored password is dropped even then. A client that
// sets a password for its next file must therefore do so after this call.
HRESULT CQlXAudMain::CloseFile() {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::CloseFile()");
  ForgetPassword();
  if (!m_oFileDev.is_open()) {
    LogLine(kLogTrace, __LINE__, "CloseFile called while no file is open. Returning without doing anything.");
    return Finish(scope, qlxaudOK, __LINE__);
  }
  HRESULT result = qlxaudOK;
  // Forward answers true when the correction object has taken the call; its result is then final
  // and the control does not close the file a second time.
  if (Forward(kFwdCloseFile, "IQlAudio::CloseFile - forwarding CloseFile to IQlCorrection", result,
              [](IQlCorrectionPrivate* c) { return c->CloseFile(); }))
    return Finish(scope, result, __LINE__);
  return Finish(scope, StopAndCloseFile(), __LINE__);
}

// Shared by CloseFile and put_IQlCorrection. When the stop fails the file stays open, so the
// caller must not go on as if it were closed.
HRESULT CQlXAudMain::StopAndCloseFile() {
  const HRESULT stopped = Stop();
  if (stopped != qlxaudOK) return stopped;
  return CloseFileEx();
}

void CQlXAudMain::ForgetPassword() {
  // Overwritten where it lies before it is let go, through volatile writes
  // that no optimiser drops: no copy stays behind in memory used again. Every
  // new password comes after this, so nothing of an older one lies beyond.
  volatile char* text = m_strPassword.data();
  for (std::size_t i = 0; i < m_strPassword.size(); ++i) text[i] = '\0';
  // Has to follow the loop, which takes its length from size(): cleared first, the text would not
  // be overwritten.
  m_strPassword.clear();
  m_bPasswordSet = 0;
}

// Drops what was not saved: a writable file goes back to the status stored at opening or at the
// last SaveFile. SaveFileEx also uses it to leave the old file behind, with m_bSaveAs set.
HRESULT CQlXAudMain::CloseFileEx() {
  if (!m_oFileDev.is_open()) {
    LogLine(kLogError, __LINE__, "Error in CloseFileEx: No soundfile open.");
    return qlxaudIncorrectState;
  }
  // Name and read-only state are fetched while the device still has the file; the deletion and the
  // marker writing below need them after Close.
  const std::string path = m_oFileDev.file_name();
  DWORD read_only = 0;
  m_oFileDev.IsFileReadOnly(read_only);
  if (read_only == 0) {
    m_oFileDev.SendSimpleCommand(MCI_RESTORE_FILESTATUS, 0, "RestoreFileStatus");
    m_oSpokenInstructions.RestoreSaved();
  }
  const HRESULT result = m_oFileDev.Close();
  // The device keeps a file whose close failed while the driver still
  // answers for it.
  if (result != qlxaudOK && m_oFileDev.is_open()) return result;
  // The markers go into the file as it was last saved.
  if (read_only == 0 && m_bFileSaved) m_oSpokenInstructions.WriteToFile();
  // Saving under a new name carries the list over to the new file.
  if (!m_bSaveAs) m_oSpokenInstructions.Reset();
  // Runs after Close has let go of the file. A failed deletion is logged and does not change the
  // result.
  if (m_bTempFile && !DeleteFileA(path.c_str())) {
    char text[40];
    std::snprintf(text, sizeof text, "Last error = %d", static_cast<int>(GetLastError()));
    LogLine(kLogTrace, __LINE__, text);
  }
  // Reached even when Close reported a failure but the device no longer has the file, so control
  // and device agree; the failure itself is still returned.
  SetState(qlxNoSoundFile);
  return result;
}

HRESULT CQlXAudMain::SaveFile() {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::SaveFile()");
  if (!m_oFileDev.is_open()) {
    LogLine(kLogError, __LINE__, kNoSoundFileText);
    return Finish(scope, qlxaudIncorrectState, __LINE__);
  }
  HRESULT result = qlxaudOK;
  if (Forward(kFwdSaveFile, "IQlAudio::SaveFile() - forwarding SaveFile to IQlCorrection", result,
              [](IQlCorrectionPrivate* c) { return c->SaveFile(); }))
    return Finish(scope, result, __LINE__);
  // A new dictation has no name of its own yet and has to go through SaveFileAs first.
  if (m_bTempFile) return Finish(scope, qlxaudIncorrectState, __LINE__);
  // Stopped and record standby are the two states in which saving goes ahead as it is; anything
  // else is stopped first.
  if (m_eState != qlxStop && m_eState != qlxRecordPause && Stop() != qlxaudOK)
    return Finish(scope, qlxaudInternal, __LINE__);
  result = SaveFileEx(std::string());
  return Finish(scope, IsGenericFailure(result) ? qlxaudCouldNotSaveSoundFile : result, __LINE__);
}

// The name is completed before it is compared: with C:\d\letter.wav open, "C:\d\letter" is refused
// as well. An empty name is turned down after forwarding, so a correction object gets to judge it
// itself.
HRESULT CQlXAudMain::SaveFileAs(BSTR NewFileName) {
  const std::string name = AnsiFromUtf16(NewFileName);
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::SaveFileAs(%s)", name.c_str());
  if (!m_oFileDev.is_open()) {
    LogLine(kLogError, __LINE__, kNoSoundFileText);
    return Finish(scope, qlxaudIncorrectState, __LINE__);
  }
  // Saving onto the open file under any spelling of its name would save it
  // over itself while the driver reads from it.
  if (!name.empty() &&
      (name == m_oFileDev.file_name() || SaveAsName(name, m_oFileDev) == m_oFileDev.file_name()))
    return Finish(scope, qlxaudIncorrectUsage, __LINE__);
  HRESULT result = qlxaudOK;
  if (Forward(kFwdSaveFileAs, "IQlAudio::SaveFileAs(...) - forwarding SaveFileAs to IQlCorrection", result,
              [NewFileName](IQlCorrectionPrivate* c) { return c->SaveFileAs(NewFileName); }))
    return Finish(scope, result, __LINE__);
  if (m_eState != qlxStop && m_eState != qlxRecordPause && Stop() != qlxaudOK)
    return Finish(scope, qlxaudInternal, __LINE__);
  if (name.empty()) return Finish(scope, qlxaudINVALIDARG, __LINE__);
  result = SaveFileEx(name);
  const bool generic = IsGenericFailure(result) || result == qlxaudOutOfMemory;
  return Finish(scope, generic ? qlxaudCouldNotSaveSoundFile : result, __LINE__);
}

// An empty name saves the file under its own name. Any other name saves a copy, closes the old
// file without its unsaved changes and opens the copy in its place.
HRESULT CQlXAudMain::SaveFileEx(const std::string& name) {
  m_bSaveAs = 0;
  {
    char text[kSoundNameSize + 32];
    std::snprintf(text, sizeof text, "SaveFile as (\"%s\")", name.c_str());
    LogLine(kLogTrace, __LINE__, text);
  }
  if (!m_oFileDev.is_open()) return qlxaudIncorrectState;
  if (m_oFileDev.is_compressed_media()) return qlxaudInvalidFile;
  std::string path = m_oFileDev.file_name();
  const bool new_name = !name.empty();
  if (new_name) {
    path = SaveAsName(name, m_oFileDev);
    if (path.empty() || path.size() > kMaxSavedNameLength) return qlxaudINVALIDARG;
    // Tells CloseFileEx to keep the marker list, which is still to be written for the new file.
    m_bSaveAs = 1;
  }
  DWORD position = 0;
  if (!new_name) {
    // Moves the point that closing goes back to up to the present, so CloseFileEx does not undo
    // what is saved here. The error code sits in the low word, hence the mask.
    if ((m_oFileDev.SendSimpleCommand(MCI_STORE_FILESTATUS, 0, "StoreFileStatus") & 0xFFFF) != 0)
      return CQlXAudHelper::MapMciError(m_oFileDev.last_driver_error());
  } else {
    m_oFileDev.GetPosition(position);
  }
  // CloseFileEx brings back the last copy of the markers. Without this one, saving under a new
  // name would carry over the list as it was at opening.
  m_oSpokenInstructions.SaveCopy();
  HRESULT result = m_oFileDev.Save(path.c_str());
  if (result != qlxaudOK) {
    m_bSaveAs = 0;
    return result;
  }
  m_bFileSaved = 1;
  if (new_name) {
    // The client sees the control go straight from the old file to the new
    // one, in the state it was in.
    EnableEvents(false);
    // The save went to the new file, so CloseFileEx must not write these markers into the old one.
    m_bFileSaved = 0;
    // m_bTempFile still speaks of the old file here, so a temporary one is deleted as it closes.
    CloseFileEx();
    m_bOpenReadOnly = 0;
    // Written before the reopening, because OpenFileEx loads its list from the file at this path.
    m_oSpokenInstructions.WriteToFileAs(path.c_str());
    m_oSpokenInstructions.Reset();
    const HRESULT opened = OpenFileEx(path);
    // Switched on again before the result is tested, so that a failed reopening does not leave the
    // client without events.
    EnableEvents(true);
    if (opened != qlxaudOK) {
      m_bSaveAs = 0;
      return opened;
    }
    SetState(m_eState, true);
    // Puts the reopened file back at the position read before the save.
    m_oFileDev.Seek(position);
  }
  m_bSaveAs = 0;
  m_bTempFile = 0;
  return result;
}
