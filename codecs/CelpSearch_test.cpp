#include "codecs/CelpSearch.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "codecs/CQlCELPCodec.h"
#include "codecs/celp_test_util.h"

namespace {

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

template <typename Search>
std::string Refusal(Search search) {
  try {
    search();
  } catch (const std::out_of_range& e) {
    return e.what();
  }
  return "no exception";
}

class CelpSearches : public testing::Test {
 protected:
  void SetUp() override {
    for (int n = 0; n < kCelpMaxHistory; ++n) history_[n] = static_cast<float>((n * 37) % 11) - 5.0f;
    for (int n = 0; n < kCelpMaxSubframe; ++n) {
      h_[n] = n == 0 ? 1.0f : 0.5f * h_[n - 1];
      target_[n] = static_cast<float>((n * 13) % 7) - 3.0f;
    }
    for (auto& row : cache_) std::fill(std::begin(row), std::end(row), FLT_MAX);
  }
  CelpPulseFrame Pulses() const {
    CelpPulseFrame pulses{};
    pulses.phase = 1;
    pulses.spacing = geometry_.spacing;
    for (int j = 0; j < kCelpPulses; ++j) pulses.signs[j] = j % 2 == 0 ? int8_t{1} : int8_t{-1};
    pulses.marked = 2;
    return pulses;
  }

