// Property accessors of IQlAudio about the control device: the buttons'
// default handling, the device's settings and texts, and which resources
// are there.
#include <array>
#include <string>

#include "audio/controls/qlaudio/CQlXAudAnsiText.h"
#include "audio/controls/qlaudio/CQlXAudHelper.h"
#include "audio/controls/qlaudio/CQlXAudMain.h"
#include "audio/controls/qlaudio/CQlXAudMessages.h"

namespace {

// The device setting that tells (and, set, stands for) record standby on
// drivers with automatic adjustment.
constexpr int kAAASupportedSetting = 99;

// The device kinds 6 to 21 are answered by a group of connected devices.
constexpr std::array<DWORD, 16> kResourceGroups = {
    0x20000,   0x40000,  0x80000,    0x200000,   0x400000, 0x4000000,  0x8000000,  0x1000000,
    0x2000000, 0x800000, 0x10000000, 0x20000000, 3,        0x40000000, 0x80000000, 0};

// Events whose handling the device itself must know of: it either reports
// them or handles them on its own.
bool IsDeviceConfiguredEvent(QlXAudioControlDeviceEvent event) {
  const int e = static_cast<int>(event);
  return e == 21 || e == 22 || (e >= 51 && e <= 54) || (e >= 57 && e <= 62);
}

bool IsVolumeEvent(QlXAudioControlDeviceEvent event) {
  const int e = static_cast<int>(event);
  return e >= 57 && e <= 60;
}

}  // namespace

HRESULT CQlXAudMain::get_DefaultControlDeviceHandling(QlXAudioControlDeviceEvent ControlDeviceEvent,
                                                      QlXAudioControlDevice ControlSource,
                                                      VARIANT_BOOL* pVal) {
  char event_name[48], kind_name[48];
  QLX_METHOD_SCOPE(
      scope, &m_oLogging, "IQlAudio::get_DefaultControlDeviceHandling(%s, %s)",
      CQlXAudHelper::GetControlDeviceEventName(ControlDeviceEvent, event_name, sizeof event_name),
      CQlXAudHelper::GetControlDeviceName(ControlSource, kind_name, sizeof kind_name));
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  BOOL flag = 0;
  if (!GetDefaultControlDeviceHandling(ControlDeviceEvent, ControlSource, &flag))
    return Finish(scope, qlxaudINVALIDARG, __LINE__);
  *pVal = CQlXAudHelper::ToVariantBool(flag != 0);
  return Finish(scope, qlxaudOK, __LINE__);
}

HRESULT CQlXAudMain::put_DefaultControlDeviceHandling(QlXAudioControlDeviceEvent ControlDeviceEvent,
                                                      QlXAudioControlDevice ControlSource,
                                                      VARIANT_BOOL newVal) {
  char event_name[48], kind_name[48];
  QLX_METHOD_SCOPE(
      scope, &m_oLogging, "IQlAudio::put_DefaultControlDeviceHandling(%s, %s, %i)",
      CQlXAudHelper::GetControlDeviceEventName(ControlDeviceEvent, event_name, sizeof event_name),
      CQlXAudHelper::GetControlDeviceName(ControlSource, kind_name, sizeof kind_name),
      static_cast<int>(newVal));
  if (IsDeviceConfiguredEvent(ControlDeviceEvent))
    m_oControlDev.SetButtonConfiguration(ControlDeviceEvent, newVal == VARIANT_TRUE);
  const BOOL flag = newVal != 0 ? 1 : 0;
  if (IsVolumeEvent(ControlDeviceEvent)) {
    // The four volume buttons are handled together.
    for (int e = 57; e <= 60; ++e)
      SetDefaultControlDeviceHandling(static_cast<QlXAudioControlDeviceEvent>(e), ControlSource, flag);
    return Finish(scope, qlxaudOK, __LINE__);
  }
  if (!SetDefaultControlDeviceHandling(ControlDeviceEvent, ControlSource, flag))
    return Finish(scope, qlxaudINVALIDARG, __LINE__);
  return Finish(scope, qlxaudOK, __LINE__);
}

HRESULT CQlXAudMain::get_GlobalFootControlSerialPort(LONG* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_GlobalFootControlSerialPort()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  if (!m_oControlDev.is_open()) LogLine(kLogError, __LINE__, kNoControlDriverText);
  DWORD port = 1;
  const HRESULT result = GetFootControlSerialPort(port);
  if (result == qlxaudOK) *pVal = static_cast<LONG>(port);
  return Finish(scope, result, __LINE__);
}

