// Members whose behaviour is not built yet: each opens its logging scope
// and answers qlxaudNOTIMPL.
#include "audio/controls/qlaudio/CQlXAudMain.h"

HRESULT CQlXAudMain::get_AudioFeedback(VARIANT_BOOL* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_AudioFeedback()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::put_AudioFeedback(VARIANT_BOOL /*newVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_AudioFeedback()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_AutoBackspaceInterval(LONG* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_AutoBackspaceInterval()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::put_AutoBackspaceInterval(LONG /*newVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_AutoBackspaceInterval()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_DefaultControlDeviceHandling(QlXAudioControlDeviceEvent /*ControlDeviceEvent*/,
                                                      QlXAudioControlDevice /*ControlSource*/,
                                                      VARIANT_BOOL* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_DefaultControlDeviceHandling()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::put_DefaultControlDeviceHandling(QlXAudioControlDeviceEvent /*ControlDeviceEvent*/,
                                                      QlXAudioControlDevice /*ControlSource*/,
                                                      VARIANT_BOOL /*newVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_DefaultControlDeviceHandling()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_FileModified(VARIANT_BOOL* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_FileModified()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_FileName(BSTR* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_FileName()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_GlobalPlaybackSpeed(LONG* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_GlobalPlaybackSpeed()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::put_GlobalPlaybackSpeed(LONG /*newVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_GlobalPlaybackSpeed()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_GlobalTone(LONG* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_GlobalTone()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::put_GlobalTone(LONG /*newVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_GlobalTone()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_GlobalWaveVolume(LONG* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_GlobalWaveVolume()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::put_GlobalWaveVolume(LONG /*newVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_GlobalWaveVolume()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_IQlCorrection(IDispatch** /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_IQlCorrection()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::put_IQlCorrection(IDispatch* /*newVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_IQlCorrection()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_NotificationIntervalAudio(LONG* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_NotificationIntervalAudio()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::put_NotificationIntervalAudio(LONG /*newVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_NotificationIntervalAudio()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_NotificationIntervalPosLen(LONG* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_NotificationIntervalPosLen()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::put_NotificationIntervalPosLen(LONG /*newVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_NotificationIntervalPosLen()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_OpenTempCopy(VARIANT_BOOL* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_OpenTempCopy()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::put_OpenTempCopy(VARIANT_BOOL /*newVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_OpenTempCopy()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_SoundPosition(LONG* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_SoundPosition()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::put_SoundPosition(LONG /*newVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_SoundPosition()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_WindingSpeed(LONG* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_WindingSpeed()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::put_WindingSpeed(LONG /*newVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_WindingSpeed()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_IsSomethingToUndo(VARIANT_BOOL* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_IsSomethingToUndo()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_DownloadLength(LONG* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_DownloadLength()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_IsDownloadComplete(VARIANT_BOOL* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_IsDownloadComplete()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_NotificationIntervalDownloadLen(LONG* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_NotificationIntervalDownloadLen()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::put_NotificationIntervalDownloadLen(LONG /*newVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_NotificationIntervalDownloadLen()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_OpenReadOnly(VARIANT_BOOL* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_OpenReadOnly()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::put_OpenReadOnly(VARIANT_BOOL /*newVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_OpenReadOnly()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_IsResourceAvailable(QlXAudioResource /*enResource*/, VARIANT_BOOL* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_IsResourceAvailable()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_GlobalFootControlSerialPort(LONG* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_GlobalFootControlSerialPort()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::put_GlobalFootControlSerialPort(LONG /*newVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_GlobalFootControlSerialPort()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_NewFileType(QlXFileType* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_NewFileType()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::put_NewFileType(QlXFileType /*newVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_NewFileType()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_CustomAudioFormat(QlXAudioWAVEFORMATEX* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_CustomAudioFormat()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::put_CustomAudioFormat(QlXAudioWAVEFORMATEX* /*newVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_CustomAudioFormat()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_HandsFreeMode(VARIANT_BOOL* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_HandsFreeMode()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::put_HandsFreeMode(VARIANT_BOOL /*newVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_HandsFreeMode()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_AcousticRecordStandbyIndication(VARIANT_BOOL* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_AcousticRecordStandbyIndication()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::put_AcousticRecordStandbyIndication(VARIANT_BOOL /*newVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_AcousticRecordStandbyIndication()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_ControlDeviceButtons(QlXAudioControlDevice /*ControlSource*/,
                                              VARIANT_BOOL* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_ControlDeviceButtons()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::put_ControlDeviceButtons(QlXAudioControlDevice /*ControlSource*/,
                                              VARIANT_BOOL /*newVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_ControlDeviceButtons()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::put_Password(BSTR /*newVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_Password()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_FileEncrypted(VARIANT_BOOL* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_FileEncrypted()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_DeviceSettings(QlXDeviceSettings /*Settings*/, VARIANT_BOOL* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_DeviceSettings()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::put_DeviceSettings(QlXDeviceSettings /*Settings*/, VARIANT_BOOL /*newVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_DeviceSettings()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_DeviceParam(LONG /*lParam*/, VARIANT* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_DeviceParam()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::put_DeviceParam(LONG /*lParam*/, VARIANT /*newVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_DeviceParam()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_AutomaticAudioAdjustment(VARIANT_BOOL* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_AutomaticAudioAdjustment()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::put_AutomaticAudioAdjustment(VARIANT_BOOL /*newVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_AutomaticAudioAdjustment()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_AudioDeviceState(QlXAudioDeviceState* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_AudioDeviceState()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_RecordingDeviceName(BSTR* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IAudioDevice::get_RecordingDeviceName()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_PlaybackDeviceName(BSTR* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IAudioDevice::get_PlaybackDeviceName()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::SetRecordingDevice(BSTR /*user*/, BSTR /*deviceName*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IAudioDevice::SetRecordingDevice()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::SetPlaybackDevice(BSTR /*user*/, BSTR /*deviceName*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IAudioDevice::SetPlaybackDevice()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::ConfigureRecordingDevice(BSTR /*Settings*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IAudioDevice::ConfigureRecordingDevice()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::ConfigurePlaybackDevice(BSTR /*Settings*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IAudioDevice::ConfigurePlaybackDevice()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_RecordingDeviceSettings(BSTR* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IAudioDevice::get_RecordingDeviceSettings()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::get_PlaybackDeviceSettings(BSTR* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IAudioDevice::get_PlaybackDeviceSettings()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::AddTone(BSTR /*FileName*/, LONG* /*ToneId*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "ITonePlayer::AddTone()");
  return FinishTone(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::RemoveTone(LONG /*ToneId*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "ITonePlayer::RemoveTone()");
  return FinishTone(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::PlayTone(LONG /*ToneId*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "ITonePlayer::PlayTone()");
  return FinishTone(scope, qlxaudNOTIMPL, __LINE__);
}
