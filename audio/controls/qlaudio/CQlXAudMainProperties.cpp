// Property accessors of IQlAudio: the sound's length, the format of new
// files and the record mode.
#include "audio/controls/qlaudio/CQlXAudHelper.h"
#include "audio/controls/qlaudio/CQlXAudMain.h"

namespace {

// put_AudioFormat compares this with the open file's IsDss(): these two formats belong to DSS
// files, and DSS files take no others.
bool IsDssOnlyFormat(QlXAudioFormat format) {
  return format == qlxSTANDARDPLAY || format == qlxLONGPLAYmobile;
}

}  // namespace

// No open file counts as success with length 0, which put_AudioFormat relies on. If the driver's
// query fails, *pVal is left as the caller had it.
HRESULT CQlXAudMain::get_SoundLength(LONG* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_SoundLength()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  if (!m_oFileDev.is_open()) {
    LogLine(kLogWarning, __LINE__, "IQlAudio::get_SoundLength -  no file open!");
    *pVal = 0;
    return Finish(scope, qlxaudOK, __LINE__);
  }
  DWORD length = 0;
  const HRESULT result = m_oFileDev.GetLength(length);
  if (result == qlxaudOK) {
    *pVal = static_cast<LONG>(length);
    scope.LogRetVal("%ld", static_cast<long>(length));
  }
  return Finish(scope, result, __LINE__);
}

// An open file answers with its own format, otherwise the format chosen for new files is returned.
// The two are kept apart in m_eFileFormat and m_eAudioFormat.
HRESULT CQlXAudMain::get_AudioFormat(QlXAudioFormat* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_AudioFormat()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  *pVal = m_oFileDev.is_open() ? m_eFileFormat : m_eAudioFormat;
  LogRetValName(scope, CQlXHelper::GetAudioFormatName, *pVal);
  return Finish(scope, qlxaudOK, __LINE__);
}

// Sets the format for new files and, if an empty file is open, that file's format too. A file that
// already holds sound refuses any change.
HRESULT CQlXAudMain::put_AudioFormat(QlXAudioFormat newVal) {
  // Declared ahead of the scope, so the buffer still exists when the scope ends.
  char name[40];
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_AudioFormat(%s)",
                   CQlXHelper::GetAudioFormatName(newVal, name, sizeof name));
  if (newVal == qlxUnspecified) return Finish(scope, qlxaudINVALIDARG, __LINE__);
  // Starts at 0 because get_SoundLength does not write to it when the driver's query fails. With
  // no file open the getter answers 0 as well, so the check below passes.
  LONG length = 0;
  get_SoundLength(&length);
  if (length != 0) return Finish(scope, qlxaudIncorrectUsage, __LINE__);
  if (m_oFileDev.is_open()) {
    LogLine(kLogTrace, __LINE__,
            "IQlAudio::put_FileFormat - file already open but empty, setting format explicitly.");
    // With a file open the format goes straight to the driver, so it must be a concrete one; for
    // new files the system default is accepted.
    if (newVal == qlxSystemDefault) {
      LogLine(kLogError, __LINE__,
              "IQlAudio::put_FileFormat - qlxSystemDefault not allowed when file is open");
      return Finish(scope, qlxaudINVALIDARG, __LINE__);
    }
    const bool dss = m_oFileDev.IsDss();
    const bool ds2 = m_oFileDev.IsDs2();
    // Both sides must agree. A DSS file with qlxPCM16Bit16kHzMono gives true against false and is
    // refused, and so is a file of another kind with qlxSTANDARDPLAY.
    if (dss != IsDssOnlyFormat(newVal)) return Finish(scope, qlxaudIncorrectUsage, __LINE__);
    // qlxQUALITYPLAY requires a DS2 file.
    if (!ds2 && newVal == qlxQUALITYPLAY) return Finish(scope, qlxaudIncorrectUsage, __LINE__);
    // A DS2 file takes another format only if it is encrypted. encrypted starts at 0, so a query
    // that does not write to it counts as "not encrypted".
    if (ds2 && newVal != qlxQUALITYPLAY) {
      DWORD encrypted = 0;
      m_oFileDev.IsEncrypted(encrypted);
      if (encrypted == 0) return Finish(scope, qlxaudIncorrectUsage, __LINE__);
    }
    // The driver is asked first; if it refuses, m_eFileFormat and m_eAudioFormat both keep their
    // old values.
    if (const HRESULT result = m_oFileDev.SetAudioFormat(newVal); result != qlxaudOK) {
      return Finish(scope, result, __LINE__);
    }
    m_eFileFormat = newVal;
  }
  // Reached with and without a file, so a change to an open empty file also becomes the format for
  // the next new one.
  m_eAudioFormat = newVal;
  return Finish(scope, qlxaudOK, __LINE__);
}

