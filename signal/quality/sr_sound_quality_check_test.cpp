/*
 * Drives the check through its public calls with synthetic PCM and compares lists, forwarded
 * bytes, measured values and verdicts. Talk makes samples, Pcm16 turns them into the bytes the
 * check reads, and Feed cuts those into buffers. The verdict rules are tested apart from the
 * chain, by filling a summary by hand and calling EvaluateSummary. Where a call must leave
 * something alone, the test puts a marker value there first and looks for it afterwards.
 */
#include "signal/quality/sr_sound_quality_check.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <random>
#include <stdexcept>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

const SRAudioFormat kPcm16k(kSrFormatPcm, 16000.0, 16, 1);
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Little-endian 16-bit samples.
Bytes Pcm16(const std::vector<std::int16_t>& samples) {
  Bytes bytes;
  for (const std::int16_t s : samples) {
    // Made unsigned first so that the mask and shift work on the plain bit pattern: -2 is 0xFFFE
    // and goes out as 0xFE, 0xFF.
    const auto u = static_cast<std::uint16_t>(s);
    bytes.push_back(static_cast<std::uint8_t>(u & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(u >> 8));
  }
  return bytes;
}

// Speech-like test material: a 200 Hz buzz with formant-ish harmonics,
// switched on and off every 300 ms, over faint noise.
std::vector<std::int16_t> Talk(double seconds, unsigned seed = 1) {
  const auto n = static_cast<std::size_t>(seconds * 16000.0);
  std::vector<std::int16_t> s(n);
  // The fixed seed gives the same samples on each run of one build, so two calls with equal
  // arguments can be compared exactly.
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0.0, 20.0);
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / 16000.0;
    // The quotient is cut to a whole number, and even numbers are on: 0 to 0.3 s sounds, 0.3 to
    // 0.6 s is noise only, and so on.
    const bool on = static_cast<int>(t / 0.3) % 2 == 0;
    double v = noise(random);
    if (on) {
      // Eight partials from 200 to 1600 Hz, the h-th with an amplitude of 6000 / h.
      for (int h = 1; h <= 8; ++h) v += 6000.0 / h * std::sin(2.0 * std::numbers::pi * 200.0 * h * t);
    }
    // Clamped before the narrowing, because the noise and the partials have no bound that keeps
    // their sum within 16 bits by construction.
    s[i] = static_cast<std::int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0)));
  }
  return s;
}

// Feeds the bytes in buffers of `chunk`, the last flagged.
void Feed(SRSoundQualityCheck& check, const Bytes& bytes, std::size_t chunk = 4096) {
  // `chunk` has to be even for 16-bit samples, since the check drops an odd last byte of each
  // buffer. Empty input makes no call at all, so the stream is not ended then.
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    const auto n = static_cast<std::int32_t>(std::min(chunk, bytes.size() - at));
    // The >= flags a full final buffer too: with 8192 bytes and a chunk of 4096, the second buffer
    // starts at 4096 and is the last.
    check.Process(bytes.data() + at, &n, at + chunk >= bytes.size());
  }
}

TEST(QualityCheck, AcceptsMonoPcmOnly) {
  struct Case {
    SRAudioFormat format;
    bool accepted;
  };
  const Case cases[] = {
      {SRAudioFormat(kSrFormatPcm, 16000.0, 16, 1), true},
      {SRAudioFormat(kSrFormatPcm, 8000.0, 8, 1), true},
      {SRAudioFormat(kSrFormatPcm, 44100.0, 16, 1), true},
      {SRAudioFormat(kSrFormatPcm, 16000.0, 16, 2), false},
      {SRAudioFormat(kSrFormatNone, 16000.0, 16, 1), false},
      {SRAudioFormat(kSrFormatCelp16000, 16000.0, 0, 1), false},
  };
  for (const Case& c : cases) {
    // Starts as the opposite of what is expected, so the test passes only if the constructor
    // writes the flag.
    bool accepted = !c.accepted;
    const SRSoundQualityCheck check(&accepted, c.format, 0, false);
    EXPECT_EQ(accepted, c.accepted) << c.format.kind << " " << c.format.rate << " " << c.format.channels;
    EXPECT_EQ(check.IsAccepted(), c.accepted);
  }
}

