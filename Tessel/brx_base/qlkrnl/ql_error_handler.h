// The process-wide error handler: hears of every exception's creation and
// destruction and shows an exception to the user when it is handled.
//
// A serious error the user chooses to abort on, and every fatal error, end the
// process with exit status 3.
#pragma once

#include <cstdint>

#include "Tessel/brx_base/ql_object.h"

class CQlException;
class CQlString;

class CQlErrorHandler : public CQlObject {
 public:
  enum Event : uint32_t { kCreated = 0, kDestroyed = 1, kShowing = 2 };
  static constexpr unsigned kAbortExitStatus = 3;

  CQlErrorHandler() = default;
  ~CQlErrorHandler() override = default;

  // A box with an OK button; returns.
  virtual void HandleWarning(const CQlException& exception);
  // A Yes/No box asking whether to abort; Yes ends the process.
  virtual void HandleSerious(const CQlException& exception);
  // A box with an OK button, then the process ends.
  virtual void HandleFatal(const CQlException& exception);
  // Whether this handler talks to a user; the default one does.
  virtual bool IsInteractive() const { return true; }
  // Hears of every exception event; the default does nothing.
  virtual uint32_t OnException(const CQlException* exception, uint32_t event);

  // The installed handler, else the default instance.
  static CQlErrorHandler& GetErrorHandler();
  // Installs a handler the caller owns; null goes back to the default.
  static void SetErrorHandler(CQlErrorHandler* handler);
  static void SetStackTraceDisabled(bool disabled);
  static bool IsStackTraceDisabled();

  // Appends class::function(parameters)\nadditional\n[code] and the code's text.
  static void FormatMessage(CQlString& text, const CQlException& exception);
};
