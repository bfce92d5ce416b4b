// IAudioDevice: the recording and playback devices as the audio-device
// library chooses and sets them from the settings texts a client hands in.
#include <string>

#include "audio/controls/qlaudio/CQlXAudAnsiText.h"
#include "audio/controls/qlaudio/CQlXAudMain.h"

HRESULT CQlXAudMain::get_RecordingDeviceName(BSTR* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_RecordingDeviceName()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  *pVal = NewBstrFromAnsi(m_oAudioDevice.m_strRecordingDeviceName);
  return Finish(scope, qlxaudOK, __LINE__);
}

HRESULT CQlXAudMain::get_PlaybackDeviceName(BSTR* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_PlaybackDeviceName()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  *pVal = NewBstrFromAnsi(m_oAudioDevice.m_strPlaybackDeviceName);
  return Finish(scope, qlxaudOK, __LINE__);
}

// Devices are chosen through their settings texts only.
HRESULT CQlXAudMain::SetRecordingDevice(BSTR /*user*/, BSTR /*deviceName*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::SetRecordingDevice()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::SetPlaybackDevice(BSTR /*user*/, BSTR /*deviceName*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::SetPlaybackDevice()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::ConfigureRecordingDevice(BSTR Settings) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::ConfigureRecordingDevice()");
  const HRESULT result = m_oAudioDevice.SetRecordSettings(AnsiFromUtf16(Settings), true);
  if (result != qlxaudOK) return Finish(scope, result, __LINE__);
  // From now on the files record on the configured device.
  m_bDeviceChosen = 1;
  return Finish(scope, ApplyVORLevel(m_nLastVORLevel, true), __LINE__);
}

HRESULT CQlXAudMain::ConfigurePlaybackDevice(BSTR Settings) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::ConfigurePlaybackDevice()");
  const HRESULT result = m_oAudioDevice.SetPlaybackSettings(AnsiFromUtf16(Settings), true);
  m_oMixer.Init(&m_oAudioDevice, 0, 1);
  if (result == qlxaudOK) m_bDeviceChosen = 1;
  return Finish(scope, result, __LINE__);
}

HRESULT CQlXAudMain::GetDeviceSettings(CQlXAudioLoggingHelper& scope, bool recording, BSTR* pVal) {
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  std::string text;
  const HRESULT library =
      recording ? m_oAudioDevice.GetRecordSettings(text) : m_oAudioDevice.GetPlaybackSettings(text);
  // A library that cannot tell leaves the client's value as it was.
  if (library == qlxaudOK) {
    *pVal = NewBstrFromAnsi(text);
    scope.LogRetVal("%s", text.c_str());
  }
  return Finish(scope, library, __LINE__);
}

HRESULT CQlXAudMain::get_RecordingDeviceSettings(BSTR* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_RecordingDeviceSettings()");
  return GetDeviceSettings(scope, true, pVal);
}

HRESULT CQlXAudMain::get_PlaybackDeviceSettings(BSTR* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_PlaybackDeviceSettings()");
  return GetDeviceSettings(scope, false, pVal);
}