TEST(QualityCheck, TheStandardListAndWhereTheCollectBlockStands) {
  bool accepted = false;
  const SRSoundQualityCheck measuring(&accepted, kPcm16k, 0, false);
  EXPECT_EQ(measuring.GetProcessingList(), (SRProcessingList{{SQC_LIMITER_DETECTOR, 0},
                                                             {SQC_DC_FILTER, 0},
                                                             {SQC_SILENCE_FILTER, 0},
                                                             {SQC_CLIPPING_DETECTOR, 0},
                                                             {SQC_DISTORTION_DETECTOR, 0},
                                                             {SQC_SNR_ESTIMATOR, 0}}));
  // A collect output above 0 adds one entry, between the distortion detector and the SNR
  // estimator, which makes seven.
  const SRSoundQualityCheck filtering(&accepted, kPcm16k, 4096, false);
  ASSERT_EQ(filtering.GetProcessingList().size(), 7u);
  EXPECT_EQ(filtering.GetProcessingList()[5], (SRProcessingEntry{SQC_COLLECT_SOUND_BLOCK, 0}));
  EXPECT_EQ(filtering.GetProcessingList()[6], (SRProcessingEntry{SQC_SNR_ESTIMATOR, 0}));
}

TEST(QualityCheck, TheStandardChainReportsItsStepsInChainOrder) {
  for (const std::int32_t collect : {0, 4096}) {
    bool accepted = false;
    SRSoundQualityCheck check(&accepted, kPcm16k, collect, false);
    // Needed for GetSummary to return true; the values themselves do not matter to the order of
    // the steps.
    check.SetThresholds({20, 1.0, 100.0, 56, 1.5});
    Feed(check, Pcm16(Talk(3.0)));
    SRQualitySummary summary;
    ASSERT_TRUE(check.GetSummary(summary));
    // Limiter, silence filter, clipping, distortion, SNR. The DC filter and the collect block
    // report no step, so both lists give the same five.
    EXPECT_EQ(summary.steps, (std::vector<std::int32_t>{12, 3, 7, 6, 5})) << collect;
  }
}

TEST(QualityCheck, SevenBytesFeedThreeOrSevenSamplesByFormat) {
  const Bytes seven = {1, 2, 3, 4, 5, 6, 7};
  const std::int32_t n = 7;
  struct Case {
    std::uint16_t bits;
    std::size_t bytes_out;
  };
  for (const Case c : {Case{16, 6}, Case{8, 7}}) {
    bool accepted = false;
    SRSoundQualityCheck check(&accepted, SRAudioFormat(kSrFormatPcm, 16000.0, c.bits, 1), 1, false);
    // With the collect block as the only stage nothing alters the samples, so the output shows
    // exactly what FeedSamples passed in.
    check.SetProcessingList({{SQC_COLLECT_SOUND_BLOCK, 0}});
    Bytes out;
    ASSERT_TRUE(check.ProcessAndForward(seven.data(), &n, &out, false));
    // The collect block keeps what it is given: three 16-bit samples, or the
    // seven 8-bit ones unchanged.
    EXPECT_EQ(out.size(), c.bytes_out) << c.bits;
    EXPECT_EQ(out, Bytes(seven.begin(), seven.begin() + static_cast<long>(c.bytes_out)));
    EXPECT_EQ(n, 7) << "the count is not changed";
  }
}

