#include "signal/quality/sr_snr_estimator.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "signal/quality/sr_dc_filter.h"
#include "signal/quality/sr_histogram_builder.h"
#include "signal/quality/sr_redirector.h"
#include "signal/quality/sr_sampled_snr.h"
#include "signal/quality/sr_test_signals_for_tests.h"

namespace {

using sr_test::Samples;
using sr_test::StageWithSink;

constexpr double kRate = 16000;

// The standard estimator at 16000 Hz: 10 ms frames, the levels at 10 and
// 90 %, at least 50 frames.
SRSNRPars SnrPars(bool silence_filter = false, std::int32_t block_length = 0) {
  SRDefParamsEntry entry;
  entry.values = {160, 0, 0, 10, 50, silence_filter ? 1.0 : 0.0};
  entry.block_length = block_length;
  return SRSNRPars(entry);
}

SRSNRResult Result(SRSNREstimator& estimator) {
  SRSNRResult result;
  EXPECT_TRUE(estimator.GetResult(&result));
  return result;
}

// Half-second stretches of a 1 kHz sine in the noise and of the noise alone.
Samples SineInNoise(double amplitude, double sigma, std::size_t seconds = 4) {
  Samples s;
  const Samples noise = sr_test::Noise(seconds * 16000, sigma);
  const Samples sine = sr_test::Sine(8000, amplitude, 1000, kRate);
  for (std::size_t i = 0; i < noise.size(); ++i) {
    const bool with_sine = (i / 8000) % 2 == 0;
    s.push_back(sr_test::Clamped(noise[i] + (with_sine ? sine[i % 8000] : 0)));
  }
  return s;
}

struct LevelCase {
  double amplitude;
  double sigma;
  std::int32_t signal;
  std::int32_t noise;
  std::int32_t snr;
};

class SnrOfSineInNoise : public testing::TestWithParam<LevelCase> {};

TEST_P(SnrOfSineInNoise, LevelsAreThoseOfSineAndNoise) {
  const LevelCase& c = GetParam();
  StageWithSink<SRSNREstimator> e(SnrPars());
  const Samples input = SineInNoise(c.amplitude, c.sigma);
  EXPECT_EQ(e.Run(input), input);
  const SRSNRResult r = Result(*e.stage);
  EXPECT_NEAR(r.signal_level, c.signal, 2);
  EXPECT_NEAR(r.noise_level, c.noise, 2);
  EXPECT_NEAR(r.snr, c.snr, 2);
  EXPECT_EQ(r.snr, r.signal_level - r.noise_level);
}

std::string CaseName(const testing::TestParamInfo<LevelCase>& info) {
  return "A" + std::to_string(static_cast<int>(info.param.amplitude)) + "Sigma" +
         std::to_string(static_cast<int>(info.param.sigma));
}

INSTANTIATE_TEST_SUITE_P(Table, SnrOfSineInNoise,
                         testing::Values(LevelCase{10000, 100, 76, 39, 37}, LevelCase{3000, 300, 66, 49, 17},
                                         LevelCase{1000, 30, 57, 29, 28}, LevelCase{20000, 2000, 83, 65, 18}),
                         CaseName);

TEST(SnrEstimator, ConstantInputIsItsOwnNoise) {
  StageWithSink<SRSNREstimator> e(SnrPars());
  e.Run(Samples(100 * 160, 100));
  const SRSNRResult r = Result(*e.stage);
  EXPECT_EQ(r.signal_level, 40);
  EXPECT_EQ(r.noise_level, 40);
  EXPECT_EQ(r.snr, 0);
}

TEST(SnrEstimator, FewerFramesThanTheMinimumKeepTheLevels) {
  StageWithSink<SRSNREstimator> e(SnrPars());
  const Samples input = SineInNoise(10000, 100);
  e.Feed(Samples(input.begin(), input.begin() + 49 * 160 + 159));
  SRSNRResult r = Result(*e.stage);
  EXPECT_EQ(r.signal_level, 0);
  EXPECT_EQ(r.noise_level, 0);
  EXPECT_EQ(r.snr, 0);
  e.stage->InputSample16(input[49 * 160 + 159]);  // the 50th frame
  EXPECT_GT(Result(*e.stage).signal_level, 70);

  // After a reset the levels are 0 again until enough frames came.
  e.stage->Reset();
  r = Result(*e.stage);
  EXPECT_EQ(r.signal_level, 0);
  EXPECT_EQ(r.snr, 0);
  e.Feed(Samples(input.begin(), input.begin() + 10 * 160));
  EXPECT_EQ(Result(*e.stage).signal_level, 0);
}

// The DC filter passes the speech band at the bottom of its 1 dB ripple.
TEST(SnrEstimator, LevelsBehindTheDcFilterAreAboutAdBLower) {
  // A level of 70.5 dB without the filter.
  const Samples input = sr_test::Sine(32000, 4732, 1000, kRate);
  SRDefParamsEntry dc;
  dc.values = {kRate, 150};
  auto run = [&](bool with_filter) {
    auto sink = std::make_unique<SRSampleSink>();
    auto estimator = std::make_unique<SRSNREstimator>(SnrPars(), std::move(sink));
    SRSNREstimator* measured = estimator.get();
    std::unique_ptr<SRSoundFilter> head = std::move(estimator);
    if (with_filter) head = std::make_unique<SRDCFilter>(SRDCFPars(dc), std::move(head));
    for (std::int16_t x : input) head->InputSample16(x);
    head->EndOfInput();
    return Result(*measured);
  };
  const SRSNRResult direct = run(false);
  const SRSNRResult filtered = run(true);
  EXPECT_EQ(direct.signal_level, 70);
  EXPECT_EQ(filtered.signal_level, 69);
  EXPECT_EQ(filtered.noise_level, direct.noise_level - 1);

  // In hundredths of a dB.
  SRDefParamsEntry fine;
  fine.values = {9000, 0, 90, 160, 1, 0, 0, 0};
  auto mean_level = [&](bool with_filter) {
    auto builder = std::make_unique<SRHistogramBuilder>(SRHistoBuilderPars(fine), nullptr);
    SRHistogramBuilder* measured = builder.get();
    std::unique_ptr<SRSoundFilter> head = std::move(builder);
    if (with_filter) head = std::make_unique<SRDCFilter>(SRDCFPars(dc), std::move(head));
    for (std::int16_t x : input) head->InputSample16(x);
    // Leave out the filter's first frames, while it settles.
    const SRHistogram& h = measured->GetWorkingHistogram();
    return h.GetMean(60.0, 90.0);
  };
  EXPECT_NEAR(mean_level(false) - mean_level(true), 0.92, 0.05);
}

// The silence filter decides what counts; the stream itself passes at once.
TEST(SnrEstimator, SilenceFilterCountsOnlyTheSpeechFrames) {
  // Two seconds of quiet, two of a loud tone, two of quiet.
  Samples input = sr_test::Noise(2 * 16000, 10, 1);
  sr_test::Append(input, sr_test::Sine(2 * 16000, 10000, 1000, kRate));
  sr_test::Append(input, sr_test::Noise(2 * 16000, 10, 2));

  StageWithSink<SRSNREstimator> plain(SnrPars(false));
  StageWithSink<SRSNREstimator> filtered(SnrPars(true));
  ASSERT_NE(filtered.stage->GetSilenceFilter(), nullptr);
  EXPECT_EQ(plain.stage->GetSilenceFilter(), nullptr);
  for (std::size_t i = 0; i < input.size(); ++i) {
    filtered.stage->InputSample16(input[i]);
    ASSERT_EQ(filtered.sink->samples.size(), i + 1);
    EXPECT_EQ(filtered.stage->GetDelay(0), 0);
  }
  filtered.stage->EndOfInput();
  EXPECT_EQ(filtered.sink->samples, input);
  plain.Run(input);

  // Without the filter two thirds of the frames are quiet; with it only the
  // tone and the frames around it count.
  EXPECT_LT(Result(*plain.stage).noise_level, 25);
  EXPECT_GT(Result(*filtered.stage).noise_level, 70);
  EXPECT_LT(filtered.stage->GetWorkingHistogram().GetTotalCount(),
            plain.stage->GetWorkingHistogram().GetTotalCount() / 2);
}

// The side chain's redirector points back at its owner without owning it:
// each stage is deleted once (the sanitizer build catches a second delete).
TEST(SnrEstimator, SideChainStagesAreDeletedOnce) {
  for (int i = 0; i < 3; ++i) {
    StageWithSink<SRSNREstimator> e(SnrPars(true));
    e.Run(sr_test::Noise(3000, 100));
    const auto* redirector = dynamic_cast<const SRRedirector*>(e.stage->GetSilenceFilter()->GetDownstream());
    ASSERT_NE(redirector, nullptr);
    EXPECT_EQ(&redirector->GetTarget(), e.stage.get());
    EXPECT_EQ(redirector->GetDownstream(), nullptr);
  }
}

TEST(SnrEstimator, ResultsAndHistogramsOfItsOwn) {
  StageWithSink<SRSNREstimator> e(SnrPars());
  EXPECT_NE(dynamic_cast<SRSNRResult*>(e.stage->CreateResult().get()), nullptr);
  SRDisDResult other;
  EXPECT_FALSE(e.stage->GetResult(&other));
  std::vector<SRHistogram*> histograms;
  e.stage->RegisterHistograms(histograms);
  ASSERT_EQ(histograms.size(), 1U);
  EXPECT_EQ(histograms[0], &e.stage->GetWorkingHistogram());
  EXPECT_EQ(histograms[0]->GetNumberOfBins(), 90);
}

// Block results are snapshots of everything since the statistics were
// cleared.
TEST(SnrEstimator, BlockResultsCoverEverythingSinceTheLastReset) {
  StageWithSink<SRSNREstimator> e(SnrPars(false, 16000));
  e.Feed(Samples(16000, 100));
  e.Feed(Samples(16000, 1000));
  ASSERT_EQ(e.stage->GetQueuedBlockResults(), 2U);
  SRResultList list;
  list.entries.resize(1);
  list.entries[0].type = SROP_SNR_ESTIMATOR;
  ASSERT_TRUE(e.stage->CollectBlockResults(list));
  const auto* first = dynamic_cast<const SRSNRResult*>(list.entries[0].result.get());
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->signal_level, 40);
  ASSERT_TRUE(e.stage->CollectBlockResults(list));
  const auto* second = dynamic_cast<const SRSNRResult*>(list.entries[0].result.get());
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->noise_level, 40);
  EXPECT_EQ(second->signal_level, 60);
}

