// The codecs' lines through the logging DLL. Every line names the module
// "QlAcmDriver", the source unit of the writing function and its line; a
// source file sets its unit name with `CODEC_LOG_UNIT("SpeexStream");`
// before it uses the macros. The logging DLL formats nothing while it is off.
#pragma once

#include <new>

#include "platform/brxlog/brxlog.h"
#include "platform/system/win_error.h"

inline constexpr char kCodecModuleName[] = "QlAcmDriver";

#define CODEC_LOG_UNIT(name) [[maybe_unused]] static constexpr char kCodecLogUnit[] = name

#define CODEC_LOG_ENTRY(text) BrxLogEntry(kCodecModuleName, kCodecLogUnit, __LINE__, text)
// Argument line: name, printf format (checked at compile time), value.
#define CODEC_LOG_PARAM(name, format, value) \
  BrxLogParameter(kCodecModuleName, kCodecLogUnit, __LINE__, name, format, value)
#define CODEC_LOG_WARNING(message) BrxLogWarning(kCodecModuleName, kCodecLogUnit, __LINE__, "", message)
#define CODEC_LOG_INFO(message) BrxLogInformation(kCodecModuleName, kCodecLogUnit, __LINE__, message)
// Result line: a value handed back or computed on the way.
#define CODEC_LOG_RESULT(name, format, value) \
  BrxLogDetail(kCodecModuleName, kCodecLogUnit, __LINE__, name, format, value)
#define CODEC_LOG_ERROR(code, message) \
  BrxLogError(kCodecModuleName, kCodecLogUnit, __LINE__, static_cast<DWORD>(code), message)

namespace codecs {

// The choke point of a driver entry point: an exception leaves `body` as
// its MMRESULT, logged under the calling `unit`.
template <typename Body>
MMRESULT GuardedEntry(const char* unit, Body&& body) noexcept {
  try {
    return body();
  } catch (const std::bad_alloc&) {
    BrxLogError(kCodecModuleName, unit, __LINE__, MMSYSERR_NOMEM, "out of memory");
    return MMSYSERR_NOMEM;
  } catch (...) {
    BrxLogError(kCodecModuleName, unit, __LINE__, MMSYSERR_ERROR, "unexpected failure");
    return MMSYSERR_ERROR;
  }
}

}  // namespace codecs
