// The audio-device library's device object as the control holds it: the
// library's class with the control's logger beside it.
//
// Only the client's apartment thread calls here.
#pragma once

#include "audio/controls/qlaudio/CQlXAudioLogging.h"
#include "platform/audiodev/OrvAudioDev.h"

class CAudioDeviceEx : public CAudioDevice {
 public:
  // `logger` is the control's and outlives the object.
  explicit CAudioDeviceEx(CQlXAudioLogging* logger) : m_pLogger(logger) {}
  ~CAudioDeviceEx() override = default;
  CAudioDeviceEx(const CAudioDeviceEx&) = delete;
  CAudioDeviceEx& operator=(const CAudioDeviceEx&) = delete;

  CQlXAudioLogging* logger() const { return m_pLogger; }

 private:
  CQlXAudioLogging* m_pLogger;
};
