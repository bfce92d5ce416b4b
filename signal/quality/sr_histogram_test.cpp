/*
 * Pins down how SRHistogram sorts values into bins, keeps its counts and total, derives
 * statistics, reshapes itself and writes dumps. Make and WithCounts build the inputs, and Counts
 * reads the bins back for comparison with figures worked by hand; two of the statistics tests
 * compare with the same values sorted instead. The total is kept apart from the bins, so several
 * tests check both. Dump tests share the HistogramDumps fixture, which supplies the log folder,
 * and depend on the order of writes because dump numbers and file contents build up.
 */
#include "signal/quality/sr_histogram.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/system/kernel_object.h"
#include "platform/system/win_system.h"
#include "signal/quality/sr_log_folder_for_tests.h"
#include "signal/runtime/snx_test_folder.h"
#include "signal/runtime/snxsysinfo.h"

namespace {

namespace fs = std::filesystem;

// Without a name the histogram is unnamed, which matters on assignment: an unnamed target takes
// over the source's name.
SRHistogram Make(std::int32_t bins, double lower, double upper, const std::string& name = {}) {
  return SRHistogram(SRHistoPars(bins, lower, upper, name));
}

// A histogram over 0 to 100 holding exactly these counts, one value at each
// bin's lower edge per count.
SRHistogram WithCounts(const std::vector<std::int32_t>& counts, double lower = 0.0, double upper = 100.0) {
  SRHistogram histogram = Make(static_cast<std::int32_t>(counts.size()), lower, upper);
  for (std::size_t i = 0; i < counts.size(); ++i) {
    // A lower edge belongs to the bin that starts there: with four bins over 0 to 100, the value
    // 25 counts in bin 1.
    const double value = lower + static_cast<double>(i) * histogram.GetBinWidth();
    for (std::int32_t k = 0; k < counts[i]; ++k) histogram.AddValue(value);
  }
  return histogram;
}

std::vector<std::int32_t> Counts(const SRHistogram& histogram) {
  std::vector<std::int32_t> counts;
  for (std::int32_t i = 0; i < histogram.GetNumberOfBins(); ++i) {
    // Uses the true middle of the bin, not BinCentre, which lies 0.5 lower and would miss the bin
    // when it is narrower than 1.
    const double edge = histogram.GetLowerBound() + i * histogram.GetBinWidth();
    counts.push_back(histogram.GetBinCount(edge + histogram.GetBinWidth() / 2));
  }
  return counts;
}

TEST(Histogram, NeedsAtLeastOneBin) {
  EXPECT_THROW(Make(0, 0, 1), std::invalid_argument);
  EXPECT_THROW(Make(-5, 0, 1), std::invalid_argument);
  // Default parameters are refused just like a bin count of 0.
  EXPECT_THROW(SRHistogram{SRHistoPars()}, std::invalid_argument);
  const SRHistogram one = Make(1, 0, 1);
  EXPECT_EQ(one.GetNumberOfBins(), 1);
}

TEST(Histogram, EveryValueFindsABin) {
  const SRHistogram histogram = Make(10, 0, 100);
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double value;
    std::int32_t bin;
  };
  // Values below the range go to the first bin, those at or above the upper bound to the last. NaN
  // goes to bin 0, so a bad value still gives a valid index.
  const Case cases[] = {{100, 9},
                        {-5, 0},
                        {55, 5},
                        {0, 0},
                        {9.999, 0},
                        {10, 1},
                        {99.99, 9},
                        {1e300, 9},
                        {-1e300, 0},
                        {inf, 9},
                        {-inf, 0},
                        {std::nan(""), 0},
                        {std::nextafter(100.0, 0.0), 9}};
  for (const Case& c : cases) EXPECT_EQ(histogram.BinIndex(c.value), c.bin) << c.value;

