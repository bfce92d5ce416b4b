// The transport methods: each checks its preconditions, may hand the call to
// a correction object, sends one command to the open file's device and moves
// the state.
#include <cstdio>
#include <string>

#include "audio/controls/qlaudio/CQlXAudHelper.h"
#include "audio/controls/qlaudio/CQlXAudMain.h"
#include "audio/controls/qlaudio/CQlXAudMessages.h"

namespace {

// Apart from kCompressedRecord, these texts are logged by PlayList() while it checks its argument.
// The log is the only place that tells its refusals apart, because nearly all of them return the
// same qlxaudINVALIDARG.
constexpr char kNoArray[] = "IQlAudio::PlayList() - argument is no array";
// Logged for two different failures: an array that does not have two dimensions, and one whose
// first dimension does not hold exactly two entries.
constexpr char kBadFormat[] =
    "IQlAudio::PlayList() - format of array is incorrect. must be of format array(0 to 1, 0 to n)";
constexpr char kNoVartype[] = "IQlAudio::PlayList() - error getting vartype of playlist";
constexpr char kWrongVartype[] =
    "IQlAudio::PlayList() - playlist is of wrong vartype supported types: (VT_I4, VT_UI2, VT_UI4, VT_INT, "
    "VT_UINT)";
constexpr char kNoBounds[] = "IQlAudio::PlayList() - error getting bounds of array";
constexpr char kNoElement[] = "IQlAudio::PlayList() - error getting element";
// Shared by Record() and RecordSpokenInstruction(), so the log names Record() for both.
constexpr char kCompressedRecord[] =
    "IQlAudio::Record() - WMA or MP3 file is open. You cannot record into these files.";

// Has to stay in step with the switch in ReadPosition(). A type accepted here without a case of
// its own there falls into the default branch and is read as a UINT.
bool IsPlaylistType(VARTYPE type) {
  return type == VT_I2 || type == VT_I4 || type == VT_UI2 || type == VT_UI4 || type == VT_INT ||
         type == VT_UINT;
}

// One element of a playlist array as a position; false when it cannot be
// read or is negative or too big for one.
bool ReadPosition(SAFEARRAY* array, VARTYPE type, LONG i, LONG j, long long& value) {
  // The leftmost index comes first, as SafeArrayGetElement expects: i picks start or end, j picks
  // the passage.
  LONG indices[2] = {i, j};
  // SafeArrayGetElement copies just as many bytes as the element type has, so the value must be
  // read back through the member of that same type. A VT_I2 of -1 read through i2 widens to -1 and
  // PlayList() can refuse it; read through ui2 it would become 65535.
  union {
    SHORT i2;
    USHORT ui2;
    LONG i4;
    ULONG ui4;
    INT i;
    UINT ui;
  } element{};
  // This is the one failure reported here. Range checks are left to PlayList(), which compares the
  // widened value with zero and the file length. The long long holds the full ULONG range, so a
  // large VT_UI4 does not turn negative.
  if (FAILED(SafeArrayGetElement(array, indices, &element))) return false;
  switch (type) {
    case VT_I2:
      value = element.i2;
      break;
    case VT_UI2:
      value = element.ui2;
      break;
    case VT_I4:
      value = element.i4;
      break;
    case VT_UI4:
      value = element.ui4;
      break;
    case VT_INT:
      value = element.i;
      break;
    default:
      value = element.ui;
      break;
  }
  return true;
}

}  // namespace

// Called right before a play or record command, with 0 for playback and 1 for recording. Without a
// chosen device it leaves the device and the mixer as they are. A failure to set the device is
// only logged: the caller cannot see it and sends its command anyway, and the mixer is then not
// initialised again.
void CQlXAudMain::ChooseDevice(DWORD mixer_mode) {
  if (!m_bDeviceChosen) return;
  if (m_oFileDev.SetDevice(m_oAudioDevice.GetRecordingDeviceId(), m_oAudioDevice.GetPlaybackDeviceId()) !=
      qlxaudOK) {
    LogLine(kLogError, __LINE__, "failed to set audio device");
    return;
  }
  m_oMixer.Init(&m_oAudioDevice, mixer_mode, 0);
}

