// The library's lines through the logging DLL. Every line names the module
// "SNXAPI.DLL", the source unit of the writing function and its line; a
// source file sets its unit name with `SNX_LOG_UNIT("CWavFile");` before it
// uses the macros. The logging DLL formats nothing while it is switched off.
#pragma once

#include <string>

#include "platform/brxlog/brxlog.h"

inline constexpr char kSnxModuleName[] = "SNXAPI.DLL";

#define SNX_LOG_UNIT(name) [[maybe_unused]] static constexpr char kSnxLogUnit[] = name

// Entry line; `text` as "-----SNXWAVToWAV(...)" or "CWavFile::open_file(...)".
#define SNX_LOG_ENTRY(text) BrxLogEntry(kSnxModuleName, kSnxLogUnit, __LINE__, text)
// Parameter line: name, printf format (checked at compile time), value.
#define SNX_LOG_PARAM(name, format, value) \
  BrxLogParameter(kSnxModuleName, kSnxLogUnit, __LINE__, name, format, value)
#define SNX_LOG_WARNING(message) BrxLogWarning(kSnxModuleName, kSnxLogUnit, __LINE__, "", message)
#define SNX_LOG_INFO(message) BrxLogInformation(kSnxModuleName, kSnxLogUnit, __LINE__, message)
#define SNX_LOG_DETAIL(name, format, value) \
  BrxLogDetail(kSnxModuleName, kSnxLogUnit, __LINE__, name, format, value)
#define SNX_LOG_ERROR(code, message) \
  BrxLogError(kSnxModuleName, kSnxLogUnit, __LINE__, static_cast<DWORD>(code), message)
