// An installable driver for the tests of the registry installation: it
// turns PCM into a made-up coding of inverted bytes (tag 0x7779) and back.
#include "platform/acm/testdata/inverted_coding.h"

namespace {

constexpr WORD kInvertedTag = 0x7779;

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
      return acm_test::InvertedConverts(*reinterpret_cast<ACMDRVSTREAMINSTANCE*>(first), kInvertedTag)
                 ? MMSYSERR_NOERROR
                 : ACMERR_NOTPOSSIBLE;
    case ACMDM_STREAM_SIZE:
      acm_test::InvertedSize(*reinterpret_cast<ACMDRVSTREAMSIZE*>(second));
      return MMSYSERR_NOERROR;
    case ACMDM_STREAM_CONVERT:
      acm_test::InvertedConvert(*reinterpret_cast<ACMDRVSTREAMHEADER*>(second));
      return MMSYSERR_NOERROR;
    default:
      return MMSYSERR_NOTSUPPORTED;
  }
}
