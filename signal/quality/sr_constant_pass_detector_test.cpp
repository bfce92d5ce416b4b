/*
 * Checks the detector and the filter on signals whose constant decisions can be counted by hand.
 * Most inputs come from LoudWithFlat, loud alternation with one flat stretch, and run through a
 * stage that ends in a collecting sink. The expected numbers rest on one rule: a flat stretch of L
 * samples gives L - N constant decisions for a window of N differences, centred in the stretch.
 * The other tests cover the delay, the replacement noise, held short passes, reset and refused
 * parameters.
 */
#include "signal/quality/sr_constant_pass_detector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include "signal/quality/sr_test_signals_for_tests.h"

namespace {

using sr_test::Samples;
using sr_test::StageWithSink;

constexpr std::int32_t kWindow = 160;  // 10 ms at 16000 Hz

// Window, threshold, short length, noise level, generator: variant 0 by
// default.
SRConstantPDPars Pars(double threshold = 1.0, double short_length = 0, double noise_db = 0,
                      bool generator = true) {
  // The order of the values is the contract with SRConstantPDPars; the tests that fill an entry
  // themselves keep the same order.
  SRDefParamsEntry entry;
  entry.values = {kWindow, threshold, short_length, noise_db, generator ? 1.0 : 0.0};
  entry.block_length = -1;
  return SRConstantPDPars(entry);
}
SRConstantPDPars Variant1() {
  // Over 160 differences a threshold of 0.25 asks for a sum of at least 40, which a single step
  // into or out of the flat stretch far exceeds.
  return Pars(0.25, 0, 2, true);
}
SRConstantPDPars Variant101() {
  return Pars(0.25, 0, 2, false);
}

SRCPDetectorResult Result(SRConstantPassDetector& d) {
  SRCPDetectorResult r;
  EXPECT_TRUE(d.GetResult(&r));
  return r;
}

// Loud noise whose neighbours always differ by far more than the window's
// threshold, with `length` equal samples at `at`, which differ from their
// neighbours as much.
Samples LoudWithFlat(std::size_t at, std::size_t length, std::size_t total) {
  Samples s;
  // Neighbours differ by 16000, and the edges of the flat stretch by 7500 or 8500. One such edge
  // in a window of 160 already gives a mean above 46, so a window is constant only when it lies
  // wholly inside the stretch. The stretch must end within `total`.
  for (std::size_t i = 0; i < total; ++i) s.push_back(static_cast<std::int16_t>(i % 2 == 0 ? 8000 : -8000));
  std::fill(s.begin() + static_cast<std::ptrdiff_t>(at), s.begin() + static_cast<std::ptrdiff_t>(at + length),
            std::int16_t{500});
  return s;
}

TEST(ConstantPass, ThePassInsideLoudNoiseLessTheWindow) {
  const Samples input = LoudWithFlat(2000, 1000, 5000);
  StageWithSink<SRConstantPassDetector> detector(Pars());
  EXPECT_EQ(detector.Run(input), input);
  const SRCPDetectorResult r = Result(*detector.stage);
  // 1000 equal samples hold 999 zero differences, and 160 of them in a row fit at 840 places.
  EXPECT_DOUBLE_EQ(r.cp_ratio, 840.0 / 5000.0 * 100.0);
  EXPECT_EQ(r.short_cp_ratio, 0.0);

  // The filter without noise level drops the samples whose window of
  // differences lies inside the pass.
  StageWithSink<SRConstantPassFilter> filter(Pars());
  const Samples out = filter.Run(input);
  Samples expected = input;
  // The constant windows are centred on samples 2080 to 2919; the 80 at each end of the stretch
  // see an edge and stay.
  expected.erase(expected.begin() + 2000 + kWindow / 2, expected.begin() + 3000 - kWindow / 2);
  EXPECT_EQ(out, expected);
  EXPECT_EQ(input.size() - out.size(), 840U);
}

TEST(ConstantPass, DigitalSilenceKeepsTheUndecidedEnds) {
  StageWithSink<SRConstantPassFilter> filter(Pars());
  // The first 80 leave as active because their window is not yet full, the last 80 leave undecided
  // at the end, and the 15840 between are dropped.
  EXPECT_EQ(filter.Run(Samples(16000, 0)), Samples(160, 0));
  // The 80 undecided at the end count only in the total.
  EXPECT_DOUBLE_EQ(Result(*filter.stage).cp_ratio, (16000.0 - 160.0) / 16000.0 * 100.0);
}

TEST(ConstantPass, StreamIsDelayedByHalfTheWindow) {
  StageWithSink<SRConstantPassDetector> d(Pars());
  const Samples input = sr_test::Noise(1000, 3000);
  // Samples 0 to 79 only fill the ring: the first decision comes with index 80.
  for (std::size_t i = 0; i < kWindow / 2; ++i) d.stage->InputSample16(input[i]);
  EXPECT_TRUE(d.sink->samples.empty());
  EXPECT_EQ(d.stage->GetDelay(0), 2 * kWindow / 2);
  d.stage->InputSample16(input[kWindow / 2]);
  EXPECT_EQ(d.sink->samples, Samples{input[0]});
  // One came in and one went out, so 80 samples of two bytes are still held.
  EXPECT_EQ(d.stage->GetDelay(0), 2 * kWindow / 2);
  d.Feed(Samples(input.begin() + kWindow / 2 + 1, input.end()));
  d.stage->EndOfInput();
  EXPECT_EQ(d.sink->Take(), input);
  EXPECT_EQ(d.stage->GetDelay(0), 0);
}

// Replacement noise of 2 dB: uniform in [-1.26, 1.26], truncated.
TEST(ConstantPass, NoiseOfVariantOneIsMinusOneToOne) {
  for (const SRConstantPDPars& pars : {Variant1(), Variant101()}) {
    StageWithSink<SRConstantPassFilter> filter(pars);
    const Samples input = LoudWithFlat(2000, 3000, 8000);
    const Samples out = filter.Run(input);
    ASSERT_EQ(out.size(), input.size());
    // The replaced samples are 2080 to 4919, 2840 in all. About a tenth of them should truncate to
    // 1 and as many to -1, so finding all three values is no matter of luck.
    const Samples replaced(out.begin() + 2000 + kWindow / 2, out.begin() + 5000 - kWindow / 2);
    const std::set<std::int16_t> values(replaced.begin(), replaced.end());
    EXPECT_EQ(values, (std::set<std::int16_t>{-1, 0, 1})) << pars.use_generator;
    EXPECT_TRUE(std::equal(out.begin(), out.begin() + 2000 + kWindow / 2, input.begin()));
    EXPECT_TRUE(std::equal(out.begin() + 5000 - kWindow / 2, out.end(), input.begin() + 5000 - kWindow / 2));
  }
}

// The noise starts again at every end of input, and the stage's own
// generators do not share the C library's state.
TEST(ConstantPass, SameNoiseAfterEveryEndOfInput) {
  const Samples input = LoudWithFlat(1000, 4000, 6000);
  for (const SRConstantPDPars& pars : {Variant1(), Variant101()}) {
    StageWithSink<SRConstantPassFilter> filter(pars);
    const Samples first = filter.Run(input);
    // Disturbs the C library's generator between the two runs; noise taken from std::rand would
    // now differ.
    std::srand(12345);
    for (int i = 0; i < 100; ++i) static_cast<void>(std::rand());
    EXPECT_EQ(filter.Run(input), first) << pars.use_generator;
    // A fresh stage must begin with the same noise as one that has been flushed.
    StageWithSink<SRConstantPassFilter> other(pars);
    EXPECT_EQ(other.Run(input), first) << pars.use_generator;
  }
  StageWithSink<SRConstantPassFilter> twister(Variant1());
  StageWithSink<SRConstantPassFilter> fifteen_bit(Variant101());
  EXPECT_NE(twister.Run(input), fifteen_bit.Run(input));
}

TEST(ConstantPass, NoiseSamplesOfALevel) {
  StageWithSink<SRConstantPassFilter> filter(Variant1());
  std::int16_t lowest = 0;
  std::int16_t highest = 0;
  for (int i = 0; i < 2000; ++i) {
    // The level passed in counts here, not the 2 dB of the stage's own parameters.
    const std::int16_t x = filter.stage->MakeNoiseSample(40.0);  // amplitude 100
    lowest = std::min(lowest, x);
    highest = std::max(highest, x);
  }
  EXPECT_GE(lowest, -100);
  EXPECT_LE(highest, 100);
  // Roughly one sample in 22 should lie beyond 90 on either side, so 2000 draws are ample to show
  // that the range is used.
  EXPECT_LT(lowest, -90);
  EXPECT_GT(highest, 90);
  // Far above full scale, held to the 16-bit range.
  EXPECT_GE(filter.stage->MakeNoiseSample(200.0), -32768);
}

// A pass of up to the short length is held until it ends and leaves
// unchanged, counted as constant and as short; a longer one is replaced.
TEST(ConstantPass, ShortPassesAreHeldAndLeaveUnchanged) {
  // Windows of 4 differences: a pass of length L gives L - 4 constant
  // decisions.
  SRDefParamsEntry entry;
  // Window 4, short length 5 and noise of 40 dB, which is amplitude 100 and so cannot be mistaken
  // for the flat value 500.
  entry.values = {4, 1.0, 5, 40, 1};
  entry.block_length = -1;
  const SRConstantPDPars pars(entry);
  // 3 constant decisions stay within the short length of 5. With 8, the sixth releases the five
  // held ones as noise, and the rest follow as they are decided.
  for (std::size_t run : {3U, 8U}) {
    SCOPED_TRACE(run);
    const Samples input = LoudWithFlat(100, run + 4, 300);
    StageWithSink<SRConstantPassFilter> filter(pars);
    const Samples out = filter.Run(input);
    ASSERT_EQ(out.size(), input.size());
    const SRCPDetectorResult r = Result(*filter.stage);
    EXPECT_DOUBLE_EQ(r.cp_ratio, static_cast<double>(run) / 300.0 * 100.0);
    // Half a window into the stretch lies the first sample decided constant.
    const std::ptrdiff_t first = 100 + 2;
    const auto last = static_cast<std::ptrdiff_t>(100 + 2 + run);
    if (run == 3) {
      EXPECT_DOUBLE_EQ(r.short_cp_ratio, 3.0 / 300.0 * 100.0);
      EXPECT_EQ(out, input);
    } else {
      EXPECT_EQ(r.short_cp_ratio, 0.0);
      EXPECT_TRUE(std::equal(out.begin(), out.begin() + first, input.begin()));
      EXPECT_TRUE(std::equal(out.begin() + last, out.end(), input.begin() + last));
      EXPECT_FALSE(std::equal(out.begin() + first, out.begin() + last, input.begin() + first));
      EXPECT_TRUE(std::all_of(out.begin() + first, out.begin() + last,
                              [](std::int16_t x) { return x >= -100 && x <= 100; }));
    }
  }
}

TEST(ConstantPass, ShortLengthBeyondHalfTheWindowStillHoldsEverySample) {
  SRDefParamsEntry entry;
  // All 36 constant samples wait together with the 2 undecided ones, far more than the window of 4
  // needs; the ring has 53 slots for this.
  entry.values = {4, 1.0, 50, 0, 1};
  const SRConstantPDPars pars(entry);
  const Samples input = LoudWithFlat(100, 40, 300);
  StageWithSink<SRConstantPassDetector> d(pars);
  EXPECT_EQ(d.Run(input), input);
  EXPECT_DOUBLE_EQ(Result(*d.stage).short_cp_ratio, 36.0 / 300.0 * 100.0);
}

TEST(ConstantPass, ResetKeepsTheRatios) {
  StageWithSink<SRConstantPassDetector> d(Pars());
  d.Run(LoudWithFlat(2000, 1000, 5000));
  const double ratio = Result(*d.stage).cp_ratio;
  d.stage->Reset();
  // No sample followed the reset, so the total is 0 and GetResult hands out the share computed
  // before.
  EXPECT_EQ(Result(*d.stage).cp_ratio, ratio);
  EXPECT_NE(dynamic_cast<SRCPDetectorResult*>(d.stage->CreateResult().get()), nullptr);
  SRSNRResult other;
  EXPECT_FALSE(d.stage->GetResult(&other));
}

TEST(ConstantPass, UnusableParametersAreRefused) {
  SRDefParamsEntry entry;
  entry.values = {0, 1.0, 0, 0, 1};
  EXPECT_THROW(SRConstantPassDetector(SRConstantPDPars(entry), nullptr), std::invalid_argument);
  entry.values = {160, 0.0, 0, 0, 1};
  EXPECT_THROW(SRConstantPassFilter(SRConstantPDPars(entry), nullptr), std::invalid_argument);
  entry.values = {160, 1.0, -1, 0, 1};
  EXPECT_THROW(SRConstantPassDetector(SRConstantPDPars(entry), nullptr), std::invalid_argument);
  // The window fits 32 bits, but its ring would exceed the limit; the check throws before the ring
  // is allocated.
  entry.values = {1.5e9, 1.0, 0, 0, 1};
  EXPECT_THROW(SRConstantPassDetector(SRConstantPDPars(entry), nullptr), std::invalid_argument);
  entry.values = {16000, 150};
  EXPECT_THROW(SRConstantPassDetector(SRDCFPars(entry), nullptr), std::invalid_argument);
}

}  // namespace
