// The SNXAPI entry points. Every one returns an SNX code; nothing thrown
// inside leaves it.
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
