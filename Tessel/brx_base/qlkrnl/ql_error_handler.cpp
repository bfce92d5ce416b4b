#include "Tessel/brx_base/qlkrnl/ql_error_handler.h"

#include "Tessel/brx_base/ql_string.h"
#include "Tessel/brx_base/qlkrnl/ql_error_text.h"
#include "Tessel/brx_base/qlkrnl/ql_exception.h"
#include "platform/system/win_msgbox.h"
#include "platform/system/win_process.h"

namespace {
CQlErrorHandler* g_installed = nullptr;
bool g_stackTraceDisabled = false;

// The boxes have no owner window.
int Show(const CQlString& text, const char* caption, UINT type) {
  return MessageBoxA(nullptr, text.GetBuffer(), caption, type);
}
}  // namespace

void CQlErrorHandler::HandleWarning(const CQlException& exception) {
  OnException(&exception, kShowing);
  CQlString text("");
  FormatMessage(text, exception);
  Show(text, "Warning Error", MB_OK);
}

void CQlErrorHandler::HandleSerious(const CQlException& exception) {
  OnException(&exception, kShowing);
  CQlString text("");
  FormatMessage(text, exception);
  text += "\n\n Do you want to abort ?";
  if (Show(text, "Serious Error", MB_YESNO | MB_TASKMODAL) == IDYES) ExitProcess(kAbortExitStatus);
}

void CQlErrorHandler::HandleFatal(const CQlException& exception) {
  OnException(&exception, kShowing);
  CQlString text("");
  FormatMessage(text, exception);
  Show(text, "Fatal Error", MB_OK | MB_TASKMODAL);
  ExitProcess(kAbortExitStatus);
}

uint32_t CQlErrorHandler::OnException(const CQlException* /*exception*/, uint32_t /*event*/) {
  return 1;
}

CQlErrorHandler& CQlErrorHandler::GetErrorHandler() {
  static CQlErrorHandler defaultHandler;
  return g_installed != nullptr ? *g_installed : defaultHandler;
}

void CQlErrorHandler::SetErrorHandler(CQlErrorHandler* handler) {
  g_installed = handler;
}
void CQlErrorHandler::SetStackTraceDisabled(bool disabled) {
  g_stackTraceDisabled = disabled;
}
bool CQlErrorHandler::IsStackTraceDisabled() {
  return g_stackTraceDisabled;
}

void CQlErrorHandler::FormatMessage(CQlString& text, const CQlException& exception) {
  text += exception.GetClass();
  text += "::";
  text += exception.GetFunction();
  text += "(";
  text += exception.GetParameters();
  text += ")\n";
  text += exception.GetAdditionalInfo();
  text += "\n[";
  text += exception.GetRawCode();
  text += "] ";
  text += QlErrorCodeText(exception.GetRawCode());
}