  // Bounds that make the arithmetic degenerate still give bins inside.
  const SRHistogram empty_range = Make(4, 5, 5);
  EXPECT_EQ(empty_range.BinIndex(4), 0);
  EXPECT_EQ(empty_range.BinIndex(5), 3);
  // Infinite bounds make the offset and the width infinite, and their quotient is not a number;
  // the index must still be valid.
  const SRHistogram endless = Make(4, -inf, inf);
  EXPECT_EQ(endless.BinIndex(0), 0);
  // 5 is below the lower bound 10 and also above the upper bound 0. Bin 0 shows that the lower
  // bound takes precedence.
  const SRHistogram reversed = Make(4, 10, 0);
  EXPECT_EQ(reversed.BinIndex(5), 0);
  EXPECT_EQ(reversed.BinIndex(20), 3);
  EXPECT_EQ(reversed.BinIndex(-1), 0);
}

// The centre is lower + (index + 0.5) * width - 0.5, so bin 0 of width 10 gives 5 - 0.5 = 4.5.
// Indices outside the histogram are extrapolated, not clamped: -1 gives -5.5. The statistics use
// such centres to say that no bin was found.
TEST(Histogram, BinCentres) {
  const SRHistogram histogram = Make(10, 0, 100);
  EXPECT_DOUBLE_EQ(histogram.GetBinWidth(), 10.0);
  EXPECT_DOUBLE_EQ(histogram.BinCentre(0), 4.5);
  EXPECT_DOUBLE_EQ(histogram.BinCentre(9), 94.5);
  EXPECT_DOUBLE_EQ(histogram.BinCentre(-1), -5.5);
  EXPECT_DOUBLE_EQ(histogram.BinCentre(10), 104.5);
  // One-wide bins of whole values are centred on the value itself.
  EXPECT_DOUBLE_EQ(Make(90, 0, 90).BinCentre(37), 37.0);
}

TEST(Histogram, AddReplaceAndClear) {
  SRHistogram histogram = Make(10, 0, 100);
  histogram.AddValue(55);
  histogram.AddValue(56);
  histogram.AddValue(-3);
  EXPECT_EQ(histogram.GetTotalCount(), 3);
  EXPECT_EQ(histogram.GetBinCount(50), 2);
  // The new value comes first, the leaving one second: 12 enters bin 1 and 55 leaves bin 5, where
  // 56 remains. One in and one out keep the total at 3.
  histogram.ReplaceValue(12, 55);
  EXPECT_EQ(histogram.GetTotalCount(), 3);
  EXPECT_EQ(histogram.GetBinCount(50), 1);
  EXPECT_EQ(histogram.GetBinCount(19.5), 1);
  // GetBinCount returns a reference, so a bin can be set directly without touching the total. The
  // log count of 100 is log10(100) = 2.
  histogram.GetBinCount(70) = 100;
  EXPECT_DOUBLE_EQ(histogram.GetLogCount(70), 2.0);
  // An empty bin gives 0 instead of the minus infinity of log10(0).
  EXPECT_DOUBLE_EQ(histogram.GetLogCount(90), 0.0);
  histogram.ReplaceValue(12, 95);  // removes from an empty bin
  EXPECT_DOUBLE_EQ(histogram.GetLogCount(95), 0.0);
  histogram.Clear();
  EXPECT_EQ(histogram.GetTotalCount(), 0);
  EXPECT_EQ(Counts(histogram), std::vector<std::int32_t>(10, 0));
}

