#include "codecs/CodecFrameHelpers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

struct FloatCase {
  float in;
  int16_t out;
};

class FloatToPcm16 : public testing::TestWithParam<FloatCase> {};

TEST_P(FloatToPcm16, TruncatesTowardZeroAndSaturatesAtHalfSteps) {
  EXPECT_EQ(float_to_pcm16(GetParam().in), GetParam().out);
  EXPECT_EQ(float_to_pcm16(static_cast<double>(GetParam().in)), GetParam().out);
}

INSTANTIATE_TEST_SUITE_P(Cases, FloatToPcm16,
                         testing::Values(FloatCase{32766.4f, 32766}, FloatCase{32766.5f, 32767},
                                         FloatCase{1e9f, 32767}, FloatCase{-1.7f, -1},
                                         FloatCase{-32767.4f, -32767}, FloatCase{-32767.5f, -32768},
                                         FloatCase{-1e9f, -32768}, FloatCase{0.9f, 0},
                                         FloatCase{std::numeric_limits<float>::quiet_NaN(), 0},
                                         FloatCase{std::numeric_limits<float>::infinity(), 32767},
                                         FloatCase{-std::numeric_limits<float>::infinity(), -32768}));

TEST(IntToPcm16, Clamps) {
  EXPECT_EQ(int_to_pcm16(40000), 32767);
  EXPECT_EQ(int_to_pcm16(-40000), -32768);
  EXPECT_EQ(int_to_pcm16(-5), -5);
}

TEST(PcmLevel, FullScaleIsCappedAnd2048IsTen) {
  std::vector<int16_t> loud(160, 32767);
  std::vector<int16_t> quiet(160, -2048);
  uint32_t level = 7;
  pcm_level(loud.data(), 160, &level);
  EXPECT_EQ(level, 100u);
  pcm_level(quiet.data(), 160, &level);
  EXPECT_EQ(level, 10u);
  pcm_level(quiet.data(), 0, &level);
  EXPECT_EQ(level, 0u);
}

TEST(PcmLevel, AZeroMaximumIsIgnored) {
  const int32_t before = pcm_level_max();
  set_pcm_level_max(0);
  EXPECT_EQ(pcm_level_max(), before);
  std::vector<int16_t> quiet(80, 2048);
  uint32_t level = 0;
  pcm_level(quiet.data(), 80, &level);
  EXPECT_EQ(level, 10u);
  set_pcm_level_max(4096);
  pcm_level(quiet.data(), 80, &level);
  EXPECT_EQ(level, 50u);
  set_pcm_level_max(before);
}

}  // namespace
