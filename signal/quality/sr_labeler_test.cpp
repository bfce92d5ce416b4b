/*
 * Runs the tone and AGC labelers on synthetic 16 kHz signals and checks the delayed output, the
 * marked shares and the debug files. Most cases build a labeler in front of a sample sink through
 * the Stage template, feed it, end the input and read the ratio. Others link two labelers by hand
 * or through the compositor, to show that one chain shares a pipeline and separate chains do not.
 * The expected numbers follow from 160 samples per 10 ms frame.
 */
#include "signal/quality/sr_labeler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "signal/quality/sr_log_folder_for_tests.h"
#include "signal/quality/sr_processing_list_compositor.h"
#include "signal/quality/sr_sample_sink_for_tests.h"
#include "signal/quality/sr_sound_processor.h"
#include "signal/quality/sr_test_signals_for_tests.h"

namespace {

namespace fs = std::filesystem;
using sr_test::Samples;

constexpr double kRate = 16000.0;
constexpr int kHop = 160;
// The tone labeler's look-ahead in samples: 11 frames of 160, or 110 ms.
constexpr int kDelay = 1760;

Samples Silence(int n) {
  return Samples(static_cast<std::size_t>(n), 0);
}

Samples Sine(double hz, int n) {
  return sr_test::Sine(static_cast<std::size_t>(n), 8000.0, hz, kRate);
}

using sr_test::Append;

// 0.5 s of silence, 200 ms of 1 kHz, 0.5 s of silence.
Samples ToneInSilence() {
  // 19200 samples make 120 frames of 10 ms; the sine fills frames 50 to 69.
  Samples s = Silence(8000);
  Append(s, Sine(1000.0, 3200));
  Append(s, Silence(8000));
  return s;
}

// Sets up a labeler's parameter object with the rate as its one value. A block length of -1
// selects the 10 ms label frame.
template <class Pars>
Pars Parameters(std::int32_t block_length, bool log = false, double rate = kRate) {
  SRDefParamsEntry entry;
  entry.values = {rate};
  entry.block_length = block_length;
  entry.log_flag = log;
  entry.log_file_name = "tone.log";
  return Pars(entry);
}

// Joins a labeler, its parameter class and its result class, so that the same test code serves
// both analyses. Ratio() fails the test if the labeler refuses the result object, and the Value
// overloads pick the field that belongs to the result's class.
template <class Labeler, class Pars, class Result>
struct Stage : sr_test::StageWithSink<Labeler> {
  explicit Stage(std::int32_t block_length = -1, bool log = false)
      : sr_test::StageWithSink<Labeler>(Parameters<Pars>(block_length, log)), labeler(this->stage) {}
  double Ratio() {
    Result result;
    EXPECT_TRUE(labeler->GetResult(&result));
    return Value(result);
  }
  static double Value(const SRLabelerToneResult& r) { return r.tones_ratio; }
  static double Value(const SRLabelerAGCResult& r) { return r.agc_ratio; }

