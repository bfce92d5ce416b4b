#include "codecs/CQlCELPCodec.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <iterator>
#include <numbers>
#include <vector>

#include "codecs/CQlLPCCodec.h"
#include "codecs/CodecFrameHelpers.h"

namespace {

// base^k in single precision by powering with squares.
float PowerBySquares(float base, int k) {
  float result = 1.0f;
  while (k > 0) {
    if ((k & 1) != 0) result *= base;
    base *= base;
    k >>= 1;
  }
  return result;
}

bool AllZero(const uint8_t* bytes, int n) {
  return std::all_of(bytes, bytes + n, [](uint8_t b) { return b == 0; });
}

// The integer mean of the frame levels.
class LevelMeter {
 public:
  void Add(uint32_t level) {
    sum_ += level;
    ++frames_;
  }
  void Report(uint32_t* level) const {
    if (level != nullptr) *level = frames_ == 0 ? 0 : static_cast<uint32_t>(sum_ / frames_);
  }

 private:
  uint64_t sum_ = 0;
  uint64_t frames_ = 0;
};

}  // namespace

CelpGeometry celp_geometry(int32_t rate) {
  CelpGeometry g{};
  g.rate = rate;
  g.frame = rate / 100;
  g.subframe = g.frame / 4;
  g.window = 25 * (rate / 1000);
  g.candidates = (g.subframe - 1) / 3 + 1;
  g.spacing = g.subframe / 5;
  g.min_lag = g.subframe;
  g.max_lag_index = 16 * (rate / 1000) - 1;
  g.history = g.max_lag_index + g.subframe;
  g.pcm_bytes_per_second = 2 * rate;
  g.pcm_bytes_per_frame = 2 * rate / 100;
  g.level_samples = 2 * rate / 200;
  return g;
}

CQlCELPCodec::CQlCELPCodec() {
  SetFrameGeometry(16000);
  InitEncoderState();
  InitDecoderState();
}

bool CQlCELPCodec::ResetEncoder() {
  return ResetPCMToCELP();
}

bool CQlCELPCodec::ResetDecoder() {
  return ResetCELPToPCM();
}

bool CQlCELPCodec::Encode(const int16_t* pcm, uint8_t* coded, int count, uint32_t* level) {
  return PCMToCELP(pcm, coded, count, level);
}

bool CQlCELPCodec::EncodeFrame(const int16_t* pcm, uint8_t* coded, uint32_t* level) {
  pcm_level(pcm, geometry_.level_samples, level);
  EncodeCELPFrame(pcm, coded);
  return true;
}

bool CQlCELPCodec::Decode(const uint8_t* coded, int16_t* pcm, int count, uint32_t* level) {
  return CELPToPCM(coded, pcm, count, level);
}

bool CQlCELPCodec::DecodeFrame(const uint8_t* coded, int16_t* pcm, uint32_t* level) {
  return DecodeLoop(coded, kCelpFrameBytes, pcm, 10, level);
}

bool CQlCELPCodec::ResetCodec(int32_t rate) {
  if (rate != 8000 && rate != 16000) return false;
  SetFrameGeometry(rate);
  weights_built_ = false;
  window_built_ = false;
  InitEncoderState();
  InitDecoderState();
  return true;
}

bool CQlCELPCodec::ResetPCMToCELP() {
  InitEncoderState();
  return true;
}

bool CQlCELPCodec::ResetCELPToPCM() {
  InitDecoderState();
  return true;
}

void CQlCELPCodec::SetFrameGeometry(int32_t rate) {
  geometry_ = celp_geometry(rate);
}

void CQlCELPCodec::InitDecoderState() {
  // Everything starts from zero but the post-filter weights, built once per
  // geometry.
  CelpDecoderState fresh{};
  fresh.flat_subframes = kCelpFlatSubframes;
  fresh.postfilter_gain = 1.0f;
  if (weights_built_) {
    std::copy(std::begin(decoder_.weight1), std::end(decoder_.weight1), fresh.weight1);
    std::copy(std::begin(decoder_.weight2), std::end(decoder_.weight2), fresh.weight2);
  } else {
    for (int k = 1; k <= kCelpOrder; ++k) {
      fresh.weight1[k - 1] = PowerBySquares(0.65f, k);
      fresh.weight2[k - 1] = PowerBySquares(0.75f, k);
    }
    weights_built_ = true;
  }
  decoder_ = fresh;
}