// The mode is not stored as such but derived from the insert flag in the settings; 0 reads as
// qlxOverwrite.
HRESULT CQlXAudMain::get_RecordMode(QlXRecordMode* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_RecordMode()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  *pVal = CQlXAudHelper::RecordModeFromInsertFlag(m_oSettings.dwInsert);
  LogRetValName(scope, CQlXHelper::GetRecordModeName, *pVal);
  return Finish(scope, qlxaudOK, __LINE__);
}

HRESULT CQlXAudMain::put_RecordMode(QlXRecordMode newVal) {
  char name[40];
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_RecordMode(%s)",
                   CQlXHelper::GetRecordModeName(newVal, name, sizeof name));
  // With a file open the mode can change only while stopped or paused in recording; without a file
  // the state does not matter. As this comes first, an invalid mode passed during recording gets
  // qlxaudIncorrectState, not qlxaudINVALIDARG.
  if (m_oFileDev.is_open() && m_eState != qlxStop && m_eState != qlxRecordPause) {
    return Finish(scope, qlxaudIncorrectState, __LINE__);
  }
  if (newVal != qlxInsert && newVal != qlxOverwrite) return Finish(scope, qlxaudINVALIDARG, __LINE__);
  m_oSettings.dwInsert = CQlXAudHelper::IsInsertMode(newVal) ? 1 : 0;
  // Flag and LEDs are brought up to date before the event, so a sink that reads the mode back gets
  // the new one.
  UpdateLEDStatus();
  Fire_RecordMode(newVal);
  return Finish(scope, qlxaudOK, __LINE__);
}

// Answers with the state last set on the control, not one read from the device, so it works
// without the driver; that case is only logged.
HRESULT CQlXAudMain::get_LEDState(QlXAudioLEDState* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_LEDState()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  if (!m_oControlDev.is_open()) LogLine(kLogError, __LINE__, "Error: Control MCI driver is not initialized.");
  *pVal = m_eLEDState;
  LogRetValName(scope, CQlXAudHelper::GetLEDStateName, *pVal);
  return Finish(scope, qlxaudOK, __LINE__);
}

HRESULT CQlXAudMain::put_LEDState(QlXAudioLEDState newVal) {
  char name[40];
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_LEDState(%s)",
                   CQlXAudHelper::GetLEDStateName(newVal, name, sizeof name));
  if (!m_oControlDev.is_open()) LogLine(kLogError, __LINE__, "Error: Control MCI driver is not initialized.");
  // Stored whether or not the control driver is open, so get_LEDState returns it in either case.
  m_eLEDState = newVal;
  UpdateLEDStatus();
  return Finish(scope, qlxaudOK, __LINE__);
}

// Returns qlxaudOK on both paths. Without a slider the three values go to the device unchanged,
// and the outcome there is not passed on. With one, they are reduced to a lamp state and LEDNumber
// is not used.
HRESULT CQlXAudMain::SetLED(INT LEDNumber, QlXLEDColor color, QlXLEDBlinkFrequency frequency) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::SetLED(%d, %d, %d)", static_cast<int>(LEDNumber),
                   static_cast<int>(color), static_cast<int>(frequency));
  if (!m_bHasSlider) {
    m_oControlDev.SetLED(LEDNumber, color, frequency);
    return Finish(scope, qlxaudOK, __LINE__);
  }
  // A device with a slider shows only the control's own lamp states.
  if (frequency == qlxaudLEDOff || frequency == qlxaudLEDAllOff || color == qlxaudColorGreen) {
    // Off is tested before the colour, so red with qlxaudLEDOff ends here as stop and not as
    // overwrite recording. Green maps to stop at any frequency.
    put_LEDState(qlxaudStop);
  } else if (color == qlxaudColorRed) {
    put_LEDState(qlxaudRecordOverwrite);
  } else if (color == qlxaudColorBlue) {
    // A colour other than green, red or blue matches no branch and leaves the LED state alone.
    put_LEDState(qlxaudRecordInsert);
  }
  return Finish(scope, qlxaudOK, __LINE__);
}

