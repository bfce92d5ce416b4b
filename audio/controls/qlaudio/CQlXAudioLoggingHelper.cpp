/*
 * Writes the log lines of one interface call, from its entry to the end of its scope. The
 * constructor asks the logger once whether error lines are on, and the later steps return early
 * when they are not. LogEntry prepares the text, SetSourceLocation writes it, and LogExitResult
 * and LogRetVal build on the same text, so LogEntry has to come first. The destructor reads the
 * two flags set on the way to decide what is still owed.
 */
#include "audio/controls/qlaudio/CQlXAudioLoggingHelper.h"

#include <cstdarg>
#include <cstdio>

#include "audio/controls/qlaudio/CQlXAudHelper.h"

namespace {

constexpr std::size_t kExitLineSize = 1000;
constexpr std::size_t kResultNameSize = 40;
constexpr std::size_t kRetValLineSize = 350;

// An n equal to size is already cut, since the terminator needs a place: 300 characters in 300
// bytes lose one.
bool Overflowed(int n, std::size_t size) {
  return n < 0 || static_cast<std::size_t>(n) >= size;
}

}  // namespace

CQlXAudioLoggingHelper::CQlXAudioLoggingHelper(const CQlXLogContext& context, CQlXAudioLogging* logger)
    : m_oContext(context),
      m_pLogger(logger),
      m_bLogging(logger != nullptr && logger->IsEnabled(ErrorContext(context), kLogError)) {}

CQlXAudioLoggingHelper::~CQlXAudioLoggingHelper() {
  if (!m_bLogging) return;
  // The flag comes from SetSourceLocation, so a scope with LogEntry alone gets this warning as
  // well.
  if (!m_bEntryWritten) {
    m_pLogger->Log(m_oContext,
                   "LOGGER WARNING: The exit or entry of an Interface function has not been logged!!!",
                   kLogWarning, nullptr, 0);
    return;
  }
  if (m_bExitWritten || m_pszText == nullptr) return;
  char line[kExitLineSize];
  std::snprintf(line, sizeof line, "%s%s (Exit)", "", m_pszText);
  m_pLogger->Log(m_oContext, line, kLogEntryExit, nullptr, 0);
}

void CQlXAudioLoggingHelper::LogEntry(const char* format, ...) {
  m_pszText = format;
  // Error lines are on: the text may be needed for the exit line.
  if (!m_bLogging) return;
  if (!m_pBuffer) m_pBuffer = std::make_unique<char[]>(kTextSize);
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(m_pBuffer.get(), kTextSize, format, args);
  va_end(args);
  if (Overflowed(n, kTextSize)) m_pLogger->Log(m_oContext, kTruncationWarning, kLogWarning, nullptr, 0);
  m_pszText = m_pBuffer.get();
}

void CQlXAudioLoggingHelper::SetSourceLocation(const char* source_file, int line) {
  m_bEntryWritten = true;
  if (!m_bLogging || m_pszText == nullptr) return;
  const bool formatted = m_pBuffer && m_pszText == m_pBuffer.get();
  m_pLogger->Log(m_oContext, m_pszText, formatted ? kLogTrace : kLogEntryExit, source_file, line);
}

void CQlXAudioLoggingHelper::LogExitResult(HRESULT result, const char* source_file, int line) {
  // Set before the checks, so the destructor adds no plain exit line even when this one is
  // filtered out.
  m_bExitWritten = true;
  if (!m_bLogging || m_pszText == nullptr) return;
  const bool failed = result < 0;
  const CQlXLogContext context = failed ? ErrorContext(m_oContext) : m_oContext;
  const int level = failed ? kLogError : kLogEntryExit;
  // The constructor asked about error lines only; a successful result goes out at entry/exit level
  // and needs its own answer.
  if (!m_pLogger->IsEnabled(context, level)) return;
  char name[kResultNameSize];
  CQlXAudHelper::GetErrorName(result, name, sizeof name);
  char text[kExitLineSize];
  // Fits without a check: at most 7 + 299 + 18 + 39 = 363 characters.
  std::snprintf(text, sizeof text, "%s%s (Exit) - returns %s", failed ? "Error: " : "", m_pszText, name);
  m_pLogger->Log(context, text, level, source_file, line);
}

bool CQlXAudioLoggingHelper::IsTraceEnabled() {
  return m_bLogging && m_pLogger->IsEnabled(m_oContext, kLogTrace);
}

void CQlXAudioLoggingHelper::LogRetVal(const char* format, ...) {
  if (!IsTraceEnabled()) return;
  char value[kTextSize];
  va_list args;
  va_start(args, format);
  const int n = std::vsnprintf(value, sizeof value, format, args);
  va_end(args);
  if (Overflowed(n, sizeof value)) m_pLogger->Log(m_oContext, kTruncationWarning, kLogWarning, nullptr, 0);
  char line[kRetValLineSize];
  const int m = std::snprintf(line, sizeof line, "RetVal of %s: %s", m_pszText ? m_pszText : "", value);
  // Text and value may each hold 299 characters, with 12 fixed ones 610 in all, against 349 that
  // fit here.
  if (Overflowed(m, sizeof line)) m_pLogger->Log(m_oContext, kTruncationWarning, kLogWarning, nullptr, 0);
  m_pLogger->Log(m_oContext, line, kLogTrace, nullptr, 0);
}
