// Speech through the flat functions of the codec stream layer, as the
// sound-file library runs them: encoded in buffers of one size with a drain
// of the rest (AcmGetPendingData), then decoded in one conversion sized by
// the layer.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "codecs/QlAcmDriver.h"

namespace codec_test {

struct LayerRoundTrip {
  DWORD room = 0;  // the layer's output size for one buffer
  std::vector<BYTE> coded;
  std::vector<int16_t> decoded;
};

// `pcm_format` and `coded_format` may carry extra bytes behind them. The
// drain gets room for one coded block more than a buffer's.
inline void RoundTripThroughTheLayer(ECodecType engine, LPWAVEFORMATEX pcm_format,
                                     LPWAVEFORMATEX coded_format, const std::vector<int16_t>& pcm,
                                     DWORD buffer, LayerRoundTrip& result) {
  std::vector<BYTE> source(pcm.size() * 2);
  std::memcpy(source.data(), pcm.data(), source.size());
  HACMSTREAM encoder = nullptr;
  ASSERT_EQ(AcmSyncStreamOpen(&encoder, pcm_format, coded_format, ACM_STREAMOPENF_NONREALTIME, engine),
            MMSYSERR_NOERROR);
  ASSERT_EQ(AcmStreamSize(encoder, buffer, &result.room, ACM_STREAMSIZEF_SOURCE, engine), MMSYSERR_NOERROR);
  std::vector<BYTE> out(result.room + coded_format->nBlockAlign);
  std::size_t at = 0;
  for (; at + buffer <= source.size(); at += buffer) {
    DWORD written = 0;
    ASSERT_EQ(
        AcmSyncStreamConvert(encoder, source.data() + at, buffer, out.data(), result.room, &written, engine),
        MMSYSERR_NOERROR);
    ASSERT_EQ(written, result.room);
    result.coded.insert(result.coded.end(), out.begin(), out.begin() + written);
  }
  std::vector<BYTE> rest(source.begin() + static_cast<long>(at), source.end());
  rest.resize(buffer);
  AcmAudioBufferInfo from{}, to{};
  from.pbData = rest.data();
  to.pbData = out.data();
  ASSERT_EQ(AcmGetPendingData(encoder, &from, buffer, static_cast<DWORD>(source.size() - at), &to,
                              static_cast<DWORD>(out.size()), engine),
            MMSYSERR_NOERROR);
  result.coded.insert(result.coded.end(), out.begin(), out.begin() + to.dwBytesWritten);
  ASSERT_EQ(AcmStreamClose(encoder, engine), MMSYSERR_NOERROR);

  HACMSTREAM decoder = nullptr;
  ASSERT_EQ(AcmSyncStreamOpen(&decoder, coded_format, pcm_format, ACM_STREAMOPENF_NONREALTIME, engine),
            MMSYSERR_NOERROR);
  DWORD decoded_size = 0;
  ASSERT_EQ(AcmStreamSize(decoder, static_cast<DWORD>(result.coded.size()), &decoded_size,
                          ACM_STREAMSIZEF_SOURCE, engine),
            MMSYSERR_NOERROR);
  std::vector<BYTE> decoded(decoded_size);
  DWORD written = 0;
  ASSERT_EQ(AcmSyncStreamConvert(decoder, result.coded.data(), static_cast<DWORD>(result.coded.size()),
                                 decoded.data(), decoded_size, &written, engine),
            MMSYSERR_NOERROR);
  ASSERT_EQ(AcmStreamClose(decoder, engine), MMSYSERR_NOERROR);
  ASSERT_EQ(written, decoded_size);
  result.decoded.resize(decoded.size() / 2);
  std::memcpy(result.decoded.data(), decoded.data(), result.decoded.size() * 2);
}

}  // namespace codec_test