  // Another name for the base's stage member, which in a template would otherwise have to be
  // written with this-> in front.
  std::unique_ptr<Labeler>& labeler;
};
using Tone = Stage<SRLabelerTone, SRLabelerTonePars, SRLabelerToneResult>;
using Agc = Stage<SRLabelerAGC, SRLabelerAGCPars, SRLabelerAGCResult>;

TEST(ToneLabeler, PassesTheInputOnDelayedByTheLookAhead) {
  Tone tone;
  EXPECT_EQ(tone.labeler->GetLookAhead(), kDelay);
  Samples input = Sine(440.0, 5000);
  // A distinct first value makes a lost or shifted first sample show in the comparison at the end.
  input[0] = 1234;
  tone.Feed(Samples(input.begin(), input.begin() + kDelay));
  EXPECT_TRUE(tone.sink->samples.empty()) << "nothing leaves before the look-ahead is full";
  // 1760 samples of two bytes are held: 3520 bytes.
  EXPECT_EQ(tone.labeler->GetDelay(0), 2 * kDelay);
  tone.Feed(Samples(input.begin() + kDelay, input.end()));
  // From here each new sample releases one, so 5000 - 1760 = 3240 have left and the held number
  // stays at 1760.
  EXPECT_EQ(tone.sink->samples.size(), input.size() - kDelay);
  EXPECT_EQ(tone.labeler->GetDelay(10), 10 + 2 * kDelay) << "bytes held, added to the stages' before";
  tone.labeler->EndOfInput();
  EXPECT_EQ(tone.sink->Take(), input) << "the end of input releases the rest";
  EXPECT_EQ(tone.labeler->GetDelay(0), 0);
}

TEST(ToneLabeler, MarksTheLabelFramesOfTheToneFrames) {
  Tone tone;
  const Samples input = ToneInSilence();
  EXPECT_EQ(tone.Run(input), input);
  const double ratio = tone.Ratio();
  // The pipeline marks the frames whose 60 ms hold the tone long enough:
  // about its 200 ms, give or take the frames at its edges, out of 120 label
  // frames of 10 ms.
  EXPECT_GT(ratio, 15.0 / 120.0 * 100.0);
  // The bounds are 12.5 and 22.5 percent; exactly the tone's own 20 frames would give 16.67.
  EXPECT_LT(ratio, 27.0 / 120.0 * 100.0);

  Tone silence;
  silence.Run(Silence(16000));
  EXPECT_DOUBLE_EQ(silence.Ratio(), 0.0);
}

// Recovers single marks from running ratios. If frame 50 is the first one marked, the ratio goes
// from 0 to 100/51, and multiplying by 51/100 gives an increment of 1.
TEST(ToneLabeler, MarksWhatThePipelineFlagged) {
  // One result per label frame, each covering everything so far: the
  // increments show which label frames were marked.
  Tone tone(kHop);
  tone.Feed(ToneInSilence());
  tone.labeler->EndOfInput();
  const SRPREP::SRPrep_Main& pipeline = *tone.labeler->GetPipeline();
  const std::size_t frames = ToneInSilence().size() / kHop;
  ASSERT_EQ(tone.labeler->GetQueuedBlockResults(), frames);
  SRResultList list;
  // The list needs an entry of the tone labeler's kind with a result object of its class, which
  // the loop below reads again after every collected block.
  list.entries.push_back({SROP_LABELER_TONE, std::make_unique<SRLabelerToneResult>()});
  double marked_before = 0.0;
  for (std::size_t f = 0; f < frames; ++f) {
    ASSERT_TRUE(tone.labeler->CollectBlockResults(list));
    const double ratio = static_cast<const SRLabelerToneResult&>(*list.entries[0].result).tones_ratio;
    const double marked = ratio * static_cast<double>(f + 1) / 100.0;
    // The tolerance absorbs the rounding of turning counts into percent and back.
    EXPECT_NEAR(marked - marked_before, pipeline.ToneFlag(static_cast<std::int64_t>(f)) ? 1.0 : 0.0, 1e-9)
        << "label frame " << f;
    marked_before = marked;
  }
  EXPECT_GE(marked_before, 15.0);
}

TEST(ToneLabeler, LabelFramesOfTwentyMillisecondsLookAtTheFrameTheyBeginIn) {
  Tone ten(-1), twenty(320);
  // twenty's block length is also its label frame; its blocks are counted
  // through GetResult as well.
  ten.Run(ToneInSilence());
  twenty.Run(ToneInSilence());
  EXPECT_EQ(twenty.labeler->GetLabelFrame(), 320);
  // Every other 10 ms frame, from the same flags: the shares agree within
  // one frame at each edge of the tone.
  EXPECT_NEAR(twenty.Ratio(), ten.Ratio(), 2.0 / 60.0 * 100.0);
  EXPECT_GT(twenty.Ratio(), 10.0);
}

// One block length and the label frame it must lead to. At 16 kHz a millisecond is 16 samples, so
// 15 falls back to 160 while 16 is kept.
struct LabelFrameCase {
  const char* name;
  std::int32_t block_length;
  std::int32_t label_frame;
};

class LabelFrames : public testing::TestWithParam<LabelFrameCase> {};

TEST_P(LabelFrames, ShorterThanAMillisecondIsTenMilliseconds) {
  Tone tone(GetParam().block_length);
  EXPECT_EQ(tone.labeler->GetLabelFrame(), GetParam().label_frame);
}

// The name becomes part of the test's name, so it must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    BlockLengths, LabelFrames,
    testing::Values(LabelFrameCase{"WholeInputKept", -160, 160}, LabelFrameCase{"WholeInputCleared", 0, 160},
                    LabelFrameCase{"BelowOneMillisecond", 15, 160}, LabelFrameCase{"OneMillisecond", 16, 16},
                    LabelFrameCase{"TenMilliseconds", 160, 160}, LabelFrameCase{"HalfASecond", 8000, 8000}),
    [](const testing::TestParamInfo<LabelFrameCase>& c) { return c.param.name; });

TEST(ToneLabeler, ARatioStaysUntilThereAreLabelFramesAgain) {
  Tone tone;
  EXPECT_DOUBLE_EQ(tone.Ratio(), 0.0) << "a fresh labeler";
  tone.Run(ToneInSilence());
  const double ratio = tone.Ratio();
  ASSERT_GT(ratio, 0.0);
  // Clears the counts only; GetResult then has no label frames to divide by and reports the ratio
  // it computed before.
  tone.labeler->ResetStatistics();
  EXPECT_DOUBLE_EQ(tone.Ratio(), ratio);
  SRLabelerAGCResult other;
  EXPECT_FALSE(tone.labeler->GetResult(&other));
  // A null result is refused in the same way as one of another class.
  EXPECT_FALSE(tone.labeler->GetResult(nullptr));
}

