// An installable driver for the tests of the registry installation: it
// turns PCM into a made-up coding of inverted bytes (tag 0x7779) and back.
#include <algorithm>

#include "platform/acm/acm_driver.h"

namespace {

constexpr WORD kInvertedTag = 0x7779;

bool Converts(const ACMDRVSTREAMINSTANCE& instance) {
  return (instance.pwfxSrc->wFormatTag == kInvertedTag) != (instance.pwfxDst->wFormatTag == kInvertedTag);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) LRESULT DriverProc(DWORD_PTR, HACMDRIVERID, UINT message,
                                                                     LPARAM first, LPARAM second) {
  switch (message) {
    case DRV_LOAD:
    case DRV_ENABLE:
    case DRV_CLOSE:
    case DRV_DISABLE:
    case DRV_FREE:
    case ACMDM_STREAM_CLOSE:
      return MMSYSERR_NOERROR;
    case DRV_OPEN:
      return 1;
    case ACMDM_STREAM_OPEN:
      return Converts(*reinterpret_cast<ACMDRVSTREAMINSTANCE*>(first)) ? MMSYSERR_NOERROR
                                                                       : ACMERR_NOTPOSSIBLE;
    case ACMDM_STREAM_SIZE: {
      auto* size = reinterpret_cast<ACMDRVSTREAMSIZE*>(second);
      size->cbDstLength = size->cbSrcLength = std::max(size->cbSrcLength, size->cbDstLength);
      return MMSYSERR_NOERROR;
    }
    case ACMDM_STREAM_CONVERT: {
      auto* header = reinterpret_cast<ACMDRVSTREAMHEADER*>(second);
      const DWORD n = std::min(header->cbSrcLength, header->cbDstLength);
      for (DWORD i = 0; i < n; ++i) header->pbDst[i] = static_cast<BYTE>(~header->pbSrc[i]);
      header->cbSrcLengthUsed = n;
      header->cbDstLengthUsed = n;
      return MMSYSERR_NOERROR;
    }
    default:
      return MMSYSERR_NOTSUPPORTED;
  }
}