// The checks common to Record() and RecordSpokenInstruction(), made before either changes
// anything. The order decides which code the client gets: no open file comes first, then the
// slider, then the read-only file. Compressed media is not covered here, so both callers test for
// it themselves.
HRESULT CQlXAudMain::RecordingRefused() {
  if (!m_oFileDev.is_open()) {
    LogLine(kLogError, __LINE__, kNoSoundFileText);
    return qlxaudIncorrectState;
  }
  // The slider counts only when there is one; m_eSliderPosition is ignored while m_bHasSlider is
  // false.
  if (m_bHasSlider && m_eSliderPosition != qlxaudPlayPressed) {
    LogLine(kLogError, __LINE__, "IQlAudio::Record() - Incorrect state: Slider not in START position.");
    return qlxaudIncorrectState;
  }
  DWORD read_only = 0;
  m_oFileDev.IsFileReadOnly(read_only);
  return read_only != 0 ? qlxaudFileReadOnly : qlxaudOK;
}

// The last step of both recording methods, which differ here only in the state they ask for.
// Whatever needs the start position must be done before this call, since the device records from
// here on.
HRESULT CQlXAudMain::StartRecording(QlXAudioState target) {
  ChooseDevice(1);
  // A dwInsert of 0 means the new sound replaces what lies at the position; any other value
  // inserts it.
  const bool overwrite = m_oSettings.dwInsert == 0;
  return Transported(m_oFileDev.Record(overwrite), target);
}

// Turns the result of a device command into a state and passes the result on unchanged. On failure
// the control drops to qlxStop, so a failed Play() during playback does not leave qlxPlayback
// standing. If it was already in qlxStop or qlxRecordPause it stays there, which keeps a record
// pause alive when a command fails.
HRESULT CQlXAudMain::Transported(HRESULT result, QlXAudioState target) {
  if (result == qlxaudOK) {
    SetState(target);
  } else if (m_eState != qlxStop && m_eState != qlxRecordPause) {
    SetState(qlxStop);
  }
  return result;
}

HRESULT CQlXAudMain::Play() {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::Play()");
  if (!m_oFileDev.is_open()) {
    LogLine(kLogError, __LINE__, kNoSoundFileText);
    return Finish(scope, qlxaudIncorrectState, __LINE__);
  }
  HRESULT result = qlxaudOK;
  // Forward() returns true when the correction object took the call, with that object's answer in
  // result. The method then ends without touching the device or setting a state itself. That is
  // why ChooseDevice() comes after it.
  if (Forward(kFwdPlay, "IQlAudio::Play() - forwarding Play to IQlCorrection", result,
              [](IQlCorrectionPrivate* c) { return c->Play(); }))
    return Finish(scope, result, __LINE__);
  ChooseDevice(0);
  return Finish(scope, Transported(m_oFileDev.Play(), qlxPlayback), __LINE__);
}

HRESULT CQlXAudMain::PlayFromTo(LONG From, LONG To) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::PlayFromTo(%i, %i)", static_cast<int>(From),
                   static_cast<int>(To));
  if (!m_oFileDev.is_open()) {
    LogLine(kLogError, __LINE__, kNoSoundFileText);
    return Finish(scope, qlxaudIncorrectState, __LINE__);
  }
  HRESULT result = qlxaudOK;
  if (Forward(kFwdPlayFromTo, "IQlAudio::PlayFromTo() - forwarding PlayFromTo to IQlCorrection", result,
              [From, To](IQlCorrectionPrivate* c) { return c->PlayFromTo(From, To); }))
    return Finish(scope, result, __LINE__);
  ChooseDevice(0);
  result = m_oFileDev.PlayFromTo(static_cast<DWORD>(From), static_cast<DWORD>(To));
  return Finish(scope, Transported(result, qlxPlayback), __LINE__);
}

