// Members whose behaviour is not built yet: each opens its logging scope
// and answers qlxaudNOTIMPL.
#include "audio/controls/qlaudio/CQlXAudMain.h"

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

HRESULT CQlXAudMain::get_HandsFreeMode(VARIANT_BOOL* /*pVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_HandsFreeMode()");
  return Finish(scope, qlxaudNOTIMPL, __LINE__);
}

HRESULT CQlXAudMain::put_HandsFreeMode(VARIANT_BOOL /*newVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_HandsFreeMode()");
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
