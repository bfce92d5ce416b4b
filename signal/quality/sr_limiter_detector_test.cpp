#include "signal/quality/sr_limiter_detector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "signal/quality/sr_log_folder_for_tests.h"
#include "signal/quality/sr_test_signals_for_tests.h"

namespace {

using sr_test::Samples;
using sr_test::StageWithSink;
namespace fs = std::filesystem;

constexpr double kRate = 16000;

SRLimiterDPars Pars(double bins = 250, bool log = false) {
  SRDefParamsEntry entry;
  entry.values = {kRate, bins, 5, -100, 10, 10, 100, -60, 10, 75, 0.05, 0.7, 4.3};
  entry.log_flag = log;
  entry.log_file_name = "LIM.log";
  return SRLimiterDPars(entry);
}

std::int32_t State(SRLimiterDetector& d) {
  SRLimiterDResult r;
  EXPECT_TRUE(d.GetResult(&r));
  return r.state;
}

// Noise whose level swells now and then: mostly at one level, a fifth of the
// time rising softly up to `swell_db` above it.
Samples SwellingNoise(double seconds, double swell_db, std::uint32_t seed = 1) {
  sr_test::Gaussian gauss(seed);
  const auto n = static_cast<std::size_t>(seconds * kRate);
  Samples s(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double phase = std::fmod(static_cast<double>(i) / kRate, 1.0);
    double gain_db = 0.0;
    if (phase >= 0.4) {
      const double v = (phase - 0.4) / 0.6;
      gain_db = swell_db * (1.0 - std::sqrt(1.0 - v));
    }
    s[i] = sr_test::Clamped(gauss(1500.0) * std::pow(10.0, gain_db / 20.0));
  }
  return s;
}

TEST(LimiterDetector, SteadySineIsLimited) {
  StageWithSink<SRLimiterDetector> d(Pars());
  const Samples input = sr_test::Sine(12 * 16000, 10000, 1000, kRate);
  EXPECT_EQ(d.Run(input), input);
  EXPECT_EQ(State(*d.stage), SRLimiterDResult::kLimited);
  EXPECT_EQ(d.stage->GetModel().GetEvaluations(), 2);
}

TEST(LimiterDetector, SwellingNoiseIsNotLimited) {
  for (std::uint32_t seed : {1U, 2U, 3U}) {
    StageWithSink<SRLimiterDetector> d(Pars());
    d.Run(SwellingNoise(12, 10, seed));
    EXPECT_EQ(State(*d.stage), SRLimiterDResult::kOk) << seed;
  }
}

TEST(LimiterDetector, TooLittleToTellIsShort) {
  StageWithSink<SRLimiterDetector> half_second(Pars());
  half_second.Run(sr_test::Sine(8000, 10000, 1000, kRate));
  EXPECT_EQ(State(*half_second.stage), SRLimiterDResult::kShort);
  // Less than one window: no measurement at all.
  StageWithSink<SRLimiterDetector> one_window(Pars());
  one_window.Run(sr_test::Sine(159, 10000, 1000, kRate));
  EXPECT_EQ(one_window.stage->GetModel().GetHistogram(0).total, 0U);
  EXPECT_EQ(State(*one_window.stage), SRLimiterDResult::kShort);
  // Silence measures below every bin: the totals grow, no peak forms.
  StageWithSink<SRLimiterDetector> silent(Pars());
  silent.Run(Samples(12 * 16000, 0));
  EXPECT_GT(silent.stage->GetModel().GetHistogram(0).total, 1000U);
  EXPECT_EQ(State(*silent.stage), SRLimiterDResult::kShort);
}

TEST(LimiterDetector, SecondQueryWithoutResetIsAnError) {
  StageWithSink<SRLimiterDetector> d(Pars());
  d.Run(sr_test::Sine(12 * 16000, 10000, 1000, kRate));
  EXPECT_EQ(State(*d.stage), SRLimiterDResult::kLimited);
  EXPECT_EQ(State(*d.stage), SRLimiterDResult::kError);
  // The reset starts a new measurement.
  d.stage->Reset();
  EXPECT_EQ(State(*d.stage), SRLimiterDResult::kShort);
  SRSNRResult other;
  EXPECT_FALSE(d.stage->GetResult(&other));
  EXPECT_EQ(d.stage->CreateResult(), nullptr);
}

// Each model keeps its own bins, box and range: detectors of different
// parameters built one after the other measure as each does alone.
TEST(LimiterDetector, ModelsOfDifferentParametersRunSideBySide) {
  const Samples sine = sr_test::Sine(12 * 16000, 10000, 1000, kRate);
  const Samples noise = SwellingNoise(12, 10);
  StageWithSink<SRLimiterDetector> fine(Pars(250));
  StageWithSink<SRLimiterDetector> coarse(Pars(100));
  for (std::size_t i = 0; i < sine.size(); ++i) {
    fine.stage->InputSample16(noise[i]);
    coarse.stage->InputSample16(sine[i]);
  }
  EXPECT_EQ(fine.stage->GetModel().GetHistogram(0).counts.size(), 250U);
  EXPECT_EQ(coarse.stage->GetModel().GetHistogram(0).counts.size(), 100U);
  EXPECT_EQ(State(*fine.stage), SRLimiterDResult::kOk);

  StageWithSink<SRLimiterDetector> coarse_alone(Pars(100));
  coarse_alone.Run(sine);
  EXPECT_EQ(State(*coarse.stage), State(*coarse_alone.stage));
}

TEST(LimiterModel, WindowHopAndHighPassFromTheRate) {
  SRDefParamsEntry entry;
  entry.values = {8000, 250, 5, -100, 10, 12.5, 100, -60, 10, 75, 0.05, 0.7, 4.3};
  const SRLimiterModel model{SRLimiterDPars(entry)};
  EXPECT_EQ(model.GetWindowSamples(), 80);
  EXPECT_EQ(model.GetHopSamples(), 100);
  EXPECT_NEAR(model.GetPole(), 0.92447, 1e-5);
}

// The peak search stays inside the bins, however far its range reaches.
TEST(LimiterModel, PeakSearchStaysInsideTheBins) {
  const SRLimiterModel model{Pars(250)};
  SRLimiterModel::LevelHistogram h;
  h.counts.assign(250, 0);
  for (std::size_t i = 240; i < 250; ++i) h.counts[i] = static_cast<std::uint32_t>(i);
  // A range of 150 dB reaches 375 bins; a distance of 90 dB offsets the
  // test of a candidate by 112 bins.
  EXPECT_DOUBLE_EQ(model.FindPeak(h, -150, 90, 1), 249.0 / 5.0);
  EXPECT_EQ(h.peak, 249);
  // The box of a level at the loud end is cut at bin 0, at the quiet end at
  // the last bin.
  model.AddLevel(h, 0.0);
  model.AddLevel(h, -99.9);
  EXPECT_EQ(h.counts[0], 1U);
  EXPECT_EQ(h.counts[2], 1U);
  EXPECT_EQ(h.counts[3], 0U);
  EXPECT_EQ(h.total, 2U);
  SRLimiterModel::LevelHistogram empty;
  empty.counts.assign(250, 0);
  EXPECT_EQ(model.FindPeak(empty, -60, 10, 7.5), 0.0);
  EXPECT_EQ(empty.peak, -1);
}

TEST(LimiterModel, UnusableParametersAreRefused) {
  for (const std::vector<double>& values :
       {std::vector<double>{0, 250, 5, -100, 10, 10, 100, -60, 10, 75, 0.05, 0.7, 4.3},
        std::vector<double>{kRate, 0, 5, -100, 10, 10, 100, -60, 10, 75, 0.05, 0.7, 4.3},
        std::vector<double>{kRate, 250, -1, -100, 10, 10, 100, -60, 10, 75, 0.05, 0.7, 4.3},
        std::vector<double>{kRate, 250, 5, 0, 10, 10, 100, -60, 10, 75, 0.05, 0.7, 4.3},
        std::vector<double>{kRate, 250, 5, -100, 0, 10, 100, -60, 10, 75, 0.05, 0.7, 4.3},
        std::vector<double>{kRate, 250, 5, -100, 10, 0.01, 100, -60, 10, 75, 0.05, 0.7, 4.3}}) {
    SRDefParamsEntry entry;
    entry.values = values;
    EXPECT_THROW(SRLimiterDetector(SRLimiterDPars(entry), nullptr), std::invalid_argument);
  }
  SRDefParamsEntry dc;
  dc.values = {16000, 150};
  EXPECT_THROW(SRLimiterDetector(SRDCFPars(dc), nullptr), std::invalid_argument);
}

class LimiterPlots : public testing::Test {
 protected:
  fs::path LogFolder() const { return log_folder_.Path(); }