SRSampledSNRPars SampledPars(double samples_per_block, double confidence = 20) {
  SRDefParamsEntry entry;
  entry.values = {320, 0, 0, 10, 20, 0, samples_per_block, 90, 0, 90, confidence};
  return SRSampledSNRPars(entry);
}

TEST(SampledSnr, OneRatioPerWholeBlock) {
  StageWithSink<SRSampledSNR> e(SampledPars(8000));
  // A block of a tone with noise, then blocks of noise alone.
  Samples input = SineInNoise(10000, 100);
  input.resize(20000);
  EXPECT_EQ(e.Run(input), input);
  const SRHistogram& blocks = e.stage->GetBlockHistogram();
  EXPECT_EQ(blocks.GetTotalCount(), 2);
  SRSSNRResult r;
  ASSERT_TRUE(e.stage->GetResult(&r));
  // The whole input's ratio; of two block ratios the 20th percentile is the
  // histogram's first bin (its count threshold is 0).
  EXPECT_NEAR(r.snr, 37, 2);
  EXPECT_EQ(r.moment, 0.0);
}

TEST(SampledSnr, ConfidenceFollowsTheMomentAboveTheThreshold) {
  // Blocks of a whole tone-and-noise second each: the ratio of every block
  // is that of the whole. With fewer than five blocks the 20th percentile
  // would be the histogram's first bin.
  const Samples tone_in_noise = SineInNoise(10000, 100, 8);
  StageWithSink<SRSampledSNR> high(SampledPars(16000, 20));
  high.Run(tone_in_noise);
  SRSSNRResult r;
  r.confident = false;
  ASSERT_TRUE(high.stage->GetResult(&r));
  EXPECT_GT(r.moment, 20.0);
  EXPECT_TRUE(r.confident);

  StageWithSink<SRSampledSNR> low(SampledPars(16000, 60));
  low.Run(tone_in_noise);
  SRSSNRResult untouched;
  untouched.confident = false;
  ASSERT_TRUE(low.stage->GetResult(&untouched));
  EXPECT_LE(untouched.moment, 60.0);
  EXPECT_FALSE(untouched.confident);
  SRSSNRResult fresh;
  ASSERT_TRUE(low.stage->GetResult(&fresh));
  EXPECT_TRUE(fresh.confident);

  // A reset drops the block ratios; the moment keeps its value.
  low.stage->Reset();
  EXPECT_EQ(low.stage->GetBlockHistogram().GetTotalCount(), 0);
  SRSSNRResult after;
  ASSERT_TRUE(low.stage->GetResult(&after));
  EXPECT_EQ(after.moment, untouched.moment);
}

TEST(SnrEstimator, UnusableParametersAreRefused) {
  SRDefParamsEntry entry;
  entry.values = {0, 0, 0, 10, 50, 0};
  EXPECT_THROW(SRSNREstimator(SRSNRPars(entry), nullptr), std::invalid_argument);
  entry.values = {160, 1, 0, 10, 50, 0};
  EXPECT_THROW(SRSNREstimator(SRSNRPars(entry), nullptr), std::invalid_argument);
  EXPECT_THROW(SRSampledSNR(SampledPars(0), nullptr), std::invalid_argument);
  EXPECT_THROW(SRSampledSNR(SnrPars(), nullptr), std::invalid_argument);
  SRDefParamsEntry dc;
  dc.values = {16000, 150};
  EXPECT_THROW(SRSNREstimator(SRDCFPars(dc), nullptr), std::invalid_argument);
}

}  // namespace
