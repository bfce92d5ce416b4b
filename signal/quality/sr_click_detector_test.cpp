/*
 * Feeds synthetic noise with a loud burst through SRClickDetector and SRClickFilter and checks
 * which samples are marked, dropped or replaced. Pars builds the parameter set and NoiseWithBurst
 * the signal; StageWithSink holds the stage under test and a sink that gathers what leaves it, and
 * ClickRatio reads the share marked. The expected figures come from frame arithmetic, so the frame
 * length, the burst position and the stream length must be changed together. The remaining tests
 * cover the delay, the reset, the decision log and refused parameters.
 */
#include "signal/quality/sr_click_detector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <regex>
#include <stdexcept>
#include <string>
#include <vector>

#include "signal/quality/sr_log_folder_for_tests.h"
#include "signal/quality/sr_test_signals_for_tests.h"

namespace {

using sr_test::Samples;
using sr_test::StageWithSink;

constexpr std::int32_t kFrame = 80;  // 5 ms at 16000 Hz
// Sample 20000, a frame boundary, so a burst fills whole frames and the expected marks need no
// rounding.
constexpr std::size_t kBurstAt = 250 * kFrame;

// The standard parameters at 16000 Hz; variant 1 replaces the clicks.
SRClickFPars Pars(bool replace = false, const std::string& log = "") {
  SRDefParamsEntry entry;
  entry.values = {kFrame, 3, 8, 7, 30, 25, 2, 0, 0, 0, 0.34, 4, 1, 20, 16000, replace ? 1.0 : 0.0};
  entry.block_length = -1;
  // An empty name switches logging off, so just the label test writes a log.
  entry.log_flag = !log.empty();
  entry.log_file_name = log;
  return SRClickFPars(entry);
}

// Two seconds of noise of deviation 100 with a burst of `frames` whole
// frames of deviation 10000 at frame 250.
Samples NoiseWithBurst(std::size_t frames, std::size_t at = kBurstAt, std::uint32_t seed = 1) {
  // 32000 samples are 400 frames, which leaves quiet noise on both sides of the burst.
  Samples s = sr_test::Noise(32000, 100, seed);
  const Samples burst = sr_test::Noise(frames * kFrame, 10000, seed + 1);
  // The burst overwrites the noise in place, so the length stays 32000. The burst must end inside
  // it: 40 frames from 20000 end at 23200.
  std::copy(burst.begin(), burst.end(), s.begin() + static_cast<std::ptrdiff_t>(at));
  return s;
}

double ClickRatio(SRClickDetector& d) {
  SRClickDResult r;
  EXPECT_TRUE(d.GetResult(&r));
  return r.click_ratio;
}

class ClickBurst : public testing::TestWithParam<std::size_t> {};

// A burst of 3 to 8 frames is a click: exactly its samples are marked, and
// the dropping filter takes out exactly those.
TEST_P(ClickBurst, MarksExactlyTheBurst) {
  const std::size_t frames = GetParam();
  const Samples input = NoiseWithBurst(frames);
  StageWithSink<SRClickDetector> detector(Pars());
  EXPECT_EQ(detector.Run(input), input);
  // The ratio is a percentage of the input samples: 5 frames are 400 samples, and 400 / 32000 *
  // 100 = 1.25.
  EXPECT_DOUBLE_EQ(ClickRatio(*detector.stage), static_cast<double>(frames * kFrame) / 32000.0 * 100.0);

  StageWithSink<SRClickFilter> dropping(Pars());
  Samples expected = input;
  expected.erase(expected.begin() + kBurstAt,
                 expected.begin() + static_cast<std::ptrdiff_t>(kBurstAt + frames * kFrame));
  EXPECT_EQ(dropping.Run(input), expected);
  // Dropping must not change the base of the ratio: it stays the 32000 samples that came in, not
  // the 31600 that are left after a burst of 5 frames.
  EXPECT_EQ(ClickRatio(*dropping.stage), ClickRatio(*detector.stage));
}

INSTANTIATE_TEST_SUITE_P(ThreeToEightFrames, ClickBurst, testing::Values(3U, 4U, 5U, 6U, 7U, 8U),
                         [](const testing::TestParamInfo<std::size_t>& frames) {
                           // The test name becomes for instance "3Frames"; gtest accepts only
                           // letters, digits and underscores here, and the names must differ.
                           return std::to_string(frames.param) + "Frames";
                         });

// The values 2 and 9 sit directly outside the accepted range of 3 to 8 and pin both of its limits.
class NoClickBurst : public testing::TestWithParam<std::size_t> {};

// Too short a burst is no click, nor is too long a one.
TEST_P(NoClickBurst, MarksNothing) {
  const Samples input = NoiseWithBurst(GetParam());
  StageWithSink<SRClickFilter> dropping(Pars());
  EXPECT_EQ(dropping.Run(input), input);
  EXPECT_EQ(ClickRatio(*dropping.stage), 0.0);
}

INSTANTIATE_TEST_SUITE_P(OneTwoOrNineAndMoreFrames, NoClickBurst, testing::Values(1U, 2U, 9U, 12U, 40U),
                         [](const testing::TestParamInfo<std::size_t>& frames) {
                           return std::to_string(frames.param) + "Frames";
                         });

TEST(ClickFilter, ReplacesTheClickByTheSameLowNoiseInEveryStream) {
  const Samples input = NoiseWithBurst(5);
  StageWithSink<SRClickFilter> filter(Pars(true));
  const Samples first = filter.Run(input);
  ASSERT_EQ(first.size(), input.size());
  // Replacing keeps the length, so the samples before and after the burst must still match the
  // input index by index.
  EXPECT_TRUE(std::equal(first.begin(), first.begin() + kBurstAt, input.begin()));
  EXPECT_TRUE(
      std::equal(first.begin() + kBurstAt + 5 * kFrame, first.end(), input.begin() + kBurstAt + 5 * kFrame));
  // Near 8 dB above the noise level of about 39 dB: an amplitude of about 220.
  for (std::size_t i = kBurstAt; i < kBurstAt + 5 * kFrame; ++i) {
    // 39 + 8 = 47 dB is an amplitude of 10^(47/20), about 224; the limit of 300 leaves some
    // margin, yet a burst of deviation 10000 left in place would break it.
    EXPECT_LE(std::abs(first[i]), 300) << i;
  }
  // A second run through the same stage must start its noise afresh, or the output would depend on
  // what was processed before.
  EXPECT_EQ(filter.Run(input), first);
  // Reseeding the C library's generator must have no effect: the replacement noise may not depend
  // on global random state.
  std::srand(99);
  StageWithSink<SRClickFilter> other(Pars(true));
  EXPECT_EQ(other.Run(input), first);
}

// A drop-out of zeros must not blind the quiet frames' threshold for the
// rest of the stream.
TEST(ClickDetector, DropOutBeforeDoesNotHideTheClick) {
  Samples input = NoiseWithBurst(5);
  // Frames 150 and 151 become silent, 98 frames ahead of the burst.
  std::fill(input.begin() + 150 * kFrame, input.begin() + 152 * kFrame, std::int16_t{0});
  StageWithSink<SRClickDetector> d(Pars());
  EXPECT_EQ(d.Run(input), input);
  EXPECT_DOUBLE_EQ(ClickRatio(*d.stage), 5.0 * kFrame / static_cast<double>(input.size()) * 100.0);
}

TEST(ClickDetector, DelayedByTheEstimatorsLookAheadAtTheStart) {
  StageWithSink<SRClickDetector> d(Pars());
  const Samples input = NoiseWithBurst(5);
  // 1000 samples are 12.5 frames, and the stage still holds them back; at 2 bytes a sample the
  // delay is 2000.
  d.Feed(Samples(input.begin(), input.begin() + 1000));
  EXPECT_TRUE(d.sink->samples.empty());
  EXPECT_EQ(d.stage->GetDelay(0), 2000);
  // 16040 samples are 200 whole frames and 40 samples over. The whole frames have left, and the 40
  // wait for their frame to fill or the input to end.
  d.Feed(Samples(input.begin() + 1000, input.begin() + 16000 + 40));
  // The estimator let go; what stays is the frame being written.
  EXPECT_EQ(d.stage->GetDelay(0), 2 * 40);
  EXPECT_EQ(d.sink->samples.size(), 16000U);
  d.stage->EndOfInput();
  EXPECT_EQ(d.stage->GetDelay(0), 0);
  EXPECT_EQ(d.sink->samples.size(), 16040U);
}

TEST(ClickDetector, ResetClearsTheCountsOnly) {
  StageWithSink<SRClickDetector> d(Pars());
  d.Run(NoiseWithBurst(5));
  const double ratio = ClickRatio(*d.stage);
  EXPECT_GT(ratio, 0.0);
  d.stage->Reset();
  // The ratio computed last survives the reset, because no new samples have been counted yet.
  EXPECT_EQ(ClickRatio(*d.stage), ratio);
  d.Run(sr_test::Noise(32000, 100, 7));
  // Counts carried over from the first stream would make this ratio greater than 0.
  EXPECT_EQ(ClickRatio(*d.stage), 0.0);
  EXPECT_NE(dynamic_cast<SRClickDResult*>(d.stage->CreateResult().get()), nullptr);
  SRSNRResult other;
  EXPECT_FALSE(d.stage->GetResult(&other));
}

// The internal estimator's redirector points back at the detector without
// owning it (the sanitizer build catches a second delete).
TEST(ClickDetector, SideChainStagesAreDeletedOnce) {
  // Even rounds build the replacing variant, odd ones the dropping one, so both are destroyed
  // after use.
  for (int i = 0; i < 3; ++i) {
    StageWithSink<SRClickFilter> f(Pars(i % 2 == 0));
    f.Run(sr_test::Noise(20000, 100));
  }
}

class ClickLabels : public testing::Test {
 protected:
  std::vector<std::string> LogLines(const std::string& name) const {
    std::ifstream in(log_folder_.Path() / name);
    std::vector<std::string> lines;
    // A log that cannot be opened yields no lines, which the size check in the test then reports.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  SRTestLogFolder log_folder_;
};

TEST_F(ClickLabels, OneLinePerDecisionWithTheFrameAndTheThresholds) {
  StageWithSink<SRClickDetector> d(Pars(false, "cf.log"));
  d.Run(NoiseWithBurst(5));
  // The detector is still alive here, so the lines must have reached the file by the end of Run.
  std::vector<std::string> lines = LogLines("cf.log");
  ASSERT_GE(lines.size(), 3U);
  // The header and its empty line first.
  while (!lines.empty() && !std::regex_search(lines.front(), std::regex("Click"))) lines.erase(lines.begin());
  ASSERT_EQ(lines.size(), 3U);
  // Thresholds as a stream writes doubles: the offline one, noise + 4 dB, is
  // a whole number.
  const std::regex line(R"(^(\d+) :(click|nonClick)\t\tnoiseThreshold = [0-9.]+\toffLineThreshold = \d+$)");
  std::smatch match;
  ASSERT_TRUE(std::regex_match(lines[0], match, line)) << lines[0];
  EXPECT_EQ(match[1], "0");
  EXPECT_EQ(match[2], "nonClick");
  ASSERT_TRUE(std::regex_match(lines[1], match, line)) << lines[1];
  // A line carries the frame at which its stretch begins: the click starts at 250 and, being 5
  // frames long, gives way to the next stretch at 255.
  EXPECT_EQ(match[1], "250");
  EXPECT_EQ(match[2], "click");
  ASSERT_TRUE(std::regex_match(lines[2], match, line)) << lines[2];
  EXPECT_EQ(match[1], "255");
  EXPECT_EQ(match[2], "nonClick");
}

TEST(ClickDetector, UnusableParametersAreRefused) {
  SRDefParamsEntry entry;
  // The first four sets each change one value of the set that Pars builds, here the frame length
  // to 0, so the refusal can be put down to that value.
  entry.values = {0, 3, 8, 7, 30, 25, 2, 0, 0, 0, 0.34, 4, 1, 20, 16000, 0};
  EXPECT_THROW(SRClickDetector(SRClickFPars(entry), nullptr), std::invalid_argument);
  entry.values = {80, 3, 8, 7, 30, 25, 2, 0, 0, 0, 0.34, 4, 1, 20, 100, 0};
  EXPECT_THROW(SRClickDetector(SRClickFPars(entry), nullptr), std::invalid_argument);
  entry.values = {80, 3, 8, 7, -1, 25, 2, 0, 0, 0, 0.34, 4, 1, 20, 16000, 0};
  EXPECT_THROW(SRClickFilter(SRClickFPars(entry), nullptr), std::invalid_argument);
  entry.values = {80, 3, 8, 7, 30, 25, 2, 0, 0, 0, 0.34, 4, 1, 0, 16000, 0};
  EXPECT_THROW(SRClickDetector(SRClickFPars(entry), nullptr), std::invalid_argument);
  // Three values are raised together here: the first, the third and the sixth.
  entry.values = {80000, 3, 8000, 7, 30, 25000, 2, 0, 0, 0, 0.34, 4, 1, 20, 16000, 0};
  EXPECT_THROW(SRClickDetector(SRClickFPars(entry), nullptr), std::invalid_argument);
  // Parameters of another stage's class must be refused as well, whatever their values.
  entry.values = {16000, 150};
  EXPECT_THROW(SRClickDetector(SRDCFPars(entry), nullptr), std::invalid_argument);
}

}  // namespace