TEST(ToneLabeler, ASecondStreamIsLabelledOnItsOwn) {
  Tone tone;
  tone.Run(ToneInSilence());
  // Without this reset the second ratio would still include the first stream's marked frames,
  // because the end of input does not clear the label counts.
  tone.labeler->ResetStatistics();
  const Samples second = Silence(12000);
  EXPECT_EQ(tone.Run(second), second);
  EXPECT_DOUBLE_EQ(tone.Ratio(), 0.0) << "the first stream's flags are gone";
  tone.labeler->ResetStatistics();
  tone.Run(ToneInSilence());
  EXPECT_GT(tone.Ratio(), 10.0);
}

// Feeds a tone and silence in alternation. With a shared pipeline the two streams would mix, and
// the silent chain could show marks or altered output.
TEST(Labelers, TwoChainsShareNoPipeline) {
  Tone a, b;
  EXPECT_NE(a.labeler->GetPipeline(), b.labeler->GetPipeline());
  // Sample by sample in turn, as two checks at once would feed them.
  const Samples tone = ToneInSilence();
  const Samples silence = Silence(static_cast<int>(tone.size()));
  for (std::size_t i = 0; i < tone.size(); ++i) {
    a.labeler->InputSample16(tone[i]);
    b.labeler->InputSample16(silence[i]);
  }
  a.labeler->EndOfInput();
  b.labeler->EndOfInput();
  EXPECT_GT(a.Ratio(), 10.0);
  EXPECT_DOUBLE_EQ(b.Ratio(), 0.0);
  EXPECT_EQ(b.sink->Take(), silence);
}

TEST(Labelers, TheLabelersOfOneChainShareOnePipeline) {
  const SRLabelerAGCPars agc_pars = Parameters<SRLabelerAGCPars>(-1);
  const SRLabelerTonePars tone_pars = Parameters<SRLabelerTonePars>(-1);
  // The chain is built from its end and each stage owns the one behind it. The raw pointers taken
  // before each move stay valid as long as `tone` lives.
  auto owned = std::make_unique<SRSampleSink>();
  SRSampleSink* sink = owned.get();
  auto agc = std::make_unique<SRLabelerAGC>(agc_pars, std::move(owned));
  SRLabelerAGC* agc_stage = agc.get();
  SRLabelerTone tone(tone_pars, std::move(agc));
  ASSERT_NE(tone.GetPipeline(), nullptr);
  // The AGC labeler made the pipeline; the tone labeler found it while searching the stages
  // behind.
  EXPECT_EQ(tone.GetPipeline(), agc_stage->GetPipeline());
  EXPECT_TRUE(tone.GetPipeline()->ToneAnalysisOn());
  EXPECT_TRUE(tone.GetPipeline()->AGCAnalysisOn());

  const Samples input = ToneInSilence();
  for (const std::int16_t x : input) tone.InputSample16(x);
  // Each holds its look-ahead: the AGC labeler, built first, half an AGC
  // frame, the tone labeler the tone analysis's.
  EXPECT_EQ(agc_stage->GetLookAhead(), 240);
  // The delays add up along the chain: 2 * (1760 + 240) = 4000 bytes.
  EXPECT_EQ(tone.GetDelay(0), 2 * (kDelay + 240));
  // Ending the input at the head must empty both rings, front one first, for the sink to receive
  // the whole input.
  tone.EndOfInput();
  EXPECT_EQ(sink->Take(), input);
  // The second labeler counts the same flags as one alone would.
  Tone alone;
  alone.Run(input);
  SRLabelerToneResult result;
  ASSERT_TRUE(tone.GetResult(&result));
  EXPECT_DOUBLE_EQ(result.tones_ratio, alone.Ratio());
  SRLabelerAGCResult agc_result;
  ASSERT_TRUE(agc_stage->GetResult(&agc_result));
  EXPECT_DOUBLE_EQ(agc_result.agc_ratio, 0.0);
}

// A constant level stepping up by one AGC histogram bin every 50 ms.
Samples Creeping(int steps) {
  Samples s;
  // Each step lasts 800 samples, or 50 ms; 20 steps make one second and climb from 1000 to 2254.
  for (int k = 0; k < steps; ++k) Append(s, Samples(800, static_cast<std::int16_t>(1000 + 66 * k)));
  return s;
}

