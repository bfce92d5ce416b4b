/*
 * Keeps one system file handle and closes it once; INVALID_HANDLE_VALUE marks a closed file, which
 * Read, Write, Flush and Close test for before they call the system.
 */
#include "snxapi/std_file.h"

#include "platform/system/kernel_object.h"

CStdFile::~CStdFile() {
  Close();
}

bool CStdFile::Create(LPCSTR lpFileName, DWORD dwDesiredAccess, DWORD dwShareMode,
                      LPSECURITY_ATTRIBUTES lpSecurity, DWORD dwCreationDisposition,
                      DWORD dwFlagsAndAttributes, HANDLE hTemplateFile) {
  Close();
  m_hFile = CreateFileA(lpFileName, dwDesiredAccess, dwShareMode, lpSecurity, dwCreationDisposition,
                        dwFlagsAndAttributes, hTemplateFile);
  return IsOpen();
}

bool CStdFile::Read(LPVOID lpBuffer, DWORD dwCount, LPDWORD lpdwRead, LPOVERLAPPED lpOverlapped) {
  if (!IsOpen()) return false;
  DWORD read = 0;
  const bool ok = ReadFile(m_hFile, lpBuffer, dwCount, &read, lpOverlapped) != FALSE;
  if (lpdwRead) *lpdwRead = read;
  return ok;
}

bool CStdFile::Write(LPCVOID lpBuffer, DWORD dwCount, LPDWORD lpdwWritten, LPOVERLAPPED lpOverlapped,
                     bool bFlush) {
  if (!IsOpen()) return false;
  DWORD written = 0;
  const bool ok = WriteFile(m_hFile, lpBuffer, dwCount, &written, lpOverlapped) != FALSE;
  if (lpdwWritten) *lpdwWritten = written;
  // A short write is a failure too: 6 of 10 bytes written gives false, though the caller still
  // gets the count 6.
  if (!ok || written != dwCount) return false;
  return bFlush ? Flush() : true;
}

bool CStdFile::Flush() {
  return IsOpen() && FlushFileBuffers(m_hFile) != FALSE;
}

DWORD CStdFile::Close() {
  if (!IsOpen()) return 0;
  Flush();
  HANDLE file = m_hFile;
  // Marked closed before CloseHandle, so that a failed close is not tried again by the destructor.
  m_hFile = INVALID_HANDLE_VALUE;
  return CloseHandle(file) ? 0 : GetLastError();
}
