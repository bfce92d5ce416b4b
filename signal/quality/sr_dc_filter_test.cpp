#include "signal/quality/sr_dc_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <vector>

#include "signal/quality/sr_sample_sink_for_tests.h"

namespace {

using Samples = std::vector<std::int16_t>;

struct DcFilter {
  explicit DcFilter(double rate) {
    SRDefParamsEntry entry;
    entry.values = {rate, 150};
    auto sink_owned = std::make_unique<SRSampleSink>();
    sink = sink_owned.get();
    filter = std::make_unique<SRDCFilter>(SRDCFPars(entry), std::move(sink_owned));
  }
  Samples Run(const Samples& input) {
    for (std::int16_t s : input) filter->InputSample16(s);
    filter->EndOfInput();
    return sink->Take();
  }
  std::unique_ptr<SRDCFilter> filter;
  SRSampleSink* sink = nullptr;
};

Samples Tone(double rate, double hz, double amplitude, double offset, std::size_t n) {
  Samples s;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    s.push_back(
        static_cast<std::int16_t>(std::lround(offset + amplitude * std::sin(2 * std::numbers::pi * hz * t))));
  }
  return s;
}

double Mean(const Samples& s, std::size_t from) {
  double sum = 0;
  for (std::size_t i = from; i < s.size(); ++i) sum += s[i];
  return sum / static_cast<double>(s.size() - from);
}

double Rms(const Samples& s, std::size_t from, double mean) {
  double sum = 0;
  for (std::size_t i = from; i < s.size(); ++i) sum += (s[i] - mean) * (s[i] - mean);
  return std::sqrt(sum / static_cast<double>(s.size() - from));
}

// The filter's gain at `hz`, from its coefficients in the frequency domain.
double Gain(const SRDCFilter::Coefficients& c, double rate, double hz) {
  using C = std::complex<double>;
  const C z1 = std::polar(1.0, -2 * std::numbers::pi * hz / rate);
  const C z2 = z1 * z1;
  return std::abs((C(c.b0) + C(c.b1) * z1 + C(c.b2) * z2) / (C(1.0) + C(c.a1) * z1 + C(c.a2) * z2));
}

class DcFilterAtRate : public testing::TestWithParam<double> {};

// Every rate's filter removes an offset and keeps a speech-band tone.
TEST_P(DcFilterAtRate, RemovesTheOffsetAndKeepsTheTone) {
  const double rate = GetParam();
  const SRDCFilter::Coefficients* c = SRDCFilter::CoefficientsFor(rate);
  ASSERT_NE(c, nullptr);
  // A high-pass filter: the rounded coefficients leave a few per cent of the
  // offset, and the speech band passes a little below unity.
  const double dc_gain = Gain(*c, rate, 0.0);
  const double tone_gain = Gain(*c, rate, 1000.0);
  EXPECT_LT(dc_gain, 0.05);
  EXPECT_GT(tone_gain, 0.85);
  EXPECT_LT(tone_gain, 1.0);
  const auto n = static_cast<std::size_t>(rate);  // one second
  const Samples input = Tone(rate, 1000.0, 8000.0, 3000.0, n);
  DcFilter dc(rate);
  const Samples output = dc.Run(input);
  ASSERT_EQ(output.size(), input.size());
  const std::size_t settled = n / 2;
  const double mean = Mean(output, settled);
  EXPECT_NEAR(mean, 3000.0 * dc_gain, 2.0);
  const double expected_rms = 8000.0 * tone_gain / std::sqrt(2.0);
  EXPECT_NEAR(Rms(output, settled, mean), expected_rms, 0.005 * expected_rms);
}

INSTANTIATE_TEST_SUITE_P(TabledRates, DcFilterAtRate,
                         testing::Values(8000.0, 11025.0, 12000.0, 16000.0, 22050.0, 32000.0, 44100.0,
                                         64000.0, 88200.0, 176400.0));

// Towards what the rounded coefficients leave of it (17 of 1000 at 8000 Hz).
TEST(DcFilter, ConstantInputDecaysTowardsTheResidue) {
  DcFilter dc(8000);
  const Samples output = dc.Run(Samples(8000, 1000));
  const double residue = 1000.0 * Gain(dc.filter->GetCoefficients(), 8000, 0.0);
  EXPECT_NEAR(residue, 17.0, 0.5);
  EXPECT_GT(output.front(), 800);
  EXPECT_TRUE(std::all_of(output.end() - 1000, output.end(),
                          [residue](std::int16_t s) { return std::abs(s - residue) <= 1.0; }));
}

TEST(DcFilter, FullScaleStepNeverGivesMinus32768) {
  Samples input(4000, 32767);
  input.insert(input.end(), 4000, -32768);
  input.insert(input.end(), 4000, 32767);
  DcFilter dc(8000);
  const Samples output = dc.Run(input);
  EXPECT_EQ(*std::min_element(output.begin(), output.end()), -32767);
  EXPECT_EQ(*std::max_element(output.begin(), output.end()), 32767);
}

TEST(DcFilter, EndOfInputClearsTheState) {
  const Samples input = Tone(16000, 300, 5000, -2000, 1600);
  DcFilter dc(16000);
  const Samples first = dc.Run(input);
  EXPECT_EQ(dc.Run(input), first);
}

TEST(DcFilter, RateIsTakenInWholeHertz) {
  EXPECT_EQ(SRDCFilter::CoefficientsFor(8000.9), SRDCFilter::CoefficientsFor(8000.0));
  EXPECT_NE(SRDCFilter::CoefficientsFor(8000.0), SRDCFilter::CoefficientsFor(16000.0));
}

// An untabled rate must not turn the recording into silence.
TEST(DcFilter, UntabledRatePassesTheSamplesUnchanged) {
  for (double rate : {48000.0, 7999.0, 0.0, -8000.0, std::nan(""), 1e300}) {
    SCOPED_TRACE(rate);
    EXPECT_EQ(SRDCFilter::CoefficientsFor(rate), nullptr);
    const Samples input = Tone(48000, 440, 9000, 1234, 500);
    DcFilter dc(rate);
    EXPECT_EQ(dc.Run(input), input);
  }
}

TEST(DcFilter, ParametersOfAnotherStageAreRefused) {
  SRDefParamsEntry entry;
  entry.values = {16, 0};
  EXPECT_THROW(SRDCFilter(SRMovingAFPars(entry), nullptr), std::invalid_argument);
}

}  // namespace
