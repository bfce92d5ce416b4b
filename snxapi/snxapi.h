// The SNXAPI entry points of the sound-file library. Each returns an SNX
// code (snxapi/snx_result.h) and never throws. SNX functions are the cdecl
// family, QLSNX functions the stdcall family; this platform has one calling
// convention, and both names are kept.
#pragma once

#include "platform/system/win_types.h"
#include "snxapi/snx_frame.h"
#include "snxapi/snx_result.h"

// The spoken-instruction markers: 256 bytes, 32 pairs of unsigned 32-bit
// start and end positions in milliseconds. The file's extension chooses the
// container: ".DSS" in any case a DSS file (third file header), anything else
// a RIFF WAVE file ("IKEY" subchunk of LIST/INFO).
//
// Read: 0 with the array filled; 13 for a null name, 14 when a DSS file
// cannot be opened, 26 when the file holds no markers, or the code opening
// the WAV file raised. The array is untouched on every failure.
// SNX_ERR_INVALID_POINTER for a null array.
extern "C" DWORD WINAPI QLSNXReadSpokenInstructionMarkers(LPCSTR lpszFileName, BYTE* pbyMarkers);

// Write: 0 when written (also for a DSS file without a third header, which is
// left unchanged); 13 for a null name; for DSS 14 (cannot open or position)
// or 15 (write failed); for WAV the code the WAV layer raised.
// SNX_ERR_INVALID_POINTER for a null array.
extern "C" DWORD WINAPI QLSNXWriteSpokenInstructionMarkers(LPCSTR lpszFileName, const BYTE* pbyMarkers);

// Sets g_lFilterFlags: 0 to 3 give 0; any other value gives SNX_ERR and
// leaves the flags as they were.
extern "C" DWORD SNXWAVSetFilterConfiguration(LONG lFilterFlags);
extern "C" DWORD WINAPI QLSNXWAVSetFilterConfiguration(LONG lFilterFlags);
