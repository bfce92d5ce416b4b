/*
 * Turns a message from the audio-device library into one line of the control's log. Log drops what
 * the level excludes, joins the given parts in UTF-16, converts the line to the ANSI code page and
 * writes it as an error or a trace line.
 */
#include "audio/controls/qlaudio/XLogger.h"

#include <string>

#include "platform/system/win_text.h"

namespace {

constexpr int kNoLines = 4;
constexpr int kSourceLine = 1;

void Append(std::u16string& line, const char16_t* separator, const char16_t* text) {
  if (text == nullptr || *text == u'\0') return;
  line += separator;
  line += text;
}

// Converts in two calls, the first only measuring. The length is passed explicitly, so no
// terminator is counted; a failed measurement gives an empty string.
std::string ToAnsi(const std::u16string& text) {
  if (text.empty()) return {};
  const auto* wide = reinterpret_cast<LPCWSTR>(text.c_str());
  const int size =
      WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
  if (size <= 0) return {};
  std::string out(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, wide, static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
  return out;
}

}  // namespace

void XLogger::Log(int severity, const char16_t* source, const char16_t* message, const char16_t* function,
                  const char16_t* detail, int) {
  // Level 2 passes severities 0 to 2; level 4 passes none, not even 0.
  if (m_pLogging == nullptr || m_nLevel == kNoLines || severity > m_nLevel) return;
  std::u16string line = source != nullptr ? source : u"";
  // Source "Dev", function "Open", no detail and message "failed" give "Dev::Open:failed".
  Append(line, u"::", function);
  Append(line, u"::", detail);
  Append(line, u":", message);
  const std::string text = ToAnsi(line);
  const CQlXLogContext context{kLogCategoryControl, 0};
  if (severity > 1) {
    m_pLogging->Log(context, text.c_str(), kLogTrace, "QlXAudMain", kSourceLine);
  } else {
    m_pLogging->Log(ErrorContext(context), text.c_str(), kLogError, "QlXAudMain", kSourceLine);
  }
}
