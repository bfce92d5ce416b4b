// The system file calls as the DSS and MP3 code uses them: every failure is
// logged with the system error and answered as that number.
#include <cctype>
#include <string_view>

#include "platform/system/kernel_object.h"
#include "platform/system/win_crt.h"
#include "platform/system/win_error.h"
#include "platform/system/win_file.h"
#include "snxapi/internal.h"
#include "snxapi/snx_error.h"
#include "snxapi/snx_log.h"

SNX_LOG_UNIT("Internal");

// Answers a failed open with a null handle, not INVALID_HANDLE_VALUE, so callers test for null.
// The error number goes to rdwError_p, which is 0 after success.
HANDLE BRXDSS_open_file(LPCSTR lpszFilepath_p, DWORD& rdwError_p, DWORD dwDesiredAccess_p,
                        DWORD dwShareMode_p, DWORD dwCreationDistribution_p, DWORD dwFlagsAndAttributes_p) {
  SNX_LOG_ENTRY("BRXDSS_open_file(...)");
  SNX_LOG_PARAM("lpszFilepath_p", "%s", lpszFilepath_p ? lpszFilepath_p : "(null)");
  SNX_LOG_PARAM("dwDesiredAccess_p", "%x", dwDesiredAccess_p);
  SNX_LOG_PARAM("dwShareMode_p", "%u", dwShareMode_p);
  SNX_LOG_PARAM("dwCreationDistribution_p", "%u", dwCreationDistribution_p);
  SNX_LOG_PARAM("dwFlagsAndAttributes_p", "%x", dwFlagsAndAttributes_p);
  rdwError_p = 0;
  HANDLE file = CreateFileA(lpszFilepath_p, dwDesiredAccess_p, dwShareMode_p, nullptr,
                            dwCreationDistribution_p, dwFlagsAndAttributes_p, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    rdwError_p = GetLastError();
    // Keeps the promise that a null handle comes with a nonzero error, even if the system reports
    // none.
    if (rdwError_p == 0) rdwError_p = ERROR_OPEN_FAILED;
    SNX_LOG_ERROR(rdwError_p, "GetLastError() after CreateFile()");
    return nullptr;
  }
  return file;
}

// Clears the caller's handle only when the close succeeded; after a failure it still holds the old
// value.
DWORD BRXDSS_close_file(HANDLE& rhFile_p) {
  SNX_LOG_ENTRY("BRXDSS_close_file(...)");
  if (!CloseHandle(rhFile_p)) {
    const DWORD error = GetLastError();
    SNX_LOG_ERROR(error, "GetLastError() after CloseHandle(rhFile_p)");
    return error ? error : ERROR_INVALID_HANDLE;
  }
  rhFile_p = nullptr;
  return 0;
}

// Reaching the end of the file is not an error: fewer bytes than asked for, or none, still give 0.
// A caller that needs the full amount must compare the count.
DWORD BRXDSS_read_file(HANDLE hFile_p, LPVOID lpvBuffer_p, DWORD dwBytesToRead_p,
                       LPDWORD lpdwBytesWereRead_p) {
  DWORD read = 0;
  const BOOL ok = ReadFile(hFile_p, lpvBuffer_p, dwBytesToRead_p, &read, nullptr);
  // Stored before the result is checked, so the count is set on failure as well.
  if (lpdwBytesWereRead_p) *lpdwBytesWereRead_p = read;
  SNX_LOG_DETAIL("dwBytesWereRead", "%u", read);
  if (!ok) {
    const DWORD error = GetLastError();
    SNX_LOG_ERROR(error, "GetLastError() after ReadFile()");
    return error ? error : ERROR_READ_FAULT;
  }
  return 0;
}

// Unlike the read, a short count is a failure here, and the caller can still see how much was
// written.
DWORD BRXDSS_write_file(HANDLE hFile_p, LPCVOID lpvBuffer_p, DWORD dwBytesToWrite_p,
                        LPDWORD lpdwBytesWritten_p) {
  DWORD written = 0;
  const BOOL ok = WriteFile(hFile_p, lpvBuffer_p, dwBytesToWrite_p, &written, nullptr);
  if (lpdwBytesWritten_p) *lpdwBytesWritten_p = written;
  SNX_LOG_DETAIL("dwBytesWritten", "%u", written);
  if (!ok || written != dwBytesToWrite_p) {
    // When the call itself succeeded but wrote too little, the system has no error to offer, so a
    // fixed one is used.
    const DWORD error = ok ? ERROR_WRITE_FAULT : GetLastError();
    SNX_LOG_ERROR(error, "GetLastError() after WriteFile()");
    return error ? error : ERROR_WRITE_FAULT;
  }
  return 0;
}

