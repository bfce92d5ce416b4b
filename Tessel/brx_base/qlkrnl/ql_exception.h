// The library's exception family: one code, four texts and a severity.
//
// Every exception reports its creation on the logger's module "Kernel" and
// announces its creation and destruction to the process-wide error handler.
// Only Handle shows it to the user.
#pragma once

#include <cstdint>

#include "Tessel/brx_base/ql_object.h"
#include "Tessel/brx_base/ql_string.h"

class CQlLockedLogger;

class CQlException : public CQlObject {
 public:
  enum Severity : uint32_t { kFatal = 0, kSerious = 1, kWarning = 2 };

  CQlException(uint32_t severity, uint32_t code, const CQlString& function, const CQlString& className,
               const CQlString& parameters, const CQlString& additional, bool noStackTrace);
  CQlException(const CQlException& other);
  CQlException& operator=(const CQlException&) = delete;
  ~CQlException() override;

  // Shows the exception through the error handler, as its severity says.
  virtual void Handle() = 0;

  // 1 when the stored code is 0, so that a caught exception never reads as success.
  uint32_t GetCode() const { return code_ == 0 ? 1 : code_; }
  uint32_t GetRawCode() const { return code_; }
  uint32_t GetSeverity() const { return severity_; }
  const CQlString& GetFunction() const { return function_; }
  const CQlString& GetClass() const { return class_; }
  const CQlString& GetParameters() const { return parameters_; }
  const CQlString& GetAdditionalInfo() const { return additional_; }
  const CQlString& GetStackTrace() const { return stackTrace_; }

  // Writes "EXCEPTION code:... cl:... Fun:... Pars:... Add:..." into a log line.
  CQlLockedLogger& GetText(CQlLockedLogger& line) const;

 protected:
  CQlException(const CQlException& other, uint32_t severity);

 private:
  void Announce();

  uint32_t code_;
  CQlString function_;
  CQlString class_;
  CQlString parameters_;
  CQlString additional_;
  uint32_t severity_;
  CQlString stackTrace_;
};

class CQlFatalException : public CQlException {
 public:
  CQlFatalException(uint32_t code, const CQlString& function, const CQlString& className,
                    const CQlString& parameters, const CQlString& additional, bool noStackTrace = false);
  CQlFatalException(const CQlFatalException& other) : CQlException(other, kFatal) {}
  void Handle() override;
};

class CQlSeriousException : public CQlException {
 public:
  CQlSeriousException(uint32_t code, const CQlString& function, const CQlString& className,
                      const CQlString& parameters, const CQlString& additional, bool noStackTrace = false);
  CQlSeriousException(const CQlSeriousException& other) : CQlException(other, kSerious) {}
  void Handle() override;
};

class CQlWarningException : public CQlException {
 public:
  CQlWarningException(uint32_t code, const CQlString& function, const CQlString& className,
                      const CQlString& parameters, const CQlString& additional, bool noStackTrace = false);
  CQlWarningException(const CQlWarningException& other) : CQlException(other, kWarning) {}
  void Handle() override;
};
