// CRC-32 as in IEEE 802.3 (reflected polynomial 0xEDB88320, initial value and
// final complement 0xFFFFFFFF; check value 0xCBF43926), through zlib.
#pragma once

#include "platform/system/win_types.h"

class CCrcCalc {
 public:
  virtual ~CCrcCalc() = default;

  // The CRC of the whole file, read in 4096-byte pieces. 0, or the system
  // error when the file cannot be opened or a read fails (`*pdwCrc_p` is 0
  // then: a file that cannot be read whole has no CRC).
  DWORD FileCrc(LPCSTR lpszFileName_p, DWORD* pdwCrc_p);
  // The CRC of the bytes before the terminating zero; 0.
  DWORD StringCrc(LPCSTR lpszText_p, DWORD* pdwCrc_p);
  // One step of the running register (not complemented): value = (value >> 8)
  // XOR table[(value XOR byte) AND 0xFF]. Returns the byte.
  BYTE Update(BYTE byValue_p, DWORD* pdwRunning_p);
  // The size of the open file; false with 0 when it cannot be read.
  bool GetFileSize64(HANDLE hFile_p, ULONGLONG* pqwSize_p);

  // The CRC of `dwLength_p` more bytes after the CRC `dwCrc_p` (0 to start).
  static DWORD Extend(DWORD dwCrc_p, const BYTE* pbyData_p, DWORD dwLength_p);
};
