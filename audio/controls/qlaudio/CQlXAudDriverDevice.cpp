/*
 * Sends driver commands through the virtual SendCommand and turns each result into a log line on
 * failure, a remembered raw result and, for status queries, a mapped error. QueryStatus and
 * SendSimpleCommand both go through SendCommandChecked, so they overwrite the last driver error,
 * with 0 after a success. Only the low 16 bits decide whether a command failed.
 */
#include "audio/controls/qlaudio/CQlXAudDriverDevice.h"

#include <cstdarg>
#include <cstdio>

#include "audio/controls/qlaudio/CQlXAudHelper.h"
#include "platform/driverproto/driver_protocol.h"
#include "platform/system/win_mm.h"

namespace {

void LogDriverError(CQlXAudioLogging* logger, const CQlXLogContext& context, DWORD result,
                    const char* label) {
  if (logger == nullptr) return;
  char text[200] = {};
  // A number without a system text still gets its log line, with the text left empty.
  if (!mciGetErrorStringA(result, text, sizeof text)) text[0] = '\0';
  logger->Write(ErrorContext(context), kLogError, __FILE__, __LINE__, "MCIERROR %d: %s: Cmd:%s",
                static_cast<int>(result & 0xFFFF), text, label != nullptr ? label : "");
}

}  // namespace

void CQlXAudDriverDevice::LogError(const char* format, ...) {
  if (m_pLogger == nullptr) return;
  char text[1000];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // Passed as an argument to "%s" so that a percent sign in the finished text is not read as a
  // format again.
  m_pLogger->Write(ErrorContext(m_oLogContext), kLogError, __FILE__, __LINE__, "%s", text);
}

void CQlXAudDriverDevice::LogTrace(const char* format, ...) {
  // Asks for the level first, to skip the formatting when tracing is off.
  if (m_pLogger == nullptr || !m_pLogger->IsEnabled(m_oLogContext, kLogTrace)) return;
  char text[1000];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  m_pLogger->Write(m_oLogContext, kLogTrace, __FILE__, __LINE__, "%s", text);
}

DWORD CQlXAudDriverDevice::SendCommandChecked(UINT command, DWORD flags, DWORD_PTR block, const char* label) {
  const DWORD result = SendCommand(command, flags, block);
  if ((result & 0xFFFF) != 0) LogDriverError(m_pLogger, m_oLogContext, result, label);
  m_dwLastDriverError = result;
  return result;
}

DWORD CQlXAudDriverDevice::SendSimpleCommand(UINT command, DWORD flags, const char* label) {
  MCI_GENERIC_PARMS generic{reinterpret_cast<DWORD_PTR>(m_hCallbackWnd)};
  return SendCommandChecked(command, flags, reinterpret_cast<DWORD_PTR>(&generic), label);
}

HRESULT CQlXAudDriverDevice::QueryStatus(DWORD item, DWORD& value, const char* label) {
  MCI_STATUS_PARMS status{};
  status.dwItem = item;
  const DWORD result =
      SendCommandChecked(MCI_STATUS, MCI_STATUS_ITEM, reinterpret_cast<DWORD_PTR>(&status), label);
  // On failure value keeps what the caller put there.
  if ((result & 0xFFFF) == 0) {
    value = static_cast<DWORD>(status.dwReturn);
    LogTrace("\t\tstatus returned %d", static_cast<int>(value));
  }
  return CQlXAudHelper::MapMciError(result);
}
