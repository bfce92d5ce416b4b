/*
 * Reads and writes the 256-byte array of spoken-instruction markers. The two public functions
 * check their pointers and then choose the container by the file name alone: ".DSS" goes to the
 * helpers here, which use the third DSS file header, and anything else goes to the WAV functions.
 */
#include "snxapi/spoken_instruction_markers.h"

#include <array>
#include <cstring>

#include "platform/system/win_file.h"
#include "snxapi/dss_file.h"
#include "snxapi/internal.h"
#include "snxapi/snx_error.h"

SNX_LOG_UNIT("Internal");

namespace {

// The third header follows two header blocks of DSS_BLOCK_SIZE bytes each.
constexpr DWORD kMarkerHeaderOffset = 2 * DSS_BLOCK_SIZE;
// sizeof counts the terminating zero, which is not stored. The asserts below pin the layout: 24
// key bytes + 256 marker bytes = 280.
constexpr DWORD kKeyLength = sizeof SNX_IKEY_TEXT - 1;
static_assert(kKeyLength == 24);
static_assert(kKeyLength + SNX_MARKER_ARRAY_SIZE == SNX_IKEY_SIZE);

DWORD ReadDssMarkers(LPCSTR lpszFileName, BYTE* pbyMarkers) {
  CDssFile dss;
  // Others may keep the file open for writing during a read; the write function below does not
  // share that right.
  const DWORD opened = dss.create_file(lpszFileName, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, FALSE);
  if (opened != SNX_OK) {
    SNX_LOG_ERROR(opened, "dssFile.create_file()");
    return SNX_ERR_OPEN_FILE;
  }
  if (!CDssFile::announces_header_3(dss.get_fileheader())) {
    SNX_LOG_ERROR(SNX_ERR_NOT_PRESENT, "DSS File: No header 3");
    return SNX_ERR_NOT_PRESENT;
  }
  // Reached only after the checks, so a failed read leaves the caller's array as it was.
  std::memcpy(pbyMarkers, dss.get_fileheader_3(), SNX_MARKER_ARRAY_SIZE);
  return SNX_OK;
}

DWORD WriteDssMarkers(LPCSTR lpszFileName, const BYTE* pbyMarkers) {
  CDssFile dss;
  const DWORD opened = dss.create_file(lpszFileName, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, FALSE);
  if (opened != SNX_OK) {
    SNX_LOG_ERROR(opened, "dssFile.create_file()");
    return SNX_ERR_OPEN_FILE;
  }
  if (!CDssFile::announces_header_3(dss.get_fileheader())) {
    // Files without a third header simply carry no markers; the control
    // relies on this being no failure.
    SNX_LOG_ERROR(SNX_ERR_NOT_PRESENT, "DSS File: No header 3");
    return SNX_OK;
  }
  if (BRXDSS_set_position_file(dss.get_file_handle(), kMarkerHeaderOffset, FILE_BEGIN) != 0) {
    SNX_LOG_ERROR(0, "BRXDSS_set_position_file()");
    return SNX_ERR_OPEN_FILE;
  }
  std::array<BYTE, DSS_BLOCK_SIZE> header;
  // The whole block is replaced: the markers fill its first half, and the rest becomes 0xFF
  // whatever it held before.
  header.fill(0xFF);
  std::memcpy(header.data(), pbyMarkers, SNX_MARKER_ARRAY_SIZE);
  // The BRXDSS calls return 0 on success. The block already exists, so the file keeps its size.
  if (BRXDSS_write_file(dss.get_file_handle(), header.data(), DSS_BLOCK_SIZE, nullptr) != 0) {
    SNX_LOG_ERROR(0, "BRXDSS_write_file()");
    return SNX_ERR_WRITE_FILE;
  }
  return SNX_OK;
}

}  // namespace

bool IsDssFileName(LPCSTR lpszFileName) {
  return HasFileExtension(lpszFileName, ".DSS");
}

DWORD ReadSpokenInstructionMarkersToArray(LPCSTR lpszFileName, BYTE* pbyMarkers) {
  SNX_LOG_ENTRY("ReadSpokenInstructionMarkersToArray(...)");
  SNX_LOG_PARAM("lpszFileName", "%s", lpszFileName ? lpszFileName : "(null)");
  if (!lpszFileName) return SNX_ERR_FILE_NAME;
  if (!pbyMarkers) return SNX_ERR_INVALID_POINTER;
  return IsDssFileName(lpszFileName) ? ReadDssMarkers(lpszFileName, pbyMarkers)
                                     : ReadWavMarkers(lpszFileName, pbyMarkers);
}

DWORD WriteSpokenInstructionMarkersToFile(LPCSTR lpszFileName, const BYTE* pbyMarkers) {
  SNX_LOG_ENTRY("WriteSpokenInstructionMarkersToFile(...)");
  SNX_LOG_PARAM("lpszFileName", "%s", lpszFileName ? lpszFileName : "(null)");
  if (!lpszFileName) return SNX_ERR_FILE_NAME;
  if (!pbyMarkers) return SNX_ERR_INVALID_POINTER;
  return IsDssFileName(lpszFileName) ? WriteDssMarkers(lpszFileName, pbyMarkers)
                                     : WriteWavMarkers(lpszFileName, pbyMarkers);
}