  CelpGeometry geometry_ = celp_geometry(16000);
  float history_[kCelpMaxHistory];
  float h_[kCelpMaxSubframe];
  float target_[kCelpMaxSubframe];
  float cache_[kCelpCandidateRows][kCelpMaxCandidates];
};

// Scores that are not numbers leave no candidate: each search refuses with
// its own text.
TEST_F(CelpSearches, ScoresThatAreNotNumbersAreRefusedWithTheSearchesName) {
  float nan_target[kCelpMaxSubframe];
  std::fill(std::begin(nan_target), std::end(nan_target), kNaN);
  EXPECT_EQ(Refusal([&] { cba_preselection(history_, nan_target, geometry_, 0.3f, cache_, true); }),
            "invalid index in function cba_preselection");
  EXPECT_EQ(Refusal([&] { cba_search(history_, h_, nan_target, 10, geometry_); }),
            "invalid index in function cba_search");
  EXPECT_EQ(Refusal([&] { cbf_preselection(nan_target, Pulses(), 0.3f, geometry_.subframe); }),
            "invalid index in function cbf_preselection");
  int8_t signs[kCelpPulses] = {1, 0, -1, 0, 1};
  EXPECT_EQ(Refusal([&] { cbf_search(signs, Pulses(), h_, nan_target, 0, 0.0f, geometry_.subframe); }),
            "invalid index in function cbf_search");
}

TEST_F(CelpSearches, PreselectionTakesTheFirstOfEqualScores) {
  float silent[kCelpMaxHistory] = {};
  float zero[kCelpMaxSubframe] = {};
  EXPECT_EQ(cba_preselection(silent, zero, geometry_, 0.0f, cache_, true), 0);
  EXPECT_EQ(cbf_preselection(zero, Pulses(), 0.5f, geometry_.subframe), 0) << "the marked pulse alone";
}

TEST_F(CelpSearches, PreselectedLagsStayWithinThreeSubframes) {
  const int32_t index = cba_preselection(history_, target_, geometry_, 0.2f, cache_, true);
  bool on_grid = false;
  for (int r = 0; r < kCelpCandidateRows; ++r) {
    for (int e = 0; e < geometry_.candidates; ++e) on_grid |= index == r * geometry_.subframe + 3 * e;
  }
  EXPECT_TRUE(on_grid) << index;
  EXPECT_LE(index + 1, 3 * geometry_.subframe) << "the search's third candidate";
}

// The sixteen patterns: the marked pulse always, the other four in
// increasing position as bits 0 to 3 of the pattern number.
TEST_F(CelpSearches, PatternNumbersEnumerateTheUnmarkedPulsesInPositionOrder) {
  const CelpPulseFrame pulses = Pulses();  // marked: pulse 2
  int8_t signs[kCelpPulses];
  celp_pattern_signs(pulses, 0, signs);
  EXPECT_EQ(std::vector<int8_t>(signs, signs + kCelpPulses), (std::vector<int8_t>{0, 0, 1, 0, 0}));
  celp_pattern_signs(pulses, 1, signs);
  EXPECT_EQ(std::vector<int8_t>(signs, signs + kCelpPulses), (std::vector<int8_t>{1, 0, 1, 0, 0}));
  celp_pattern_signs(pulses, 4, signs);
  EXPECT_EQ(std::vector<int8_t>(signs, signs + kCelpPulses), (std::vector<int8_t>{0, 0, 1, -1, 0}));
  celp_pattern_signs(pulses, 15, signs);
  EXPECT_EQ(std::vector<int8_t>(signs, signs + kCelpPulses), (std::vector<int8_t>{1, -1, 1, -1, 1}));
}

// The closed-form pattern energies agree with the tilted recursion of the
// definition, u[n] = pattern[n] + tilt u[n-1].
TEST_F(CelpSearches, PatternScoresFollowTheTiltedEnergy) {
  CelpPulseFrame pulses = Pulses();
  float d2[kCelpMaxSubframe];
  for (int n = 0; n < kCelpMaxSubframe; ++n) d2[n] = 0.0f;
  // Two strong pulses of opposite sign next to each other: with a strong
  // positive tilt their energies cancel, so the pair beats each alone.
  for (int j = 0; j < kCelpPulses; ++j) d2[pulses.phase + j * pulses.spacing] = 0.01f;
  d2[pulses.phase + 2 * pulses.spacing] = 10.0f;
  d2[pulses.phase + 3 * pulses.spacing] = -10.0f;
  auto score = [&](int32_t pattern, float tilt) {
    int8_t signs[kCelpPulses];
    celp_pattern_signs(pulses, pattern, signs);
    double c = 0, energy = 0, u = 0;
    for (int n = 0, j = 0; n < geometry_.subframe; ++n) {
      double x = 0;
      if (j < kCelpPulses && n == pulses.phase + j * pulses.spacing) {
        x = signs[j];
        c += signs[j] * d2[n];
        ++j;
      }
      u = x + tilt * u;
      energy += u * u;
    }
    return c * c / energy;
  };
  for (float tilt : {0.0f, 0.6f, -0.6f}) {
    int32_t best = 0;
    for (int32_t b = 1; b < kCelpPatterns; ++b) {
      if (score(b, tilt) > score(best, tilt) * (1 + 1e-6)) best = b;
    }
    EXPECT_EQ(cbf_preselection(d2, pulses, tilt, geometry_.subframe), best) << "tilt " << tilt;
  }
}

TEST(CelpSearchLimits, CodedLagIndicesNeverExceedThreeSubframes) {
  for (int32_t rate : {16000, 8000}) {
    CQlCELPCodec codec;
    ASSERT_TRUE(codec.ResetCodec(rate));
    const std::vector<int16_t> pcm = celp_test::VoicedSignal(rate, 1.0, 11);
    const int frames = static_cast<int>(pcm.size()) / codec.geometry().frame;
    std::vector<uint8_t> coded(static_cast<size_t>(frames) * kCelpFrameBytes);
    codec.PCMToCELP(pcm.data(), coded.data(), frames * 10, nullptr);
    int32_t largest = 0;
    for (int f = 0; f < frames; ++f) {
      CelpFrameFields fields{};
      unpack_celp_frame(coded.data() + f * kCelpFrameBytes, fields);
      for (const CelpSubframeFields& sub : fields.subframes) {
        largest = std::max(largest, sub.lag_index);
        EXPECT_LT(sub.pulse_phase, codec.geometry().spacing);
      }
    }
    EXPECT_LE(largest, 3 * codec.geometry().subframe) << rate;
    EXPECT_GT(largest, codec.geometry().subframe)
        << rate << ": the voiced signal's pitch reaches past one subframe";
  }
}

}  // namespace
