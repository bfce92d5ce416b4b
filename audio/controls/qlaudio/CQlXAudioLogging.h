// The control's log: every line goes through one logging object per control
// to the logging library "QlXLog.dll", loaded at run time from the module's
// folder. Without the library (or with one that lacks a function) the control
// works unchanged and logs nothing.
//
// Only the client's apartment thread calls here; an event sink may call any
// of it.
#pragma once

#include <cstdarg>
#include <string>

#include "platform/qlxlog/QlXLog.h"
#include "platform/system/win_types.h"

// The two words that go with every line: a category (256 the control, 512
// the audio devices, 1024 the control device) and flags.
using CQlXLogContext = QlXLogContext;

inline constexpr int kLogError = 0;
inline constexpr int kLogWarning = 1;
inline constexpr int kLogEntryExit = 2;
inline constexpr int kLogTrace = 3;
inline constexpr DWORD kLogErrorFlag = 0x80000000;
inline constexpr DWORD kLogCategoryControl = 256;
inline constexpr DWORD kLogCategoryAudioDevice = 512;
inline constexpr DWORD kLogCategoryControlDevice = 1024;

inline CQlXLogContext ErrorContext(CQlXLogContext context) {
  context.dwFlags |= kLogErrorFlag;
  return context;
}

inline constexpr char kTruncationWarning[] =
    "LOGGER WARNING: The following Logstring was truncated because the logbuffer was too small:";

class CQlXAudioLogging {
 public:
  CQlXAudioLogging() = default;
  virtual ~CQlXAudioLogging();
  CQlXAudioLogging(const CQlXAudioLogging&) = delete;
  CQlXAudioLogging& operator=(const CQlXAudioLogging&) = delete;

  // Loads the library beside `module` and hands it "QlXLog.ini" (the current
  // folder's when readable, else the module folder's). Always true; a second
  // call does nothing.
  virtual bool Init(int component_id, HMODULE module);
  // Releases the library; afterwards nothing is logged. True when released
  // (or nothing was loaded).
  virtual bool Uninit();
  virtual bool Log(const CQlXLogContext& context, const char* text, int level, const char* source_file,
                   int line);
  virtual bool IsEnabled(const CQlXLogContext& context, int level);
  virtual void SetContext(const CQlXLogContext& context, int level, const char* source_file, int line);
  // Formats and writes a line with the pending context, when it is enabled;
  // an over-long line is cut and preceded by the truncation warning.
  virtual bool LogFormatted(const char* format, ...) __attribute__((format(printf, 2, 3)));

  // A line in one call: context, level and place, then a printf format.
  bool Write(const CQlXLogContext& context, int level, const char* source_file, int line, const char* format,
             ...) __attribute__((format(printf, 6, 7)));

  const std::string& component_name() const { return m_strComponentName; }
  bool initialised() const { return m_bInitialised; }

 private:
  bool FormatAndLog(const char* format, va_list args) __attribute__((format(printf, 2, 0)));

  int m_nComponentId = 0;
  std::string m_strComponentName;
  CQlXLogContext m_oPendingContext{};
  int m_nPendingLevel = 0;
  const char* m_pszPendingFile = nullptr;
  int m_nPendingLine = 0;
  bool m_bInitialised = false;
  HMODULE m_hLibrary = nullptr;
  PFN_CreateLogObject m_pfnCreateLogObject = nullptr;
  PFN_WriteLog m_pfnWriteLog = nullptr;
  PFN_LogTest m_pfnLogTest = nullptr;
};
