/*
 * Checks the DC filter against its own frequency response and on real sample streams. DcFilter
 * builds the stage with a collecting sink behind it; Tone makes a sine on an offset, and Mean and
 * Rms split the output into the offset left and the tone kept. Gain works out from the
 * coefficients what both should be, so the same test serves tabled and designed rates. Further
 * tests cover the table, the clamping, the clearing of state, rates without a filter and the
 * silence filter placed behind this one.
 */
#include "signal/quality/sr_dc_filter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <memory>
#include <numbers>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "signal/quality/sr_sample_sink_for_tests.h"
#include "signal/quality/sr_silence_detector.h"

namespace {

using Samples = std::vector<std::int16_t>;

struct DcFilter {
  explicit DcFilter(double rate) {
    SRDefParamsEntry entry;
    entry.values = {rate, 150};
    auto sink_owned = std::make_unique<SRSampleSink>();
    // The filter takes ownership of the sink; the raw pointer taken before the move stays valid as
    // long as the filter lives.
    sink = sink_owned.get();
    filter = std::make_unique<SRDCFilter>(SRDCFPars(entry), std::move(sink_owned));
  }
  Samples Run(const Samples& input) {
    for (std::int16_t s : input) filter->InputSample16(s);
    // Ending the input clears the filter state, so each Run starts from rest and one object can be
    // run again.
    filter->EndOfInput();
    return sink->Take();
  }
  std::unique_ptr<SRDCFilter> filter;
  SRSampleSink* sink = nullptr;
};

// The offset plus the amplitude must stay within 16 bits, since the rounded value is cast without
// a clamp.
Samples Tone(double rate, double hz, double amplitude, double offset, std::size_t n) {
  Samples s;
  for (std::size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    s.push_back(
        static_cast<std::int16_t>(std::lround(offset + amplitude * std::sin(2 * std::numbers::pi * hz * t))));
  }
  return s;
}

// `from` must lie below the size, or the division is by zero.
double Mean(const Samples& s, std::size_t from) {
  double sum = 0;
  for (std::size_t i = from; i < s.size(); ++i) sum += s[i];
  return sum / static_cast<double>(s.size() - from);
}

// Taken about the given mean, so that an offset left in the output does not count as tone.
double Rms(const Samples& s, std::size_t from, double mean) {
  double sum = 0;
  for (std::size_t i = from; i < s.size(); ++i) sum += (s[i] - mean) * (s[i] - mean);
  return std::sqrt(sum / static_cast<double>(s.size() - from));
}

// The filter's gain at `hz`, from its coefficients in the frequency domain.
double Gain(const SRDCFilter::Coefficients& c, double rate, double hz) {
  using C = std::complex<double>;
  // One sample of delay as a phase turn. At 0 Hz it is 1, and the gain becomes (b0 + b1 + b2) / (1
  // + a1 + a2).
  const C z1 = std::polar(1.0, -2 * std::numbers::pi * hz / rate);
  const C z2 = z1 * z1;
  return std::abs((C(c.b0) + C(c.b1) * z1 + C(c.b2) * z2) / (C(1.0) + C(c.a1) * z1 + C(c.a2) * z2));
}

class DcFilterAtRate : public testing::TestWithParam<double> {};

// Every rate's filter removes an offset and keeps a speech-band tone.
TEST_P(DcFilterAtRate, RemovesTheOffsetAndKeepsTheTone) {
  const double rate = GetParam();
  DcFilter dc(rate);
  const SRDCFilter::Coefficients& c = dc.filter->GetCoefficients();
  // The stop band leaves a per cent or two of the offset, and the speech
  // band passes at the bottom of the 1 dB ripple.
  const double dc_gain = Gain(c, rate, 0.0);
  const double tone_gain = Gain(c, rate, 1000.0);
  EXPECT_LT(dc_gain, 0.05);
  // In decibels; -0.92 dB is a factor of about 0.9, which makes the expected RMS further down
  // about 5090.
  EXPECT_NEAR(20 * std::log10(tone_gain), -0.92, 0.02);
  const auto n = static_cast<std::size_t>(rate);  // one second
  const Samples input = Tone(rate, 1000.0, 8000.0, 3000.0, n);
  const Samples output = dc.Run(input);
  ASSERT_EQ(output.size(), input.size());
  // The first half second is left to the filter's transient. The second half holds about 500
  // periods of the tone, which then adds next to nothing to the mean.
  const std::size_t settled = n / 2;
  const double mean = Mean(output, settled);
  EXPECT_NEAR(mean, 3000.0 * dc_gain, 2.0);
  const double expected_rms = 8000.0 * tone_gain / std::sqrt(2.0);
  EXPECT_NEAR(Rms(output, settled, mean), expected_rms, 0.005 * expected_rms);
}

std::string RateName(const testing::TestParamInfo<double>& info) {
  // Test names may not contain a decimal point, which std::to_string would write for a double, so
  // the rate goes through an integer: 11025.0 becomes 11025Hz. Rates within one suite must
  // therefore differ in whole hertz.
  return std::to_string(static_cast<long long>(info.param)) + "Hz";
}

// These have to be the rates of the table in the filter: a rate without a row would make the
// lookups below give null.
constexpr double kTabledRates[] = {8000.0,  11025.0, 12000.0, 16000.0, 22050.0,
                                   32000.0, 44100.0, 64000.0, 88200.0, 176400.0};

INSTANTIATE_TEST_SUITE_P(TabledRates, DcFilterAtRate, testing::ValuesIn(kTabledRates), RateName);
// Rates a WAV file may bring without a converter in between.
INSTANTIATE_TEST_SUITE_P(DesignedRates, DcFilterAtRate,
                         testing::Values(7999.0, 24000.0, 48000.0, 96000.0, 192000.0), RateName);

TEST(DcFilter, TabledRatesKeepTheirCoefficientsExactly) {
  for (double rate : kTabledRates) {
    SCOPED_TRACE(rate);
    const SRDCFilter::Coefficients* tabled = SRDCFilter::CoefficientsFor(rate);
    ASSERT_NE(tabled, nullptr);
    DcFilter dc(rate);
    const SRDCFilter::Coefficients& used = dc.filter->GetCoefficients();
    // Exact comparison is right here, because the constructor copies the row and computes nothing.
    EXPECT_EQ(used.b0, tabled->b0);
    EXPECT_EQ(used.b1, tabled->b1);
    EXPECT_EQ(used.b2, tabled->b2);
    EXPECT_EQ(used.a1, tabled->a1);
    EXPECT_EQ(used.a2, tabled->a2);
  }
  // A common rate without a row, so the constructor has to design its filter.
  EXPECT_EQ(SRDCFilter::CoefficientsFor(48000.0), nullptr);
}

// The design gives back every row of the table to its printed digits.
TEST(DcFilter, DesignIsTheTabledFilter) {
  for (double rate : kTabledRates) {
    SCOPED_TRACE(rate);
    const SRDCFilter::Coefficients& tabled = *SRDCFilter::CoefficientsFor(rate);
    const std::optional<SRDCFilter::Coefficients> designed = SRDCFilter::DesignCoefficients(rate);
    ASSERT_TRUE(designed.has_value());
    // Four printed digits are up to 5e-5 off the exact value; the rest of the tolerance is a small
    // margin.
    EXPECT_NEAR(designed->b0, tabled.b0, 6e-5);
    EXPECT_NEAR(designed->b1, tabled.b1, 6e-5);
    EXPECT_NEAR(designed->b2, tabled.b2, 6e-5);
    EXPECT_NEAR(designed->a1, tabled.a1, 6e-5);
    EXPECT_NEAR(designed->a2, tabled.a2, 6e-5);
  }
}

// Towards what the rounded coefficients leave of it (17 of 1000 at 8000 Hz).
TEST(DcFilter, ConstantInputDecaysTowardsTheResidue) {
  DcFilter dc(8000);
  const Samples output = dc.Run(Samples(8000, 1000));
  // At 8000 Hz the numerator sums to 0.0002 and the denominator to 0.0118, a gain of about 0.017.
  const double residue = 1000.0 * Gain(dc.filter->GetCoefficients(), 8000, 0.0);
  EXPECT_NEAR(residue, 17.0, 0.5);
  // The first output is b0 times the input, about 840, as the state is still empty.
  EXPECT_GT(output.front(), 800);
  EXPECT_TRUE(std::all_of(output.end() - 1000, output.end(),
                          [residue](std::int16_t s) { return std::abs(s - residue) <= 1.0; }));
}

TEST(DcFilter, FullScaleStepNeverGivesMinus32768) {
  // A first step from silence reaches only about 27500. Each later jump spans 65535, which b0
  // turns into about 55000, so both limits are hit.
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
  // State left from the first run would change the start of the second.
  EXPECT_EQ(dc.Run(input), first);
}

TEST(DcFilter, RateIsTakenInWholeHertz) {
  // Both calls must return the address of the same row: the fraction is cut off, not rounded.
  EXPECT_EQ(SRDCFilter::CoefficientsFor(8000.9), SRDCFilter::CoefficientsFor(8000.0));
  EXPECT_NE(SRDCFilter::CoefficientsFor(8000.0), SRDCFilter::CoefficientsFor(16000.0));
}

// A rate without such a high-pass must not turn the recording into silence.
TEST(DcFilter, RateWithoutHighPassPassesTheSamplesUnchanged) {
  // 300.9 counts as 300, which is still too low for the 150 Hz edge; not a number fails the range
  // check, and 2^31 is the first rate beyond it.
  for (double rate : {300.9, 100.0, 0.0, -8000.0, std::nan(""), 2147483648.0, 1e300}) {
    SCOPED_TRACE(rate);
    EXPECT_EQ(SRDCFilter::CoefficientsFor(rate), nullptr);
    EXPECT_FALSE(SRDCFilter::DesignCoefficients(rate).has_value());
    // The signal does not depend on the rate under test; equality below shows that neither the
    // float arithmetic nor the rounding alters a sample.
    const Samples input = Tone(48000, 440, 9000, 1234, 500);
    DcFilter dc(rate);
    EXPECT_EQ(dc.Run(input), input);
  }
}

// Behind the filter the silence filter tells a quiet talker from the pauses
// even when the recording carries a large offset.
TEST(DcFilter, SilenceFilterBehindItKeepsTheSpeechOfAnOffsetRecording) {
  constexpr double kRate = 48000;
  Samples input;
  auto quiet = [&](std::size_t n) {
    // A pause is the offset with a ripple of one step, 2999 to 3001.
    for (std::size_t i = 0; i < n; ++i) input.push_back(static_cast<std::int16_t>(3000 + (i % 3) - 1));
  };
  // Three seconds of pause, two of speech and two of pause: 336000 samples, of which 96000 are
  // speech.
  quiet(3 * 48000);
  const Samples speech = Tone(kRate, 300, 1000, 3000, 2 * 48000);
  input.insert(input.end(), speech.begin(), speech.end());
  quiet(2 * 48000);

  SRDefParamsEntry silence;
  silence.values = {480, 2, 6, 16, 4, 12, 100, 600, 40, 0.1, 0.3, kRate, 0};
  SRDefParamsEntry dc;
  dc.values = {kRate, 150};
  auto sink_owned = std::make_unique<SRSampleSink>();
  SRSampleSink* sink = sink_owned.get();
  // Samples run from the DC filter to the silence filter and into the sink. At 48000 Hz the
  // coefficients are designed, not tabled.
  SRDCFilter chain(SRDCFPars(dc),
                   std::make_unique<SRSilenceFilter>(SRSilenceDPars(silence), std::move(sink_owned)));
  for (std::int16_t x : input) chain.InputSample16(x);
  chain.EndOfInput();
  // At least as many samples as the speech has must come through, and less than one of the five
  // seconds of pause.
  EXPECT_GE(sink->samples.size(), speech.size());
  EXPECT_LT(sink->samples.size(), speech.size() + 48000);
}

TEST(DcFilter, ParametersOfAnotherStageAreRefused) {
  SRDefParamsEntry entry;
  entry.values = {16, 0};
  // The constructor's parameter cast throws on the class, whatever the values are.
  EXPECT_THROW(SRDCFilter(SRMovingAFPars(entry), nullptr), std::invalid_argument);
}

}  // namespace