// A check whose silence detector holds back all of a short input until its
// end, fed that input; its collect block has given nothing yet.
struct HoldingCheck {
  HoldingCheck() : check(&accepted, kPcm16k, 1, false) {
    // The detector stands before the collect block, so samples it holds back have not reached the
    // block yet.
    check.SetProcessingList({{SQC_SILENCE_DETECTOR, 0}, {SQC_COLLECT_SOUND_BLOCK, 0}});
    const auto n = static_cast<std::int32_t>(input.size());
    // True although nothing came out: the return value tells that a collect block and an output
    // are there, not that bytes were ready.
    EXPECT_TRUE(check.ProcessAndForward(input.data(), &n, &out, false));
    EXPECT_TRUE(out.empty());
  }
  // Has to stay declared before `check`: members are initialized in order, and the other way round
  // this initializer would overwrite the flag the constructor had just written.
  bool accepted = false;
  SRSoundQualityCheck check;
  const Bytes input = Pcm16(Talk(0.5));
  Bytes out;
};

TEST(QualityCheck, AnEmptyLastBufferEndsTheInput) {
  HoldingCheck h;
  const std::int32_t none = 0;
  // No bytes are fed, yet `last` still ends the input, which drives the held samples into the
  // collect block before the output is taken.
  ASSERT_TRUE(h.check.ProcessAndForward(nullptr, &none, &h.out, true));
  EXPECT_EQ(h.out, h.input);
}

TEST(QualityCheck, FinishEndsAndResetsTheStream) {
  HoldingCheck h;
  EXPECT_TRUE(h.check.Finish());
  const std::int32_t none = 0;
  // This call neither feeds nor ends anything; it only fetches. The bytes it gets were gathered
  // during Finish and outlived the reset of the chain.
  ASSERT_TRUE(h.check.ProcessAndForward(nullptr, &none, &h.out, false));
  EXPECT_EQ(h.out, h.input) << "the samples held back came out at the end";
}

TEST(QualityCheck, AnUnknownStepIdIsACollectBlockOfItsVariant) {
  bool accepted = false;
  SRSoundQualityCheck check(&accepted, kPcm16k, 1, false);
  // 13 is the step id and 5 the variant; the chain has just this one stage.
  check.SetProcessingList({{13, 5}});
  const Bytes input = Pcm16({1, -2, 3});
  const auto n = static_cast<std::int32_t>(input.size());
  Bytes out;
  ASSERT_TRUE(check.ProcessAndForward(input.data(), &n, &out, true));
  EXPECT_EQ(out, input);
  SRQualitySummary summary;
  // Default thresholds are enough: with no step listed none of them is compared, and the verdicts
  // stay at their good starting value.
  check.SetThresholds({});
  ASSERT_TRUE(check.GetSummary(summary));
  EXPECT_TRUE(summary.steps.empty()) << "a chain of plain filters reports no step";
  EXPECT_EQ(summary.overall, 1);
}

// Judging a summary of given values.
struct Judged {
  const char* name;
  // Decides which of the values below are judged: the case without steps passes although its
  // distortion, clipping and constant passage ratio are over their limits.
  std::vector<std::int32_t> steps;
  // 0 here, or in the level, stands for a value that was not measured; its verdict stays 1.
  std::int32_t snr;
  std::int32_t level;
  double distortion;
  double clipping;
  double cp_ratio;
  // overall, clipping, SNR, signal level
  std::uint8_t verdicts[4];
};

class Evaluation : public testing::TestWithParam<Judged> {};

TEST_P(Evaluation, AgainstTheThresholds) {
  const Judged& c = GetParam();
  bool accepted = false;
  SRSoundQualityCheck check(&accepted, kPcm16k, 0, false);
  // Limits for the cases: SNR at least 20, clipping at most 1.0, constant passages at most 100.0,
  // level at least 56, distortion at most 1.5. A level of 50 with distortion 1.0 therefore passes
  // overall, and with 2.0 it fails. Values equal to a limit pass.
  check.SetThresholds({20, 1.0, 100.0, 56, 1.5});
  SRQualitySummary summary;
  summary.steps = c.steps;
  summary.snr = c.snr;
  summary.signal_level = c.level;
  summary.distortion = c.distortion;
  summary.clipping = c.clipping;
  summary.cp_ratio = c.cp_ratio;
  // Called directly, so no sound is needed. Averaging is off after construction, and one call is
  // enough for a verdict.
  ASSERT_TRUE(check.EvaluateSummary(summary));
  EXPECT_EQ(summary.overall, c.verdicts[0]);
  EXPECT_EQ(summary.clipping_ok, c.verdicts[1]);
  EXPECT_EQ(summary.snr_ok, c.verdicts[2]);
  EXPECT_EQ(summary.level_ok, c.verdicts[3]);
  EXPECT_EQ(summary.snr, c.snr) << "without averaging the values stay";
}

