// Property accessors of IQlAudio that keep a word of the driver settings or
// of the global device: each value is stored for the files still to come
// and, where a file is open, given to its device at once.
#include "audio/controls/qlaudio/CQlXAudHelper.h"
#include "audio/controls/qlaudio/CQlXAudMain.h"
#include "audio/controls/qlaudio/CQlXAudMessages.h"

namespace {

// Notification intervals are off (0) or between 50 and 5000 ms.
bool IsInterval(LONG value) {
  return value == 0 || (value >= 50 && value <= 5000);
}

}  // namespace

HRESULT CQlXAudMain::get_AudioFeedback(VARIANT_BOOL* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_AudioFeedback()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  if (m_oFileDev.is_open()) {
    DWORD on = 0;
    const HRESULT result = GetMonkeyChatter(on);
    if (result != qlxaudOK) return Finish(scope, result, __LINE__);
    m_oSettings.dwAudioFeedback = on != 0 ? 1 : 0;
  }
  *pVal = CQlXAudHelper::ToVariantBool(m_oSettings.dwAudioFeedback != 0);
  return Finish(scope, qlxaudOK, __LINE__);
}

HRESULT CQlXAudMain::put_AudioFeedback(VARIANT_BOOL newVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_AudioFeedback(%i)", static_cast<int>(newVal));
  m_oSettings.dwAudioFeedback = newVal != 0 ? 1 : 0;
  if (!m_oFileDev.is_open()) return Finish(scope, qlxaudOK, __LINE__);
  return Finish(scope, m_oFileDev.SetAudioFeedback(newVal != 0), __LINE__);
}

HRESULT CQlXAudMain::get_AutoBackspaceInterval(LONG* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_AutoBackspaceInterval()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  *pVal = static_cast<LONG>(m_oSettings.oSetEx.dwAutoBackspace);
  scope.LogRetVal("%d", static_cast<int>(*pVal));
  return Finish(scope, qlxaudOK, __LINE__);
}

HRESULT CQlXAudMain::put_AutoBackspaceInterval(LONG newVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_AutoBackspaceInterval(%i)", static_cast<int>(newVal));
  if (newVal < 0 || newVal > 60000) return Finish(scope, qlxaudINVALIDARG, __LINE__);
  m_oSettings.oSetEx.dwAutoBackspace = static_cast<DWORD>(newVal);
  if (m_oFileDev.is_open()) m_oFileDev.SetAutoBackspace(static_cast<DWORD>(newVal));
  return Finish(scope, qlxaudOK, __LINE__);
}

HRESULT CQlXAudMain::get_WindingSpeed(LONG* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_WindingSpeed()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  *pVal = static_cast<LONG>(m_oSettings.oSetEx.dwWindingSpeed);
  scope.LogRetVal("%d", static_cast<int>(*pVal));
  return Finish(scope, qlxaudOK, __LINE__);
}

HRESULT CQlXAudMain::put_WindingSpeed(LONG newVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_WindingSpeed(%i)", static_cast<int>(newVal));
  if (newVal < 5 || newVal > 30) return Finish(scope, qlxaudINVALIDARG, __LINE__);
  m_oSettings.oSetEx.dwWindingSpeed = static_cast<DWORD>(newVal);
  if (!m_oFileDev.is_open()) {
    LogLine(kLogTrace, __LINE__, "IQlAudio::put_WindingSpeed() - No file open.");
    return Finish(scope, qlxaudOK, __LINE__);
  }
  return Finish(scope, m_oFileDev.SetWindingSpeed(static_cast<DWORD>(newVal)), __LINE__);
}

HRESULT CQlXAudMain::get_NotificationIntervalAudio(LONG* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_NotificationIntervalAudio()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  *pVal = static_cast<LONG>(m_oSettings.oSetEx.dwOutputLevelInterval);
  scope.LogRetVal("%d", static_cast<int>(*pVal));
  return Finish(scope, qlxaudOK, __LINE__);
}

