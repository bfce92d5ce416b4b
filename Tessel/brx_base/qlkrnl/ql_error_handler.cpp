#include "Tessel/brx_base/qlkrnl/ql_error_handler.h"

#include <cstdlib>
#include <iostream>

#include "Tessel/brx_base/ql_string.h"
#include "Tessel/brx_base/qlkrnl/ql_error_text.h"
#include "Tessel/brx_base/qlkrnl/ql_exception.h"

namespace {
CQlErrorHandler* g_installed = nullptr;
bool g_stackTraceDisabled = false;

enum class Buttons { kOk, kYesNo };

// True when the user answered Yes.
bool AskUser(const CQlString& text, const char* caption, Buttons buttons) {
  std::cerr << caption << ": " << text.GetBuffer() << std::endl;
  return buttons == Buttons::kOk;
}
}  // namespace

void CQlErrorHandler::HandleWarning(const CQlException& exception) {
  OnException(&exception, kShowing);
  CQlString text("");
  FormatMessage(text, exception);
  AskUser(text, "Warning Error", Buttons::kOk);
}

void CQlErrorHandler::HandleSerious(const CQlException& exception) {
  OnException(&exception, kShowing);
  CQlString text("");
  FormatMessage(text, exception);
  text += "\n\n Do you want to abort ?";
  if (AskUser(text, "Serious Error", Buttons::kYesNo)) std::exit(kAbortExitStatus);
}

void CQlErrorHandler::HandleFatal(const CQlException& exception) {
  OnException(&exception, kShowing);
  CQlString text("");
  FormatMessage(text, exception);
  AskUser(text, "Fatal Error", Buttons::kOk);
  std::exit(kAbortExitStatus);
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
