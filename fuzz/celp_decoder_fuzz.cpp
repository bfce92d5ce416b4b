// Hostile CELP and CELPFB frames through the decoder at both rates: the
// first byte chooses the rate (bit 0: 8000 Hz) and the frame size (bit 1:
// 40-byte CELPFB frames), the rest is decoded as whole frames, as a reader of
// a damaged file would hand them over. No crash, no sanitizer report, and
// the decoder's state stays finite.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "codecs/CQlCELPCodec.h"
#include "codecs/CelpFrame.h"

namespace {

bool Finite(const float* x, int n) {
  for (int i = 0; i < n; ++i) {
    if (!std::isfinite(x[i])) return false;
  }
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const bool narrow = (data[0] & 1) != 0;
  const bool filter_bank = (data[0] & 2) != 0;
  const int stride = filter_bank ? kCelpFbFrameBytes : kCelpFrameBytes;
  const int frames = static_cast<int>((size - 1) / static_cast<std::size_t>(stride));
  CQlCELPCodec codec;
  if (!codec.ResetCodec(narrow ? 8000 : 16000)) std::abort();
  const CelpGeometry& g = codec.geometry();
  std::vector<int16_t> pcm(static_cast<std::size_t>(frames + 1) * static_cast<std::size_t>(g.frame));
  uint32_t level = 0;
  const bool ok = filter_bank ? codec.CELPFBToPCM(data + 1, pcm.data(), frames * 10, &level)
                              : codec.CELPToPCM(data + 1, pcm.data(), frames * 10, &level);
  if (!ok || level > 100) std::abort();
  // The plain loop decodes every frame, all-zero ones included.
  if (!filter_bank) codec.DecodeFrames(data + 1, pcm.data(), frames * 10);
  const CelpDecoderState& d = codec.decoder_state();
  if (!Finite(d.history, g.history) || !Finite(d.previous_excitation, g.subframe) ||
      !Finite(d.synthesis_memory, kCelpOrder) || !Finite(d.postfilter_output, kCelpOrder) ||
      !std::isfinite(d.postfilter_gain)) {
    std::abort();
  }
  return 0;
}