HRESULT CQlXAudMain::put_NotificationIntervalAudio(LONG newVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_NotificationIntervalAudio(%i)",
                   static_cast<int>(newVal));
  if (!IsInterval(newVal)) return Finish(scope, qlxaudINVALIDARG, __LINE__);
  const auto interval = static_cast<DWORD>(newVal);
  m_oSettings.oSetEx.dwInputLevelInterval = interval;
  m_oSettings.oSetEx.dwOutputLevelInterval = interval;
  if (!m_oFileDev.is_open()) {
    LogLine(kLogTrace, __LINE__, "IQlAudio::put_NotificationIntervalAudio() - No file open.");
    return Finish(scope, qlxaudOK, __LINE__);
  }
  HRESULT result = m_oFileDev.SetInputSignalInterval(interval);
  if (result == qlxaudOK) result = m_oFileDev.SetOutputSignalInterval(interval);
  if (result != qlxaudOK) LogLine(kLogError, __LINE__, "IQlAudio::put_NotificationIntervalAudio() - failed");
  return Finish(scope, result, __LINE__);
}

HRESULT CQlXAudMain::get_NotificationIntervalPosLen(LONG* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_NotificationIntervalPosLen()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  *pVal = static_cast<LONG>(m_oSettings.oSetEx.dwPosLenInterval);
  scope.LogRetVal("%d", static_cast<int>(*pVal));
  return Finish(scope, qlxaudOK, __LINE__);
}

HRESULT CQlXAudMain::put_NotificationIntervalPosLen(LONG newVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_NotificationIntervalPosLen(%i)",
                   static_cast<int>(newVal));
  if (!IsInterval(newVal)) return Finish(scope, qlxaudINVALIDARG, __LINE__);
  m_oSettings.oSetEx.dwPosLenInterval = static_cast<DWORD>(newVal);
  if (!m_oFileDev.is_open()) {
    LogLine(kLogTrace, __LINE__, "IQlAudio::put_NotificationIntervalPosLen - No file open.");
    return Finish(scope, qlxaudOK, __LINE__);
  }
  return Finish(scope, m_oFileDev.SetPositionInterval(static_cast<DWORD>(newVal)), __LINE__);
}

HRESULT CQlXAudMain::get_NotificationIntervalDownloadLen(LONG* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_NotificationIntervalDownloadLen()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  *pVal = static_cast<LONG>(m_oSettings.oSetEx.dwDownloadLenInterval);
  if (m_oFileDev.is_open() && m_bOpenReadOnly) {
    DWORD interval = 0;
    const HRESULT result = GetDownloadlenInterval(interval);
    if (result != qlxaudOK) return Finish(scope, result, __LINE__);
    m_oSettings.oSetEx.dwDownloadLenInterval = interval;
    *pVal = static_cast<LONG>(interval);
  }
  scope.LogRetVal("%d", static_cast<int>(*pVal));
  return Finish(scope, qlxaudOK, __LINE__);
}

HRESULT CQlXAudMain::put_NotificationIntervalDownloadLen(LONG newVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_NotificationIntervalDownloadLen(%i)",
                   static_cast<int>(newVal));
  if (!IsInterval(newVal)) return Finish(scope, qlxaudINVALIDARG, __LINE__);
  m_oSettings.oSetEx.dwDownloadLenInterval = static_cast<DWORD>(newVal);
  if (!m_oFileDev.is_open() || !m_bOpenReadOnly) {
    LogLine(kLogTrace, __LINE__,
            "IQlAudio::put_NotificationIntervalDownloadLen() - No file open or file not opened readonly.");
    return Finish(scope, qlxaudOK, __LINE__);
  }
  const HRESULT result = m_oFileDev.SetDownloadLengthInterval(static_cast<DWORD>(newVal));
  if (result != qlxaudOK)
    LogLine(kLogError, __LINE__, "IQlAudio::put_NotificationIntervalDownloadLen() - failed");
  return Finish(scope, result, __LINE__);
}

// The global device's values hold for every file of the driver.

HRESULT CQlXAudMain::GetGlobalValue(CQlXAudioLoggingHelper& scope, HRESULT (CQlXAudMain::*query)(DWORD&),
                                    LONG* pVal) {
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  if (!GlobalDev.is_open()) {
    LogLine(kLogError, __LINE__, kNoAudioDriverText);
    return Finish(scope, qlxaudNotInitialized, __LINE__);
  }
  DWORD value = 0;
  const HRESULT result = (this->*query)(value);
  *pVal = result == qlxaudOK ? static_cast<LONG>(value) : 0;
  scope.LogRetVal("%d", static_cast<int>(*pVal));
  return Finish(scope, result, __LINE__);
}