TEST(Histogram, CountsStopAtTheEndsOfTheirRange) {
  SRHistogram histogram = Make(2, 0, 2);
  // Puts one bin at each end of the 32-bit range, where one more step would be signed overflow,
  // which C++ leaves undefined.
  histogram.GetBinCount(0.5) = std::numeric_limits<std::int32_t>::max();
  histogram.GetBinCount(1.5) = std::numeric_limits<std::int32_t>::min();
  histogram.AddValue(0.5);
  histogram.ReplaceValue(0.5, 1.5);
  EXPECT_EQ(histogram.GetBinCount(0.5), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(histogram.GetBinCount(1.5), std::numeric_limits<std::int32_t>::min());
  // The total rose with AddValue although the full bin could not, and the replacement left it
  // alone.
  EXPECT_EQ(histogram.GetTotalCount(), 1);
}

TEST(Histogram, PercentilesModesAndMeansOfSmallCounts) {
  // The percentile is the first bin where the running count reaches total * p / 100. For 50
  // percent that is 2 of 4, reached in bin 1; for 150 percent it would be 6, so the answer is the
  // centre one past the last bin.
  const SRHistogram four = WithCounts({1, 1, 1, 1});
  EXPECT_DOUBLE_EQ(four.GetPercentile(50), four.BinCentre(1));  // threshold 2
  EXPECT_DOUBLE_EQ(four.GetPercentile(0), four.BinCentre(0));
  EXPECT_DOUBLE_EQ(four.GetPercentile(100), four.BinCentre(3));
  EXPECT_DOUBLE_EQ(four.GetPercentile(150), four.BinCentre(4));  // never reached
  EXPECT_DOUBLE_EQ(four.GetPercentile(std::nan("")), four.BinCentre(4));
  EXPECT_DOUBLE_EQ(Make(4, 0, 100).GetPercentile(50), 12.0);  // empty: bin 0

  // Bins 25 wide with a tie between bins 1 and 2, which goes to the lower one. A range selects
  // whole bins: 80 to 100 covers bin 3, which starts at 75.
  const SRHistogram modes = WithCounts({0, 3, 3, 1});
  EXPECT_DOUBLE_EQ(modes.GetMode(), modes.BinCentre(1));
  EXPECT_DOUBLE_EQ(modes.GetModeInRange(50, 100), modes.BinCentre(2));
  EXPECT_DOUBLE_EQ(modes.GetModeInRange(80, 100), modes.BinCentre(3));
  EXPECT_DOUBLE_EQ(modes.GetModeInRange(80, 10), modes.BinCentre(-1));  // no bins between
  // No bin of an empty histogram has a count above zero, so the answer is the centre of index -1,
  // here -13.
  EXPECT_DOUBLE_EQ(Make(4, 0, 100).GetMode(), Make(4, 0, 100).BinCentre(-1));

  // No values in the range means a division of zero by zero, so callers have to expect NaN from
  // both functions.
  EXPECT_TRUE(std::isnan(modes.GetMean(0, 20)));  // bin 0 only, empty
  EXPECT_TRUE(std::isnan(modes.GetMeanAbsDeviation(0, 20)));
  // The range picks bin 3 and the mean uses its centre, 87, although that lies outside 90 to 100.
  EXPECT_DOUBLE_EQ(modes.GetMean(90, 100), modes.BinCentre(3));
  EXPECT_DOUBLE_EQ(modes.GetMeanAbsDeviation(90, 100), 0.0);
}

// Statistics of whole values 0 to 89 counted into 1-wide bins (centre = the
// value), against the same values sorted.
TEST(Histogram, StatisticsAgreeWithTheSortedValues) {
  std::mt19937 random(1234);
  std::normal_distribution<double> level(45.0, 12.0);
  std::vector<int> values;
  SRHistogram histogram = Make(90, 0, 90);
  for (int i = 0; i < 5000; ++i) {
    // Rounded and clamped so that each value equals the centre of its 1-wide bin; otherwise the
    // exact comparisons below would not hold.
    const int value = std::clamp(static_cast<int>(std::lround(level(random))), 0, 89);
    values.push_back(value);
    histogram.AddValue(value);
  }
  std::vector<int> sorted = values;
  std::sort(sorted.begin(), sorted.end());
  const double n = static_cast<double>(sorted.size());

  for (double p : {1.0, 10.0, 20.0, 33.3, 50.0, 90.0, 99.9, 100.0}) {
    // For 50 percent of 5000 values the threshold is 2500 and the value sits at index 2499. The
    // percentages must keep the threshold at 1 or more, since subtracting 1 from an unsigned 0
    // wraps round.
    const auto threshold = static_cast<std::size_t>(n * p / 100.0);
    EXPECT_DOUBLE_EQ(histogram.GetPercentile(p), sorted[threshold - 1]) << p;
  }

  const double mean = std::accumulate(sorted.begin(), sorted.end(), 0.0) / n;
  double deviation = 0.0;
  for (int v : sorted) deviation += std::abs(mean - v);
  EXPECT_NEAR(histogram.GetMean(0, 89), mean, 1e-9);
  EXPECT_NEAR(histogram.GetMeanAbsDeviation(0, 89), deviation / n, 1e-9);

  // The mean of a range covers only the values whose bins lie inside it.
  std::vector<int> inside;
  std::copy_if(sorted.begin(), sorted.end(), std::back_inserter(inside),
               [](int v) { return v >= 30 && v <= 40; });
  const double inside_mean =
      std::accumulate(inside.begin(), inside.end(), 0.0) / static_cast<double>(inside.size());
  // 40.5 lies in bin 40, so the range takes in bins 30 to 40, the same values as picked above.
  EXPECT_NEAR(histogram.GetMean(30, 40.5), inside_mean, 1e-9);

  // The mode: the most frequent value, the smallest of equals.
  int mode = sorted.front();
  std::size_t best = 0;
  // Steps through the sorted values one run of equals at a time; the strict comparison keeps the
  // earlier, smaller value when two runs are equally long.
  for (auto it = sorted.begin(); it != sorted.end();) {
    const auto end = std::upper_bound(it, sorted.end(), *it);
    if (static_cast<std::size_t>(end - it) > best) {
      best = static_cast<std::size_t>(end - it);
      mode = *it;
    }
    it = end;
  }
  EXPECT_DOUBLE_EQ(histogram.GetMode(), mode);
}

// With 10-wide bins the percentile is the centre of the bin holding the
// sorted value at the threshold.
TEST(Histogram, PercentilesOfWideBins) {
  std::mt19937 random(99);
  std::uniform_real_distribution<double> spread(-20.0, 120.0);  // some below and above the range
  std::vector<double> values;
  SRHistogram histogram = Make(10, 0, 100);
  for (int i = 0; i < 997; ++i) {
    values.push_back(spread(random));
    histogram.AddValue(values.back());
  }
  std::sort(values.begin(), values.end());
  for (double p : {5.0, 25.0, 50.0, 75.0, 95.0}) {
    // 5 percent of 997 is 49.85, cut to 49, so the value is at index 48.
    const auto threshold = static_cast<std::size_t>(static_cast<double>(values.size()) * p / 100.0);
    // Values outside the range are clamped into the end bins, as AddValue does. This keeps their
    // order, so the sorted values also run through the bins in order. A value of 47.3 gives bin 4
    // and centre 44.5.
    const int bin = std::clamp(static_cast<int>(std::floor(values[threshold - 1] / 10.0)), 0, 9);
    EXPECT_DOUBLE_EQ(histogram.GetPercentile(p), bin * 10.0 + 4.5) << p;
  }
}

TEST(Histogram, SmoothingIsAMovingAverageWithEmptyBinsBeyondTheEnds) {
  struct Case {
    std::vector<std::int32_t> counts;
    std::int32_t width;
    std::vector<std::int32_t> smoothed;
  };
  // The sum is divided by the full width even where the window sticks out, and fractions are cut
  // off. Five sixes at width 4 give 12 / 4 = 3 in bin 0 and 18 / 4 = 4 in bin 1.
  const Case cases[] = {
      {{5, 0, 7, 1}, 1, {5, 0, 7, 1}},
      {{6, 6, 6, 6, 6}, 3, {4, 6, 6, 6, 4}},
      {{6, 6, 6, 6, 6}, 4, {3, 4, 6, 6, 4}},
      {{0, 0, 9, 0, 0}, 3, {0, 3, 3, 3, 0}},
      // A spike in an edge bin weighs as much as one inside.
      {{6, 0, 0, 0}, 3, {2, 2, 0, 0}},
      {{0, 0, 0, 6}, 3, {0, 0, 2, 2}},
      {{0, 6, 0, 0}, 3, {2, 2, 2, 0}},
      {{0, 0, 8, 0, 0}, 2, {0, 0, 4, 4, 0}},  // even widths lean towards the lower bins
      {{1, 2, 3, 4}, 4, {0, 1, 2, 2}},        // windows -2..1, -1..2, 0..3, 1..4
      {{2, 4, 6}, 3, {2, 4, 3}},
      {{5, 0, 7, 1}, 0, {5, 0, 7, 1}},  // outside 1..bins: unchanged
      {{5, 0, 7, 1}, 5, {5, 0, 7, 1}},
  };
  for (const Case& c : cases) {
    const SRHistogram source = WithCounts(c.counts);
    // Starts with other bounds and another number of bins, so the checks show that the output
    // takes both from the source.
    SRHistogram out = Make(3, -1, 1);
    source.SmoothInto(c.width, &out);
    EXPECT_EQ(Counts(out), c.smoothed) << c.width;
    // The total becomes the sum of the smoothed counts, which rounding and the ends can lower: 2,
    // 4, 6 at width 3 goes from 12 to 9.
    EXPECT_EQ(out.GetTotalCount(), std::accumulate(c.smoothed.begin(), c.smoothed.end(), 0)) << c.width;
    EXPECT_EQ(out.GetNumberOfBins(), source.GetNumberOfBins());
    EXPECT_DOUBLE_EQ(out.GetLowerBound(), 0.0);

    // With source and target the same object, the windows must still see the counts from before
    // smoothing.
    SRHistogram in_place = source;
    in_place.SmoothInto(c.width, &in_place);
    EXPECT_EQ(Counts(in_place), c.smoothed) << c.width;
  }
  // A null target is accepted and ignored.
  WithCounts({1, 2}).SmoothInto(1, nullptr);
}

TEST(Histogram, RebinningAveragesWholeGroups) {
  const SRHistogram source = WithCounts({3, 4, 6, 0, 0, 1, 9, 9, 9, 50});
  SRHistogram out = Make(2, 0, 1);
  source.Rebin(3, &out);
  // The groups sum to 13, 1 and 27; divided by 3 and cut off they give 4, 0 and 9.
  EXPECT_EQ(Counts(out), (std::vector<std::int32_t>{4, 0, 9}));  // the tenth count is dropped
  EXPECT_EQ(out.GetTotalCount(), 13);
  // The three new bins are stretched over the old bounds, so they are 33.3 wide and not three
  // times the old width of 10.
  EXPECT_DOUBLE_EQ(out.GetBinWidth(), 100.0 / 3);
  EXPECT_DOUBLE_EQ(out.GetUpperBound(), 100.0);

  source.Rebin(1, &out);
  EXPECT_EQ(Counts(out), Counts(source));
  EXPECT_EQ(out.GetTotalCount(), source.GetTotalCount());
  // Factors below 1 or above the number of bins leave the counts as they are.
  for (std::int32_t factor : {0, -2, 11}) {
    source.Rebin(factor, &out);
    EXPECT_EQ(Counts(out), Counts(source)) << factor;
  }
  // The largest usable factor makes a single bin: 91 / 10, cut to 9.
  source.Rebin(10, &out);
  EXPECT_EQ(Counts(out), (std::vector<std::int32_t>{9}));

  SRHistogram in_place = source;
  in_place.Rebin(5, &in_place);
  EXPECT_EQ(Counts(in_place), (std::vector<std::int32_t>{2, 15}));
}

TEST(Histogram, CopyingBinsStaysInsideBothHistograms) {
  SRHistogram target = WithCounts({1, 1, 1, 1, 1, 1});
  const SRHistogram source = WithCounts({7, 8, 9, 10, 11, 12});
  // Both ends are included: with bins 16.7 wide, 20 lies in bin 1 and 60 in bin 3.
  target.CopyBins(source, 20, 60);
  EXPECT_EQ(Counts(target), (std::vector<std::int32_t>{1, 8, 9, 10, 1, 1}));
  // Copying bins does not recompute the total, which stays 6 while the counts now add up to 30.
  EXPECT_EQ(target.GetTotalCount(), 6);

  SRHistogram wide = WithCounts(std::vector<std::int32_t>(20, 1));
  // Bins are matched by index and not by the values they cover: source bin 1 starts at 33.3,
  // target bin 1 at 5.
  wide.CopyBins(WithCounts({5, 6, 7}), 0, 100);  // the source has three bins only
  std::vector<std::int32_t> expected(20, 1);
  expected[0] = 5;
  expected[1] = 6;
  expected[2] = 7;
  EXPECT_EQ(Counts(wide), expected);
}

TEST(Histogram, InterpolationDrawsLinesBetweenTheSourceCentres) {
  SRHistogram target = WithCounts(std::vector<std::int32_t>(10, 1));
  const SRHistogram source = WithCounts({0, 100});  // centres 24.5 and 74.5
  target.InterpolateFrom(source);
  // Target centres run from 4.5 in steps of 10. The one at 34.5 is a fifth of the way from 24.5 to
  // 74.5 and gets 20; beyond the outer source centres the end counts continue flat.
  EXPECT_EQ(Counts(target), (std::vector<std::int32_t>{0, 0, 0, 20, 40, 60, 80, 100, 100, 100}));
  EXPECT_EQ(target.GetTotalCount(), 10);

  SRHistogram self = WithCounts({4, 8, 2});
  self.InterpolateFrom(self);
  EXPECT_EQ(Counts(self).back(), 2);
}

// GoogleTest builds a new fixture for each test, so each has its own log_folder_ object, which
// lives until the test ends.
class HistogramDumps : public testing::Test {
 protected:
  std::string LogFolder() const { return log_folder_.Path().string(); }

  // Read in binary so that the line ends are compared as written. A file that cannot be opened
  // gives an empty string.
  static std::string Content(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
  }

  SRTestLogFolder log_folder_;
};

TEST_F(HistogramDumps, OneLineOfCentreAndCountPerBin) {
  SRHistogram histogram = Make(3, -30, 30, "levels");
  histogram.AddValue(-25);
  histogram.AddValue(-25);
  histogram.AddValue(29);
  // With an empty argument the file name comes from the histogram's own name, plus .log since that
  // has no extension. The dump ends with an empty line.
  histogram.WriteToFile("");
  ASSERT_NE(histogram.GetLogFile(), nullptr);
  // Centres -20.5, -0.5 and 19.5, truncated toward zero.
  EXPECT_EQ(Content(fs::path(LogFolder()) / "levels.log"), "-20\t2\n0\t0\n19\t1\n\n");
}

TEST_F(HistogramDumps, NumberedDumpsGoToFilesOfTheirOwn) {
  SRHistogram numbered = Make(2, 0, 2, "snr");
  numbered.SetNumberedDumps(true);
  numbered.AddValue(1);
  // The counter goes up before the name is formed, so the first dump is number 1. Dumping does not
  // clear the counts, which is why the second file shows 2.
  numbered.WriteToFile("");
  numbered.AddValue(1);
  numbered.WriteToFile("");
  EXPECT_EQ(numbered.GetDumpCounter(), 2u);
  EXPECT_EQ(Content(fs::path(LogFolder()) / "snr1.log"), "0\t0\n1\t1\n\n");
  EXPECT_EQ(Content(fs::path(LogFolder()) / "snr2.log"), "0\t0\n1\t2\n\n");
  EXPECT_FALSE(fs::exists(fs::path(LogFolder()) / "snr.log"));

  SRHistogram plain = Make(2, 0, 2, "plain");
  // Without numbering both dumps go to one file, one after the other, and the counter stays 0.
  plain.WriteToFile("");
  plain.WriteToFile("");
  EXPECT_EQ(plain.GetDumpCounter(), 0u);
  EXPECT_EQ(Content(fs::path(LogFolder()) / "plain.log"), "0\t0\n1\t0\n\n0\t0\n1\t0\n\n");
}

TEST_F(HistogramDumps, TheSuffixNamePartAndTheLogNameSuffix) {
  SRHistogram histogram = Make(1, 0, 1, "h.txt");
  // The suffix goes in front of the extension; the base name is kept apart, so an empty suffix
  // later restores h.txt.
  histogram.SetLogNameSuffix("_histo");
  EXPECT_EQ(histogram.GetLogName(), "h_histo.txt");
  histogram.SetNumberedDumps(true);
  histogram.SetDumpCounter(6);
  histogram.WriteToFile("C:\\logs\\snr.log");  // its name part only
  // Built from the name h, the suffix _histo, the name part snr, the counter raised from 6 to 7,
  // and the histogram's own extension.
  EXPECT_TRUE(fs::exists(fs::path(LogFolder()) / "h_histosnr7.txt"));
  histogram.SetLogNameSuffix("");
  EXPECT_EQ(histogram.GetLogName(), "h.txt");
  EXPECT_EQ(histogram.GetBaseLogName(), "h.txt");
}

TEST_F(HistogramDumps, AFolderGivenStaysTheFolder) {
  // A name with a folder is used where it points instead of in the log folder; the dump number
  // still goes before the extension.
  const std::string name = log_folder_.Root() / "own.log";
  SRHistogram histogram = Make(1, 0, 1, name);
  histogram.SetNumberedDumps(true);
  histogram.WriteToFile("");
  EXPECT_EQ(Content(log_folder_.Root() / "own1.log"), "0\t0\n\n");
}

TEST_F(HistogramDumps, ALogFileThatCannotBeMadeLeavesTheDumpWithoutOutput) {
  const std::string name = log_folder_.Root() / "missing/deeper/h.log";
  SRHistogram histogram = Make(1, 0, 1, name);
  histogram.AddValue(0.5);
  // The missing folders are not created, the call returns normally and the counts stay intact.
  histogram.WriteToFile("");
  EXPECT_FALSE(fs::exists(log_folder_.Root() / "missing"));
  EXPECT_EQ(histogram.GetTotalCount(), 1);
}

TEST_F(HistogramDumps, CopiesTakeNamesOnlyWhenTheyHaveNone) {
  SRHistogram source = Make(2, 0, 2, "src");
  source.AddValue(1.5);
  source.SetNumberedDumps(true);
  source.WriteToFile("");  // source now has a log file, counter 1

  SRHistogram unnamed = Make(4, 0, 4);
  // The source has a log file open, so the copy opens one of its own under the name with _cp. It
  // also takes over the counter at 1, which makes its next dump number 2.
  unnamed = source;
  EXPECT_EQ(unnamed.GetBaseLogName(), "src");
  EXPECT_EQ(unnamed.GetLogName(), "src_cp");
  EXPECT_EQ(unnamed.GetDumpCounter(), 1u);
  EXPECT_NE(unnamed.GetLogFile(), nullptr);
  EXPECT_EQ(unnamed.GetNumberOfBins(), 2);
  EXPECT_EQ(unnamed.GetTotalCount(), 1);
  unnamed.WriteToFile("");
  EXPECT_TRUE(fs::exists(fs::path(LogFolder()) / "src_cp2.log"));

  const SRHistogram constructed(source);
  EXPECT_EQ(constructed.GetLogName(), "src_cp");
  EXPECT_NE(constructed.GetLogFile(), nullptr);

  SRHistogram named = Make(4, 0, 4, "mine");
  // A target with a name keeps its name, counter and lack of a log file, but takes the bins,
  // bounds and counts.
  named = source;
  EXPECT_EQ(named.GetBaseLogName(), "mine");
  EXPECT_EQ(named.GetLogName(), "mine");
  EXPECT_EQ(named.GetDumpCounter(), 0u);
  EXPECT_EQ(named.GetLogFile(), nullptr);
  EXPECT_EQ(Counts(named), Counts(source));
  EXPECT_TRUE(named.GetNumberOfBins() == 2 && named.GetUpperBound() == 2.0);

  // Without a log file at the source the copy opens none.
  SRHistogram quiet = Make(1, 0, 1);
  // The _cp ending belongs to the case with an open log file; here the source's name is taken
  // unchanged.
  quiet = Make(2, 0, 2, "never_dumped");
  EXPECT_EQ(quiet.GetLogName(), "never_dumped");
  EXPECT_EQ(quiet.GetLogFile(), nullptr);
}

}  // namespace
