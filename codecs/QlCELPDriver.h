// The flat driver entry points of the built-in CELP stream (CELPStream.h).
// A handle is the stream object; a handle that is not a live stream of this
// unit (null, closed, forged) gives 5 instead of being followed. Nothing is
// thrown.
#pragma once

#include "platform/acm/win_acm.h"

extern "C" {

// Hands "QlCELPDriver.ini" in the executable's folder to the logging DLL.
// Does nothing when the executable's path cannot be had. Always 0.
MMRESULT CELPDriverInitLogging();
// 11 for a null format; otherwise as CCELPStream::FormatSuggest.
MMRESULT CELPDriverFormatSuggest(const WAVEFORMATEX* pwfxSrc, LPWAVEFORMATEX pwfxDst, DWORD cbwfxDst);
// Creates and opens a stream; `*phas` is null unless it succeeds. 11 for a
// null pointer, 7 when no memory, the open's code otherwise (512 for formats
// the stream cannot serve).
MMRESULT CELPDriverStreamOpen(LPHACMSTREAM phas, const WAVEFORMATEX* pwfxSrc, const WAVEFORMATEX* pwfxDst);
// Writes "CCELPStream::Close()" and deletes the stream; the handle is dead
// afterwards. 5 for a handle that is not a live stream.
MMRESULT CELPDriverStreamClose(HACMSTREAM has);
// 5 / 11 for a dead handle or a null output; otherwise CCELPStream::Size.
MMRESULT CELPDriverStreamSize(HACMSTREAM has, DWORD cbInput, LPDWORD pdwOutputBytes, DWORD fdwSize);
// 5 / 11 for a dead handle or a null header; otherwise sets the prepared bit.
MMRESULT CELPDriverStreamPrepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash);
// 5 / 11 as above; 514 for a header that is not prepared.
MMRESULT CELPDriverStreamUnprepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash);
// 5 / 11 as above; otherwise CCELPStream::Convert.
MMRESULT CELPDriverStreamConvert(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD fdwConvert);
}
