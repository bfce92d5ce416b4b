// The logging calls of BRXLOG.dll, which the codecs and the sound-file library
// write through. Each call names the writing module ("SNXAPI.DLL"), the source
// unit and the line. The original numbers its calls; the number of each one
// is given beside it.
//
// Nothing is written, and no text is formatted, unless the ini file switches
// logging on: section [BRXLOG], key "LoggingEnabled" = 1, and "LogFile" the
// path of the log (default "BRXLOG.log" beside the ini file). The ini file is
// named by the environment variable BRXLOG_INI, else it is "BRXLOG.ini" beside
// the executable. A channel opened with its own ini file (call 2) is configured
// by that file instead. None of the calls reports a result or fails visibly.
#pragma once

#include "platform/system/win_types.h"

#if defined(__GNUC__)
#define BRXLOG_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#else
#define BRXLOG_PRINTF(fmt_index, first_arg)
#endif

extern "C" {

// 2: opens the channel of `module` with its ini file `ini_path`.
void BrxLogOpenChannel(LPCSTR module, LPCSTR source, INT line, LPCSTR ini_path);
// 3: a function-entry line.
void BrxLogEntry(LPCSTR module, LPCSTR source, INT line, LPCSTR text);
// 4: a parameter line: the parameter's name and its value printed by `format`.
void BrxLogParameter(LPCSTR module, LPCSTR source, INT line, LPCSTR name, LPCSTR format, ...)
    BRXLOG_PRINTF(5, 6);
// 5: a warning line: a heading text (often empty) and the message.
void BrxLogWarning(LPCSTR module, LPCSTR source, INT line, LPCSTR text, LPCSTR message);
// 6: an information line.
void BrxLogInformation(LPCSTR module, LPCSTR source, INT line, LPCSTR message);
// 7: a detail line: a value computed on the way, its name and its value.
void BrxLogDetail(LPCSTR module, LPCSTR source, INT line, LPCSTR name, LPCSTR format, ...)
    BRXLOG_PRINTF(5, 6);
// 8: an error line with its numeric code.
void BrxLogError(LPCSTR module, LPCSTR source, INT line, DWORD code, LPCSTR message);

// Not a call of the original: true when lines of `module` are written now.
BOOL BrxLogIsEnabled(LPCSTR module);
// Not a call of the original: forgets the configuration and every channel, so
// that the next line reads the ini files again (hosts and tests that change
// them while running).
void BrxLogReconfigure();
}
