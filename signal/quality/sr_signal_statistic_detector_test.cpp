/*
 * Compares the stage's figures with a separate calculation over the whole signal and with values
 * worked out by hand. Most tests use the Detector helper, which puts a sample sink behind the
 * stage so that the output can be compared with the input. Others run the stage in a composed
 * chain, read its log, or pass it parameters it must refuse. Input that is too short, frames of
 * zeros, resets and input cut into pieces have tests of their own.
 */
#include "signal/quality/sr_signal_statistic_detector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <limits>
#include <memory>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "signal/quality/sr_processing_list_compositor.h"
#include "signal/quality/sr_sample_sink_for_tests.h"
#include "signal/quality/sr_sound_processor.h"
#include "signal/runtime/snx_test_folder.h"

namespace {

using Samples = std::vector<std::int16_t>;

// The integer reading of minus infinity, the energy of a frame of zeros.
constexpr std::int32_t kLowest = std::numeric_limits<std::int32_t>::min();

// A log name switches logging on and an empty one leaves it off. The default block length of -1
// asks for no block results, which is what the stage accepts.
SRSignalStatDPars Pars(std::int32_t frame_length, std::int32_t block_length = -1,
                       const std::string& log = {}) {
  SRDefParamsEntry entry;
  entry.values = {static_cast<double>(frame_length)};
  entry.block_length = block_length;
  entry.log_flag = !log.empty();
  entry.log_file_name = log;
  return SRSignalStatDPars(entry);
}

struct Detector {
  explicit Detector(std::int32_t frame_length, std::int32_t block_length = -1, const std::string& log = {}) {
    auto sink_owned = std::make_unique<SRSampleSink>();
    // The plain pointer is taken before ownership moves into the detector, so it may be used only
    // while the detector lives.
    sink = sink_owned.get();
    detector = std::make_unique<SRSignalStatisticDetector>(Pars(frame_length, block_length, log),
                                                           std::move(sink_owned));
  }
  void Feed(const Samples& input) {
    for (std::int16_t x : input) detector->InputSample16(x);
  }
  // Starts from a new result each time, so before the first whole frame it shows the result's own
  // defaults.
  SRSignalStatDResult Result() {
    SRSignalStatDResult result;
    EXPECT_TRUE(detector->GetResult(&result));
    return result;
  }
  std::unique_ptr<SRSignalStatisticDetector> detector;
  SRSampleSink* sink = nullptr;
};

// The figures worked out straight from the whole signal: extremes against
// the starting 0, mean over all samples, one energy per whole frame.
struct Expected {
  double min_value, max_value, dc_value;
  double min_db, max_db, mean_db;
};
// Needs at least one whole frame of input: the extremes and the energies are read through
// iterators that an empty range would not make valid.
Expected Reference(const Samples& s, std::size_t frame) {
  const auto [lo, hi] = std::minmax_element(s.begin(), s.end());
  Expected e{};
  e.min_value = std::min(0, static_cast<int>(*lo)) * 100.0 / 32767.0;
  e.max_value = std::max(0, static_cast<int>(*hi)) * 100.0 / 32767.0;
  e.dc_value = std::accumulate(s.begin(), s.end(), 0.0) / static_cast<double>(s.size()) * 100.0 / 32767.0;
  std::vector<double> db;
  // Leaves out a partial frame as the stage does: 1050 samples in frames of 100 give 10 energies,
  // and the last 50 samples count only in the extremes and the mean.
  for (std::size_t start = 0; start + frame <= s.size(); start += frame) {
    double power = 0.0;
    for (std::size_t i = start; i < start + frame; ++i) power += static_cast<double>(s[i]) * s[i];
    db.push_back(10.0 * std::log10(power / static_cast<double>(frame)));
  }
  // 90 and 0 dB are the stage's starting values, so the reference has to include them among the
  // candidates.
  e.min_db = std::min(90.0, *std::min_element(db.begin(), db.end()));
  e.max_db = std::max(0.0, *std::max_element(db.begin(), db.end()));
  e.mean_db = std::accumulate(db.begin(), db.end(), 0.0) / static_cast<double>(db.size());
  return e;
}

Samples Constant(std::size_t n, std::int16_t value) {
  return Samples(n, value);
}
// The period is in samples. Offset plus amplitude must stay within 16 bits, or the cast would
// change the value; the full-scale case reaches exactly 32767.
Samples Sine(std::size_t n, double amplitude, double period, double offset) {
  Samples s(n);
  for (std::size_t i = 0; i < n; ++i) {
    s[i] =
        static_cast<std::int16_t>(std::lround(offset + amplitude * std::sin(6.283185307179586 * i / period)));
  }
  return s;
}
Samples Noise(std::size_t n, int lo, int hi) {
  // The fixed seed gives the same signal at each call, so a failure can be repeated.
  std::mt19937 random(4357);
  std::uniform_int_distribution<int> value(lo, hi);
  Samples s(n);
  for (auto& x : s) x = static_cast<std::int16_t>(value(random));
  return s;
}
// Frames of growing constant level, so each frame has its own energy.
Samples Steps(std::size_t frame, std::initializer_list<std::int16_t> levels) {
  Samples s;
  for (std::int16_t level : levels) s.insert(s.end(), frame, level);
  return s;
}

TEST(SignalStatisticDetector, FiguresOfGeneratedSignals) {
  struct Case {
    const char* what;
    Samples input;
    std::int32_t frame;
  };
  // The inputs of one sign check that the opposite extreme stays at 0, and the steps give each
  // frame a level of its own, so that the smallest, largest and mean energy differ.
  const Case cases[] = {
      {"constant 1000", Constant(480, 1000), 160},
      {"sine with offset", Sine(1600, 8000.0, 37.0, -500.0), 160},
      {"full-scale sine", Sine(800, 32767.0, 20.0, 0.0), 80},
      {"noise", Noise(2000, -20000, 12000), 100},
      {"only positive", Noise(640, 1, 30000), 64},
      {"only negative", Noise(640, -32768, -1), 64},
      {"steps of level", Steps(50, {3, 30, 300, 3000, 30000, -700}), 50},
      {"partial frame at the end", Noise(1050, -5000, 5000), 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Detector d(c.frame);
    d.Feed(c.input);
    const SRSignalStatDResult r = d.Result();
    const Expected e = Reference(c.input, static_cast<std::size_t>(c.frame));
    // Stage and reference multiply by 100 and divide by 32767 in a different order, so the last
    // bits may differ; this comparison allows for that.
    EXPECT_DOUBLE_EQ(r.min_value, e.min_value);
    EXPECT_DOUBLE_EQ(r.max_value, e.max_value);
    EXPECT_NEAR(r.dc_value, e.dc_value, 1e-9);
    // The plain cast truncates toward zero as the stage does. It needs finite energies, so an
    // input with a frame of zeros does not belong in this table.
    EXPECT_EQ(r.min_energy, static_cast<std::int32_t>(e.min_db));
    EXPECT_EQ(r.max_energy, static_cast<std::int32_t>(e.max_db));
    EXPECT_EQ(r.mean_energy, static_cast<std::int32_t>(e.mean_db));
    // Every sample leaves unchanged, in order and at once.
    EXPECT_EQ(d.sink->samples, c.input);
    EXPECT_EQ(d.detector->GetDelay(0), 0);
  }
}

TEST(SignalStatisticDetector, KnownFigures) {
  Detector constant(160);
  constant.Feed(Constant(320, 1000));
  SRSignalStatDResult r = constant.Result();
  EXPECT_EQ(r.min_energy, 60);
  EXPECT_EQ(r.max_energy, 60);
  EXPECT_EQ(r.mean_energy, 60);
  // 1000 / 32767 * 100 is 3.0518.
  EXPECT_NEAR(r.dc_value, 3.0518, 1e-4);
  EXPECT_EQ(r.min_value, 0.0);  // the minimum starts at 0

  Detector full_scale(2);
  full_scale.Feed({-32768, 32767});
  r = full_scale.Result();
  // The negative end of the 16-bit range is one step longer than 32767, hence slightly more than
  // 100 %.
  EXPECT_NEAR(r.min_value, -100.003, 1e-3);
  EXPECT_DOUBLE_EQ(r.max_value, 100.0);
  // 10 log10(32767.5^2) is just above 90: truncated, not rounded.
  EXPECT_EQ(r.max_energy, 90);
  EXPECT_EQ(r.min_energy, 90);  // never below its start in this case

  // Quiet frames: the maximum energy stays at its start of 0 dB, truncated
  // toward zero -1.25 dB gives -1, not -2.
  Detector quiet(4);
  quiet.Feed({1, -1, 0, 1});  // 10 log10(0.75) = -1.25 dB
  r = quiet.Result();
  EXPECT_EQ(r.min_energy, -1);
  EXPECT_EQ(r.max_energy, 0);
  EXPECT_EQ(r.mean_energy, -1);
}

TEST(SignalStatisticDetector, LessThanAFrameLeavesTheResultAlone) {
  Detector d(160);
  // One sample short of a frame: the sample figures already exist, but the result must keep all
  // six preset values.
  d.Feed(Noise(159, -3000, 3000));
  SRSignalStatDResult r;
  r.min_value = 11.0;
  r.max_value = 22.0;
  r.dc_value = 33.0;
  r.min_energy = 44;
  r.max_energy = 55;
  r.mean_energy = 66;
  EXPECT_TRUE(d.detector->GetResult(&r));
  EXPECT_EQ(r.min_value, 11.0);
  EXPECT_EQ(r.max_value, 22.0);
  EXPECT_EQ(r.dc_value, 33.0);
  EXPECT_EQ(r.min_energy, 44);
  EXPECT_EQ(r.max_energy, 55);
  EXPECT_EQ(r.mean_energy, 66);
  // The 160th sample completes the frame, so this call fills the result.
  d.Feed({100});
  EXPECT_TRUE(d.detector->GetResult(&r));
  // Even noise within 3000 either way has a mean square near 3000 * 3000 / 3, about 64.8 dB, which
  // lies below the preset 66 and so shows that the field was overwritten.
  EXPECT_LE(r.min_energy, 65);
  EXPECT_NE(r.mean_energy, 66);

  SRClippingDResult other;
  EXPECT_FALSE(d.detector->GetResult(&other));
  EXPECT_FALSE(d.detector->GetResult(nullptr));
}

TEST(SignalStatisticDetector, AFrameOfZerosIsTheLowestEnergy) {
  Detector d(100);
  // The three frames have 60 dB, minus infinity and 40 dB. One frame of zeros is enough to pull
  // the mean down to the lowest value, while the maximum keeps the 60.
  Samples input = Constant(100, 1000);
  input.insert(input.end(), 100, 0);
  input.insert(input.end(), 100, 100);
  d.Feed(input);
  const SRSignalStatDResult r = d.Result();
  EXPECT_EQ(r.min_energy, kLowest);
  EXPECT_EQ(r.mean_energy, kLowest);
  EXPECT_EQ(r.max_energy, 60);
  // The sample sum is 100 * 1000 + 100 * 100 = 110000 over 300 samples, a mean of 1100 / 3.
  EXPECT_NEAR(r.dc_value, 1100.0 / 3.0 / 32767.0 * 100.0, 1e-9);
}

TEST(SignalStatisticDetector, ResetStartsAfresh) {
  Detector d(50);
  // Zeros and -20000 push the minimum energy and the minimum sample to values that the last 50
  // samples could not hide if a reset left them standing.
  d.Feed(Constant(100, 0));
  d.Feed(Constant(100, -20000));
  d.detector->Reset();
  d.Feed(Constant(30, 30000));  // a partial frame, lost by the next reset
  d.detector->Reset();
  // Exactly one frame. If the 30 samples before the reset still counted, the frame would end after
  // 20 of these and mix both levels.
  d.Feed(Constant(50, 100));
  const SRSignalStatDResult r = d.Result();
  EXPECT_EQ(r.min_value, 0.0);
  EXPECT_DOUBLE_EQ(r.max_value, 100.0 / 32767.0 * 100.0);
  EXPECT_DOUBLE_EQ(r.dc_value, 100.0 / 32767.0 * 100.0);
  EXPECT_EQ(r.min_energy, 40);
  EXPECT_EQ(r.max_energy, 40);
  EXPECT_EQ(r.mean_energy, 40);
}

TEST(SignalStatisticDetector, UnusableParametersAreRefused) {
  for (std::int32_t frame : {0, -1, -160}) {
    EXPECT_THROW(SRSignalStatisticDetector(Pars(frame), nullptr), std::invalid_argument) << frame;
  }
  // Block results it cannot make: a block length above 0 would stall the
  // chain's block collection.
  EXPECT_THROW(SRSignalStatisticDetector(Pars(160, 160), nullptr), std::invalid_argument);
  // A block length of 0 asks for no block results either, so it is accepted.
  EXPECT_NO_THROW(SRSignalStatisticDetector(Pars(160, 0), nullptr));
  SRDefParamsEntry other;
  other.values = {16, 0};
  EXPECT_THROW(SRSignalStatisticDetector(SRMovingAFPars(other), nullptr), std::invalid_argument);
}

// A file that cannot be opened gives an empty list, which the caller's check of the line count
// then reports.
std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(SignalStatisticDetector, ReportLines) {
  Snx::testing::TestFolder folder;
  const std::string log = folder / "sigStat.log";
  {
    // The detector lives in an inner scope, so it is gone before the log is read back.
    Detector d(4, -1, log);
    // Three frames of 4 samples: the first has a mean square of 269185456, or 84.3 dB, the second
    // is all zeros and the third has 78.3 dB. The samples add up to -13384, a mean of -1115.3 or
    // -3.40 %.
    d.Feed({-32768, 1000, 1000, 1000, 0, 0, 0, 0, 16384, 0, 0, 0});
    d.Result().Print(d.detector->GetLogFile());
  }
  const std::vector<std::string> lines = Lines(log);
  ASSERT_EQ(lines.size(), 8U);  // header, empty line, six figures
  EXPECT_EQ(lines[2], "Min. value          = -100.00 %  ");
  EXPECT_EQ(lines[3], "Max. value          = 50.00 %  ");
  EXPECT_EQ(lines[4], "DC value            = -3.40 %  ");
  EXPECT_EQ(lines[5], "Min. Energy         = -2147483648 dB  ");
  EXPECT_EQ(lines[6], "Max. Energy         = 84 dB  ");
  EXPECT_EQ(lines[7], "Mean Energy         = -2147483648 dB  ");
}

// From the standard parameters through the chain: frames of 40 ms, and the
// figures over everything since the last collection.
TEST(SignalStatisticDetector, StandardStageInTheChain) {
  // At 8000 Hz the 40 ms frame is 320 samples long.
  const SRAudioFormat pcm(1, 8000.0, 16, 1);
  SRProcessingListCompositor compositor;
  compositor.Compose({{SROP_SIGNAL_STATISTIC_DETECTOR, 0}}, pcm, false, 10);
  SRSoundProcessor processor(compositor.GetParsList());
  ASSERT_NE(dynamic_cast<SRSignalStatisticDetector*>(processor.GetHead()), nullptr);
  SRResultList& results = compositor.GetResultList();
  // Returns a copy of the entry as it is at the time of the call, so it has to be called again
  // after each collection. An entry of another class would throw.
  auto result = [&results] { return dynamic_cast<SRSignalStatDResult&>(*results.entries[0].result); };

  // One frame of 320 samples at 1000, then a part frame of zeros that a
  // frame of 160 would have counted.
  Samples input = Constant(320, 1000);
  input.insert(input.end(), 160, 0);
  for (std::int16_t x : input) processor.GetHead()->InputSample16(x);
  processor.EndOfInput();
  ASSERT_TRUE(processor.CollectResults(results));
  EXPECT_EQ(result().min_energy, 60);
  EXPECT_EQ(result().mean_energy, 60);
  // The 160 zeros belong to no whole frame but still count in the mean: 320 samples of 1000 over
  // 480 samples make 2/3 of 1000.
  EXPECT_NEAR(result().dc_value, 1000.0 * 2.0 / 3.0 / 32767.0 * 100.0, 1e-9);

  // Collection cleared the figures: the next ones cover the new input only.
  for (std::int16_t x : Constant(320, -100)) processor.GetHead()->InputSample16(x);
  ASSERT_TRUE(processor.CollectResults(results));
  EXPECT_DOUBLE_EQ(result().min_value, -100.0 / 32767.0 * 100.0);
  EXPECT_EQ(result().max_value, 0.0);
  EXPECT_EQ(result().max_energy, 40);
}

// The figures do not depend on how the input is cut, as long as the
// statistics are kept across the collections between the pieces.
TEST(SignalStatisticDetector, WholeAndInPiecesAgree) {
  const Samples input = Noise(4000, -30000, 25000);
  Detector whole(160);
  whole.Feed(input);
  const SRSignalStatDResult expected = whole.Result();

  Detector pieces(160);
  SRResultList list;
  // One entry serves all collections, because the end of the chain sets the list's cursor back to
  // 0 each time.
  list.entries.push_back({SROP_SIGNAL_STATISTIC_DETECTOR, std::make_unique<SRSignalStatDResult>()});
  std::size_t at = 0;
  // The sizes add up to 4000. The second cut falls on a frame boundary at 160, while those at 1,
  // 167, 1167 and 1500 fall inside a frame.
  for (std::size_t size : {1U, 159U, 7U, 1000U, 333U, 2500U}) {
    pieces.Feed(Samples(input.begin() + at, input.begin() + at + size));
    ASSERT_TRUE(pieces.detector->CollectResults(list));
    at += size;
  }
  ASSERT_EQ(at, input.size());
  const auto& got = dynamic_cast<SRSignalStatDResult&>(*list.entries[0].result);
  // Exact equality is right here, also for the sums: both detectors add the same values in the
  // same order, wherever the input is cut.
  EXPECT_EQ(got.min_value, expected.min_value);
  EXPECT_EQ(got.max_value, expected.max_value);
  EXPECT_EQ(got.dc_value, expected.dc_value);
  EXPECT_EQ(got.min_energy, expected.min_energy);
  EXPECT_EQ(got.max_energy, expected.max_energy);
  EXPECT_EQ(got.mean_energy, expected.mean_energy);
  EXPECT_EQ(pieces.sink->samples, input);
}

}  // namespace
