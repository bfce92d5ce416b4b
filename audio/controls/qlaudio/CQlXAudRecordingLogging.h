// A logger for tests that keeps every line instead of handing it to the
// logging library.
#pragma once

#include <string>
#include <vector>

#include "audio/controls/qlaudio/CQlXAudioLogging.h"

namespace qlaudio_test {

class RecordingLogging : public CQlXAudioLogging {
 public:
  bool Log(const CQlXLogContext& context, const char* text, int level, const char*, int) override {
    lines.push_back({context, text, level});
    return true;
  }
  bool IsEnabled(const CQlXLogContext&, int) override { return true; }

  // The texts of the error lines (error level, error flag), in order.
  std::vector<std::string> Errors() const {
    std::vector<std::string> errors;
    for (const Line& line : lines) {
      if (line.level == kLogError && (line.context.dwFlags & kLogErrorFlag) != 0) errors.push_back(line.text);
    }
    return errors;
  }

  struct Line {
    CQlXLogContext context;
    std::string text;
    int level;
  };
  std::vector<Line> lines;
};

}  // namespace qlaudio_test