  SRTestLogFolder log_folder_;
};

// The plot scripts go into the log folder, never into the current folder,
// and only when the stage logs.
TEST_F(LimiterPlots, OnePlotPerEvaluationIntoTheLogFolder) {
  const Samples sine = sr_test::Sine(12 * 16000, 10000, 1000, kRate);
  StageWithSink<SRLimiterDetector> quiet(Pars(250, false));
  quiet.Run(sine);
  EXPECT_EQ(State(*quiet.stage), SRLimiterDResult::kLimited);
  EXPECT_FALSE(fs::exists(LogFolder() / "~LimD_01.gnp"));

  StageWithSink<SRLimiterDetector> logging(Pars(250, true));
  logging.Run(sine);
  EXPECT_EQ(State(*logging.stage), SRLimiterDResult::kLimited);
  EXPECT_FALSE(fs::exists("~LimD_01.gnp"));
  EXPECT_FALSE(fs::exists(LogFolder() / "~LimD_03.gnp"));
  for (const char* name : {"~LimD_01.gnp", "~LimD_02.gnp"}) {
    SCOPED_TRACE(name);
    std::ifstream in(LogFolder() / name);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3U + 250U);
    EXPECT_EQ(lines[0], "# command line for Windows shortcut: wgnupl32.exe \"%1\" -");
    EXPECT_EQ(lines[1].rfind("plot [-100:0][0:", 0), 0U) << lines[1];
    EXPECT_NE(lines[1].find("\" with impulses"), std::string::npos) << lines[1];
    // From the quietest bin to the loudest.
    EXPECT_EQ(lines[2].rfind("-99.8\t", 0), 0U) << lines[2];
    EXPECT_EQ(lines[251].rfind("-0.2\t", 0), 0U) << lines[251];
    EXPECT_EQ(lines.back(), "e");
  }
}

}  // namespace
