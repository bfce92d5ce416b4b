#include "codecs/QlCELPDriver.h"

#include "codecs/BuiltInStreams.h"
#include "codecs/CELPStream.h"
#include "codecs/built_in_stream_driver.h"
#include "codecs/codec_logging_setup.h"

namespace {

codecs::BuiltInStreamDriver<CCELPStream>& Driver() {
  static codecs::BuiltInStreamDriver<CCELPStream> driver("QlCELPDriver");
  return driver;
}

}  // namespace

extern "C" {

MMRESULT CELPDriverInitLogging() {
  codecs::InitUnitLogging("QlCELPDriver.ini", "QlCELPDriver");
  return MMSYSERR_NOERROR;
}

MMRESULT CELPDriverFormatSuggest(const WAVEFORMATEX* pwfxSrc, LPWAVEFORMATEX pwfxDst, DWORD cbwfxDst) {
  return Driver().FormatSuggest("CELPDriverFormatSuggest()", pwfxSrc, pwfxDst, cbwfxDst);
}

MMRESULT CELPDriverStreamOpen(LPHACMSTREAM phas, const WAVEFORMATEX* pwfxSrc, const WAVEFORMATEX* pwfxDst) {
  return Driver().Open("CELPDriverStreamOpen()", phas, pwfxSrc, pwfxDst);
}

MMRESULT CELPDriverStreamClose(HACMSTREAM has) {
  return Driver().Close("CELPDriverStreamClose()", has);
}

MMRESULT CELPDriverStreamSize(HACMSTREAM has, DWORD cbInput, LPDWORD pdwOutputBytes, DWORD fdwSize) {
  return Driver().Size("CELPDriverStreamSize()", has, cbInput, pdwOutputBytes, fdwSize);
}

MMRESULT CELPDriverStreamPrepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash) {
  return Driver().PrepareHeader("CELPDriverStreamPrepareHeader()", has, pash);
}

MMRESULT CELPDriverStreamUnprepareHeader(HACMSTREAM has, LPACMSTREAMHEADER pash) {
  return Driver().UnprepareHeader("CELPDriverStreamUnprepareHeader()", has, pash);
}

MMRESULT CELPDriverStreamConvert(HACMSTREAM has, LPACMSTREAMHEADER pash, DWORD fdwConvert) {
  return Driver().Convert("CELPDriverStreamConvert()", has, pash, fdwConvert);
}

}  // extern "C"

const BuiltInStreamOps* CelpStreamOps() {
  static const BuiltInStreamOps ops{
      "CCELPStream::PrepareHeader()",  CELPDriverStreamOpen,    CELPDriverStreamClose,  CELPDriverStreamSize,
      CELPDriverStreamUnprepareHeader, CELPDriverStreamConvert, CELPDriverFormatSuggest};
  return &ops;
}