// overall = constant passages ok and SNR ok and clipping ok and (level ok or
// distortion ok).
INSTANTIATE_TEST_SUITE_P(
    Verdicts, Evaluation,
    testing::Values(Judged{"LowLevelRescuedByDistortion", {5, 6, 7}, 25, 50, 1.0, 0.5, 0.0, {1, 1, 1, 0}},
                    Judged{"LowLevelAndDistorted", {5, 6, 7}, 25, 50, 2.0, 0.5, 0.0, {0, 1, 1, 0}},
                    Judged{"LevelMetDistortionNot", {5, 6, 7}, 25, 56, 2.0, 0.5, 0.0, {1, 1, 1, 1}},
                    Judged{"SnrBelowTheLimit", {5, 6, 7}, 19, 60, 1.0, 0.5, 0.0, {0, 1, 0, 1}},
                    Judged{"SnrZeroIsNotJudged", {5, 6, 7}, 0, 60, 1.0, 0.5, 0.0, {1, 1, 1, 1}},
                    Judged{"NoLevelIsNotJudged", {5, 6}, 25, 0, 2.0, 0.0, 0.0, {1, 1, 1, 1}},
                    Judged{"Clipped", {5, 6, 7}, 25, 60, 1.0, 1.5, 0.0, {0, 0, 1, 1}},
                    Judged{"ClippingAtTheLimit", {7}, 0, 0, 0.0, 1.0, 0.0, {1, 1, 1, 1}},
                    Judged{"ClippingNotANumber", {7}, 0, 0, 0.0, kNaN, 0.0, {0, 0, 1, 1}},
                    Judged{"DistortionNotANumber", {5, 6}, 25, 50, kNaN, 0.0, 0.0, {0, 1, 1, 0}},
                    Judged{"ConstantPassages", {1, 5}, 25, 60, 0.0, 0.0, 100.5, {0, 1, 1, 1}},
                    Judged{"ConstantPassagesDetected", {2}, 0, 0, 0.0, 0.0, 100.0, {1, 1, 1, 1}},
                    Judged{"ConstantPassagesNotANumber", {2}, 0, 0, 0.0, 0.0, kNaN, {0, 1, 1, 1}},
                    Judged{"SilenceAndStatisticsOnly", {3, 9}, 0, 0, 9.0, 9.0, 999.0, {1, 1, 1, 1}},
                    Judged{"NoSteps", {}, 0, 0, 9.0, 9.0, 999.0, {1, 1, 1, 1}}),
    [](const testing::TestParamInfo<Judged>& c) { return c.param.name; });

