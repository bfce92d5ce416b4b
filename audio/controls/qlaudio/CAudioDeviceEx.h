// The audio-device library's device object as the control holds it: the
// library's class with the control's logger beside it, and the control's
// reading of the library's result codes.
//
// Only the client's apartment thread calls here.
#pragma once

#include <string>

#include "audio/controls/qlaudio/CQlXAudioLogging.h"
#include "platform/audiodev/OrvAudioDev.h"

class CAudioDeviceEx : public CAudioDevice {
 public:
  // `logger` is the control's and outlives the object.
  explicit CAudioDeviceEx(CQlXAudioLogging* logger) : m_pLogger(logger) {}
  ~CAudioDeviceEx() override = default;
  CAudioDeviceEx(const CAudioDeviceEx&) = delete;
  CAudioDeviceEx& operator=(const CAudioDeviceEx&) = delete;

  // The library's code as a QlXAudioError; unknown codes are qlxaudFAIL.
  std::int32_t MapResult(std::int32_t code) override;
  // The library's lines go to the control's log: errors as errors,
  // information as trace lines.
  void LogErrorText(std::string text) override;
  void LogInfoText(std::string text) override;

  CQlXAudioLogging* logger() const { return m_pLogger; }

 private:
  CQlXAudioLogging* m_pLogger;
};
