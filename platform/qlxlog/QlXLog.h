// The control's logging library. The control loads it at run time and looks
// its three functions up by name; nothing else of it is relied on.
//
// "QlXLog.ini", whose path CreateLogObject gets, switches it on:
//   [QlXLog]
//   Level=2          lines of this level and below are written (0 error,
//                    1 warning, 2 entry and exit, 3 trace); -1 or no file: off
//   File=qlx.log     the log file; a relative name is beside the ini file
#pragma once

#include "platform/system/win_types.h"

// The two words that go with every line: a category and flags (bit 31 marks
// an error line).
struct QlXLogContext {
  DWORD dwCategory;
  DWORD dwFlags;
};

extern "C" {
// Reads the ini file; answers 1 when logging is on, 0 when it is off.
int CreateLogObject(const char* ini_path);
// Writes one line when `level` passes the threshold; answers 1 when written.
int WriteLog(const char* component, QlXLogContext context, const char* text, int level,
             const char* source_file, int line);
// Whether a line of `level` would be written, in the low byte.
int LogTest(const char* component, QlXLogContext context, int level);
}

using PFN_CreateLogObject = int (*)(const char*);
using PFN_WriteLog = int (*)(const char*, QlXLogContext, const char*, int, const char*, int);
using PFN_LogTest = int (*)(const char*, QlXLogContext, int);
