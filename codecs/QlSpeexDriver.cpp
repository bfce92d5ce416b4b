/*
 * Forwards the flat Speex functions to one shared BuiltInStreamDriver for CSpeexStream. Each adds
 * its own name and passes its arguments on unchanged, so the handling of handles and failures
 * stays in that one template. SpeexStreamOps gathers the functions in a table of pointers.
 */
#include "codecs/QlSpeexDriver.h"

#include "codecs/BuiltInStreams.h"
#include "codecs/SpeexStream.h"
#include "codecs/built_in_stream_driver.h"
#include "codecs/codec_logging_setup.h"

namespace {

// Built at the first call and then shared: a handle opened through one function has to be known to
// the others.
codecs::BuiltInStreamDriver<CSpeexStream>& Driver() {
  static codecs::BuiltInStreamDriver<CSpeexStream> driver("QlSpeexDriver");
  return driver;
}

}  // namespace

extern "C" {

MMRESULT SpeexDriverInitLogging() {
  codecs::InitUnitLogging("QlSpeexDriver.ini", "QlSpeexDriver");
  // Succeeds whatever became of the logging setup.
  return MMSYSERR_NOERROR;
}

MMRESULT SpeexDriverFormatSuggest(const WAVEFORMATEX* pwfxSrc, LPWAVEFORMATEX pwfxDst, DWORD cbwfxDst) {
  return Driver().FormatSuggest("SpeexDriverFormatSuggest()", pwfxSrc, pwfxDst, cbwfxDst);
}

MMRESULT SpeexDriverStreamOpen(LPHACMSTREAM phas, const WAVEFORMATEX* pwfxSrc, const WAVEFORMATEX* pwfxDst) {
  return Driver().Open("SpeexDriverStreamOpen()", phas, pwfxSrc, pwfxDst);
}

MMRESULT SpeexDriverStreamClose(HACMSTREAM has) {
  return Driver().Close("SpeexDriverStreamClose()", has);
}

MMRESULT SpeexDriverStreamSize(HACMSTREAM has, DWORD cbInput, LPDWORD pdwOutputBytes, DWORD fdwSize) {
  return Driver().Size("SpeexDriverStreamSize()", has, cbInput, pdwOutputBytes, fdwSize);
}

MMRESULT SpeexDriverStreamPrepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash) {
  return Driver().PrepareHeader("SpeexDriverStreamPrepareHeader()", has, pash);
}

MMRESULT SpeexDriverStreamUnprepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash) {
  return Driver().UnprepareHeader("SpeexDriverStreamUnprepareHeader()", has, pash);
}

MMRESULT SpeexDriverStreamConvert(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD fdwConvert) {
  return Driver().Convert("SpeexDriverStreamConvert()", has, pash, fdwConvert);
}

}  // extern "C"

const BuiltInStreamOps* SpeexStreamOps() {
  // Filled by position, so the order has to match the fields of BuiltInStreamOps. Preparing a
  // header is present only as a name, not as a function. The table is static: the pointer stays
  // valid and is not the caller's to free.
  static const BuiltInStreamOps ops{"CSpeexStream::PrepareHeader()",  SpeexDriverStreamOpen,
                                    SpeexDriverStreamClose,           SpeexDriverStreamSize,
                                    SpeexDriverStreamUnprepareHeader, SpeexDriverStreamConvert,
                                    SpeexDriverFormatSuggest};
  return &ops;
}