TEST(QualityCheck, AveragingBlendsTheSnrOfEverySummary) {
  bool accepted = false;
  SRSoundQualityCheck check(&accepted, kPcm16k, 0, false);
  // Turns averaging on with a length of 3, which a newly built check does not have.
  check.SetDefaultConfiguration();
  ASSERT_TRUE(check.ThresholdsSet());
  EXPECT_EQ(check.GetThresholds().min_snr, 23);
  struct Step {
    std::int32_t snr;
    std::int32_t level;
    std::int32_t snr_after;
    std::int32_t level_after;
    // The second row passes with 21, below the limit of 23, because fewer than three results are
    // in. The third fails with its mean of 21, and the fourth passes with 24.
    std::uint8_t snr_ok;
    // The levels 50, 60 and 61 average to 57, which meets the limit of 56; 40 then pulls the value
    // down to 51, which does not.
    std::uint8_t level_ok;
  };
  // The first two are judged on the other steps only; the third holds the
  // rounded mean of three, truncate(64 / 3 + 0.5) = 21; then each result
  // moves the running value a third of the way: truncate(9 / 3 + 21 +
  // 0.4999) = 24.
  const Step steps[] = {
      {20, 50, 20, 50, 1, 1},
      {21, 60, 21, 60, 1, 1},
      {23, 61, 21, 57, 0, 1},
      {30, 40, 24, 51, 1, 0},
  };
  for (const Step& s : steps) {
    // New on each pass, which shows that the running values are kept in the check and not in the
    // summary.
    SRQualitySummary summary;
    summary.steps = {SQC_SNR_ESTIMATOR};
    summary.snr = s.snr;
    summary.signal_level = s.level;
    ASSERT_TRUE(check.EvaluateSummary(summary));
    EXPECT_EQ(summary.snr, s.snr_after) << s.snr;
    EXPECT_EQ(summary.signal_level, s.level_after) << s.snr;
    EXPECT_EQ(summary.snr_ok, s.snr_ok) << s.snr;
    EXPECT_EQ(summary.level_ok, s.level_ok) << s.snr;
    // Equals the SNR verdict even in the last row, where the level fails: no distortion step is
    // listed, so distortion counts as good and makes up for the level.
    EXPECT_EQ(summary.overall, s.snr_ok) << s.snr;
  }
}

TEST(QualityCheck, NoSummaryVerdictsBeforeThresholds) {
  bool accepted = false;
  SRSoundQualityCheck check(&accepted, kPcm16k, 0, false);
  Feed(check, Pcm16(Talk(2.0)));
  SRQualitySummary summary;
  // 7 is no value a verdict can take, so finding it again proves that nothing was written.
  summary.overall = 7;
  summary.snr_ok = 7;
  EXPECT_FALSE(check.GetSummary(summary));
  EXPECT_EQ(summary.overall, 7);
  EXPECT_EQ(summary.snr_ok, 7);
  EXPECT_EQ(summary.steps, (std::vector<std::int32_t>{12, 3, 7, 6, 5})) << "the values are in";
  EXPECT_GT(summary.signal_level, 0);
}

TEST(QualityCheck, ARefusedListLeavesTheCheckAsItWas) {
  bool accepted = false;
  SRSoundQualityCheck check(&accepted, kPcm16k, 0, false);
  // Gets the same list and sound but none of the refused calls, and so gives the results that
  // `check` has to match.
  SRSoundQualityCheck twin(&accepted, kPcm16k, 0, false);
  const SRProcessingList list = {
      {SQC_DC_FILTER, 0}, {SQC_CLIPPING_DETECTOR, 0}, {SQC_SIGNAL_STATISTIC_DETECTOR, 0}};
  check.SetProcessingList(list);
  twin.SetProcessingList(list);
  const Bytes first = Pcm16(Talk(1.0, 3));
  const auto n = static_cast<std::int32_t>(first.size());
  // Not flagged as last, so the refusals below fall in the middle of a stream, with statistics
  // already gathered in the chain.
  check.Process(first.data(), &n, false);
  twin.Process(first.data(), &n, false);
  // Comparing addresses is enough: Recompose builds the new chain while the old one still exists,
  // so a replaced chain could not have the same address.
  const SRSoundProcessor* chain = check.GetProcessor();

  // A variant without built-in parameters is refused by the compositor.
  EXPECT_THROW(check.SetProcessingList({{SQC_SILENCE_FILTER, 0}, {SQC_CLIPPING_DETECTOR, 99}}),
               std::invalid_argument);
  EXPECT_EQ(check.GetProcessingList(), list);
  EXPECT_EQ(check.GetProcessor(), chain) << "the chain in use stays";
  // Stereo is turned down before a composition is tried, unlike the variant above, which fails
  // inside one.
  EXPECT_THROW(check.SetSoundFormat(SRAudioFormat(kSrFormatPcm, 16000.0, 16, 2)), std::invalid_argument);
  EXPECT_EQ(check.GetSoundFormat(), kPcm16k);

  // The stream goes on where it was, as in the twin that was never touched.
  const Bytes second = Pcm16(Talk(1.0, 4));
  const auto m = static_cast<std::int32_t>(second.size());
  check.Process(second.data(), &m, true);
  twin.Process(second.data(), &m, true);
  check.SetThresholds({20, 1.0, 100.0, 56, 1.5});
  twin.SetThresholds({20, 1.0, 100.0, 56, 1.5});
  SRQualitySummary a, b;
  ASSERT_TRUE(check.GetSummary(a));
  ASSERT_TRUE(twin.GetSummary(b));
  // The DC filter reports nothing, which leaves clipping and signal statistics.
  EXPECT_EQ(a.steps, (std::vector<std::int32_t>{7, 9}));
  // Compared for exact equality: both chains must have seen the same samples in the same state.
  EXPECT_EQ(a.clipping, b.clipping);
  EXPECT_EQ(a.max_value, b.max_value);
  EXPECT_EQ(a.mean_energy, b.mean_energy);
}