HRESULT CQlXAudMain::put_GlobalFootControlSerialPort(LONG newVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_GlobalFootControlSerialPort(%i)",
                   static_cast<int>(newVal));
  if (newVal < 0) return Finish(scope, qlxaudINVALIDARG, __LINE__);
  if (!m_oControlDev.is_open()) LogLine(kLogError, __LINE__, kNoControlDriverText);
  return Finish(scope, m_oControlDev.SetFootControlSerialPort(static_cast<DWORD>(newVal)), __LINE__);
}

HRESULT CQlXAudMain::get_HandsFreeMode(VARIANT_BOOL* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_HandsFreeMode()");
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  *pVal = CQlXAudHelper::ToVariantBool(m_oControlDev.IsHandsFreeMode());
  return Finish(scope, qlxaudOK, __LINE__);
}

HRESULT CQlXAudMain::put_HandsFreeMode(VARIANT_BOOL newVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_HandsFreeMode(%i)", static_cast<int>(newVal));
  return Finish(scope, m_oControlDev.SetHandsFreeMode(newVal != 0), __LINE__);
}

HRESULT CQlXAudMain::get_DeviceSettings(QlXDeviceSettings Settings, VARIANT_BOOL* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_DeviceSettings(%i)", static_cast<int>(Settings));
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  switch (static_cast<int>(Settings)) {
    case qlxaudBarcodeString:
      *pVal = CQlXAudHelper::ToVariantBool(m_oControlDev.IsBarcodeEnabled());
      break;
    case qlxaudControlDirectMode:
      *pVal = CQlXAudHelper::ToVariantBool(m_oControlDev.IsDirectModeOn());
      break;
    case qlxaudRecordStandbyMode:
      *pVal = CQlXAudHelper::ToVariantBool(m_nRecordStandbyMode != 0);
      break;
    case qlxaudAutomaticGainControl:
      *pVal = CQlXAudHelper::ToVariantBool(m_bAAAOn != 0);
      break;
    case qlxaudPointingDevice:
      *pVal = CQlXAudHelper::ToVariantBool(m_oControlDev.IsPointingDeviceOn());
      break;
    case kAAASupportedSetting:
      *pVal = CQlXAudHelper::ToVariantBool(m_bAAASupported != 0);
      break;
    default:
      // As an unknown device parameter is: the client gets a defined value.
      *pVal = VARIANT_FALSE;
      return Finish(scope, qlxaudNotSupported, __LINE__);
  }
  return Finish(scope, qlxaudOK, __LINE__);
}

HRESULT CQlXAudMain::put_DeviceSettings(QlXDeviceSettings Settings, VARIANT_BOOL newVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_DeviceSettings(%i, %i)", static_cast<int>(Settings),
                   static_cast<int>(newVal));
  const bool on = newVal != 0;
  switch (static_cast<int>(Settings)) {
    case qlxaudBarcodeString:
      return Finish(scope, m_oControlDev.SetBarcodeEnabled(on), __LINE__);
    case qlxaudControlDirectMode:
      m_oControlDev.SetDirectRecord(on);
      return Finish(scope, qlxaudOK, __LINE__);
    case qlxaudRecordStandbyMode:
    case kAAASupportedSetting:
      m_nRecordStandbyMode = on ? 1 : 0;
      if (m_bNoRecordStandby) return Finish(scope, qlxaudOK, __LINE__);
      return Finish(scope, m_oControlDev.SetRecordStandbyMode(on), __LINE__);
    case qlxaudAutomaticGainControl: {
      if (!m_bAAASupported) return Finish(scope, qlxaudAAANotSupportedByClient, __LINE__);
      const bool automatic_level = (m_oSettings.oSetEx.dwVorLevel & 0xFFFF) == 100;
      if (newVal == VARIANT_TRUE && !automatic_level) return Finish(scope, qlxaudIncorrectUsage, __LINE__);
      m_bAAAOn = on ? 1 : 0;
      m_bAutomaticAudioAdjustment = m_bAAAOn;
      return Finish(scope, ApplyVORLevel(static_cast<LONG>(m_oSettings.oSetEx.dwVorLevel), false), __LINE__);
    }
    case qlxaudPointingDevice:
      return Finish(scope, m_oControlDev.SetPointingDevice(on), __LINE__);
    default:
      return Finish(scope, qlxaudOK, __LINE__);
  }
}

