// Test-only access to the control's devices and settings, for the tests
// that drive it on the simulated drivers.
#pragma once

#include <cstddef>
#include <string>

#include "audio/controls/qlaudio/CQlXAudMain.h"

// Reaches the control's members directly and keeps nothing itself, so whatever a call sets stays
// in the control for the rest of the test.
class CQlXAudMainTestAccess {
 public:
  static CQlXAudDictationDevice& GlobalDevice(CQlXAudMain& main) { return main.GlobalDev; }
  static CQlXAudDictationDevice& FileDevice(CQlXAudMain& main) { return main.m_oFileDev; }
  static void SetAudioFormat(CQlXAudMain& main, QlXAudioFormat format) { main.m_eAudioFormat = format; }
  // Leaves the format and the password flag changed in the control; m_strPassword keeps its text,
  // whatever the flag says.
  static std::string NewFileExtension(CQlXAudMain& main, QlXAudioFormat format, bool password) {
    main.m_eAudioFormat = format;
    main.m_bPasswordSet = password ? 1 : 0;
    return main.GetNewFileExtension();
  }
  static void SetSlider(CQlXAudMain& main, bool has_slider, QlXAudioControlDeviceEvent position) {
    main.SetHasSlider(has_slider ? 1 : 0);
    main.set_slider_position(position);
  }
  static void SetState(CQlXAudMain& main, QlXAudioState state) { main.SetState(state); }
  // AddTone counts up before it hands out an id, so 0 here makes the next one 1.
  static void SetLastToneId(CQlXAudMain& main, LONG id) { main.m_nLastToneId = id; }
  static const std::string& Password(CQlXAudMain& main) { return main.m_strPassword; }
  static bool PasswordSet(CQlXAudMain& main) { return main.m_bPasswordSet != 0; }
  // The bytes of the password's buffer that are not 0, up to its capacity.
  static std::size_t PasswordBytesLeft(CQlXAudMain& main) {
    const std::string& text = main.m_strPassword;
    std::size_t left = 0;
    // Goes to capacity() because a cleared string has size 0 while old characters may remain in
    // its buffer.
    for (std::size_t i = 0; i < text.capacity(); ++i) left += text.data()[i] != '\0' ? 1 : 0;
    return left;
  }
  static void SetCorrection(CQlXAudMain& main, IQlCorrectionPrivate* correction) {
    main.m_pCorrection = platform::ComPtr<IQlCorrectionPrivate>(correction);
  }
};
