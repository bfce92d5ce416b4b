// DSS files and a stand-in DSS decoder for the tests of the conversions.
#pragma once

#include <cstring>

#include "platform/acm/acm_driver.h"
#include "platform/acm/win_acm.h"
#include "platform/system/wave_format_tags.h"
#include "snxapi/snx_test_util.h"

namespace snx_test {

// A DSS decoder for the tests: every 42-byte unit becomes the PCM bytes asked
// for, each sample 100 times the unit's first byte, so that the order and
// the number of frames show in the WAV.
inline LRESULT FakeDssDecoder(DWORD_PTR, HACMDRIVERID, UINT message, LPARAM first, LPARAM second) {
  switch (message) {
    case DRV_OPEN:
      return 1;
    case ACMDM_STREAM_OPEN: {
      const auto* instance = reinterpret_cast<ACMDRVSTREAMINSTANCE*>(first);
      const bool ok = (instance->pwfxSrc->wFormatTag == WAVE_FORMAT_BRX_DSS ||
                       instance->pwfxSrc->wFormatTag == WAVE_FORMAT_BRX_TRUESP) &&
                      instance->pwfxDst->wFormatTag == WAVE_FORMAT_PCM;
      return ok ? MMSYSERR_NOERROR : ACMERR_NOTPOSSIBLE;
    }
    case ACMDM_STREAM_CONVERT: {
      auto* header = reinterpret_cast<ACMDRVSTREAMHEADER*>(second);
      const auto sample = static_cast<std::int16_t>(header->pbSrc[0] * 100);
      for (DWORD i = 0; i + 1 < header->cbDstLength; i += 2) std::memcpy(header->pbDst + i, &sample, 2);
      header->cbSrcLengthUsed = header->cbSrcLength;
      header->cbDstLengthUsed = header->cbDstLength & ~1u;
      return MMSYSERR_NOERROR;
    }
    case ACMDM_STREAM_SIZE:
    case ACMDM_STREAM_CLOSE:
    case DRV_LOAD:
    case DRV_ENABLE:
    case DRV_CLOSE:
    case DRV_DISABLE:
    case DRV_FREE:
      return MMSYSERR_NOERROR;
    default:
      return MMSYSERR_NOTSUPPORTED;
  }
}

// Is there a decoder of the DSS coding before the test adds its own?
inline bool SystemDecodesDss() {
  WAVEFORMATEX dss{WAVE_FORMAT_BRX_DSS, 1, 12000, 1750, 42, 0, 0};
  WAVEFORMATEX pcm{WAVE_FORMAT_PCM, 1, 16000, 32000, 2, 16, 0};
  return acmStreamOpen(nullptr, nullptr, &dss, &pcm, nullptr, 0, 0, ACM_STREAMOPENF_QUERY) ==
         MMSYSERR_NOERROR;
}

// Frames of id 0: 41 bytes, the first byte numbering them from 1.
inline Bytes Frames(int first, int count) {
  Bytes out;
  for (int i = 0; i < count; ++i) {
    Bytes frame(41, static_cast<std::uint8_t>(0x10 + i));
    frame[0] = static_cast<std::uint8_t>(first + i);
    out.insert(out.end(), frame.begin(), frame.end());
  }
  return out;
}

// A DSS file of id 0 with `headers` headers and blocks of 12 whole frames.
inline Bytes DssFile(int headers, int blocks, const Bytes& markers = {}) {
  Bytes file = snx_test::DssHeader1(static_cast<std::uint8_t>(headers));
  if (headers >= 2) {
    Bytes header2(512, 0xFF);
    header2[0] = 1;
    header2[1] = 0;
    header2[16] = 0;
    header2[17] = 0;
    file.insert(file.end(), header2.begin(), header2.end());
  }
  if (headers >= 3) {
    Bytes header3(512, 0xFF);
    std::copy(markers.begin(), markers.end(), header3.begin());
    file.insert(file.end(), header3.begin(), header3.end());
  }
  for (int b = 0; b < blocks; ++b) {
    const Bytes block = snx_test::DssBlock(6, 12, 0, Frames(1 + 12 * b, 12));
    file.insert(file.end(), block.begin(), block.end());
  }
  return file;
}

// Adds the stand-in decoder for as long as it lives, unless the system
// decodes DSS itself (then `added()` is false).
class ScopedFakeDssDecoder {
 public:
  ScopedFakeDssDecoder() {
    if (!SystemDecodesDss())
      acmDriverAddA(&id_, nullptr, reinterpret_cast<LPARAM>(&FakeDssDecoder), 0, ACM_DRIVERADDF_FUNCTION);
  }
  ~ScopedFakeDssDecoder() {
    if (id_) acmDriverRemove(id_, 0);
  }
  ScopedFakeDssDecoder(const ScopedFakeDssDecoder&) = delete;
  ScopedFakeDssDecoder& operator=(const ScopedFakeDssDecoder&) = delete;
  bool added() const { return id_ != nullptr; }

 private:
  HACMDRIVERID id_ = nullptr;
};

}  // namespace snx_test