HRESULT CQlXAudMain::get_DeviceParam(LONG lParam, VARIANT* pVal) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_DeviceParam(%i)", static_cast<int>(lParam));
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  std::string text;
  HRESULT result = qlxaudOK;
  DWORD number = 0;
  switch (lParam) {
    case qlxaudDeviceName:
      result = m_oControlDev.GetDeviceName(text);
      break;
    case qlxaudDeviceFirmwareVersion:
      result = m_oControlDev.GetFirmwareVersion(text);
      break;
    case qlxaudDeviceSerialNumber:
      result = m_oControlDev.GetSerialNumber(text);
      break;
    case qlxaudDeviceResource:
      result = m_oControlDev.GetDeviceResource(number);
      break;
    case qlxaudDeviceVendorId:
      result = m_oControlDev.GetVendorId(number);
      break;
    case qlxaudDeviceSliderState:
      number = static_cast<DWORD>(m_oControlDev.GetSliderState());
      break;
    default:
      return Finish(scope, qlxaudNotSupported, __LINE__);
  }
  // On a failure the client's value stays as it was.
  if (result != qlxaudOK) return Finish(scope, result, __LINE__);
  const bool is_text = lParam == qlxaudDeviceName || lParam == qlxaudDeviceFirmwareVersion ||
                       lParam == qlxaudDeviceSerialNumber;
  if (is_text) {
    pVal->vt = VT_BSTR;
    pVal->bstrVal = NewBstrFromAnsi(text);
  } else {
    pVal->vt = VT_INT;
    pVal->intVal = static_cast<INT>(number);
  }
  return Finish(scope, qlxaudOK, __LINE__);
}

HRESULT CQlXAudMain::put_DeviceParam(LONG lParam, VARIANT /*newVal*/) {
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::put_DeviceParam(%i)", static_cast<int>(lParam));
  return Finish(scope, qlxaudNotSupported, __LINE__);
}

HRESULT CQlXAudMain::get_IsResourceAvailable(QlXAudioResource enResource, VARIANT_BOOL* pVal) {
  char name[64];
  QLX_METHOD_SCOPE(scope, &m_oLogging, "IQlAudio::get_IsResourceAvailable(%s)",
                   CQlXAudHelper::GetResourceName(enResource, name, sizeof name));
  if (pVal == nullptr) return Finish(scope, qlxaudPOINTER, __LINE__);
  if (!GlobalDev.is_open() && !m_oControlDev.is_open()) return Finish(scope, qlxaudNotInitialized, __LINE__);
  const auto resource = static_cast<DWORD>(enResource);
  switch (resource) {
    case qlxaudBRXMCIAudioDriver:
      *pVal = CQlXAudHelper::ToVariantBool(GlobalDev.is_open());
      return Finish(scope, qlxaudOK, __LINE__);
    case qlxaudBRXMCIControlDriver:
      *pVal = CQlXAudHelper::ToVariantBool(m_oControlDev.is_open());
      return Finish(scope, qlxaudOK, __LINE__);
    case qlxaudAudioInputDevice:
    case qlxaudAudioOutputDevice:
      *pVal = CQlXAudHelper::ToVariantBool(QueryRemoteSession(resource == qlxaudAudioInputDevice));
      return Finish(scope, qlxaudOK, __LINE__);
    default:
      break;
  }
  if (!m_oControlDev.is_open()) {
    *pVal = VARIANT_FALSE;
    return Finish(scope, qlxaudOK, __LINE__);
  }
  if (resource == static_cast<DWORD>(qlxaudTalonexMobile)) {
    *pVal = CQlXAudHelper::ToVariantBool(CUtility::IsSupported() > 0);
    return Finish(scope, qlxaudOK, __LINE__);
  }
  DWORD value = 0;
  HRESULT result = qlxaudOK;
  if (resource >= 6 && resource <= 21) {
    bool connected = false;
    result = m_oControlDev.IsGroupConnected(kResourceGroups[resource - 6], value, connected);
  } else {
    result = m_oControlDev.IsDeviceConnected(resource, value);
  }
  *pVal = CQlXAudHelper::ToVariantBool(static_cast<LONG>(value) > 0);
  return Finish(scope, result, __LINE__);
}
