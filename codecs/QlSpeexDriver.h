// The flat driver entry points of the built-in Speex stream. A handle is the
// stream object; a handle that is not a live stream of this unit (null,
// closed, forged) gives 5 instead of being followed. Nothing is thrown.
#pragma once

#include "platform/acm/win_acm.h"

extern "C" {

// Hands "QlSpeexDriver.ini" in the executable's folder to the logging DLL.
MMRESULT SpeexDriverInitLogging();
// 11 for a null format; otherwise as CSpeexStream::FormatSuggest.
MMRESULT SpeexDriverFormatSuggest(const WAVEFORMATEX* pwfxSrc, LPWAVEFORMATEX pwfxDst, DWORD cbwfxDst);
// Creates and opens a stream; `*phas` is null unless it succeeds. 11 for a
// null pointer, 7 when no memory, the open's code otherwise.
MMRESULT SpeexDriverStreamOpen(LPHACMSTREAM phas, const WAVEFORMATEX* pwfxSrc, const WAVEFORMATEX* pwfxDst);
// Closes and deletes the stream; the handle is dead afterwards.
MMRESULT SpeexDriverStreamClose(HACMSTREAM has);
MMRESULT SpeexDriverStreamSize(HACMSTREAM has, DWORD cbInput, LPDWORD pdwOutputBytes, DWORD fdwSize);
MMRESULT SpeexDriverStreamPrepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash);
MMRESULT SpeexDriverStreamUnprepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash);
MMRESULT SpeexDriverStreamConvert(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD fdwConvert);
}
