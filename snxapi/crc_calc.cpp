/*
 * Computes CRC-32 values over memory, text and whole files, and reads the size of an open file.
 * The sums over files, strings and single bytes all go through Extend, which takes the CRC so far
 * and gives the CRC including the new bytes, so the result does not depend on how the data is cut
 * into pieces.
 */
#include "snxapi/crc_calc.h"

#include <zlib.h>

#include <cstring>
#include <vector>

#include "platform/system/win_error.h"
#include "platform/system/win_file.h"

namespace {

constexpr DWORD kPieceSize = 4096;
constexpr DWORD kReadFlags = FILE_FLAG_SEQUENTIAL_SCAN | FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN |
                             FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE;

}  // namespace

DWORD CCrcCalc::Extend(DWORD dwCrc_p, const BYTE* pbyData_p, DWORD dwLength_p) {
  return static_cast<DWORD>(crc32(dwCrc_p, pbyData_p, dwLength_p));
}

DWORD CCrcCalc::FileCrc(LPCSTR lpszFileName_p, DWORD* pdwCrc_p) {
  *pdwCrc_p = 0;
  HANDLE file =
      CreateFileA(lpszFileName_p, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, kReadFlags, nullptr);
  if (file == INVALID_HANDLE_VALUE) return GetLastError();
  DWORD crc = 0;
  DWORD error = ERROR_SUCCESS;
  std::vector<BYTE> piece(kPieceSize);
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file, piece.data(), kPieceSize, &read, nullptr)) {
      error = GetLastError();
      break;
    }
    // A successful read of zero bytes is the end of the file; an empty file therefore has the CRC
    // 0.
    if (read == 0) break;
    crc = Extend(crc, piece.data(), read);
  }
  CloseHandle(file);
  // The sum is handed out only after the last piece, so a failed read leaves the 0 set at the
  // start.
  if (error == ERROR_SUCCESS) *pdwCrc_p = crc;
  return error;
}

DWORD CCrcCalc::StringCrc(LPCSTR lpszText_p, DWORD* pdwCrc_p) {
  *pdwCrc_p =
      Extend(0, reinterpret_cast<const BYTE*>(lpszText_p), static_cast<DWORD>(std::strlen(lpszText_p)));
  return 0;
}

// A caller starts the register at 0xFFFFFFFF, which complements to the 0 that Extend starts from,
// and complements the last register to get the usual CRC.
BYTE CCrcCalc::Update(BYTE byValue_p, DWORD* pdwRunning_p) {
  // zlib keeps the complemented register between calls.
  *pdwRunning_p = ~Extend(~*pdwRunning_p, &byValue_p, 1);
  return byValue_p;
}

bool CCrcCalc::GetFileSize64(HANDLE hFile_p, ULONGLONG* pqwSize_p) {
  LARGE_INTEGER size{};
  // The signed size is checked before the cast, which would turn a negative one into a huge
  // number.
  if (!GetFileSizeEx(hFile_p, &size) || size.QuadPart < 0) {
    *pqwSize_p = 0;
    return false;
  }
  *pqwSize_p = static_cast<ULONGLONG>(size.QuadPart);
  return true;
}
