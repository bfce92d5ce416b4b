// The SNX result codes that every SNXAPI function returns, and the maps from
// multimedia-file and Win32 error numbers to them.
#pragma once

#include <span>
#include <string_view>

#include "platform/system/win_types.h"

inline constexpr DWORD SNX_OK = 0;
inline constexpr DWORD SNX_CANCEL = 2;
inline constexpr DWORD SNX_ERR = 10;
inline constexpr DWORD SNX_ERR_OPEN_STREAM = 12;
inline constexpr DWORD SNX_ERR_FILE_NAME = 13;
inline constexpr DWORD SNX_ERR_OPEN_FILE = 14;
inline constexpr DWORD SNX_ERR_WRITE_FILE = 15;
inline constexpr DWORD SNX_ERR_READ_FILE = 16;
inline constexpr DWORD SNX_ERR_INVALID_COMPRESSIONID = 18;
inline constexpr DWORD SNX_ERR_COMPRESSIONID_NOT_SUPPORTED = 19;
inline constexpr DWORD SNX_ERR_MEMORY_ALLOCATION = 20;
inline constexpr DWORD SNX_ERR_INVALID_WAVFMT = 21;
inline constexpr DWORD SNX_ERR_WAVFMT_TOO_SMALL = 22;
inline constexpr DWORD SNX_ERR_SAME_FORMAT = 23;
inline constexpr DWORD SNX_ERR_INVALID_CHUNKINFO = 24;
inline constexpr DWORD SNX_ERR_BUFFER_TOO_SMALL = 25;
inline constexpr DWORD SNX_ERR_NOT_PRESENT = 26;
inline constexpr DWORD SNX_ERR_ACM_STREAM = 27;
inline constexpr DWORD SNX_ERR_INVALID_POINTER = 32;
inline constexpr DWORD SNX_ERR_NOT_RECORDER_FILE = 33;
inline constexpr DWORD SNX_ERR_INVALID_PARAMETER = 36;
inline constexpr DWORD SNX_ERR_FILE_EXISTS = 37;
inline constexpr DWORD SNX_ERR_ACCESS_DENIED = 38;
inline constexpr DWORD SNX_ERR_FILE_READONLY = 39;
inline constexpr DWORD SNX_ERR_DRIVE_NOT_AVAILABLE = 40;
inline constexpr DWORD SNX_ERR_FILE_NOT_FOUND = 41;
inline constexpr DWORD SNX_ERR_CRC = 42;
inline constexpr DWORD SNX_ERR_DISK_FULL = 43;
inline constexpr DWORD SNX_ERR_NO_SPOKEN_INSTRUCTIONS = 44;
inline constexpr DWORD SNX_ERR_SHARING_VIOLATION = 45;

namespace snx {

struct ResultCodeInfo {
  DWORD code;
  std::string_view name;
  std::string_view meaning;
};

// Every SNX code the library produces, in ascending order.
std::span<const ResultCodeInfo> ResultCodes();

// The name of `code` ("SNX_ERR_NOT_PRESENT"), or an empty text for a number
// that is no SNX code.
std::string_view ResultCodeName(DWORD code);

// One row of the multimedia-file error map: the MMIOERR number, the SNX code
// it becomes and the text of the error line written for it.
struct MmioErrorMapping {
  UINT mmio_error;
  DWORD snx_code;
  std::string_view text;
};

// The mapping of a multimedia-file error number; numbers without a row of
// their own get the default row (SNX_ERR, "case default: ..."). 0 maps to
// SNX_OK with the information text.
MmioErrorMapping MapMmioError(UINT mmio_error);

// The Win32 error map of the safe copy and delete: 0 -> 0; 2, 3, 5 -> 13;
// 19 -> 39; 23 -> 42; anything else -> 10.
DWORD MapWin32Error(DWORD win32_error);

}  // namespace snx
