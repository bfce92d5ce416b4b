#include "codecs/CQlCELPCodec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "codecs/CQlLPCCodec.h"
#include "codecs/CelpFrame.h"
#include "codecs/celp_test_util.h"

namespace {

using Bytes = std::vector<uint8_t>;
using Samples = std::vector<int16_t>;

struct GeometryCase {
  int32_t rate;
  CelpGeometry expected;
};

class CelpGeometryTest : public testing::TestWithParam<GeometryCase> {};

TEST_P(CelpGeometryTest, FollowsTheRate) {
  const CelpGeometry& e = GetParam().expected;
  const CelpGeometry g = celp_geometry(GetParam().rate);
  EXPECT_EQ(g.frame, e.frame);
  EXPECT_EQ(g.subframe, e.subframe);
  EXPECT_EQ(g.window, e.window);
  EXPECT_EQ(g.candidates, e.candidates);
  EXPECT_EQ(g.spacing, e.spacing);
  EXPECT_EQ(g.min_lag, e.min_lag);
  EXPECT_EQ(g.max_lag_index, e.max_lag_index);
  EXPECT_EQ(g.history, e.history);
  EXPECT_EQ(g.pcm_bytes_per_second, e.pcm_bytes_per_second);
  EXPECT_EQ(g.pcm_bytes_per_frame, e.pcm_bytes_per_frame);
  EXPECT_EQ(g.level_samples, e.level_samples);

  CQlCELPCodec codec;
  ASSERT_TRUE(codec.ResetCodec(GetParam().rate));
  EXPECT_EQ(codec.geometry().history, e.history);
  EXPECT_EQ(codec.GetPCMBytesPerSecond(), e.pcm_bytes_per_second);
  EXPECT_EQ(codec.GetCodedBytesPerSecond(), 2400);
}

INSTANTIATE_TEST_SUITE_P(
    Rates, CelpGeometryTest,
    testing::Values(GeometryCase{16000, {16000, 160, 40, 400, 14, 8, 40, 255, 295, 32000, 320, 160}},
                    GeometryCase{8000, {8000, 80, 20, 200, 7, 4, 20, 127, 147, 16000, 160, 80}}),
    [](const testing::TestParamInfo<GeometryCase>& param) {
      return "Hz" + std::to_string(param.param.rate);
    });

TEST(CelpCodec, ResetCodecRefusesOtherRatesAndKeepsItsGeometry) {
  CQlCELPCodec codec;
  ASSERT_TRUE(codec.ResetCodec(8000));
  for (int32_t rate : {0, -8000, 11025, 32000, 44100}) {
    EXPECT_FALSE(codec.ResetCodec(rate)) << rate;
    EXPECT_EQ(codec.geometry().rate, 8000);
  }
}

TEST(CelpCodec, ResetCodecRebuildsTheAnalysisWindowForTheNewRate) {
  CQlCELPCodec codec;
  const Samples pcm = celp_test::VoicedSignal(16000, 0.05);
  Bytes coded(5 * kCelpFrameBytes);
  codec.PCMToCELP(pcm.data(), coded.data(), 50, nullptr);
  ASSERT_TRUE(codec.ResetCodec(8000));
  const float* w = codec.encoder_state().window;
  EXPECT_FLOAT_EQ(w[0], 0.08f);
  EXPECT_NEAR(w[99], 0.54 - 0.46 * std::cos(2 * std::numbers::pi * 99 / 199), 1e-6);
}

TEST(CelpCodec, ACountOf25CodesTwoFrames) {
  CQlCELPCodec codec;
  const Samples pcm = celp_test::VoicedSignal(16000, 0.03);
  Bytes coded(3 * kCelpFrameBytes, 0xEE);
  uint32_t level = 99;
  ASSERT_TRUE(codec.PCMToCELP(pcm.data(), coded.data(), 25, &level));
  EXPECT_NE(coded[kCelpFrameBytes + 23], 0xEE);
  for (int i = 2 * kCelpFrameBytes; i < 3 * kCelpFrameBytes; ++i) EXPECT_EQ(coded[i], 0xEE) << i;

  Samples out(3 * 160, 7);
  ASSERT_TRUE(codec.CELPToPCM(coded.data(), out.data(), 25, &level));
  for (int i = 320; i < 480; ++i) EXPECT_EQ(out[i], 7) << i;
  EXPECT_TRUE(codec.CELPToPCM(coded.data(), out.data(), 9, &level));
  EXPECT_EQ(level, 0u) << "no whole frame";
}

TEST(CelpCodec, LevelIsTheMeanOfTheFrameLevels) {
  CQlCELPCodec codec;
  Samples pcm(320, 0);
  std::fill(pcm.begin(), pcm.begin() + 160, int16_t{4096});  // level 20, then 0
  Bytes coded(2 * kCelpFrameBytes);
  uint32_t level = 0;
  codec.PCMToCELP(pcm.data(), coded.data(), 20, &level);
  EXPECT_EQ(level, 10u);
}

// Digital silence: an all-zero predictor codes every coefficient as the first
// level whose threshold is not below 0 (level 21), and the gains take their
// smallest levels.
TEST(CelpCodec, DigitalSilenceCodesFlatIndicesTheEnergyFloorAndTheSmallestGains) {
  for (int32_t rate : {16000, 8000}) {
    CQlCELPCodec codec;
    ASSERT_TRUE(codec.ResetCodec(rate));
    const Samples silence(3 * codec.geometry().frame, 0);
    Bytes coded(3 * kCelpFrameBytes);
    codec.PCMToCELP(silence.data(), coded.data(), 30, nullptr);
    for (int f = 0; f < 3; ++f) {
      CelpFrameFields fields{};
      unpack_celp_frame(coded.data() + f * kCelpFrameBytes, fields);
      EXPECT_EQ(fields.indices[0], 8);
      EXPECT_EQ(fields.indices[1], 21);
      for (int i = 0; i < kCelpOrder; ++i) EXPECT_EQ(fields.indices[i], 21 - kCelpWindows[i].lo) << "c" << i;
      EXPECT_EQ(fields.energy, -127);
      for (const CelpSubframeFields& sub : fields.subframes) {
        EXPECT_EQ(sub.adaptive_gain, 0);
        EXPECT_EQ(sub.fixed_gain, 0);
      }
    }
  }
}

TEST(CelpCodec, TheFirstFrameAfterAnEncoderResetCarriesTheResetMark) {
  CQlCELPCodec codec;
  const Samples pcm = celp_test::VoicedSignal(16000, 0.05);
  Bytes coded(5 * kCelpFrameBytes);
  codec.PCMToCELP(pcm.data(), coded.data(), 30, nullptr);
  EXPECT_EQ(coded[kCelpResetByte] & 3, 2);
  EXPECT_EQ(coded[kCelpFrameBytes + kCelpResetByte] & 3, 3);
  EXPECT_EQ(coded[2 * kCelpFrameBytes + kCelpResetByte] & 3, 3);
  codec.ResetPCMToCELP();
  codec.PCMToCELP(pcm.data() + 480, coded.data() + 3 * kCelpFrameBytes, 20, nullptr);
  EXPECT_EQ(coded[3 * kCelpFrameBytes + kCelpResetByte] & 3, 2);
  EXPECT_EQ(coded[4 * kCelpFrameBytes + kCelpResetByte] & 3, 3);
}

TEST(CelpCodec, TheEncoderIsDeterministic) {
  const Samples pcm = celp_test::VoicedSignal(16000, 0.5);
  Bytes first(50 * kCelpFrameBytes);
  Bytes second(50 * kCelpFrameBytes);
  CQlCELPCodec a;
  a.PCMToCELP(pcm.data(), first.data(), 500, nullptr);
  CQlCELPCodec b;
  b.PCMToCELP(pcm.data(), second.data(), 500, nullptr);
  EXPECT_EQ(first, second);
  a.ResetPCMToCELP();
  a.PCMToCELP(pcm.data(), second.data(), 500, nullptr);
  EXPECT_EQ(first, second) << "after a reset";
}

class CelpRateTest : public testing::TestWithParam<int32_t> {
 protected:
  void SetUp() override { ASSERT_TRUE(codec_.ResetCodec(GetParam())); }
  int frame() const { return codec_.geometry().frame; }
  CQlCELPCodec codec_;
};

std::string RateName(const testing::TestParamInfo<int32_t>& param) {
  return "Hz" + std::to_string(param.param);
}

// The encoder chooses against the decoder's own reconstruction: after any
// number of frames its excitation history is the decoder's, bit for bit
// (the decoder keeps the newest subframe apart until its next subframe).
TEST_P(CelpRateTest, EncoderAndDecoderExcitationHistoriesStayEqual) {
  const int frames = 60;
  const Samples pcm = celp_test::VoicedSignal(GetParam(), frames / 100.0);
  CQlCELPCodec decoder;
  ASSERT_TRUE(decoder.ResetCodec(GetParam()));
  Bytes coded(kCelpFrameBytes);
  Samples out(static_cast<size_t>(frame()));
  const int length = codec_.geometry().subframe;
  const int history = codec_.geometry().history;
  for (int f = 0; f < frames; ++f) {
    codec_.PCMToCELP(pcm.data() + f * frame(), coded.data(), 10, nullptr);
    decoder.CELPToPCM(coded.data(), out.data(), 10, nullptr);
    const CelpEncoderState& e = codec_.encoder_state();
    const CelpDecoderState& d = decoder.decoder_state();
    ASSERT_EQ(std::memcmp(e.excitation, d.history + length, sizeof(float) * (history - length)), 0)
        << "frame " << f;
    ASSERT_EQ(std::memcmp(e.excitation + history - length, d.previous_excitation, sizeof(float) * length), 0)
        << "frame " << f;
    ASSERT_EQ(std::memcmp(e.previous_indices, d.previous_indices, sizeof e.previous_indices), 0);
  }
}

TEST_P(CelpRateTest, CodedFramesLagTheInputByTheCodecDelay) {
  const Samples pcm = celp_test::VoicedSignal(GetParam(), 1.0, 5);
  const int frames = static_cast<int>(pcm.size()) / frame();
  Bytes coded(static_cast<size_t>(frames) * kCelpFrameBytes);
  Samples out(pcm.size());
  codec_.PCMToCELP(pcm.data(), coded.data(), frames * 10, nullptr);
  codec_.CELPToPCM(coded.data(), out.data(), frames * 10, nullptr);
  EXPECT_EQ(celp_test::BestLag(pcm, out, 3 * frame()), GetParam() == 16000 ? 220 : 110);
}

// One object may encode and decode interleaved: each direction keeps its own
// interpolation history.
TEST_P(CelpRateTest, EncodingAndDecodingOnOneObjectDoNotDisturbEachOther) {
  const Samples pcm = celp_test::VoicedSignal(GetParam(), 0.3, 9);
  const int frames = static_cast<int>(pcm.size()) / frame();
  CQlCELPCodec encoder;
  CQlCELPCodec decoder;
  ASSERT_TRUE(encoder.ResetCodec(GetParam()));
  ASSERT_TRUE(decoder.ResetCodec(GetParam()));
  Bytes alone(kCelpFrameBytes);
  Bytes both(kCelpFrameBytes);
  Samples out_alone(static_cast<size_t>(frame()));
  Samples out_both(static_cast<size_t>(frame()));
  for (int f = 0; f < frames; ++f) {
    encoder.PCMToCELP(pcm.data() + f * frame(), alone.data(), 10, nullptr);
    decoder.CELPToPCM(alone.data(), out_alone.data(), 10, nullptr);
    codec_.PCMToCELP(pcm.data() + f * frame(), both.data(), 10, nullptr);
    codec_.CELPToPCM(both.data(), out_both.data(), 10, nullptr);
    ASSERT_EQ(alone, both) << "frame " << f;
    ASSERT_EQ(out_alone, out_both) << "frame " << f;
  }
}

// An all-zero frame is silence that leaves the decoder as it was.
TEST_P(CelpRateTest, AZeroFrameBetweenTwoFramesLeavesTheSecondAsItWas) {
  const Samples pcm = celp_test::VoicedSignal(GetParam(), 0.2, 3);
  const int frames = static_cast<int>(pcm.size()) / frame();
  Bytes coded(static_cast<size_t>(frames) * kCelpFrameBytes);
  codec_.PCMToCELP(pcm.data(), coded.data(), frames * 10, nullptr);

  Bytes with_gap(coded.begin(), coded.begin() + 10 * kCelpFrameBytes);
  with_gap.insert(with_gap.end(), kCelpFrameBytes, 0);
  with_gap.insert(with_gap.end(), coded.begin() + 10 * kCelpFrameBytes, coded.begin() + 12 * kCelpFrameBytes);

  CQlCELPCodec a;
  CQlCELPCodec b;
  ASSERT_TRUE(a.ResetCodec(GetParam()));
  ASSERT_TRUE(b.ResetCodec(GetParam()));
  Samples plain(static_cast<size_t>(12 * frame()));
  Samples gapped(static_cast<size_t>(13 * frame()), 5);
  uint32_t level = 0;
  a.CELPToPCM(coded.data(), plain.data(), 120, &level);
  b.CELPToPCM(with_gap.data(), gapped.data(), 130, &level);
  for (int n = 0; n < frame(); ++n) EXPECT_EQ(gapped[10 * frame() + n], 0) << n;
  EXPECT_TRUE(std::equal(plain.begin(), plain.end() - 2 * frame(), gapped.begin()));
  EXPECT_TRUE(std::equal(plain.end() - 2 * frame(), plain.end(), gapped.end() - 2 * frame()));

  uint32_t zero_level = 9;
  b.DecodeFrame(with_gap.data() + 10 * kCelpFrameBytes, gapped.data(), &zero_level);
  EXPECT_EQ(zero_level, 0u);
}

TEST_P(CelpRateTest, AFrameWithTheResetMarkResetsTheDecoder) {
  const Samples pcm = celp_test::VoicedSignal(GetParam(), 0.2, 4);
  const int frames = static_cast<int>(pcm.size()) / frame();
  Bytes coded(static_cast<size_t>(frames) * kCelpFrameBytes);
  codec_.PCMToCELP(pcm.data(), coded.data(), frames * 10, nullptr);
  Samples scratch(pcm.size());

  // A decoder that has run on other frames and one fresh from a reset give
  // the same samples for the marked first frame and all that follow.
  CQlCELPCodec used;
  CQlCELPCodec fresh;
  ASSERT_TRUE(used.ResetCodec(GetParam()));
  ASSERT_TRUE(fresh.ResetCodec(GetParam()));
  used.CELPToPCM(coded.data() + 5 * kCelpFrameBytes, scratch.data(), 100, nullptr);
  Samples a(pcm.size());
  Samples b(pcm.size());
  used.CELPToPCM(coded.data(), a.data(), frames * 10, nullptr);
  fresh.CELPToPCM(coded.data(), b.data(), frames * 10, nullptr);
  EXPECT_EQ(a, b);

  // Without the mark the history carries on.
  Bytes unmarked = coded;
  unmarked[kCelpResetByte] |= 1;
  CQlCELPCodec carried;
  ASSERT_TRUE(carried.ResetCodec(GetParam()));
  carried.CELPToPCM(coded.data() + 5 * kCelpFrameBytes, scratch.data(), 100, nullptr);
  carried.CELPToPCM(unmarked.data(), b.data(), frames * 10, nullptr);
  EXPECT_NE(a, b);
}

// Hostile frames: the largest adaptive gain on the shortest lag in every
// subframe (the excitation grows 173-fold a subframe), every field at the
// end of its bits, random bytes. They decode to some sound; the synthesis
// never stays outside the float range: a decoder whose state is no longer
// finite starts again.
TEST_P(CelpRateTest, HostileFramesDecodeWithoutNonNumbers) {
  CelpFrameFields growing{};
  for (CelpSubframeFields& sub : growing.subframes) sub = {31, 0, 7, 0, 0};
  growing.subframes[0].fixed_gain = kCelpFixedGainLevels - 1;
  Bytes frames(kCelpFrameBytes);
  pack_celp_frame(growing, frames.data());
  for (int f = 1; f < 20; ++f) frames.insert(frames.end(), frames.begin(), frames.begin() + kCelpFrameBytes);
  frames.insert(frames.end(), 20 * kCelpFrameBytes, 0xFF);
  std::mt19937 random(23);
  for (int i = 0; i < 20 * kCelpFrameBytes; ++i) frames.push_back(static_cast<uint8_t>(random()));
  const int count = static_cast<int>(frames.size()) / kCelpFrameBytes;

  Samples out(static_cast<size_t>(frame()));
  int restarts = 0;
  for (int f = 0; f < count; ++f) {
    codec_.CELPToPCM(frames.data() + f * kCelpFrameBytes, out.data(), 10, nullptr);
    const CelpDecoderState& d = codec_.decoder_state();
    if (d.flat_subframes == kCelpFlatSubframes) ++restarts;
    for (int n = 0; n < codec_.geometry().history; ++n) ASSERT_TRUE(std::isfinite(d.history[n])) << f;
    for (float v : d.synthesis_memory) ASSERT_TRUE(std::isfinite(v)) << f;
    for (float v : d.postfilter_output) ASSERT_TRUE(std::isfinite(v)) << f;
    ASSERT_TRUE(std::isfinite(d.postfilter_gain)) << f;
  }
  EXPECT_GT(restarts, 0) << "the growing frames must have left the float range";
}

INSTANTIATE_TEST_SUITE_P(Rates, CelpRateTest, testing::Values(16000, 8000), RateName);

TEST(CelpCodec, CelpFbFramesDecodeTheirFirst24Bytes) {
  CQlCELPCodec encoder;
  const Samples pcm = celp_test::VoicedSignal(16000, 0.1, 6);
  Bytes coded(10 * kCelpFrameBytes);
  encoder.PCMToCELP(pcm.data(), coded.data(), 100, nullptr);
  Bytes fb;
  for (int f = 0; f < 10; ++f) {
    fb.insert(fb.end(), coded.begin() + f * kCelpFrameBytes, coded.begin() + (f + 1) * kCelpFrameBytes);
    for (int i = 0; i < kCelpFbExtraBytes; ++i) fb.push_back(static_cast<uint8_t>(16 * f + i));
  }
  CQlCELPCodec a;
  CQlCELPCodec b;
  Samples plain(1600);
  Samples from_fb(1600);
  uint32_t level_plain = 0;
  uint32_t level_fb = 0;
  a.CELPToPCM(coded.data(), plain.data(), 100, &level_plain);
  b.CELPFBToPCM(fb.data(), from_fb.data(), 100, &level_fb);
  EXPECT_EQ(plain, from_fb);
  EXPECT_EQ(level_plain, level_fb);

  Bytes extra(10 * kCelpFbExtraBytes);
  ASSERT_TRUE(CQlCELPCodec::ExtractFBBytes(fb.data(), extra.data(), 100));
  for (int i = 0; i < 10 * kCelpFbExtraBytes; ++i) EXPECT_EQ(extra[static_cast<size_t>(i)], i) << i;
}

TEST(CelpCodec, CelpFbFramesCarryTheCelpFrameThenTheFilterBankOfTheSameSamples) {
  const Samples pcm = celp_test::VoicedSignal(16000, 0.1, 9);
  CQlCELPCodec plain, filter_bank;
  CQlLPCCodec lpc, analyser;
  Bytes celp(10 * kCelpFrameBytes), fb(10 * kCelpFbFrameBytes);
  uint32_t level_plain = 0, level_fb = 0;
  ASSERT_TRUE(plain.PCMToCELP(pcm.data(), celp.data(), 100, &level_plain));
  ASSERT_TRUE(filter_bank.PCMToCELPFB(pcm.data(), fb.data(), 100, &level_fb, &lpc));
  EXPECT_EQ(level_fb, level_plain);
  for (int f = 0; f < 10; ++f) {
    const auto frame = fb.begin() + f * kCelpFbFrameBytes;
    EXPECT_TRUE(std::equal(frame, frame + kCelpFrameBytes, celp.begin() + f * kCelpFrameBytes)) << f;
    std::vector<float> samples(pcm.begin() + f * 160, pcm.begin() + (f + 1) * 160);
    uint8_t expected[kCelpFbExtraBytes];
    analyser.AnalyseFB(samples.data(), expected, 160);
    EXPECT_TRUE(std::equal(expected, expected + kCelpFbExtraBytes, frame + kCelpFrameBytes)) << f;
  }

  Bytes untouched(kCelpFbFrameBytes, 0xEE);
  EXPECT_FALSE(filter_bank.PCMToCELPFB(pcm.data(), untouched.data(), 10, &level_fb, nullptr));
  EXPECT_EQ(untouched, Bytes(kCelpFbFrameBytes, 0xEE));
}

TEST(CelpCodec, ExtractFBBytesCopiesNothingForBadArguments) {
  Bytes fb(2 * kCelpFbFrameBytes, 1);
  Bytes out(2 * kCelpFbExtraBytes, 0);
  EXPECT_FALSE(CQlCELPCodec::ExtractFBBytes(nullptr, out.data(), 20));
  EXPECT_FALSE(CQlCELPCodec::ExtractFBBytes(fb.data(), nullptr, 20));
  EXPECT_FALSE(CQlCELPCodec::ExtractFBBytes(fb.data(), out.data(), 0));
  EXPECT_FALSE(CQlCELPCodec::ExtractFBBytes(fb.data(), out.data(), 25));
  EXPECT_EQ(out, Bytes(2 * kCelpFbExtraBytes, 0));
}

TEST(CelpCodec, TheBaseOperationsAreTheCodecsOwn) {
  const Samples pcm = celp_test::VoicedSignal(16000, 0.05, 8);
  CQlCELPCodec direct;
  std::unique_ptr<CQlCodecBase> base = std::make_unique<CQlCELPCodec>();
  Bytes a(5 * kCelpFrameBytes);
  Bytes b(5 * kCelpFrameBytes);
  uint32_t level_a = 0;
  uint32_t level_b = 0;
  direct.PCMToCELP(pcm.data(), a.data(), 50, &level_a);
  ASSERT_TRUE(base->Encode(pcm.data(), b.data(), 50, &level_b));
  EXPECT_EQ(a, b);
  EXPECT_EQ(level_a, level_b);
  ASSERT_TRUE(base->ResetEncoder());
  ASSERT_TRUE(base->EncodeFrame(pcm.data(), b.data(), &level_b));
  EXPECT_TRUE(std::equal(a.begin(), a.begin() + kCelpFrameBytes, b.begin()));

  Samples x(800);
  Samples y(800);
  direct.CELPToPCM(a.data(), x.data(), 50, &level_a);
  ASSERT_TRUE(base->Decode(a.data(), y.data(), 50, &level_b));
  EXPECT_EQ(x, y);
  ASSERT_TRUE(base->ResetDecoder());
  ASSERT_TRUE(base->DecodeFrame(a.data(), y.data(), &level_b));
  EXPECT_TRUE(std::equal(x.begin(), x.begin() + 160, y.begin()));
}

}  // namespace
