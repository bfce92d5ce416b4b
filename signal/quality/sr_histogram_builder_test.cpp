/*
 * Feeds made-up samples or frame values to a builder and compares what reaches the sink, which
 * bins of the working histogram fill and what GetResult hands out. A test changes the
 * BuilderSettings fields it is about, Pars turns them into the parameter object, and StageWithSink
 * joins the builder to a sink that records its output. The expected figures are worked by hand or
 * come from a plain SRHistogram given the same values.
 */
#include "signal/quality/sr_histogram_builder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <vector>

#include "signal/quality/sr_test_signals_for_tests.h"

namespace {

using sr_test::Samples;
using sr_test::StageWithSink;

// The defaults give 1-wide bins from 0 to 90 dB and energy frames of 160 samples over the whole
// input. Block length 0 matters once sliding is set, as it lets the look-ahead apply.
struct BuilderSettings {
  double bins = 90;
  double lower = 0;
  double upper = 90;
  double frame = 160;
  bool energy = true;
  bool sliding = false;
  double window = 0;
  double look_ahead = 0;
  std::int32_t block_length = 0;
};

SRHistoBuilderPars Pars(const BuilderSettings& s) {
  SRDefParamsEntry entry;
  // The values carry no names, so their order here has to stay as it is; the two flags travel as
  // 1.0 and 0.0.
  entry.values = {s.bins,   s.lower,     s.upper, s.frame, s.energy ? 1.0 : 0.0, s.sliding ? 1.0 : 0.0,
                  s.window, s.look_ahead};
  entry.block_length = s.block_length;
  return SRHistoBuilderPars(entry);
}

// Looks each bin up by its centre, which lies 0.5 below the bin's true middle. That works for bins
// at least 1 wide: with width 1 the centre of bin 20 is 20.0, its lower edge.
std::vector<std::int32_t> NonEmptyBins(const SRHistogram& h) {
  std::vector<std::int32_t> bins;
  for (std::int32_t i = 0; i < h.GetNumberOfBins(); ++i) {
    if (h.GetBinCount(h.BinCentre(i)) > 0) bins.push_back(i);
  }
  return bins;
}

TEST(HistogramBuilder, FrameEnergiesInDecibels) {
  StageWithSink<SRHistogramBuilder> b(Pars({}));
  const Samples input(10 * 160 + 100, 100);
  EXPECT_EQ(b.Run(input), input);
  const SRHistogram& h = b.stage->GetWorkingHistogram();
  // 10 log10(100^2) = 40 dB; the incomplete frame counts nothing.
  EXPECT_EQ(h.GetTotalCount(), 10);
  EXPECT_EQ(h.GetBinCount(40.5), 10);
}

TEST(HistogramBuilder, FrameMeansAndTheLowestBinForZeros) {
  BuilderSettings s;
  s.bins = 10;
  s.lower = -100;
  s.upper = 100;
  s.frame = 4;
  s.energy = false;
  StageWithSink<SRHistogramBuilder> means(Pars(s));
  // The frames have means 25 and -90. With bins 20 wide from -100 these fall into 20 to 40 and
  // -100 to -80.
  means.Run({10, 20, 30, 40, -90, -90, -90, -90});
  EXPECT_EQ(means.stage->GetWorkingHistogram().GetBinCount(25.0), 1);
  EXPECT_EQ(means.stage->GetWorkingHistogram().GetBinCount(-90.0), 1);

  // A frame of zeros: minus infinity, in the lowest bin.
  StageWithSink<SRHistogramBuilder> energies(Pars({}));
  energies.Run(Samples(160, 0));
  EXPECT_EQ(energies.stage->GetWorkingHistogram().GetBinCount(0.0), 1);
}

// Frames of one sample: every sample value in the bin AddValue gives it.
TEST(HistogramBuilder, SampleValuesFallIntoTheirOwnBins) {
  // 65536 bins give each sample value a bin of its own, the case without a table; 100 and 7 bins
  // go through the table.
  for (double bins : {100.0, 65536.0, 7.0}) {
    BuilderSettings s;
    s.bins = bins;
    s.lower = -32768;
    s.upper = 32768;
    s.frame = 1;
    s.energy = false;
    StageWithSink<SRHistogramBuilder> b(Pars(s));
    SRHistogram expected(SRHistoPars(static_cast<std::int32_t>(bins), -32768, 32768));
    // With 100 bins each is 655.36 wide, so -656 and -655 lie on two sides of an edge, as do -1
    // and 0.
    const Samples input = {-32768, -32767, -656, -655, -1, 0, 1, 654, 655, 32766, 32767};
    for (std::int16_t x : input) expected.AddValue(x);
    EXPECT_EQ(b.Run(input), input);
    const SRHistogram& h = b.stage->GetWorkingHistogram();
    EXPECT_EQ(h.GetTotalCount(), expected.GetTotalCount());
    for (std::int32_t i = 0; i < h.GetNumberOfBins(); ++i)
      EXPECT_EQ(h.GetCountAt(i), expected.GetCountAt(i)) << i;
  }
}

TEST(HistogramBuilder, SlidingWindowKeepsTheLatestFrames) {
  BuilderSettings s;
  s.bins = 100;
  s.lower = 0;
  s.upper = 100;
  s.sliding = true;
  s.window = 3;
  s.block_length = -1;
  StageWithSink<SRHistogramBuilder> b(Pars(s));
  // The fourth value pushes 10 out of the window of three.
  for (double value : {10.0, 20.0, 30.0, 40.0}) b.stage->AddFrameValue(value);
  const SRHistogram& h = b.stage->GetWorkingHistogram();
  EXPECT_EQ(NonEmptyBins(h), (std::vector<std::int32_t>{20, 30, 40}));
  EXPECT_EQ(h.GetTotalCount(), 3);
  // A reset starts the window afresh.
  b.stage->Reset();
  b.stage->AddFrameValue(55.0);
  EXPECT_EQ(NonEmptyBins(h), (std::vector<std::int32_t>{55}));
}

TEST(HistogramBuilder, LookAheadHoldsItsFramesOnceAtTheStart) {
  BuilderSettings s;
  s.sliding = true;
  s.window = 300;
  s.look_ahead = 2;
  StageWithSink<SRHistogramBuilder> b(Pars(s));
  // Two frames of 160 samples make a look-ahead of 320, so 319 samples are one short of filling
  // it.
  const Samples input = sr_test::Noise(1000, 300);
  for (std::size_t i = 0; i < 319; ++i) b.stage->InputSample16(input[i]);
  EXPECT_TRUE(b.sink->samples.empty());
  EXPECT_EQ(b.stage->GetDelay(0), 2 * 319);
  b.stage->InputSample16(input[319]);
  EXPECT_EQ(b.sink->samples, Samples(input.begin(), input.begin() + 320));
  EXPECT_EQ(b.stage->GetDelay(0), 0);
  for (std::size_t i = 320; i < input.size(); ++i) {
    b.stage->InputSample16(input[i]);
    EXPECT_EQ(b.sink->samples.size(), i + 1);
  }
  b.stage->EndOfInput();
  EXPECT_EQ(b.sink->Take(), input);
  // Filled once: the next stream passes without delay.
  b.stage->InputSample16(7);
  EXPECT_EQ(b.sink->Take(), Samples{7});

  // A short input leaves at its end.
  StageWithSink<SRHistogramBuilder> short_input(Pars(s));
  // 100 samples cannot fill the 320, so they leave through Flush.
  const Samples hundred(input.begin(), input.begin() + 100);
  EXPECT_EQ(short_input.Run(hundred), hundred);
}

TEST(HistogramBuilder, NoLookAheadOutsideWholeInputCollectionWithClearing) {
  // Either block length switches the look-ahead off, so the first sample goes straight through.
  for (std::int32_t block_length : {-1, 1600}) {
    BuilderSettings s;
    s.sliding = true;
    s.window = 300;
    s.look_ahead = 2;
    s.block_length = block_length;
    StageWithSink<SRHistogramBuilder> b(Pars(s));
    b.stage->InputSample16(5);
    EXPECT_EQ(b.sink->Take(), Samples{5}) << block_length;
  }
}

TEST(HistogramBuilder, ResultPointsAtTheBuildersCopyOrFillsItsOwn) {
  StageWithSink<SRHistogramBuilder> b(Pars({}));
  // 1000 squared is 10^6, which is 60 dB for each of the five frames.
  b.Feed(Samples(5 * 160, 1000));
  SRHistoBuilderResult pointing;
  ASSERT_TRUE(b.stage->GetResult(&pointing));
  ASSERT_EQ(pointing.histogram, &b.stage->GetResultHistogram());
  EXPECT_EQ(pointing.histogram->GetBinCount(60.0), 5);

  SRHistogram own(SRHistoPars(90, 0, 90, "mine"));
  SRHistoBuilderResult filled;
  filled.histogram = &own;
  ASSERT_TRUE(b.stage->GetResult(&filled));
  EXPECT_EQ(filled.histogram, &own);
  EXPECT_EQ(own.GetBinCount(60.0), 5);
  EXPECT_EQ(own.GetLogName(), "mine");

  // An empty working histogram leaves the last copy.
  b.stage->ResetStatistics();
  EXPECT_EQ(b.stage->GetWorkingHistogram().GetTotalCount(), 0);
  // pointing already refers to the builder's result histogram, so this call takes the copying
  // branch with that histogram as its own target.
  ASSERT_TRUE(b.stage->GetResult(&pointing));
  EXPECT_EQ(b.stage->GetResultHistogram().GetTotalCount(), 5);

  SRSNRResult other;
  EXPECT_FALSE(b.stage->GetResult(&other));
  EXPECT_EQ(b.stage->CreateResult(), nullptr);
  std::vector<SRHistogram*> registered;
  b.stage->RegisterHistograms(registered);
  EXPECT_EQ(registered,
            (std::vector<SRHistogram*>{const_cast<SRHistogram*>(&b.stage->GetWorkingHistogram()),
                                       const_cast<SRHistogram*>(&b.stage->GetResultHistogram())}));
}

TEST(HistogramBuilder, UnusableParametersAreRefused) {
  BuilderSettings no_frame;
  no_frame.frame = 0;
  EXPECT_THROW(SRHistogramBuilder(Pars(no_frame), nullptr), std::invalid_argument);
  BuilderSettings no_window;
  no_window.sliding = true;
  EXPECT_THROW(SRHistogramBuilder(Pars(no_window), nullptr), std::invalid_argument);
  BuilderSettings negative;
  negative.sliding = true;
  // A usable window, so that the negative look-ahead is what gets refused.
  negative.window = 10;
  negative.look_ahead = -1;
  EXPECT_THROW(SRHistogramBuilder(Pars(negative), nullptr), std::invalid_argument);
  // Still sliding with block length 0, without which the look-ahead size would not be computed or
  // checked. The product is 10^10 samples, past 2^30.
  BuilderSettings huge = negative;
  huge.frame = 100000;
  huge.look_ahead = 100000;
  EXPECT_THROW(SRHistogramBuilder(Pars(huge), nullptr), std::invalid_argument);
  BuilderSettings no_bins;
  // The builder's own checks pass here; the exception comes from constructing the histogram.
  no_bins.bins = 0;
  EXPECT_THROW(SRHistogramBuilder(Pars(no_bins), nullptr), std::invalid_argument);
}

}  // namespace
