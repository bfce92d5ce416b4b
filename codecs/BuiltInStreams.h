// The driver entry points of a built-in stream, as the dispatch layer calls
// them for engines 1 and 2 (QlSpeexDriver.cpp, QlCELPDriver.cpp). A stream
// without a table is refused by the layer with ACMERR_NOTPOSSIBLE.
#pragma once

#include "platform/acm/win_acm.h"

struct BuiltInStreamOps {
  const char* prepare_entry;  // the stream's entry line for header preparation
  MMRESULT (*open)(LPHACMSTREAM phas, const WAVEFORMATEX* pwfxSrc, const WAVEFORMATEX* pwfxDst);
  // Closes and deletes the stream behind a non-null handle.
  MMRESULT (*close)(HACMSTREAM has);
  MMRESULT (*size)(HACMSTREAM has, DWORD input, LPDWORD output, DWORD flags);
  MMRESULT (*unprepare)(HACMSTREAM has, LPACMSTREAMHEADER header);
  MMRESULT (*convert)(HACMSTREAM has, LPACMSTREAMHEADER header, DWORD flags);
  MMRESULT (*suggest)(const WAVEFORMATEX* source, LPWAVEFORMATEX destination, DWORD destination_size);
};

// Null when the stream is not part of the build.
const BuiltInStreamOps* SpeexStreamOps();
const BuiltInStreamOps* CelpStreamOps();
