/*
 * Checks stream headers without keeping any state of its own: the prepared bit travels in the
 * header's fdwStatus, set by one function and tested by the other two.
 */
#include "codecs/stream_header.h"

#include "codecs/codec_log.h"

namespace codecs {
namespace {

// Every failure logs this helper's own line number, so only unit, code and text tell them apart.
MMRESULT Failed(const char* unit, MMRESULT code, const char* text) {
  BrxLogError(kCodecModuleName, unit, __LINE__, code, text);
  return code;
}

}  // namespace

MMRESULT PrepareStreamHeader(const char* unit, LPACMSTREAMHEADER header) {
  if (header == nullptr) return Failed(unit, MMSYSERR_INVALPARAM, "null pointer");
  // OR keeps the other status bits, and preparing twice is harmless.
  header->fdwStatus |= ACMSTREAMHEADER_STATUSF_PREPARED;
  return MMSYSERR_NOERROR;
}

MMRESULT UnprepareStreamHeader(const char* unit, LPACMSTREAMHEADER header) {
  if (header == nullptr) return Failed(unit, MMSYSERR_INVALPARAM, "null pointer");
  if (!(header->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED))
    return Failed(unit, ACMERR_UNPREPARED, "already unprepared");
  return MMSYSERR_NOERROR;
}

MMRESULT CheckConvertHeader(const char* unit, const ACMSTREAMHEADER* header) {
  if (header == nullptr) return Failed(unit, MMSYSERR_INVALPARAM, "null pointer");
  if (!(header->fdwStatus & ACMSTREAMHEADER_STATUSF_PREPARED))
    return Failed(unit, ACMERR_UNPREPARED, "already unprepared");
  // A null buffer passes with length 0, but with length 1 it gives 11.
  if ((header->pbSrc == nullptr && header->cbSrcLength != 0) ||
      (header->pbDst == nullptr && header->cbDstLength != 0))
    return Failed(unit, MMSYSERR_INVALPARAM, "null pointer");
  return MMSYSERR_NOERROR;
}

}  // namespace codecs