TEST(QualityCheck, ARefusedCheckIsASafeNoOp) {
  // Starts as true, so that the refusal has to write false.
  bool accepted = true;
  SRSoundQualityCheck check(&accepted, SRAudioFormat(kSrFormatPcm, 16000.0, 16, 2), 4096, true);
  ASSERT_FALSE(accepted);
  const Bytes input = Pcm16(Talk(0.2));
  const auto n = static_cast<std::int32_t>(input.size());
  check.SetDefaultConfiguration();
  check.SetProcessingList({{SQC_COLLECT_SOUND_BLOCK, 0}});
  // The format itself would be fine; the call does nothing because the check has had no compositor
  // since it was built.
  check.SetSoundFormat(kPcm16k);
  check.InitStandardChain();
  check.ComposeProcessingChain();
  EXPECT_FALSE(check.IsAccepted()) << "refused at construction, refused for good";
  check.Process(input.data(), &n, false);
  check.FeedSamples(input.data(), &n, true);
  // One marker byte: an output that was emptied or added to would no longer equal it.
  Bytes out = {9};
  EXPECT_FALSE(check.ProcessAndForward(input.data(), &n, &out, true));
  EXPECT_EQ(out, Bytes{9});
  check.SetThresholds({20, 1.0, 100.0, 56, 1.5});
  SRQualitySummary summary;
  summary.snr = 77;
  EXPECT_FALSE(check.GetSummary(summary));
  EXPECT_EQ(summary.snr, 77);
  EXPECT_TRUE(summary.steps.empty());
  EXPECT_FALSE(check.Finish());
  EXPECT_FALSE(check.Reset());
  EXPECT_EQ(check.GetDelay(), 0);
}

TEST(QualityCheck, AnEmptyListIsASafeNoOp) {
  bool accepted = false;
  SRSoundQualityCheck check(&accepted, kPcm16k, 4096, false);
  check.SetProcessingList({});
  const Bytes input = Pcm16(Talk(0.2));
  const auto n = static_cast<std::int32_t>(input.size());
  check.Process(input.data(), &n, false);
  Bytes out = {9};
  EXPECT_FALSE(check.ProcessAndForward(input.data(), &n, &out, true));
  EXPECT_EQ(out, Bytes{9});
  check.SetThresholds({});
  SRQualitySummary summary;
  EXPECT_FALSE(check.GetSummary(summary));
  // A processor exists here, only without stages, so Finish and Reset return true where a refused
  // check returns false.
  EXPECT_TRUE(check.Finish());
  EXPECT_TRUE(check.Reset());
  EXPECT_EQ(check.GetDelay(), 0);
}

