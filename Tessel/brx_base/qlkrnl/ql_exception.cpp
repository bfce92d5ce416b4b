#include "Tessel/brx_base/qlkrnl/ql_exception.h"

#include "Tessel/brx_base/ql_logger.h"
#include "Tessel/brx_base/qlkrnl/ql_error_handler.h"

namespace {
constexpr const char* kStackTraceDisabled = "stack trace functionality is disabled";

int32_t LevelOf(uint32_t severity) {
  return severity == 0 ? 0 : (severity == 1 ? 1 : 2);
}
}  // namespace

CQlException::CQlException(uint32_t severity, uint32_t code, const CQlString& function,
                           const CQlString& className, const CQlString& parameters,
                           const CQlString& additional, bool noStackTrace)
    : code_(code),
      function_(function),
      class_(className),
      parameters_(parameters),
      additional_(additional),
      severity_(severity) {
  CQlLogger& logger = CQlLogger::GetLogger();
  const uint64_t topic = CQlLogger::kTopicException;
  const int32_t level = LevelOf(severity);
  if (logger.IsEnabled() && logger.IsLogging("Kernel", &topic, level)) {
    CQlLockedLogger line = logger.CreateLine("Kernel", &topic, level, "qlerror", __LINE__);
    line << "CQlException::CQlException(" << code_ << ", '" << function_ << "', '" << class_ << "', '"
         << parameters_ << "', '" << additional_ << "'); no stack trace available!";
  }
  if (noStackTrace || CQlErrorHandler::IsStackTraceDisabled()) stackTrace_ = kStackTraceDisabled;
  Announce();
}

CQlException::CQlException(const CQlException& other) : CQlException(other, other.severity_) {}

CQlException::CQlException(const CQlException& other, uint32_t severity)
    : CQlObject(other),
      code_(other.code_),
      function_(other.function_),
      class_(other.class_),
      parameters_(other.parameters_),
      additional_(other.additional_),
      severity_(severity),
      stackTrace_(other.stackTrace_) {
  // A copy is one more exception object: its end is announced, so its start is too.
  Announce();
}

CQlException::~CQlException() {
  CQlErrorHandler::GetErrorHandler().OnException(this, CQlErrorHandler::kDestroyed);
}

void CQlException::Announce() {
  CQlErrorHandler::GetErrorHandler().OnException(this, CQlErrorHandler::kCreated);
}

CQlLockedLogger& CQlException::GetText(CQlLockedLogger& line) const {
  return line << "EXCEPTION code:" << GetCode() << " cl:" << class_ << " Fun:" << function_
              << " Pars:" << parameters_ << " Add:" << additional_;
}

CQlFatalException::CQlFatalException(uint32_t code, const CQlString& function, const CQlString& className,
                                     const CQlString& parameters, const CQlString& additional,
                                     bool noStackTrace)
    : CQlException(kFatal, code, function, className, parameters, additional, noStackTrace) {}

void CQlFatalException::Handle() {
  CQlErrorHandler::GetErrorHandler().HandleFatal(*this);
}

CQlSeriousException::CQlSeriousException(uint32_t code, const CQlString& function, const CQlString& className,
                                         const CQlString& parameters, const CQlString& additional,
                                         bool noStackTrace)
    : CQlException(kSerious, code, function, className, parameters, additional, noStackTrace) {}

void CQlSeriousException::Handle() {
  CQlErrorHandler::GetErrorHandler().HandleSerious(*this);
}

CQlWarningException::CQlWarningException(uint32_t code, const CQlString& function, const CQlString& className,
                                         const CQlString& parameters, const CQlString& additional,
                                         bool noStackTrace)
    : CQlException(kWarning, code, function, className, parameters, additional, noStackTrace) {}

void CQlWarningException::Handle() {
  CQlErrorHandler::GetErrorHandler().HandleWarning(*this);
}