// Checks the whole array before the device is touched, so one bad passage refuses the list and
// leaves device and state alone. The passages become one text for the device: {500, 1000} and
// {2000, 2500} give "500,1000;2000,2500;".
HRESULT CQlXAudMain::PlayList(VARIANT List) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::PlayList(...)");
  if (!m_oFileDev.is_open()) {
    LogLine(kLogError, __LINE__, kNoSoundFileText);
    return Finish(scope, qlxaudIncorrectState, __LINE__);
  }
  HRESULT result = qlxaudOK;
  if (Forward(kFwdPlayList, "IQlAudio::PlayList() - forwarding PlayList to IQlCorrection", result,
              [&List](IQlCorrectionPrivate* c) { return c->PlayList(List); }))
    return Finish(scope, result, __LINE__);
  const auto refuse = [&](const char* text, HRESULT code) {
    LogLine(kLogError, __LINE__, text);
    return Finish(scope, code, __LINE__);
  };
  // The VT_ARRAY bit must be tested before ArrayOf(), as a variant without it holds no array to
  // fetch.
  if ((List.vt & VT_ARRAY) == 0) return refuse(kNoArray, qlxaudINVALIDARG);
  SAFEARRAY* array = CQlXAudHelper::ArrayOf(List);
  if (array == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  if (SafeArrayGetDim(array) != 2) return refuse(kBadFormat, qlxaudINVALIDARG);
  VARTYPE type = VT_EMPTY;
  if (FAILED(SafeArrayGetVartype(array, &type))) return refuse(kNoVartype, qlxaudINVALIDARG);
  if (!IsPlaylistType(type)) return refuse(kWrongVartype, qlxaudINVALIDARG);
  // SafeArray dimensions count from 1. Dimension 1 holds start and end, dimension 2 the passages.
  LONG low1 = 0, high1 = 0, low2 = 0, high2 = 0;
  if (FAILED(SafeArrayGetLBound(array, 1, &low1)) || FAILED(SafeArrayGetUBound(array, 1, &high1)) ||
      FAILED(SafeArrayGetLBound(array, 2, &low2)) || FAILED(SafeArrayGetUBound(array, 2, &high2)))
    return refuse(kNoBounds, qlxaudINVALIDARG);
  // Only the distance of the bounds matters, so an array numbered 1 to 2 passes as well as 0 to 1,
  // and the loop reads through low1 and high1 instead of 0 and 1. The difference is taken in long
  // long because two extreme LONG bounds would overflow.
  if (static_cast<long long>(high1) - low1 != 1) return refuse(kBadFormat, qlxaudINVALIDARG);
  DWORD length = 0;
  result = m_oFileDev.GetLength(length);
  if (result != qlxaudOK) return Finish(scope, result, __LINE__);
  std::string text;
  // An empty second dimension, such as bounds 0 to -1, skips the loop and leaves the text empty.
  for (LONG j = low2; j <= high2; ++j) {
    long long start = 0;
    long long end = 0;
    if (!ReadPosition(array, type, low1, j, start) || !ReadPosition(array, type, high1, j, end))
      return refuse(kNoElement, qlxaudINVALIDARG);
    // A passage may be empty (start equal to end) and may reach exactly to the end of the file.
    // With a length of 3000, {3000, 3000} passes and {2500, 3001} is refused.
    if (start < 0 || start > end || end > static_cast<long long>(length))
      return Finish(scope, qlxaudINVALIDARG, __LINE__);
    text += std::to_string(start) + "," + std::to_string(end) + ";";
    if (j == high2) break;  // LONG_MAX as upper bound must not wrap
  }
  {
    const std::string line = "IQlAudio::PlayList() - " + text;
    LogLine(kLogTrace, __LINE__, line.c_str());
  }
  ChooseDevice(0);
  return Finish(scope, Transported(m_oFileDev.PlayList(text.c_str()), qlxPlayback), __LINE__);
}

// Sends the stop straight to the device without offering it to the correction object.
// RecordPause() builds on this method and its checks.
HRESULT CQlXAudMain::Stop() {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::Stop()");
  if (!m_oFileDev.is_open()) {
    LogLine(kLogError, __LINE__, kNoSoundFileText);
    return Finish(scope, qlxaudIncorrectState, __LINE__);
  }
  const HRESULT result = m_oFileDev.Stop();
  // Success always ends in qlxStop, even from a record pause. A failed stop also ends there,
  // unless the control was already stopped or in record pause, where the state is kept.
  if (result == qlxaudOK || (m_eState != qlxStop && m_eState != qlxRecordPause)) SetState(qlxStop);
  return Finish(scope, result, __LINE__);
}

// Either starts a recording or, when a spoken instruction is being recorded, ends that
// instruction. In the second case the device is already recording, so only the state changes and
// no command is sent.
HRESULT CQlXAudMain::Record() {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::Record()");
  if (const HRESULT refused = RecordingRefused(); refused != qlxaudOK)
    return Finish(scope, refused, __LINE__);
  if (m_oFileDev.is_compressed_media()) {
    LogLine(kLogError, __LINE__, kCompressedRecord);
    return Finish(scope, qlxaudFileReadOnly, __LINE__);
  }
  if (m_eState == qlxRecordSpokenInstruction) {
    SetState(qlxRecord);
    return Finish(scope, qlxaudOK, __LINE__);
  }
  // The instruction was running when the level fell below VOR, so the control is in qlxVORStop
  // with the instruction as previous state. Passing through qlxRecord and back makes qlxRecord the
  // previous state: the instruction is over while the control still waits in VORStop.
  if (m_eState == qlxVORStop && m_ePrevState == qlxRecordSpokenInstruction) {
    SetState(qlxRecord);
    SetState(qlxVORStop);
    return Finish(scope, qlxaudOK, __LINE__);
  }
  HRESULT result = qlxaudOK;
  if (Forward(kFwdRecord, "IQlAudio::Record() - forwarding Record to IQlCorrection", result,
              [](IQlCorrectionPrivate* c) { return c->Record(); }))
    return Finish(scope, result, __LINE__);
  // The position must be read and handed to the instruction list before StartRecording(), because
  // it moves once the device records.
  DWORD position = 0;
  m_oFileDev.GetPosition(position);
  m_oSpokenInstructions.SetRecordStart(position);
  m_oHiddenWindow.PrepareRecStdBeep(false);
  result = StartRecording(qlxRecord);
  // Only a recording that really started switches the screen saver timer on.
  if (result == qlxaudOK) m_oHiddenWindow.SetScreenSaverTimer(true);
  return Finish(scope, result, __LINE__);
}

