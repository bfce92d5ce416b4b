/*
 * Checks the clipped share, the delay, the period statistics and the log of SRClippingDetector on
 * short hand-built signals. WithRuns lays runs of extreme values over a harmless ramp, and
 * Detector drives the stage and keeps a view of the sink behind it. Expected values are counts
 * taken from the run lists, so changing a run or a length changes them too. The last test sends
 * the same kind of signal through a composed processor instead of a single stage.
 */
#include "signal/quality/sr_clipping_detector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "signal/quality/sr_processing_list_compositor.h"
#include "signal/quality/sr_sample_sink_for_tests.h"
#include "signal/quality/sr_sound_processor.h"
#include "signal/runtime/snx_test_folder.h"

namespace {

using Samples = std::vector<std::int16_t>;

// The defaults are a set the detector accepts: mode 0 and no sliding, so neither the window nor
// the minimum period matters.
struct Settings {
  std::int32_t low = -32000;
  std::int32_t high = 32000;
  std::int32_t mode = 0;
  std::int32_t min_period = 0;
  double samples_per_ms = 8.0;
  bool sliding = false;
  std::int32_t window = 0;
  std::int32_t min_count = 0;
  std::int32_t block_length = -1;
  std::string log;
};

SRClippingDPars Pars(const Settings& s) {
  SRDefParamsEntry entry;
  // The parameters are passed by position as doubles, so this order must match the one
  // SRClippingDPars reads.
  entry.values = {static_cast<double>(s.low),
                  static_cast<double>(s.high),
                  static_cast<double>(s.mode),
                  static_cast<double>(s.min_period),
                  s.samples_per_ms,
                  s.sliding ? 1.0 : 0.0,
                  static_cast<double>(s.window),
                  static_cast<double>(s.min_count)};
  entry.block_length = s.block_length;
  entry.log_flag = !s.log.empty();
  entry.log_file_name = s.log;
  return SRClippingDPars(entry);
}

struct Detector {
  explicit Detector(const Settings& s) {
    auto sink_owned = std::make_unique<SRSampleSink>();
    // The detector takes over the sink; the raw pointer is kept for looking at the output and is
    // valid only while the detector lives.
    sink = sink_owned.get();
    detector = std::make_unique<SRClippingDetector>(Pars(s), std::move(sink_owned));
  }
  void Feed(const Samples& input) {
    for (std::int16_t x : input) detector->InputSample16(x);
  }
  // Not a mere read: GetResult also stores the figures it computes, and those are what later
  // survives a reset.
  SRClippingDResult Result() {
    SRClippingDResult result;
    EXPECT_TRUE(detector->GetResult(&result));
    return result;
  }
  std::unique_ptr<SRClippingDetector> detector;
  SRSampleSink* sink = nullptr;
};

// `n` inside samples with runs of `value` of the given lengths at the given
// starts.
struct RunAt {
  std::size_t start;
  std::size_t length;
  std::int16_t value;
};
Samples WithRuns(std::size_t n, std::initializer_list<RunAt> runs) {
  Samples s(n, 0);
  // The ramp runs from -3000 to 3000, well inside the default thresholds. For small i the unsigned
  // subtraction wraps, and the cast brings the value back: i = 0 gives -3000.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<std::int16_t>((i % 7) * 1000 - 3000);
  for (const RunAt& r : runs) {
    // A run must end within n, as nothing here checks the index.
    for (std::size_t i = r.start; i < r.start + r.length; ++i) s[i] = r.value;
  }
  return s;
}

TEST(ClippingDetector, ClippedShareByModeAndRun) {
  struct Case {
    const char* what;
    std::int32_t mode;
    Samples input;
    double clipping;
  };
  // With 100 samples the percentage equals the number of clipped samples. In mode 1 only the runs
  // of three or more count, so two above followed by three below give 3.
  const Case cases[] = {
      {"five of a hundred", 0, WithRuns(100, {{10, 1, 32767}, {30, 2, 32767}, {60, 2, -32768}}), 5.0},
      {"at the thresholds", 0, WithRuns(100, {{10, 5, 32000}, {50, 5, -32000}}), 0.0},
      {"run of two in mode 1", 1, WithRuns(100, {{10, 2, 32767}}), 0.0},
      {"run of three in mode 1", 1, WithRuns(100, {{10, 3, 32767}}), 3.0},
      {"run of five in mode 1", 1, WithRuns(100, {{10, 5, -32768}}), 5.0},
      {"above two then below three", 1, WithRuns(100, {{10, 2, 32767}, {12, 3, -32768}}), 3.0},
      {"above three then below two", 1, WithRuns(100, {{10, 3, 32767}, {13, 2, -32768}}), 3.0},
      {"short run at the end", 1, WithRuns(100, {{98, 2, 32767}}), 0.0},
      {"long run at the end", 1, WithRuns(100, {{96, 4, 32767}}), 4.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Settings s;
    s.mode = c.mode;
    Detector d(s);
    d.Feed(c.input);
    // Ending the input settles a run still held, which the two cases with a run at the end depend
    // on.
    d.detector->EndOfInput();
    EXPECT_DOUBLE_EQ(d.Result().clipping, c.clipping);
    // Outside mode 2 the period figures are not computed and stay at -1.
    EXPECT_EQ(d.Result().overflow_rate, -1.0);
    EXPECT_EQ(d.Result().avg_period, -1.0);
    // Every sample leaves unchanged and in order.
    EXPECT_EQ(d.sink->samples, c.input);
  }
}

TEST(ClippingDetector, HeldRunShowsInTheDelay) {
  Settings s;
  s.mode = 1;
  Detector d(s);
  d.Feed({0, 32767, 32767});
  // Two undecided samples of 2 bytes each are held; only the leading 0 has left.
  EXPECT_EQ(d.detector->GetDelay(0), 4);
  EXPECT_EQ(d.sink->samples.size(), 1U);
  // The third sample completes the run, and all three leave together.
  d.Feed({32767});
  EXPECT_EQ(d.detector->GetDelay(0), 0);
  EXPECT_EQ(d.sink->samples.size(), 4U);
  d.Feed({-32768, -32768});
  // A new run on the other side is held in turn, and its 4 bytes are added to the 10 passed in.
  EXPECT_EQ(d.detector->GetDelay(10), 14);
  d.detector->EndOfInput();
  EXPECT_EQ(d.detector->GetDelay(0), 0);
  EXPECT_EQ(d.sink->samples, (Samples{0, 32767, 32767, 32767, -32768, -32768}));
}

TEST(ClippingDetector, SlidingShareCoversTheRecentWindow) {
  Settings s;
  s.sliding = true;
  s.window = 1000;
  s.min_count = 100;
  Detector d(s);
  // 10 % of the first 500, none up to 2000, 25 % of the last 1000.
  Samples input = WithRuns(3000, {{100, 50, 32767}, {2200, 250, -32768}});
  d.Feed(Samples(input.begin(), input.begin() + 50));
  // 50 decisions are fewer than the required 100, so the initial -1 remains.
  EXPECT_EQ(d.Result().clipping, -1.0);
  d.Feed(Samples(input.begin() + 50, input.begin() + 500));
  // The window is half full and the share is taken over what is there: 50 of 500.
  EXPECT_DOUBLE_EQ(d.Result().clipping, 10.0);
  d.Feed(Samples(input.begin() + 500, input.end()));
  // Only samples 2000 to 2999 are still in the window, 250 of them clipped; the early run has
  // dropped out.
  EXPECT_DOUBLE_EQ(d.Result().clipping, 25.0);
}

TEST(ClippingDetector, PeriodsOfClippedHalfWaves) {
  Settings s;
  s.mode = 2;
  s.min_period = 10;
  s.samples_per_ms = 8.0;
  Detector d(s);
  d.Feed(WithRuns(100, {{0, 1, 32767}, {40, 1, 32767}, {80, 1, 32767}}));
  const SRClippingDResult r = d.Result();
  // The first sample only sets the start, so three give two spacings of 40, and 40 / 8 = 5 ms.
  // Equal spacings have no variance, hence the -1 for both spread values.
  EXPECT_DOUBLE_EQ(r.avg_period, 5.0);
  EXPECT_EQ(r.std_period, -1.0);
  EXPECT_EQ(r.rel_std_period, -1.0);
  // The clipped fraction times the period in ms.
  EXPECT_DOUBLE_EQ(r.clipping, 3.0 / 100.0 * 5.0);
  EXPECT_DOUBLE_EQ(r.overflow_rate, 0.0);
}

TEST(ClippingDetector, PeriodSpreadAndSpacingsOutOfRange) {
  Settings s;
  s.mode = 2;
  s.min_period = 10;
  s.samples_per_ms = 1.0;
  Detector d(s);
  // Positive spacings 20 and 40; a negative run of 4 adds 3 spacings of 1.
  d.Feed(WithRuns(200, {{0, 1, 32767}, {20, 1, 32767}, {60, 1, 32767}, {100, 4, -32768}}));
  const SRClippingDResult r = d.Result();
  // The periods are 20 and 40, mean 30. The mean square is (400 + 1600) / 2 = 1000, and 1000 - 900
  // leaves a variance of 100.
  EXPECT_DOUBLE_EQ(r.avg_period, 30.0);
  EXPECT_DOUBLE_EQ(r.std_period, 10.0);
  EXPECT_DOUBLE_EQ(r.rel_std_period, 10.0 / 30.0);
  // Three of the five spacings lie below the minimum period of 10.
  EXPECT_DOUBLE_EQ(r.overflow_rate, 3.0 / 5.0 * 100.0);
  EXPECT_DOUBLE_EQ(r.clipping, 7.0 / 200.0 * 30.0);
}

TEST(ClippingDetector, ResetKeepsTheLastComputedValues) {
  Settings s;
  Detector d(s);
  d.Feed(WithRuns(100, {{10, 5, 32767}}));
  EXPECT_DOUBLE_EQ(d.Result().clipping, 5.0);
  d.detector->Reset();
  // Nothing has been counted since the reset, so the stored value is reported again.
  EXPECT_DOUBLE_EQ(d.Result().clipping, 5.0);
  d.Feed(WithRuns(50, {{0, 25, -32768}}));
  // Only the new samples count, 25 of 50; with the old ones it would be 30 of 150, or 20.
  EXPECT_DOUBLE_EQ(d.Result().clipping, 50.0);
}

TEST(ClippingDetector, UnusableParametersAreRefused) {
  Settings no_window;
  no_window.sliding = true;
  no_window.window = 0;
  EXPECT_THROW(SRClippingDetector(Pars(no_window), nullptr), std::invalid_argument);
  Settings no_rate;
  no_rate.mode = 2;
  no_rate.samples_per_ms = 0.0;
  EXPECT_THROW(SRClippingDetector(Pars(no_rate), nullptr), std::invalid_argument);
  // A parameter object of another class is refused by its type.
  SRDefParamsEntry other;
  other.values = {16, 0};
  EXPECT_THROW(SRClippingDetector(SRMovingAFPars(other), nullptr), std::invalid_argument);
  // Without sliding the window is not used.
  Settings unused;
  unused.window = 0;
  EXPECT_NO_THROW(SRClippingDetector(Pars(unused), nullptr));
}

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ClippingDetector, CollectionWritesThePeriodStatistics) {
  Snx::testing::TestFolder folder;
  Settings s;
  s.mode = 2;
  s.min_period = 10;
  s.samples_per_ms = 8.0;
  s.log = folder / "clipd.log";
  {
    // The detector lives in its own scope, so it is gone before the log is read.
    SRClippingDetector detector(Pars(s), nullptr);
    const Samples input = WithRuns(100, {{0, 1, 32767}, {40, 1, 32767}, {80, 1, 32767}, {90, 2, -32768}});
    for (std::int16_t x : input) detector.InputSample16(x);
    detector.EndOfInput();
    SRResultList list;
    // The entry names the stage and provides a result object of the class the detector fills.
    list.entries.push_back({SROP_CLIPPING_DETECTOR, std::make_unique<SRClippingDResult>()});
    EXPECT_TRUE(detector.CollectResults(list));
  }
  const std::vector<std::string> lines = Lines(s.log);
  ASSERT_EQ(lines.size(), 6U);  // header, empty line, four statistics
  EXPECT_EQ(lines[2], "Average PPeriod     = 5.00 ms ");
  EXPECT_EQ(lines[3], "St.dev.  PPeriod    = -1.00 ms ");
  EXPECT_EQ(lines[4], "Rel. st.dev. PPeriod= -1.00    ");
  // The run of two gives one spacing of 1.
  EXPECT_EQ(lines[5], "Overflow rate       = 33.33 %  ");
}

// From the standard parameters through the chain: the share per block of
// 10 ms and over the whole input.
TEST(ClippingDetector, StandardStageInTheChain) {
  const SRAudioFormat pcm(1, 16000.0, 16, 1);
  // 480 samples at 16000 Hz are 30 ms, three blocks of 160 samples.
  const Samples input = WithRuns(480, {{10, 8, 32767}, {200, 16, -32768}});
  for (std::int32_t block_ms : {10, -1}) {
    SCOPED_TRACE(block_ms);
    SRProcessingListCompositor compositor;
    compositor.Compose({{SROP_CLIPPING_DETECTOR, 0}}, pcm, false, block_ms);
    SRSoundProcessor processor(compositor.GetParsList());
    for (std::int16_t x : input) processor.GetHead()->InputSample16(x);
    processor.EndOfInput();
    SRResultList& results = compositor.GetResultList();
    auto clipping = [&results] {
      // Casting to a reference throws on a result of the wrong class, so a mismatch cannot pass
      // unnoticed.
      return dynamic_cast<SRClippingDResult&>(*results.entries[0].result).clipping;
    };
    if (block_ms > 0) {
      // Each block covers everything since the start.
      for (double expected : {8.0 / 160 * 100, 24.0 / 320 * 100, 24.0 / 480 * 100}) {
        ASSERT_TRUE(processor.CollectBlockResults(results));
        EXPECT_DOUBLE_EQ(clipping(), expected);
      }
      // There are just three blocks, so a fourth collection finds nothing.
      EXPECT_FALSE(processor.CollectBlockResults(results));
    } else {
      ASSERT_TRUE(processor.CollectResults(results));
      EXPECT_DOUBLE_EQ(clipping(), 24.0 / 480 * 100);
    }
  }
}

}  // namespace
