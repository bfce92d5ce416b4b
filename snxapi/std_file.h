// The small owner of a system file handle through which the library writes
// its INI texts. The handle is closed by Close or by the destructor.
#pragma once

#include "platform/system/win_file.h"
#include "platform/system/win_types.h"

class CStdFile {
 public:
  CStdFile() = default;
  virtual ~CStdFile();
  CStdFile(const CStdFile&) = delete;
  CStdFile& operator=(const CStdFile&) = delete;

  // Opens with the arguments of CreateFileA (an open file is closed first);
  // true when the handle is valid.
  bool Create(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode, LPSECURITY_ATTRIBUTES lpSecurity,
              DWORD dwCreationDisposition, DWORD dwFlagsAndAttributes, HANDLE hTemplateFile);
  // False on a closed file or a failed call.
  bool Read(LPVOID lpBuffer, DWORD dwCount, LPDWORD lpdwRead, LPOVERLAPPED lpOverlapped);
  // False on a closed file, a failed call or, with `bFlush`, a failed flush.
  bool Write(LPCVOID lpBuffer, DWORD dwCount, LPDWORD lpdwWritten, LPOVERLAPPED lpOverlapped, bool bFlush);
  // FlushFileBuffers; false on a closed file.
  bool Flush();
  // Flushes and closes; 0 when it was closed already (or closed fine), else
  // the system error of the close.
  DWORD Close();

  bool IsOpen() const { return m_hFile != INVALID_HANDLE_VALUE; }

 private:
  HANDLE m_hFile = INVALID_HANDLE_VALUE;
};