TEST(QualityCheck, ForwardingNeedsACollectBlockAndAnArray) {
  bool accepted = false;
  SRSoundQualityCheck measuring(&accepted, kPcm16k, 0, false);
  const Bytes input = Pcm16(Talk(0.2));
  const auto n = static_cast<std::int32_t>(input.size());
  Bytes out;
  EXPECT_FALSE(measuring.ProcessAndForward(input.data(), &n, &out, false)) << "collect output 0";
  SRSoundQualityCheck filtering(&accepted, kPcm16k, 4096, false);
  // The samples go into the chain before the null output is noticed, so the next call feeds the
  // same input a second time.
  EXPECT_FALSE(filtering.ProcessAndForward(input.data(), &n, nullptr, false));
  EXPECT_TRUE(filtering.ProcessAndForward(input.data(), &n, &out, true));
}

TEST(QualityCheck, TwoChecksAtOnceShareNothing) {
  const Bytes talk = Pcm16(Talk(3.0, 5));
  Bytes quiet = Pcm16(Talk(3.0, 6));
  for (std::size_t i = 0; i < quiet.size(); i += 2) {
    // A tenth of the amplitude.
    const auto s = static_cast<std::int16_t>(quiet[i] | quiet[i + 1] << 8);
    const auto q = static_cast<std::uint16_t>(s / 10);
    quiet[i] = static_cast<std::uint8_t>(q & 0xFF);
    quiet[i + 1] = static_cast<std::uint8_t>(q >> 8);
  }
  const SRQualityThresholds thresholds{20, 1.0, 100.0, 56, 1.5};
  auto alone = [&](const Bytes& bytes) {
    bool accepted = false;
    SRSoundQualityCheck check(&accepted, kPcm16k, 0, false);
    check.SetThresholds(thresholds);
    // 1000 bytes are 500 whole samples, the same cut as in the interleaved loop below.
    Feed(check, bytes, 1000);
    SRQualitySummary summary;
    EXPECT_TRUE(check.GetSummary(summary));
    return summary;
  };
  const SRQualitySummary talk_alone = alone(talk);
  const SRQualitySummary quiet_alone = alone(quiet);

  bool accepted = false;
  SRSoundQualityCheck a(&accepted, kPcm16k, 0, false);
  SRSoundQualityCheck b(&accepted, kPcm16k, 0, false);
  a.SetThresholds(thresholds);
  b.SetThresholds(thresholds);
  // The two streams take turns buffer by buffer, so state shared between the checks would mix
  // them. Both have 48000 samples, which lets one count and one `last` serve for both.
  for (std::size_t at = 0; at < talk.size(); at += 1000) {
    const auto n = static_cast<std::int32_t>(std::min<std::size_t>(1000, talk.size() - at));
    const bool last = at + 1000 >= talk.size();
    a.Process(talk.data() + at, &n, last);
    b.Process(quiet.data() + at, &n, last);
  }
  SRQualitySummary sa, sb;
  ASSERT_TRUE(a.GetSummary(sa));
  ASSERT_TRUE(b.GetSummary(sb));
  // Each check must give exactly what it gave when it ran alone on the same bytes.
  for (const auto& [together, separate] : {std::pair{&sa, &talk_alone}, std::pair{&sb, &quiet_alone}}) {
    EXPECT_EQ(together->snr, separate->snr);
    EXPECT_EQ(together->signal_level, separate->signal_level);
    EXPECT_EQ(together->noise_level, separate->noise_level);
    EXPECT_EQ(together->clipping, separate->clipping);
    EXPECT_EQ(together->distortion, separate->distortion);
    EXPECT_EQ(together->sil_ratio, separate->sil_ratio);
    EXPECT_EQ(together->limiter_state, separate->limiter_state);
  }
  // Makes the equalities above meaningful: the two inputs do lead to different results, so a
  // mix-up could show.
  EXPECT_NE(sa.signal_level, sb.signal_level);
}

}  // namespace