HRESULT CQlXAudMain::CheckGlobalValue(LONG value) {
  if (!GlobalDev.is_open()) {
    LogLine(kLogError, __LINE__, kNoAudioDriverText);
    return qlxaudNotInitialized;
  }
  // Negative values count as the large unsigned numbers they are.
  return static_cast<ULONG>(value) > 100 ? qlxaudINVALIDARG : qlxaudOK;
}

HRESULT CQlXAudMain::get_GlobalPlaybackSpeed(LONG* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_GlobalPlaybackSpeed()");
  return GetGlobalValue(scope, &CQlXAudMain::GetGlobalPlaybackSpeed, pVal);
}

HRESULT CQlXAudMain::put_GlobalPlaybackSpeed(LONG newVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_GlobalPlaybackSpeed(%i)", static_cast<int>(newVal));
  if (const HRESULT refused = CheckGlobalValue(newVal); refused != qlxaudOK)
    return Finish(scope, refused, __LINE__);
  return Finish(scope, GlobalDev.SetGlobalPlaybackSpeed(static_cast<DWORD>(newVal)), __LINE__);
}

HRESULT CQlXAudMain::get_GlobalTone(LONG* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_GlobalTone()");
  return GetGlobalValue(scope, &CQlXAudMain::GetGlobalTone, pVal);
}

HRESULT CQlXAudMain::put_GlobalTone(LONG newVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_GlobalTone(%i)", static_cast<int>(newVal));
  if (const HRESULT refused = CheckGlobalValue(newVal); refused != qlxaudOK)
    return Finish(scope, refused, __LINE__);
  return Finish(scope, GlobalDev.SetGlobalTone(static_cast<DWORD>(newVal)), __LINE__);
}

HRESULT CQlXAudMain::get_GlobalWaveVolume(LONG* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_GlobalWaveVolume()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  if (!GlobalDev.is_open()) {
    LogLine(kLogError, __LINE__, kNoAudioDriverText);
    return Finish(scope, qlxaudNotInitialized, __LINE__);
  }
  *pVal = static_cast<LONG>(m_oAudioDevice.m_nPlaybackVolume);
  scope.LogRetVal("%d", static_cast<int>(*pVal));
  return Finish(scope, qlxaudOK, __LINE__);
}

HRESULT CQlXAudMain::put_GlobalWaveVolume(LONG newVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_GlobalWaveVolume(%i)", static_cast<int>(newVal));
  if (const HRESULT refused = CheckGlobalValue(newVal); refused != qlxaudOK)
    return Finish(scope, refused, __LINE__);
  const auto volume = static_cast<DWORD>(newVal);
  const HRESULT library = m_oAudioDevice.SetPlaybackSettings(
      m_oAudioDevice.m_strPlaybackSettings, m_oAudioDevice.m_strPlaybackDeviceName, static_cast<int>(volume),
      m_oAudioDevice.m_nPlaybackValue);
  // The mixer speaks the library's codes but leaves their reading to us.
  const HRESULT mixer = m_oAudioDevice.MapResult(m_oMixer.SetWaveOutVolume(volume));
  return Finish(scope, library != qlxaudOK ? library : mixer, __LINE__);
}

HRESULT CQlXAudMain::get_AutomaticAudioAdjustment(VARIANT_BOOL* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_AutomaticAudioAdjustment()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  *pVal = CQlXAudHelper::ToVariantBool(m_bAutomaticAudioAdjustment != 0);
  return Finish(scope, qlxaudOK, __LINE__);
}

HRESULT CQlXAudMain::put_AutomaticAudioAdjustment(VARIANT_BOOL newVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_AutomaticAudioAdjustment(%i)",
                   static_cast<int>(newVal));
  if (newVal == VARIANT_TRUE && !m_bAAASupported)
    return Finish(scope, qlxaudAAANotSupportedByClient, __LINE__);
  const bool on = newVal != 0;
  const HRESULT result = ApplyVORLevel(on ? 100 : 0, true);
  if (result == qlxaudOK) {
    m_bAutomaticAudioAdjustment = on ? 1 : 0;
    m_nLastVORLevel = on ? 100 : 0;
  }
  return Finish(scope, result, __LINE__);
}