// Marks the start of an instruction, either inside a running recording or by starting a new one. A
// repeated call during an instruction returns qlxaudOK and changes nothing, so the first start
// position stands.
HRESULT CQlXAudMain::RecordSpokenInstruction() {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::RecordSpokenInstruction()");
  if (const HRESULT refused = RecordingRefused(); refused != qlxaudOK)
    return Finish(scope, refused, __LINE__);
  if (!m_oSpokenInstructions.IsSupported())
    return Finish(scope, qlxaudSpokenInstructionsNotSupported, __LINE__);
  // In VORStop the state alone does not tell whether an instruction is running; the previous state
  // does. Record() uses the same test to end it.
  const bool after_instruction = m_eState == qlxVORStop && m_ePrevState == qlxRecordSpokenInstruction;
  if (m_eState == qlxRecordSpokenInstruction || after_instruction) return Finish(scope, qlxaudOK, __LINE__);
  DWORD position = 0;
  if (m_eState == qlxRecord || m_eState == qlxVORStop) {
    // The recording goes on; only the list learns where the instruction
    // starts. Below the VOR level the control stays in VORStop.
    const QlXAudioState was = m_eState;
    m_oFileDev.GetPosition(position);
    m_oSpokenInstructions.StartInstruction(position);
    SetState(qlxRecordSpokenInstruction);
    // The state set just before becomes the previous state. This second step therefore leaves
    // qlxVORStop as the state and qlxRecordSpokenInstruction as the one it came from, the pair
    // that after_instruction and Record() look for.
    if (was == qlxVORStop) SetState(qlxVORStop);
    return Finish(scope, qlxaudOK, __LINE__);
  }
  if (m_oFileDev.is_compressed_media()) {
    LogLine(kLogError, __LINE__, kCompressedRecord);
    return Finish(scope, qlxaudFileReadOnly, __LINE__);
  }
  m_oFileDev.GetPosition(position);
  m_oSpokenInstructions.StartInstruction(position);
  return Finish(scope, StartRecording(qlxRecordSpokenInstruction), __LINE__);
}

HRESULT CQlXAudMain::RecordPause() {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::RecordPause()");
  if (m_eState == qlxRecordPause) return Finish(scope, qlxaudOK, __LINE__);
  // The client sees one state change, into the pause, not the stop before it.
  EnableEvents(false);
  // Stop() brings its own check for an open file, so without one its error is returned here and no
  // pause is entered. Both outcomes run on to the single exit below, where events are switched on
  // again; an early return in between would leave the client without events.
  HRESULT result = Stop();
  if (result == qlxaudOK) {
    // A read-only file is still stopped. The control stays in qlxStop and the client gets
    // qlxaudFileReadOnly, as there is nothing a pause could resume.
    if (m_bOpenReadOnly)
      result = qlxaudFileReadOnly;
    else
      SetState(qlxRecordPause);
  }
  EnableEvents(true);
  return Finish(scope, result, __LINE__);
}

HRESULT CQlXAudMain::FastForward() {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::FastForward()");
  if (!m_oFileDev.is_open()) {
    LogLine(kLogError, __LINE__, kNoSoundFileText);
    return Finish(scope, qlxaudIncorrectState, __LINE__);
  }
  HRESULT result = qlxaudOK;
  if (Forward(kFwdFastForward, "IQlAudio::FastForward() - forwarding FastForward to IQlCorrection", result,
              [](IQlCorrectionPrivate* c) { return c->FastForward(); }))
    return Finish(scope, result, __LINE__);
  // Winding plays and records nothing, so the wind methods do not call ChooseDevice().
  return Finish(scope, Transported(m_oFileDev.WindToEnd(), qlxFastForward), __LINE__);
}

