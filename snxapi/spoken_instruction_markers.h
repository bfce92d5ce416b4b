// The spoken-instruction markers in DSS and WAV files, beneath the two entry
// points; the DSS conversion and the separation of spoken instructions use
// them as well. Both return SNX codes and never throw.
#pragma once

#include "platform/system/win_types.h"

inline constexpr DWORD SNX_MARKER_ARRAY_SIZE = 256;
inline constexpr DWORD SNX_IKEY_SIZE = 280;
inline constexpr char SNX_IKEY_TEXT[] = "SpokenInstructionMarkers";  // 24 characters, stored without the zero

// True when the extension of the name (as _splitpath finds it) is ".DSS" in
// any case.
bool IsDssFileName(LPCSTR lpszFileName);

// The two containers' halves of the functions below.
DWORD ReadWavMarkers(LPCSTR lpszFileName, BYTE* pbyMarkers);
DWORD WriteWavMarkers(LPCSTR lpszFileName, const BYTE* pbyMarkers);

// On success copies the 256 bytes into `pbyMarkers`; on failure leaves it.
DWORD ReadSpokenInstructionMarkersToArray(LPCSTR lpszFileName, BYTE* pbyMarkers);

// Stores the 256 bytes in the existing file, in place.
DWORD WriteSpokenInstructionMarkersToFile(LPCSTR lpszFileName, const BYTE* pbyMarkers);
