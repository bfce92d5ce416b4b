#include "signal/quality/sr_silence_detector.h"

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

constexpr std::int32_t kFrame = 160;  // 10 ms at 16000 Hz

// The standard parameters at 16000 Hz.
struct Settings {
  std::vector<double> values = {kFrame, 2, 6, 16, 4, 12, 100, 600, 40, 0.1, 0.3, 16000, 0};
  std::int32_t block_length = -1;
  std::string log;
};

SRSilenceDPars Pars(const Settings& s) {
  SRDefParamsEntry entry;
  entry.values = s.values;
  entry.block_length = s.block_length;
  entry.log_flag = !s.log.empty();
  entry.log_file_name = s.log;
  return SRSilenceDPars(entry);
}

// Stretches of whole frames of alternating +a/-a samples: every frame of a
// stretch has the same energy, a².
struct Stretch {
  std::int32_t frames;
  std::int16_t amplitude;
};
constexpr std::int16_t kLoud = 8000;  // level 234 units
constexpr std::int16_t kQuiet = 2;    // level 18 units

Samples Signal(std::initializer_list<Stretch> stretches) {
  Samples s;
  for (const Stretch& st : stretches) {
    for (std::int32_t i = 0; i < st.frames * kFrame; ++i) {
      s.push_back(static_cast<std::int16_t>(i % 2 == 0 ? st.amplitude : -st.amplitude));
    }
  }
  // Tell the samples apart, keeping each frame's energy: a swapped sign.
  for (std::size_t i = 0; i < s.size(); i += 7) s[i] = static_cast<std::int16_t>(-s[i]);
  return s;
}

// Quiet 0-149, speech 150-299, a pause 300-399, speech 400-549, quiet
// 550-599. The threshold is 58 units until the first speech enters the
// histogram, 82.8 from then on; a frame's level is the mean over two frames
// on each side.
Samples Recording() {
  return Signal({{150, kQuiet}, {150, kLoud}, {100, kQuiet}, {150, kLoud}, {50, kQuiet}});
}
// The frames closed as silence: up to 4 frames before the onset run that
// starts at 148, from 12 frames after the smoothed level falls below the
// threshold at 301 up to 4 frames before the onset run at 399, and from 12
// frames after the fall at 551 to the end.
struct FrameRange {
  std::int32_t begin;
  std::int32_t end;
};
const std::vector<FrameRange> kSilentFrames = {{0, 144}, {313, 395}, {563, 600}};

Samples WithoutFrames(const Samples& input, const std::vector<FrameRange>& ranges) {
  Samples kept;
  for (std::size_t i = 0; i < input.size(); ++i) {
    const auto frame = static_cast<std::int32_t>(i / kFrame);
    bool drop = false;
    for (const FrameRange& r : ranges) drop = drop || (frame >= r.begin && frame < r.end);
    if (!drop) kept.push_back(input[i]);
  }
  return kept;
}

template <class Stage>
struct Fixture {
  explicit Fixture(const Settings& s = Settings()) {
    auto sink_owned = std::make_unique<SRSampleSink>();
    sink = sink_owned.get();
    stage = std::make_unique<Stage>(Pars(s), std::move(sink_owned));
  }
  void Feed(const Samples& input) {
    for (std::int16_t x : input) stage->InputSample16(x);
  }
  SRSilDetectorResult Result() {
    SRSilDetectorResult result;
    EXPECT_TRUE(stage->GetResult(&result));
    return result;
  }
  std::unique_ptr<Stage> stage;
  SRSampleSink* sink = nullptr;
};

