// Test-only access to the control's devices and settings, for the tests
// that drive it on the simulated drivers.
#pragma once

#include <string>

#include "audio/controls/qlaudio/CQlXAudMain.h"

class CQlXAudMainTestAccess {
 public:
  static CQlXAudDictationDevice& GlobalDevice(CQlXAudMain& main) { return main.GlobalDev; }
  static CQlXAudDictationDevice& FileDevice(CQlXAudMain& main) { return main.m_oFileDev; }
  static void SetAudioFormat(CQlXAudMain& main, QlXAudioFormat format) { main.m_eAudioFormat = format; }
  static std::string NewFileExtension(CQlXAudMain& main, QlXAudioFormat format, bool password) {
    main.m_eAudioFormat = format;
    main.m_bPasswordSet = password ? 1 : 0;
    return main.GetNewFileExtension();
  }
  static void SetSlider(CQlXAudMain& main, bool has_slider, QlXAudioControlDeviceEvent position) {
    main.m_bHasSlider = has_slider ? 1 : 0;
    main.m_eSliderPosition = position;
  }
  static void SetState(CQlXAudMain& main, QlXAudioState state) { main.SetState(state); }
  static void SetRecordStandbyMode(CQlXAudMain& main, int mode) { main.m_nRecordStandbyMode = mode; }
  static void SetLastToneId(CQlXAudMain& main, LONG id) { main.m_nLastToneId = id; }
  static void SetCorrection(CQlXAudMain& main, IQlCorrectionPrivate* correction) {
    main.m_pCorrection = platform::ComPtr<IQlCorrectionPrivate>(correction);
  }
};