// Reports the level kept in the settings, which can differ from the one passed in: 100 reads back
// as 0 while automatic adjustment is not supported.
HRESULT CQlXAudMain::get_VORLevel(LONG* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_VORLevel()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  *pVal = static_cast<LONG>(m_oSettings.oSetEx.dwVorLevel);
  return Finish(scope, qlxaudOK, __LINE__);
}

HRESULT CQlXAudMain::put_VORLevel(LONG newVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_VORLevel(%i)", static_cast<int>(newVal));
  // Both ends are allowed. The range is checked here so that a negative value does not get any
  // further.
  if (newVal < 0 || newVal > 100) return Finish(scope, qlxaudINVALIDARG, __LINE__);
  return Finish(scope, ApplyVORLevel(newVal, true), __LINE__);
}

HRESULT CQlXAudMain::get_SpokenInstructionList(VARIANT* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_SpokenInstructionList()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  return Finish(scope, m_oSpokenInstructions.GetList(pVal), __LINE__);
}

HRESULT CQlXAudMain::put_SpokenInstructionList(VARIANT newVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_SpokenInstructionList()");
  // Tests the bit and not the whole type, because vt also carries the element type: an array of
  // strings is VT_ARRAY | VT_BSTR.
  if ((newVal.vt & VT_ARRAY) == 0) {
    LogLine(kLogError, __LINE__, "IQlAudio::SpokenInstructionList() - argument is no array");
    return Finish(scope, qlxaudINVALIDARG, __LINE__);
  }
  SAFEARRAY* array = CQlXAudHelper::ArrayOf(newVal);
  if (array == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  const HRESULT result = m_oSpokenInstructions.SetList(array);
  // Depends on whether a change was recorded, not on result, so the event does not need SetList to
  // have returned qlxaudOK.
  if (TakeSpokenInstructionListChange()) Fire_SpokenInstruction();
  return Finish(scope, result, __LINE__);
}

HRESULT CQlXAudMain::get_RecordStandbyAfterNewFile(VARIANT_BOOL* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_RecordStandbyAfterNewFile()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  *pVal = CQlXAudHelper::ToVariantBool(m_bRecordStandbyAfterNewFile != 0);
  return Finish(scope, qlxaudOK, __LINE__);
}

HRESULT CQlXAudMain::put_RecordStandbyAfterNewFile(VARIANT_BOOL newVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_RecordStandbyAfterNewFile(%i)",
                   static_cast<int>(newVal));
  // Reduced to 0 or 1, since a true VARIANT_BOOL is -1; the getter turns the flag back into a
  // VARIANT_BOOL.
  m_bRecordStandbyAfterNewFile = newVal != 0 ? 1 : 0;
  return Finish(scope, qlxaudOK, __LINE__);
}

// Writes the stored value first and then asks the driver if a file is open. If that query fails,
// the caller gets the error code together with the last known time.
HRESULT CQlXAudMain::get_EOSTime(LONG* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_EOSTime()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  *pVal = static_cast<LONG>(m_oSettings.oSetEx.dwEosTime);
  if (!m_oFileDev.is_open()) return Finish(scope, qlxaudOK, __LINE__);
  DWORD eos = 0;
  const HRESULT result = GetEOSTime(eos);
  if (result == qlxaudOK) {
    // The driver's answer replaces the stored one, so it is still returned after the file is
    // closed.
    m_oSettings.oSetEx.dwEosTime = eos;
    *pVal = static_cast<LONG>(eos);
  }
  return Finish(scope, result, __LINE__);
}

HRESULT CQlXAudMain::put_EOSTime(LONG newVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_EOSTime(%i)", static_cast<int>(newVal));
  // An open file has to accept the time first; if it refuses, the stored value stays as it was.
  // With no file open the time is just stored.
  if (m_oFileDev.is_open()) {
    const HRESULT result = m_oFileDev.SetEOSTime(static_cast<DWORD>(newVal));
    if (result != qlxaudOK) return Finish(scope, result, __LINE__);
  }
  m_oSettings.oSetEx.dwEosTime = static_cast<DWORD>(newVal);
  return Finish(scope, qlxaudOK, __LINE__);
}
