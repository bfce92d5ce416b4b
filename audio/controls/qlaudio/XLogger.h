// The audio-device library's logger: its lines go into the control's log.
#pragma once

#include "audio/controls/qlaudio/CQlXAudioLogging.h"
#include "platform/audiodev/OrvAudioDev.h"

class XLogger : public Orvane::Capture::Internal::ILogger {
 public:
  // `logging` is the control's; `level` the most detailed severity passed
  // (4 passes none).
  XLogger(CQlXAudioLogging* logging, int level) : m_pLogging(logging), m_nLevel(level) {}

  // "<source>[::<function>][::<detail>][:<message>]": severities 0 and 1 as
  // error lines, the rest as trace lines.
  void Log(int severity, const char16_t* source, const char16_t* message, const char16_t* function,
           const char16_t* detail, int reserved) override;
  int GetLevel() const override { return m_nLevel; }

 private:
  CQlXAudioLogging* m_pLogging;
  int m_nLevel;
};
