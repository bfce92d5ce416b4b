// Stand-in until the RIFF functions are there: WAV files cannot be opened yet.
#include "snxapi/snx_result.h"
#include "snxapi/spoken_instruction_markers.h"

DWORD ReadWavMarkers(LPCSTR, BYTE*) {
  return SNX_ERR_OPEN_FILE;
}
DWORD WriteWavMarkers(LPCSTR, const BYTE*) {
  return SNX_ERR_OPEN_FILE;
}
