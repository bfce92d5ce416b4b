// How errors travel inside the sound-file library: a failing function throws
// its SNX code; the helper or entry point that owns the failed object catches
// it, writes "catched in <place>", cleans up and returns the code. No thrown
// code leaves an entry point.
#pragma once

#include <cstdio>
#include <new>

#include "platform/system/win_types.h"
#include "snxapi/snx_log.h"
#include "snxapi/snx_result.h"

namespace snx {

// The one thing the library's own code throws: an SNX code.
struct SnxError {
  DWORD code;
};

[[noreturn]] inline void Raise(DWORD code) {
  throw SnxError{code};
}

// Writes the error line and throws `code`.
#define SNX_RAISE(code, message)       \
  do {                                 \
    const DWORD snx_code_ = (code);    \
    SNX_LOG_ERROR(snx_code_, message); \
    ::snx::Raise(snx_code_);           \
  } while (0)

// Runs `body` (which returns an SNX code) and turns whatever it throws into a
// code: a thrown SNX code comes back as itself with the error line
// "catched in <place>"; a failed allocation as SNX_ERR_MEMORY_ALLOCATION;
// anything else as `other_result`. Never throws.
template <typename Body>
DWORD CatchSnx(const char* unit, int line, const char* place, DWORD other_result, Body&& body) noexcept {
  DWORD code = other_result;
  try {
    return body();
  } catch (const SnxError& e) {
    code = e.code;
  } catch (const std::bad_alloc&) {
    code = SNX_ERR_MEMORY_ALLOCATION;
  } catch (...) {
    code = other_result;
  }
  char text[256];
  std::snprintf(text, sizeof text, "catched in %s", place);
  BrxLogError(kSnxModuleName, unit, line, code, text);
  return code;
}

// The SNX code `call` raised, or SNX_OK when it raised none; anything else
// it throws goes on.
template <typename Call>
DWORD RaisedCode(Call&& call) {
  try {
    call();
    return SNX_OK;
  } catch (const SnxError& e) {
    return e.code;
  }
}

#define SNX_CATCH(place, other_result, ...) \
  ::snx::CatchSnx(kSnxLogUnit, __LINE__, place, other_result, __VA_ARGS__)

}  // namespace snx