TEST(AgcLabeler, MarksTheFramesOfACreepingLevel) {
  Agc agc;
  EXPECT_EQ(agc.labeler->GetLookAhead(), 240);
  const Samples input = Creeping(20);
  EXPECT_EQ(agc.Run(input), input);
  // The bound leaves room for the opening steps, as a level must have moved up more than twice
  // before its frames are marked.
  EXPECT_GT(agc.Ratio(), 50.0);
  EXPECT_FLOAT_EQ(agc.labeler->GetPipeline()->AGCVerdict(), 1.0f);

  // A level that never moves is the counterpart: no marks and a verdict of 0.
  Agc constant;
  constant.Run(Samples(16000, 1000));
  EXPECT_DOUBLE_EQ(constant.Ratio(), 0.0);
  EXPECT_FLOAT_EQ(constant.labeler->GetPipeline()->AGCVerdict(), 0.0f);
}

// Builds the chain through the compositor and processor instead of by hand. The casts below rely
// on the results standing in the order requested, tone first and AGC second.
TEST(Labelers, AChainOfBothFromTheCompositorReportsBothRatios) {
  SRProcessingListCompositor compositor;
  compositor.Compose({{SROP_LABELER_TONE, 0}, {SROP_LABELER_AGC, 0}}, SRAudioFormat(1, kRate, 16, 1), false,
                     -10);
  SRSoundProcessor processor(compositor.GetParsList());
  const Samples input = ToneInSilence();
  for (const std::int16_t x : input) processor.GetHead()->InputSample16(x);
  // Ends the input before collecting, so that the samples still held in both labelers are counted
  // too.
  processor.EndOfInput();
  SRResultList& results = compositor.GetResultList();
  ASSERT_TRUE(processor.CollectResults(results));
  ASSERT_EQ(results.entries.size(), 2u);
  EXPECT_GT(static_cast<const SRLabelerToneResult&>(*results.entries[0].result).tones_ratio, 10.0);
  EXPECT_DOUBLE_EQ(static_cast<const SRLabelerAGCResult&>(*results.entries[1].result).agc_ratio, 0.0);
}

TEST(Labelers, RefuseUnusableParameters) {
  const SRLabelerAGCPars agc = Parameters<SRLabelerAGCPars>(-1);
  // The rate is usable here; the parameter class alone causes the refusal.
  EXPECT_THROW(SRLabelerTone(agc, nullptr), std::invalid_argument);
  // NaN is refused because it fails the range test, and 1e9 because it lies above the 1 MHz limit.
  for (const double rate : {0.0, -16000.0, std::nan(""), 1e9}) {
    EXPECT_THROW(SRLabelerTone(Parameters<SRLabelerTonePars>(-1, false, rate), nullptr),
                 std::invalid_argument)
        << rate;
  }
}

// Gives each test its own log folder object, since GoogleTest builds a new fixture for every test.
// Lines() returns an empty list for a file that cannot be opened.
class LabelerDebugSeries : public testing::Test {
 protected:
  fs::path LogFolder() const { return folder_.Path(); }
  static std::vector<std::string> Lines(const fs::path& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  SRTestLogFolder folder_;
};

TEST_F(LabelerDebugSeries, OnlyWithTheLogFlagAndOnlyIntoTheLogFolder) {
  {
    Tone quiet(-1, false);
    quiet.Run(ToneInSilence());
  }
  EXPECT_FALSE(fs::exists(LogFolder() / "DEBUG_0.txt"));

  Tone logged(-1, true);
  logged.Run(ToneInSilence());
  // The series has one value per line in the file, so this number tells how many lines at the
  // file's end belong to it.
  const std::size_t frames = logged.labeler->GetPipeline()->DebugSeries(0).values.size();
  const std::vector<std::string> marks = Lines(LogFolder() / "DEBUG_0.txt");
  // Also keeps the start index of the loop below from wrapping around, as the subtraction is
  // unsigned.
  ASSERT_GT(marks.size(), frames);
  EXPECT_NE(marks[0].find("Modul: Unknown"), std::string::npos) << "the log file's header first";
  std::size_t tone_frames = 0;
  for (std::size_t i = marks.size() - frames; i < marks.size(); ++i) {
    const double value = std::stod(marks[i]);
    EXPECT_TRUE(value == 0.0 || value == 200.0) << marks[i];
    tone_frames += value == 200.0 ? 1 : 0;
  }
  EXPECT_GE(tone_frames, 15u);
  EXPECT_TRUE(fs::exists(LogFolder() / "DEBUG_1.txt"));
  // Series without values are skipped by the writer, so they leave no file.
  for (int i = 2; i < 10; ++i)
    EXPECT_FALSE(fs::exists(LogFolder() / ("DEBUG_" + std::to_string(i) + ".txt")));

  // Every end of input appends.
  logged.Run(ToneInSilence());
  // The second run must add at least `frames` lines to those already there.
  EXPECT_GT(Lines(LogFolder() / "DEBUG_0.txt").size(), marks.size() + frames - 1);
}

}  // namespace
