// Hostile LPC_BB frames through the decoder: the bytes are frames of 243
// (the last one torn), decoded by the codec to 16-bit and float samples and
// by the LPC_BB driver in pieces, with the destination room chosen by the
// first byte. No crash, no sanitizer report; samples stay within -32767 to
// 32767 and finite; the driver never claims more than it was given.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "codecs/CQlLPCCodec.h"
#include "codecs/QlLpcBbAcm/QlLpcBbAcm.h"

namespace {

constexpr std::size_t kFrame = CQlLPCCodec::kFrameBytes;
constexpr int kSamples = CQlLPCCodec::kFrameSamples;

void CheckCodec(const std::uint8_t* data, std::size_t size) {
  CQlLPCCodec pcm_decoder, float_decoder;
  std::vector<int16_t> pcm(kSamples);
  float samples[kSamples];
  for (std::size_t at = 0; at + kFrame <= size; at += kFrame) {
    uint32_t level = 0;
    pcm_decoder.LPCToPCM(data + at, pcm.data(), 20, &level);
    if (level > 100) std::abort();
    for (int16_t s : pcm)
      if (s < -32767) std::abort();
    float_decoder.DecodeFloatFrame(data + at, samples);
    for (float s : samples)
      if (!std::isfinite(s) || std::fabs(s) > 32767.0f) std::abort();
  }
}

LRESULT Send(UINT message, ACMDRVSTREAMINSTANCE& instance, LPARAM second) {
  return DriverProc(1, nullptr, message, reinterpret_cast<LPARAM>(&instance), second);
}

void CheckDriver(std::uint8_t shape, std::vector<std::uint8_t> source) {
  WAVEFORMATEX coded{0x0098, 1, 16000, 12150, 243, 0, 2};
  WAVEFORMATEX pcm{WAVE_FORMAT_PCM, 1, 16000, 32000, 2, 16, 0};
  ACMDRVSTREAMINSTANCE instance{};
  instance.cbStruct = sizeof instance;
  instance.pwfxSrc = &coded;
  instance.pwfxDst = &pcm;
  if (Send(ACMDM_STREAM_OPEN, instance, 0) != MMSYSERR_NOERROR) std::abort();
  const DWORD room = (shape % 5) * 640 + (shape & 0x80 ? 639 : 0);
  const std::size_t piece = 1 + (shape >> 3) * 61;
  std::vector<std::uint8_t> out(room + 1);
  for (std::size_t at = 0; at < source.size();) {
    ACMDRVSTREAMHEADER header{};
    header.cbStruct = sizeof header;
    header.pbSrc = source.data() + at;
    header.cbSrcLength = static_cast<DWORD>(std::min(piece, source.size() - at));
    header.pbDst = out.data();
    header.cbDstLength = room;
    header.fdwConvert = ACM_STREAMCONVERTF_BLOCKALIGN;
    if (Send(ACMDM_STREAM_CONVERT, instance, reinterpret_cast<LPARAM>(&header)) != MMSYSERR_NOERROR)
      std::abort();
    if (header.cbSrcLengthUsed > header.cbSrcLength || header.cbDstLengthUsed > room ||
        header.cbDstLengthUsed % 640 != 0 || header.cbSrcLengthUsed / 243 != header.cbDstLengthUsed / 640)
      std::abort();
    at += header.cbSrcLengthUsed == 0 ? header.cbSrcLength : header.cbSrcLengthUsed;
  }
  if (Send(ACMDM_STREAM_CLOSE, instance, 0) != MMSYSERR_NOERROR) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  CheckCodec(data + 1, size - 1);
  CheckDriver(data[0], std::vector<std::uint8_t>(data + 1, data + size));
  return 0;
}