DWORD BRXDSS_set_position_file(HANDLE hFile_p, DWORD dwPosition_p, DWORD dwMoveMethod_p) {
  // The position is unsigned 32-bit; passed as a 64-bit distance so that
  // positions beyond 2 GiB are not taken as negative.
  LARGE_INTEGER distance;
  // From the start, 0x80000000 means 2147483648. For the other move methods the same 32 bits are
  // taken as signed, so 0xFFFFFFFF is -1, one byte back.
  distance.QuadPart = dwMoveMethod_p == FILE_BEGIN ? static_cast<LONGLONG>(dwPosition_p)
                                                   : static_cast<LONGLONG>(static_cast<LONG>(dwPosition_p));
  if (!SetFilePointerEx(hFile_p, distance, nullptr, dwMoveMethod_p)) {
    const DWORD error = GetLastError();
    SNX_LOG_ERROR(error, "GetLastError() after SetFilePointer()");
    return error ? error : ERROR_SEEK;
  }
  return 0;
}

DWORD BRXMP3_close_file(HANDLE& rhFile_p) {
  return BRXDSS_close_file(rhFile_p);
}

// Reads from an absolute position and so moves the file pointer of the handle; a sequential read
// afterwards goes on behind these bytes.
DWORD BRXMP3_read_file(HANDLE hFile_p, DWORD dwPosition_p, LPVOID lpvBuffer_p, DWORD dwBytesToRead_p,
                       LPDWORD lpdwBytesWereRead_p) {
  // Cleared first because a failed seek returns before the read could set it.
  if (lpdwBytesWereRead_p) *lpdwBytesWereRead_p = 0;
  const DWORD error = BRXDSS_set_position_file(hFile_p, dwPosition_p, FILE_BEGIN);
  if (error) return error;
  return BRXDSS_read_file(hFile_p, lpvBuffer_p, dwBytesToRead_p, lpdwBytesWereRead_p);
}

// The wanted extension must include its dot and be in upper case, such as ".MP3", because only the
// file's side is converted. Null arguments give false.
bool HasFileExtension(LPCSTR lpszFileName_p, LPCSTR lpszUpperExtension_p) {
  if (!lpszFileName_p || !lpszUpperExtension_p) return false;
  const std::string_view name(lpszFileName_p);
  // The folders are cut off first, or the dot in "a.b/c" would be taken for the start of an
  // extension.
  const auto slash = name.find_last_of("/\\:");
  const std::string_view base = slash == std::string_view::npos ? name : name.substr(slash + 1);
  const auto dot = base.find_last_of('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view extension = base.substr(dot);
  const std::string_view wanted(lpszUpperExtension_p);
  if (extension.size() != wanted.size()) return false;
  for (size_t i = 0; i < wanted.size(); ++i) {
    // Without the cast, a char above 0x7F could be negative, which toupper does not allow.
    if (std::toupper(static_cast<unsigned char>(extension[i])) != wanted[i]) return false;
  }
  return true;
}

namespace snx {

// Picks the output path. A destination that names a file is returned unchanged; for a null one, or
// one without a file name, the source path is used with its extension replaced, so "C:\in\a.wav"
// with ".dss" gives "C:\in\a.dss".
std::string ConversionDestination(LPCSTR source, LPCSTR destination, const char* extension,
                                  const char* no_extension_text) {
  char drive[_MAX_DRIVE] = {}, dir[_MAX_DIR] = {}, name[_MAX_FNAME] = {}, ext[_MAX_EXT] = {};
  if (destination) _splitpath(destination, nullptr, nullptr, name, nullptr);
  if (destination && name[0] != '\0') return destination;
  _splitpath(source, drive, dir, name, ext);
  // The extension parameter is appended as it is and must bring its own dot. A source without an
  // extension raises the caller's text.
  if (ext[0] == '\0') SNX_RAISE(SNX_ERR, no_extension_text);
  return std::string(drive) + dir + name + extension;
}

}  // namespace snx