std::vector<std::string> Lines(const std::string& path) {
  std::ifstream in(path);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(SilenceDetector, FindsTheSilentStretchesAndPassesEverything) {
  Fixture<SRSilenceDetector> d;
  const Samples input = Recording();
  d.Feed(input);
  d.stage->EndOfInput();
  EXPECT_EQ(d.sink->samples, input);
  const SRSilDetectorResult r = d.Result();
  EXPECT_DOUBLE_EQ(r.sil_ratio, (144.0 + 82.0 + 37.0) / 600.0 * 100.0);
  // The silence still open at the end is no period: 1440 ms and 820 ms.
  EXPECT_DOUBLE_EQ(r.avg_sil_period, 1130.0);
  EXPECT_NEAR(r.std_sil_period, 310.0, 1e-9);
  EXPECT_NEAR(r.rel_std_sil_period, 310.0 / 1130.0, 1e-12);
}

TEST(SilenceFilter, RemovesTheSilentFramesAndKeepsTheRestSampleForSample) {
  Fixture<SRSilenceFilter> f;
  const Samples input = Recording();
  f.Feed(input);
  f.stage->EndOfInput();
  EXPECT_EQ(f.sink->samples, WithoutFrames(input, kSilentFrames));
  EXPECT_DOUBLE_EQ(f.Result().sil_ratio, 263.0 / 600.0 * 100.0);
}

// Whole or in pieces of any size, the output and the samples held back add
// up to the input's whole frames, and a second stream after the end of input
// is treated exactly like the first.
TEST(SilenceFilter, PiecesAndRepeatedStreamsGiveTheSameOutput) {
  const Samples input = Recording();
  const Samples expected = WithoutFrames(input, kSilentFrames);
  Fixture<SRSilenceDetector> d;
  Fixture<SRSilenceFilter> f;
  for (std::size_t piece : {input.size(), std::size_t{77}, std::size_t{5003}}) {
    SCOPED_TRACE(piece);
    for (std::size_t at = 0; at < input.size(); at += piece) {
      const std::size_t end = std::min(input.size(), at + piece);
      const Samples part(input.begin() + static_cast<std::ptrdiff_t>(at),
                         input.begin() + static_cast<std::ptrdiff_t>(end));
      d.Feed(part);
      f.Feed(part);
      const std::size_t whole_frames = end / kFrame * kFrame;
      ASSERT_EQ(d.sink->samples.size() + static_cast<std::size_t>(d.stage->GetDelay(0)) / 2, whole_frames);
    }
    d.stage->EndOfInput();
    f.stage->EndOfInput();
    EXPECT_EQ(d.sink->Take(), input);
    EXPECT_EQ(f.sink->Take(), expected);
  }
}

TEST(SilenceDetector, IncompleteLastFrameIsNotPassedOn) {
  Fixture<SRSilenceDetector> d;
  Samples input = Signal({{120, kLoud}});
  const Samples whole = input;
  input.resize(input.size() + 50, 1000);
  d.Feed(input);
  d.stage->EndOfInput();
  EXPECT_EQ(d.sink->samples, whole);
  EXPECT_EQ(d.stage->GetDelay(0), 0);
}

// Digital silence lies in the lowest bin; a short input is decided only at
// the end; the run still open at the end is no period.
TEST(SilenceFilter, DigitalSilenceAndShortInputs) {
  struct Case {
    const char* name;
    Samples input;
    double ratio;
    std::size_t output_before_end;
    std::size_t output;
  };
  const Samples zeros(300 * kFrame, 0);
  const Case cases[] = {
      {"digital silence", zeros, 100.0, 0, 0},
      // 0.5 s of speech: no threshold before the end, where noise and speech
      // level coincide and the threshold lies 40 units above both.
      {"half a second of speech", Signal({{50, kLoud}}), 100.0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Fixture<SRSilenceFilter> f;
    f.Feed(c.input);
    EXPECT_EQ(f.sink->samples.size(), c.output_before_end);
    f.stage->EndOfInput();
    EXPECT_EQ(f.sink->samples.size(), c.output);
    const SRSilDetectorResult r = f.Result();
    EXPECT_DOUBLE_EQ(r.sil_ratio, c.ratio);
    EXPECT_DOUBLE_EQ(r.avg_sil_period, -1.0);
    EXPECT_DOUBLE_EQ(r.std_sil_period, -1.0);
  }
}

TEST(SilenceDetector, ResetStatisticsKeepsTheLastValues) {
  Fixture<SRSilenceDetector> d;
  d.Feed(Recording());
  d.stage->EndOfInput();
  const SRSilDetectorResult before = d.Result();
  d.stage->ResetStatistics();
  const SRSilDetectorResult after = d.Result();
  EXPECT_DOUBLE_EQ(after.sil_ratio, before.sil_ratio);
  EXPECT_DOUBLE_EQ(after.avg_sil_period, before.avg_sil_period);
  // New input counts afresh.
  d.Feed(Signal({{300, kQuiet}}));
  d.stage->EndOfInput();
  EXPECT_DOUBLE_EQ(d.Result().sil_ratio, 100.0);
  SRCPDetectorResult other;
  EXPECT_FALSE(d.stage->GetResult(&other));
}

TEST(SilenceDetector, LabelsAndStatisticsInTheLog) {
  Snx::testing::TestFolder folder;
  Settings s;
  s.values[12] = 1;  // labels
  s.log = folder / "sild.log";
  {
    SRSilenceDetector d(Pars(s), nullptr);
    for (std::int16_t x : Recording()) d.InputSample16(x);
    d.EndOfInput();
    SRResultList list;
    list.entries.push_back({SROP_SILENCE_DETECTOR, std::make_unique<SRSilDetectorResult>()});
    EXPECT_TRUE(d.CollectResults(list));
  }
  const std::vector<std::string> lines = Lines(s.log);
  const std::vector<std::string> expected = {
      "0 :sil",
      "148 :nonsil",
      "301 :sil",
      "399 :nonsil",
      "551 :sil",
      "Average SIL Period  = 1130.00 ms ",
      "St.dev. SIL Period  = 310.00 ms ",
      "R.st.dev. SIL Period= 0.27    ",
  };
  ASSERT_EQ(lines.size(), expected.size() + 2);  // header and an empty line first
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(lines[i + 2], expected[i]) << i;
}

TEST(SilenceDetector, UnusableParametersAreRefused) {
  struct Case {
    std::size_t index;
    double value;
  };
  const Case cases[] = {
      {0, 0},    // frame length
      {11, 0},   // sample rate
      {7, 0},    // window
      {1, -1},   // look-ahead
      {4, -1},   // preroll
      {5, -1},   // tail
      {2, 0},    // onset
      {3, 0},    // hangover
      {6, 603},  // warm-up beyond look-ahead plus window
      {3, 613},  // a fading speech held longer than the window keeps
      {2, 597},  // an onset held longer than the window keeps
      {7, 7e6},  // a sample ring beyond 2^30 samples
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    Settings s;
    s.values[c.index] = c.value;
    EXPECT_THROW(SRSilenceDetector(Pars(s), nullptr), std::invalid_argument);
    EXPECT_THROW(SRSilenceFilter(Pars(s), nullptr), std::invalid_argument);
  }
  Settings edge;
  edge.values[6] = 602;  // warm-up as long as the frames held
  EXPECT_NO_THROW(SRSilenceDetector(Pars(edge), nullptr));
  SRDefParamsEntry other;
  other.values = {16, 0};
  EXPECT_THROW(SRSilenceDetector(SRMovingAFPars(other), nullptr), std::invalid_argument);
}

// A frame longer than 100 ms must not stop the stage: it updates its
// threshold every frame.
TEST(SilenceFilter, FramesLongerThan100Ms) {
  Settings s;
  s.values = {4000, 1, 2, 3, 0, 0, 4, 20, 40, 0.1, 0.3, 16000, 0};
  Fixture<SRSilenceFilter> f(s);
  Samples input(8 * 4000, 2);
  for (std::size_t i = 4 * 4000; i < input.size(); ++i) input[i] = (i % 2 == 0) ? 8000 : -8000;
  f.Feed(input);
  f.stage->EndOfInput();
  EXPECT_FALSE(f.sink->samples.empty());
  EXPECT_LT(f.sink->samples.size(), input.size());
}

// Both types from the standard parameters through the chain.
TEST(SilenceFilter, StandardStagesInTheChain) {
  const SRAudioFormat pcm(1, 16000.0, 16, 1);
  const Samples input = Recording();
  for (SROperatorType type : {SROP_SILENCE_DETECTOR, SROP_SILENCE_FILTER}) {
    SCOPED_TRACE(type);
    SRProcessingListCompositor compositor;
    compositor.Compose({{type, 0}}, pcm, false, -1);
    SRSoundProcessor processor(compositor.GetParsList());
    ASSERT_NE(processor.GetHead(), nullptr);
    for (std::int16_t x : input) processor.GetHead()->InputSample16(x);
    processor.EndOfInput();
    SRResultList& results = compositor.GetResultList();
    ASSERT_TRUE(processor.CollectResults(results));
    EXPECT_DOUBLE_EQ(dynamic_cast<SRSilDetectorResult&>(*results.entries[0].result).sil_ratio,
                     263.0 / 600.0 * 100.0);
  }
}

}  // namespace
