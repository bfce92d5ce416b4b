/*
 * Holds the tables that give SNX codes their names and translate multimedia and Win32 errors into
 * them. The lookups are linear searches over constant arrays, with SNX_ERR as the answer for an
 * error number that has no row. Nothing here changes at run time, so the functions can be called
 * from several threads without a lock.
 */
#include "snxapi/snx_result.h"

#include <algorithm>

namespace snx {
namespace {

// The rows stand in ascending order of code, and a test compares them position by position with
// its own list. A new code therefore goes in at its numeric place and into that list as well. Gaps
// in the numbering, such as 11, simply have no row.
constexpr ResultCodeInfo kResultCodes[] = {
    {SNX_OK, "SNX_OK", "success"},
    {SNX_CANCEL, "SNX_CANCEL", "the progress callback answered 2"},
    {SNX_ERR, "SNX_ERR", "general error"},
    {SNX_ERR_OPEN_STREAM, "SNX_ERR_OPEN_STREAM", "a conversion stream could not be opened"},
    {SNX_ERR_FILE_NAME, "SNX_ERR_FILE_NAME", "file name missing, or file or path not found"},
    {SNX_ERR_OPEN_FILE, "SNX_ERR_OPEN_FILE", "file cannot be opened or is not of the expected kind"},
    {SNX_ERR_WRITE_FILE, "SNX_ERR_WRITE_FILE", "writing failed"},
    {SNX_ERR_READ_FILE, "SNX_ERR_READ_FILE", "reading failed or a wanted chunk is missing"},
    {SNX_ERR_INVALID_COMPRESSIONID, "SNX_ERR_INVALID_COMPRESSIONID",
     "invalid DSS compression id or frame data"},
    {SNX_ERR_COMPRESSIONID_NOT_SUPPORTED, "SNX_ERR_COMPRESSIONID_NOT_SUPPORTED",
     "compression id not supported"},
    {SNX_ERR_MEMORY_ALLOCATION, "SNX_ERR_MEMORY_ALLOCATION", "an allocation failed"},
    {SNX_ERR_INVALID_WAVFMT, "SNX_ERR_INVALID_WAVFMT", "wave format missing or not acceptable"},
    {SNX_ERR_WAVFMT_TOO_SMALL, "SNX_ERR_WAVFMT_TOO_SMALL", "wave-format buffer too small"},
    {SNX_ERR_SAME_FORMAT, "SNX_ERR_SAME_FORMAT", "source and destination format are identical"},
    {SNX_ERR_INVALID_CHUNKINFO, "SNX_ERR_INVALID_CHUNKINFO",
     "chunk text missing or data-chunk information invalid"},
    {SNX_ERR_BUFFER_TOO_SMALL, "SNX_ERR_BUFFER_TOO_SMALL", "a caller buffer is too small"},
    {SNX_ERR_NOT_PRESENT, "SNX_ERR_NOT_PRESENT", "a needed header, chunk or subchunk is not in the file"},
    {SNX_ERR_ACM_STREAM, "SNX_ERR_ACM_STREAM", "preparing a conversion-stream header failed"},
    {SNX_ERR_INVALID_POINTER, "SNX_ERR_INVALID_POINTER", "a required pointer is NULL"},
    {SNX_ERR_NOT_RECORDER_FILE, "SNX_ERR_NOT_RECORDER_FILE", "not a portable-recorder file"},
    {SNX_ERR_INVALID_PARAMETER, "SNX_ERR_INVALID_PARAMETER", "invalid parameter"},
    {SNX_ERR_FILE_EXISTS, "SNX_ERR_FILE_EXISTS", "the destination file already exists"},
    {SNX_ERR_ACCESS_DENIED, "SNX_ERR_ACCESS_DENIED", "access refused by content"},
    {SNX_ERR_FILE_READONLY, "SNX_ERR_FILE_READONLY", "the file is read-only"},
    {SNX_ERR_DRIVE_NOT_AVAILABLE, "SNX_ERR_DRIVE_NOT_AVAILABLE", "a drive of a safe copy is gone"},
    {SNX_ERR_FILE_NOT_FOUND, "SNX_ERR_FILE_NOT_FOUND", "the file to be removed does not exist"},
    {SNX_ERR_CRC, "SNX_ERR_CRC", "data error or CRC mismatch of a safe copy"},
    {SNX_ERR_DISK_FULL, "SNX_ERR_DISK_FULL", "not enough free space for a safe copy"},
    {SNX_ERR_NO_SPOKEN_INSTRUCTIONS, "SNX_ERR_NO_SPOKEN_INSTRUCTIONS", "the WAV file holds no markers"},
    {SNX_ERR_SHARING_VIOLATION, "SNX_ERR_SHARING_VIOLATION", "the file is opened by somebody else"},
};

constexpr MmioErrorMapping kMmioNoError = {0, SNX_OK, "MMSYSERR_NOERROR -> no error will be thrown"};
// The 0 in this row is not an error number to match: MapMmioError puts the caller's number in its
// place before returning the row.
constexpr MmioErrorMapping kMmioDefault = {0, SNX_ERR, "case default: no MMIOERR_ matched -> SNX_ERR"};

// Each row carries the text for the log beside the code, because many errors share SNX_ERR and
// only the text tells them apart. 0 has no row, as success is answered before the search.
constexpr MmioErrorMapping kMmioErrors[] = {
    {257, SNX_ERR_FILE_NAME, "MMIOERR_FILENOTFOUND -> SNX_ERR_FILE_NAME"},
    {258, SNX_ERR, "MMIOERR_OUTOFMEMORY -> SNX_ERR"},
    {259, SNX_ERR, "MMIOERR_CANNOTOPEN -> SNX_ERR"},
    {260, SNX_ERR, "MMIOERR_CANNOTCLOSE -> SNX_ERR"},
    {261, SNX_ERR, "MMIOERR_CANNOTREAD -> SNX_ERR"},
    {262, SNX_ERR, "MMIOERR_CANNOTWRITE -> SNX_ERR"},
    {263, SNX_ERR, "MMIOERR_CANNOTSEEK -> SNX_ERR"},
    {264, SNX_ERR, "MMIOERR_CANNOTEXPAND -> SNX_ERR"},
    {265, SNX_ERR_READ_FILE, "MMIOERR_CHUNKNOTFOUND -> SNX_ERR_READ_FILE"},
    {266, SNX_ERR, "MMIOERR_UNBUFFERED -> SNX_ERR"},
    {267, SNX_ERR_FILE_NAME, "MMIOERR_PATHNOTFOUND -> SNX_ERR_FILE_NAME"},
    {268, SNX_ERR_OPEN_FILE, "MMIOERR_ACCESSDENIED -> SNX_ERR_OPEN_FILE"},
    {269, SNX_ERR_SHARING_VIOLATION, "MMIOERR_SHARINGVIOLATION -> SNX_ERR_SHARING_VIOLATION"},
    {270, SNX_ERR, "MMIOERR_NETWORKERROR -> SNX_ERR"},
    {271, SNX_ERR, "MMIOERR_TOOMANYOPENFILES -> SNX_ERR"},
    {272, SNX_ERR_OPEN_FILE, "MMIOERR_INVALIDFILE -> SNX_ERR_OPEN_FILE"},
};

struct Win32Mapping {
  DWORD win32_error;
  DWORD snx_code;
};

// Several errors may lead to one code: 2, 3 and 5 all become SNX_ERR_FILE_NAME, so the SNX code
// alone does not say which of them occurred. A caller who needs to know must keep the system
// error.
constexpr Win32Mapping kWin32Errors[] = {
    {0, SNX_OK},
    {2, SNX_ERR_FILE_NAME},       // file not found
    {3, SNX_ERR_FILE_NAME},       // path not found
    {5, SNX_ERR_FILE_NAME},       // access denied
    {19, SNX_ERR_FILE_READONLY},  // write-protected
    {23, SNX_ERR_CRC},            // data error
};

}  // namespace

// The span points into the constant array, which lives as long as the program, so it may be kept
// without copying.
std::span<const ResultCodeInfo> ResultCodes() {
  return kResultCodes;
}

std::string_view ResultCodeName(DWORD code) {
  const auto it = std::find_if(std::begin(kResultCodes), std::end(kResultCodes),
                               [code](const ResultCodeInfo& info) { return info.code == code; });
  // An unknown code gives an empty view with a null data pointer, so test it with empty() and do
  // not pass data() on as a C string. 26 gives "SNX_ERR_NOT_PRESENT", 11 gives the empty view.
  return it == std::end(kResultCodes) ? std::string_view() : it->name;
}

MmioErrorMapping MapMmioError(UINT mmio_error) {
  if (mmio_error == 0) return kMmioNoError;
  for (const MmioErrorMapping& row : kMmioErrors) {
    if (row.mmio_error == mmio_error) return row;
  }
  // Works on a copy, so the shared default row stays as it is. An unlisted error such as 300 comes
  // back with SNX_ERR, the default text and its own number 300, which lets the caller still report
  // what happened.
  MmioErrorMapping row = kMmioDefault;
  row.mmio_error = mmio_error;
  return row;
}

// 0 is an ordinary row here and maps to SNX_OK. Passing the error of a call that failed without
// setting one would therefore come out as success. An error without a row, such as 32, becomes
// SNX_ERR.
DWORD MapWin32Error(DWORD win32_error) {
  for (const Win32Mapping& row : kWin32Errors) {
    if (row.win32_error == win32_error) return row.snx_code;
  }
  return SNX_ERR;
}

}  // namespace snx
