/*
 * Turns the library's result codes into the control's errors and passes the library's log lines to
 * the control's logger, if there is one.
 */
#include "audio/controls/qlaudio/CAudioDeviceEx.h"

#include <array>

#include "audio/controls/qlaudio/QlAudioTypes.h"

namespace {

constexpr CQlXLogContext kLibraryContext{kLogCategoryControl, 0};

// The library's codes 0 to 5, in order.
constexpr std::array<QlXAudioError, 6> kResults = {
    qlxaudOK,           qlxaudNotInitialized,     qlxaudINVALIDARG,
    qlxaudNotSupported, qlxaudDeviceNotAvailable, qlxaudINVALIDARG};

}  // namespace

std::int32_t CAudioDeviceEx::MapResult(std::int32_t code) {
  if (code < 0 || static_cast<std::size_t>(code) >= kResults.size())
    return static_cast<std::int32_t>(qlxaudFAIL);
  // Code 4 gives qlxaudDeviceNotAvailable; 2 and 5 both give qlxaudINVALIDARG, so the mapping
  // cannot be reversed.
  return static_cast<std::int32_t>(kResults[static_cast<std::size_t>(code)]);
}

void CAudioDeviceEx::LogErrorText(std::string text) {
  // The text goes through "%s" so that percent signs in it are not read as a format.
  if (m_pLogger != nullptr)
    m_pLogger->Write(ErrorContext(kLibraryContext), kLogError, __FILE__, __LINE__, "%s", text.c_str());
}

void CAudioDeviceEx::LogInfoText(std::string text) {
  if (m_pLogger != nullptr)
    m_pLogger->Write(kLibraryContext, kLogTrace, __FILE__, __LINE__, "%s", text.c_str());
}
