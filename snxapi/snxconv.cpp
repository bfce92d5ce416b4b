// The SNXAPI entry points. Every one returns an SNX code; nothing thrown
// inside leaves it.
#include "snxapi/file_compression.h"
#include "snxapi/secure_file_management.h"
#include "snxapi/snx_error.h"
#include "snxapi/snxapi.h"
#include "snxapi/spoken_instruction_markers.h"

SNX_LOG_UNIT("snxconv");

extern "C" DWORD WINAPI QLSNXReadSpokenInstructionMarkers(LPCSTR lpszFileName, BYTE* pbyMarkers) {
  SNX_LOG_ENTRY("QLSNXReadSpokenInstructionMarkers(...)");
  if (!lpszFileName) return SNX_ERR_FILE_NAME;
  return SNX_CATCH("QLSNXReadSpokenInstructionMarkers", SNX_ERR,
                   [&] { return ReadSpokenInstructionMarkersToArray(lpszFileName, pbyMarkers); });
}

extern "C" DWORD WINAPI QLSNXWriteSpokenInstructionMarkers(LPCSTR lpszFileName, const BYTE* pbyMarkers) {
  SNX_LOG_ENTRY("QLSNXWriteSpokenInstructionMarkers(...)");
  if (!lpszFileName) return SNX_ERR_FILE_NAME;
  return SNX_CATCH("QLSNXWriteSpokenInstructionMarkers", SNX_ERR,
                   [&] { return WriteSpokenInstructionMarkersToFile(lpszFileName, pbyMarkers); });
}

extern "C" DWORD SNXWAVSetFilterConfiguration(LONG lFilterFlags) {
  SNX_LOG_ENTRY("-----SNXWAVSetFilterConfiguration(...)");
  SNX_LOG_PARAM("lFilterFlags", "%d", lFilterFlags);
  if (lFilterFlags < 0 || lFilterFlags > 3) {
    SNX_LOG_ERROR(SNX_ERR, "SNX_ERR, invalid value");
    return SNX_ERR;
  }
  g_lFilterFlags.store(lFilterFlags);
  return SNX_OK;
}

extern "C" DWORD WINAPI QLSNXWAVSetFilterConfiguration(LONG lFilterFlags) {
  return SNXWAVSetFilterConfiguration(lFilterFlags);
}

// ---------------------------------------------------------------------------
// Compressed container.

namespace {

void LogNames(const char* first, LPCSTR source, const char* second, LPCSTR destination) {
  SNX_LOG_PARAM(first, "%s", source ? source : "(null)");
  SNX_LOG_PARAM(second, "%s", destination ? destination : "(null)");
}

}  // namespace

extern "C" DWORD SNXCompressFile(LPCSTR pcszSrcFileName, LPCSTR pcszDstPath,
                                 SNX_PROGRESS_CALLBACK pfnCallback, LONG_PTR lCallback) {
  SNX_LOG_ENTRY("-----SNXCompressFile(...)");
  LogNames("pcszSrcFileName", pcszSrcFileName, "pcszDstPath", pcszDstPath);
  CFileCompression compression;
  return compression.QlCompressFile(pcszSrcFileName, pcszDstPath, pfnCallback, lCallback, FALSE);
}

extern "C" DWORD WINAPI QLSNXCompressFile(LPCSTR pcszSrcFileName, LPCSTR pcszDstPath,
                                          QLSNX_PROGRESS_CALLBACK pfnCallback, LONG_PTR lCallback) {
  SNX_LOG_ENTRY("-----QLSNXCompressFile(...)");
  LogNames("pcszSrcFileName", pcszSrcFileName, "pcszDstPath", pcszDstPath);
  CFileCompression compression;
  return compression.QlCompressFile(pcszSrcFileName, pcszDstPath,
                                    reinterpret_cast<SNX_PROGRESS_CALLBACK>(pfnCallback), lCallback, TRUE);
}

extern "C" DWORD SNXDecompressFile(LPCSTR pcszSrcFileName, LPCSTR pcszDstPath,
                                   SNX_PROGRESS_CALLBACK pfnCallback, LONG_PTR lCallback) {
  SNX_LOG_ENTRY("-----SNXDecompressFile(...)");
  LogNames("pcszSrcFileName", pcszSrcFileName, "pcszDstPath", pcszDstPath);
  CFileCompression compression;
  return compression.QlDecompressFile(pcszSrcFileName, pcszDstPath, pfnCallback, lCallback, FALSE);
}

extern "C" DWORD WINAPI QLSNXDecompressFile(LPCSTR pcszSrcFileName, LPCSTR pcszDstPath,
                                            QLSNX_PROGRESS_CALLBACK pfnCallback, LONG_PTR lCallback) {
  SNX_LOG_ENTRY("-----QLSNXDecompressFile(...)");
  LogNames("pcszSrcFileName", pcszSrcFileName, "pcszDstPath", pcszDstPath);
  CFileCompression compression;
  return compression.QlDecompressFile(pcszSrcFileName, pcszDstPath,
                                      reinterpret_cast<SNX_PROGRESS_CALLBACK>(pfnCallback), lCallback, TRUE);
}

extern "C" DWORD SNXIsValidCompressedFile(LPCSTR pcszSrcFileName, BYTE* pbValid, char* pszOrigFileName,
                                          LONG lBufferSize) {
  SNX_LOG_ENTRY("-----SNXIsValidCompressedFile(...)");
  SNX_LOG_PARAM("pcszSrcFileName", "%s", pcszSrcFileName ? pcszSrcFileName : "(null)");
  SNX_LOG_PARAM("lBufferSize", "%d", lBufferSize);
  CFileCompression compression;
  const DWORD result =
      compression.IsValidCompressedFile(pcszSrcFileName, pbValid, pszOrigFileName, lBufferSize);
  if (pbValid) SNX_LOG_PARAM("bValid", "%d", *pbValid);
  if (result == SNX_OK && pszOrigFileName) SNX_LOG_PARAM("origFileName", "%s", pszOrigFileName);
  return result;
}

extern "C" DWORD WINAPI QLSNXIsValidCompressedFile(LPCSTR pcszSrcFileName, BYTE* pbValid,
                                                   char* pszOrigFileName, LONG lBufferSize) {
  return SNXIsValidCompressedFile(pcszSrcFileName, pbValid, pszOrigFileName, lBufferSize);
}

// ---------------------------------------------------------------------------
// Safe copy and delete.

extern "C" DWORD WINAPI QLSNXSecureCopyFile(LPCSTR pcszSrcFileName, LPCSTR pcszDstFileName,
                                            BOOL bWriteThrough) {
  SecureFileManagement files;
  return files.CopyFile(pcszSrcFileName, pcszDstFileName, bWriteThrough);
}

extern "C" DWORD WINAPI QLSNXSecureDeleteFile(LPCSTR pcszFileName) {
  SecureFileManagement files;
  return files.DeleteFile(pcszFileName);
}

extern "C" DWORD WINAPI QLSNXCheckDrive(LPCSTR pcszPath, DWORD* pdwError) {
  if (!pdwError) return 0;
  SecureFileManagement files;
  return files.CheckDrive(pcszPath, pdwError);
}