HRESULT CQlXAudMain::FastRewind() {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::FastRewind()");
  if (!m_oFileDev.is_open()) {
    LogLine(kLogError, __LINE__, kNoSoundFileText);
    return Finish(scope, qlxaudIncorrectState, __LINE__);
  }
  HRESULT result = qlxaudOK;
  if (Forward(kFwdFastRewind, "IQlAudio::FastRewind() - forwarding FastRewind to IQlCorrection", result,
              [](IQlCorrectionPrivate* c) { return c->FastRewind(); }))
    return Finish(scope, result, __LINE__);
  return Finish(scope, Transported(m_oFileDev.WindToStart(), qlxFastRewind), __LINE__);
}

HRESULT CQlXAudMain::WindFromTo(LONG From, LONG To) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::WindFromTo(%i, %i)", static_cast<int>(From),
                   static_cast<int>(To));
  if (!m_oFileDev.is_open()) {
    LogLine(kLogError, __LINE__, kNoSoundFileText);
    return Finish(scope, qlxaudIncorrectState, __LINE__);
  }
  HRESULT result = qlxaudOK;
  if (Forward(kFwdWindFromTo, "IQlAudio::WindFromTo() - forwarding WindFromTo to IQlCorrection", result,
              [From, To](IQlCorrectionPrivate* c) { return c->WindFromTo(From, To); }))
    return Finish(scope, result, __LINE__);
  result = m_oFileDev.Wind(static_cast<DWORD>(From), static_cast<DWORD>(To));
  // The state follows the direction: 1000 to 3000 is a fast forward, 3000 to 1000 a fast rewind.
  // Equal positions count as a rewind.
  return Finish(scope, Transported(result, From < To ? qlxFastForward : qlxFastRewind), __LINE__);
}

// Removes a stretch of sound and then moves the spoken instructions to match. The list is changed
// only after the device has deleted, so a failed delete leaves both as they were. The transport
// state is not touched.
HRESULT CQlXAudMain::DeleteFromTo(LONG From, LONG To) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::DeleteFromTo(%i, %i)", static_cast<int>(From),
                   static_cast<int>(To));
  if (!GlobalDev.is_open()) {
    LogLine(kLogError, __LINE__, kNoAudioDriverText);
    return Finish(scope, qlxaudNotInitialized, __LINE__);
  }
  if (!m_oFileDev.is_open()) {
    LogLine(kLogError, __LINE__, kNoSoundFileText);
    return Finish(scope, qlxaudIncorrectState, __LINE__);
  }
  HRESULT result = qlxaudOK;
  if (Forward(kFwdDeleteFromTo, "IQlAudio::DeleteFromTo() - forwarding Dw to IQlCorrection", result,
              [From, To](IQlCorrectionPrivate* c) { return c->DeleteFromTo(From, To); }))
    return Finish(scope, result, __LINE__);
  if (m_oFileDev.is_compressed_media()) {
    LogLine(kLogError, __LINE__, "IQlAudio::DeleteFromTo() - WMA or MP3 file is readonly.");
    return Finish(scope, qlxaudFileReadOnly, __LINE__);
  }
  DWORD length = 0;
  result = m_oFileDev.GetLength(length);
  if (result != qlxaudOK) return Finish(scope, result, __LINE__);
  // The order of the tests makes the casts valid: once From is not negative and To is not below
  // it, To is not negative either. To may equal the length, which deletes up to the end.
  if (From < 0 || To < From || static_cast<DWORD>(To) > length)
    return Finish(scope, qlxaudINVALIDARG, __LINE__);
  // An empty range sends no command to the device, but the list is still asked and the call
  // succeeds.
  if (From != To) {
    result = m_oFileDev.DeleteFromTo(static_cast<DWORD>(From), static_cast<DWORD>(To));
    if (result != qlxaudOK) return Finish(scope, result, __LINE__);
  }
  // The client is told only when the list reports a change, not after each delete.
  if (m_oSpokenInstructions.DeleteFromTo(static_cast<DWORD>(From), static_cast<DWORD>(To)))
    Fire_SpokenInstruction();
  return Finish(scope, qlxaudOK, __LINE__);
}

HRESULT CQlXAudMain::UndoLastDelete() {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::UndoLastDelete()");
  if (!m_oFileDev.is_open()) {
    LogLine(kLogError, __LINE__, kNoSoundFileText);
    return Finish(scope, qlxaudIncorrectState, __LINE__);
  }
  const HRESULT result = m_oFileDev.UndoLastDelete();
  // The list is rolled back only when the device has undone its own delete; otherwise instructions
  // and sound would no longer match.
  if (result == qlxaudOK && m_oSpokenInstructions.UndoDelete()) Fire_SpokenInstruction();
  return Finish(scope, result, __LINE__);
}