void CQlCELPCodec::InitEncoderState() {
  // Everything starts from zero but the energy cache, which holds the largest
  // float, and the analysis window, built once per geometry.
  CelpEncoderState fresh{};
  fresh.flat_subframes = kCelpFlatSubframes;
  for (auto& row : fresh.energy_cache) std::fill(std::begin(row), std::end(row), FLT_MAX);
  if (window_built_) {
    std::copy(std::begin(encoder_.window), std::end(encoder_.window), fresh.window);
  } else {
    const int n = geometry_.window;
    for (int i = 0; i < n / 2; ++i) {
      fresh.window[i] = static_cast<float>(0.54 - 0.46 * std::cos(2.0 * std::numbers::pi * i / (n - 1)));
    }
    window_built_ = true;
  }
  encoder_ = fresh;
  first_frame_after_reset_ = true;
}

bool CQlCELPCodec::PCMToCELP(const int16_t* pcm, uint8_t* coded, int count, uint32_t* level) {
  LevelMeter meter;
  for (int f = 0; f < count / 10; ++f) {
    uint32_t frame_level = 0;
    EncodeFrame(pcm + f * geometry_.frame, coded + f * kCelpFrameBytes, &frame_level);
    meter.Add(frame_level);
  }
  meter.Report(level);
  return true;
}

bool CQlCELPCodec::PCMToCELPFB(const int16_t* pcm, uint8_t* coded, int count, uint32_t* level,
                               CQlLPCCodec* lpc) {
  if (lpc == nullptr) return false;
  LevelMeter meter;
  const int frames = count / 10;
  std::vector<float> samples(frames > 0 ? static_cast<size_t>(geometry_.frame) : 0);
  for (int f = 0; f < frames; ++f) {
    const int16_t* in = pcm + f * geometry_.frame;
    uint8_t* out = coded + f * kCelpFbFrameBytes;
    uint32_t frame_level = 0;
    EncodeFrame(in, out, &frame_level);
    meter.Add(frame_level);
    std::copy(in, in + geometry_.frame, samples.begin());
    lpc->AnalyseFB(samples.data(), out + kCelpFrameBytes, static_cast<uint32_t>(geometry_.frame));
  }
  meter.Report(level);
  return true;
}

bool CQlCELPCodec::CELPToPCM(const uint8_t* coded, int16_t* pcm, int count, uint32_t* level) {
  return DecodeLoop(coded, kCelpFrameBytes, pcm, count, level);
}

bool CQlCELPCodec::CELPFBToPCM(const uint8_t* coded, int16_t* pcm, int count, uint32_t* level) {
  return DecodeLoop(coded, kCelpFbFrameBytes, pcm, count, level);
}

bool CQlCELPCodec::DecodeLoop(const uint8_t* coded, int stride, int16_t* pcm, int count, uint32_t* level) {
  LevelMeter meter;
  for (int f = 0; f < count / 10; ++f) {
    const uint8_t* frame = coded + f * stride;
    int16_t* out = pcm + f * geometry_.frame;
    uint32_t frame_level = 0;
    if (AllZero(frame, kCelpFrameBytes)) {
      std::fill(out, out + geometry_.frame, int16_t{0});
    } else {
      DecodeCELPFrame(frame, out);
      pcm_level(out, geometry_.level_samples, &frame_level);
    }
    meter.Add(frame_level);
  }
  meter.Report(level);
  return true;
}

bool CQlCELPCodec::EncodeFrames(const int16_t* pcm, uint8_t* coded, int count) {
  for (int f = 0; f < count / 10; ++f)
    EncodeCELPFrame(pcm + f * geometry_.frame, coded + f * kCelpFrameBytes);
  return true;
}

bool CQlCELPCodec::DecodeFrames(const uint8_t* coded, int16_t* pcm, int count) {
  for (int f = 0; f < count / 10; ++f)
    DecodeCELPFrame(coded + f * kCelpFrameBytes, pcm + f * geometry_.frame);
  return true;
}

bool CQlCELPCodec::ExtractFBBytes(const uint8_t* coded, uint8_t* out, int count) {
  if (coded == nullptr || out == nullptr || count <= 0 || count % 10 != 0) return false;
  for (int f = 0; f < count / 10; ++f) {
    std::memcpy(out + f * kCelpFbExtraBytes, coded + f * kCelpFbFrameBytes + kCelpFrameBytes,
                kCelpFbExtraBytes);
  }
  return true;
}
