// The logging scope every interface method opens: its entry line, its exit
// line with the result's name, and a getter's returned value. A scope whose
// method returns without an exit line writes a plain one when it ends.
#pragma once

#include <memory>

#include "audio/controls/qlaudio/CQlXAudioLogging.h"

class CQlXAudioLoggingHelper {
 public:
  static constexpr std::size_t kTextSize = 300;

  // Asks the logger once whether it writes error lines; when it does not,
  // nothing of the scope is written and nothing more is asked (every call
  // of the control passes here).
  CQlXAudioLoggingHelper(const CQlXLogContext& context, CQlXAudioLogging* logger);
  virtual ~CQlXAudioLoggingHelper();
  CQlXAudioLoggingHelper(const CQlXAudioLoggingHelper&) = delete;
  CQlXAudioLoggingHelper& operator=(const CQlXAudioLoggingHelper&) = delete;

  // The method's text: `format` itself, or formatted with the arguments when
  // trace or error lines are enabled. Written by SetSourceLocation.
  void LogEntry(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void SetSourceLocation(const char* source_file, int line);
  // "[Error: ]<text> (Exit) - returns <name of result>": an error line for a
  // negative result, an entry/exit line otherwise.
  void LogExitResult(HRESULT result, const char* source_file, int line);
  // "RetVal of <text>: <value>", a trace line.
  void LogRetVal(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Whether the scope's trace lines are written.
  bool IsTraceEnabled();

 private:
  CQlXLogContext m_oContext;
  const char* m_pszText = nullptr;
  std::unique_ptr<char[]> m_pBuffer;
  CQlXAudioLogging* m_pLogger;
  // The logger writes error lines, so it may write the scope's others.
  bool m_bLogging;
  bool m_bExitWritten = false;
  bool m_bEntryWritten = false;
};

// Opens the scope of an interface method: QLX_METHOD_SCOPE(scope, logger,
// "IQlAudio::Record()").
#define QLX_METHOD_SCOPE(scope, logger, ...)                                    \
  CQlXAudioLoggingHelper scope(CQlXLogContext{kLogCategoryControl, 0}, logger); \
  scope.LogEntry(__VA_ARGS__);                                                  \
  scope.SetSourceLocation(__FILE__, __LINE__)
