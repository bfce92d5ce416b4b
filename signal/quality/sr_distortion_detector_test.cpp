#include "signal/quality/sr_distortion_detector.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "signal/quality/sr_test_signals_for_tests.h"

namespace {

using sr_test::Samples;
using sr_test::StageWithSink;

// Variant 0: sample values into 65536 bins, at least 64000 of them, widths
// 2^4, 2^6 and 2^12.
SRDistortionDPars Pars(double min_frames = 64000, bool debug = false, double first = 4, double second = 6,
                       double third = 12) {
  SRDefParamsEntry entry;
  entry.values = {1, 0, 0, min_frames, 65536, first, second, third, debug ? 1.0 : 0.0};
  entry.log_file_name = "dd.log";
  return SRDistortionDPars(entry);
}

double Distortion(SRDistortionDetector& d) {
  SRDisDResult r;
  EXPECT_TRUE(d.GetResult(&r));
  return r.distortion;
}

double DistortionOf(const Samples& input) {
  StageWithSink<SRDistortionDetector> d(Pars());
  EXPECT_EQ(d.Run(input), input);
  return Distortion(*d.stage);
}

// Speech-like amplitudes: Laplacian, most samples small, a long tail.
Samples Laplacian(std::size_t n, double scale, std::uint32_t seed = 3) {
  sr_test::Gaussian gauss(seed);
  Samples s(n);
  for (auto& x : s) {
    const double a = gauss(1.0);
    const double b = gauss(1.0);
    // The difference of two exponentials is Laplacian.
    const double e1 = a * a + b * b;
    const double c = gauss(1.0);
    const double d = gauss(1.0);
    x = sr_test::Clamped(scale / 2.0 * (e1 - (c * c + d * d)));
  }
  return s;
}

// Clipped at +-limit, the clipped samples landing on the limit.
Samples Clipped(const Samples& input, std::int16_t limit) {
  Samples out(input);
  for (auto& x : out) x = std::clamp<std::int16_t>(x, static_cast<std::int16_t>(-limit), limit);
  return out;
}

TEST(DistortionDetector, IdenticalHistogramsCompareToZero) {
  StageWithSink<SRDistortionDetector> d(Pars());
  d.Feed(Laplacian(70000, 3000));
  const SRHistogram& h = d.stage->GetWorkingHistogram();
  EXPECT_EQ(d.stage->CompareHistograms(h, h), 0.0);
}

TEST(DistortionDetector, BelowTheMinimumNothingIsComputedNorCleared) {
  StageWithSink<SRDistortionDetector> d(Pars());
  const Samples input = Clipped(Laplacian(100000, 6000), 20000);
  d.Feed(Samples(input.begin(), input.begin() + 63999));
  EXPECT_EQ(Distortion(*d.stage), 0.0);
  d.stage->ResetStatistics();
  EXPECT_EQ(d.stage->GetWorkingHistogram().GetTotalCount(), 63999);
  // With the one value more the short stretch counts with it.
  d.stage->InputSample16(input[63999]);
  const double distortion = Distortion(*d.stage);
  EXPECT_GT(distortion, 0.0);
  d.stage->ResetStatistics();
  EXPECT_EQ(d.stage->GetWorkingHistogram().GetTotalCount(), 0);
  EXPECT_EQ(d.stage->GetFilteredHistogram().GetTotalCount(), 0);
  // Too few again: the last value stays.
  d.Feed(Samples(input.begin(), input.begin() + 100));
  EXPECT_EQ(Distortion(*d.stage), distortion);
}

TEST(DistortionDetector, ClippedNoiseIsMoreDistortedThanUnclipped) {
  const Samples noise = Laplacian(160000, 5000);
  const double plain = DistortionOf(noise);
  const double clipped = DistortionOf(Clipped(noise, 12000));
  EXPECT_LT(plain, 5.0);
  EXPECT_GT(clipped, 2.0 * plain);
}

struct SymmetryCase {
  const char* name;
  double scale;
  std::int32_t clip;  // above 32767: only the 16-bit range
};

std::string CaseName(const testing::TestParamInfo<SymmetryCase>& info) {
  return info.param.name;
}

class DistortionSymmetry : public testing::TestWithParam<SymmetryCase> {};

// A signal and its negation have mirrored histograms, so their distortions
// agree: clipped at the ends of the 16-bit range (-32768 and 32767, which
// the negation moves to 32767 and -32767), symmetrically, inside the range,
// or not at all. The mirror is not exact (negation maps bin i to 65536 - i,
// the smoothing width is even), which leaves them up to an eighth apart; the
// check judges against 1.5 %.
TEST_P(DistortionSymmetry, NegationGivesTheSameDistortion) {
  const SymmetryCase& c = GetParam();
  Samples input = Laplacian(160000, c.scale);
  if (c.clip <= 32767) input = Clipped(input, static_cast<std::int16_t>(c.clip));
  const double distortion = DistortionOf(input);
  const double negated = DistortionOf(sr_test::Negated(input));
  EXPECT_NEAR(negated, distortion, distortion / 8.0 + 0.4);
}

INSTANTIATE_TEST_SUITE_P(Clipping, DistortionSymmetry,
                         testing::Values(SymmetryCase{"AtTheRangesEnds", 9000, 40000},
                                         SymmetryCase{"AtFullScale", 9000, 32767},
                                         SymmetryCase{"Inside", 9000, 20000},
                                         SymmetryCase{"InsideTheCentralHalf", 9000, 10000},
                                         SymmetryCase{"Unclipped", 1000, 40000}),
                         CaseName);

TEST(DistortionDetector, DebugDumpsWithoutLogFileChangeNothing) {
  const Samples input = Clipped(Laplacian(100000, 6000), 15000);
  StageWithSink<SRDistortionDetector> plain(Pars());
  StageWithSink<SRDistortionDetector> debug(Pars(64000, true));
  plain.Run(input);
  debug.Run(input);
  EXPECT_EQ(Distortion(*debug.stage), Distortion(*plain.stage));
}

TEST(DistortionDetector, FirstWidthOfOneBinKeepsTheHistogram) {
  StageWithSink<SRDistortionDetector> d(Pars(100, false, 0, 6, 12));
  d.Run(Laplacian(20000, 2000));
  Distortion(*d.stage);
  const SRHistogram& working = d.stage->GetWorkingHistogram();
  const SRHistogram& filtered = d.stage->GetFilteredHistogram();
  for (double x : {-2000.0, -1.0, 0.0, 5.0, 1500.0})
    EXPECT_EQ(filtered.GetBinCount(x), working.GetBinCount(x)) << x;
}

// A mode in an outer quarter: the walks start at the fullest bin of the
// central half.
TEST(DistortionDetector, CrossingsStartInTheCentralHalf) {
  StageWithSink<SRDistortionDetector> d(Pars(1));
  SRHistoPars pars(100, 0, 100);
  SRHistogram a(pars);
  SRHistogram b(pars);
  for (int i = 0; i < 50; ++i) a.AddValue(5);   // the mode, outer quarter
  for (int i = 0; i < 10; ++i) a.AddValue(50);  // fullest of the centre
  // b rises above a at 46 and at 54.
  for (double x : {46.0, 54.0}) b.AddValue(x);
  d.stage->FindCrossings(a, b, 1);
  EXPECT_EQ(d.stage->GetLowPoint(), 46.0);  // bin centres of width 1 are their lower edges
  EXPECT_EQ(d.stage->GetHighPoint(), 54.0);
  // The second crossing: below, a's mode rises above b again; above, a
  // never does, which leaves the bound.
  d.stage->FindCrossings(a, b, 2);
  EXPECT_EQ(d.stage->GetLowPoint(), 5.0);
  EXPECT_EQ(d.stage->GetHighPoint(), 100.0);
}

TEST(DistortionDetector, WeightsIntegrateToOneOverTheRange) {
  StageWithSink<SRDistortionDetector> d(Pars());
  double uniform = 0.0;
  double log = 0.0;
  for (int x = -32768; x <= 32768; ++x) {
    uniform += d.stage->UniformWeight(x);
    log += d.stage->LogWeight(x);
  }
  EXPECT_NEAR(uniform, 1.0, 1e-4);
  EXPECT_NEAR(log, 1.0, 1e-3);
  EXPECT_EQ(d.stage->UniformWeight(40000), 0.0);
  EXPECT_EQ(d.stage->LogWeight(-40000), 0.0);
}

TEST(DistortionDetector, ThreeHistogramsAndNoBlockResults) {
  StageWithSink<SRDistortionDetector> d(Pars());
  std::vector<SRHistogram*> registered;
  d.stage->RegisterHistograms(registered);
  EXPECT_EQ(registered.size(), 3U);
  EXPECT_EQ(d.stage->CreateResult(), nullptr);
  EXPECT_EQ(d.stage->GetFilteredHistogram().GetLogName(), "_histo_filtered");
  EXPECT_EQ(d.stage->GetReferenceHistogram().GetLogName(), "_histo_ref");
  SRSNRResult other;
  EXPECT_FALSE(d.stage->GetResult(&other));
}

TEST(DistortionDetector, UnusableParametersAreRefused) {
  EXPECT_THROW(SRDistortionDetector(Pars(64000, false, -1), nullptr), std::invalid_argument);
  EXPECT_THROW(SRDistortionDetector(Pars(64000, false, 4, 31), nullptr), std::invalid_argument);
  SRDefParamsEntry entry;
  entry.values = {16000, 150};
  EXPECT_THROW(SRDistortionDetector(SRDCFPars(entry), nullptr), std::invalid_argument);
}

}  // namespace
