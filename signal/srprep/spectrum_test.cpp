/*
 * Checks a spectral analyser against results known in closed form, using synthetic tones, noise,
 * silence, an impulse and an autoregressive source. Tests on the shared fixture work with 960
 * samples at 16 kHz; the others set up an analyser of their own. A frame is typically handed in
 * through one product call, and later calls without a frame read the state it left. Tones are
 * often placed by a fractional bin position times the bin spacing, so positions can be compared
 * directly.
 */
#include "signal/srprep/spectrum.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

#include "signal/srprep/dsp_signal.h"
#include "signal/srprep/dsp_window.h"

namespace SRPREP {
namespace {

constexpr double kRate = 16000.0;
constexpr int kFrame = 960;  // 60 ms

// The frequency goes to sine as cycles per sample, so 1000 Hz at 16 kHz is 0.0625; the result is
// then scaled by the amplitude.
std::vector<float> Tone(double hz, double amplitude, int n, double rate = kRate, double phase = 0.0) {
  std::vector<float> x(static_cast<std::size_t>(n));
  sine(x.data(), n, hz / rate, phase);
  for (auto& v : x) v = static_cast<float>(v * amplitude);
  return x;
}

std::vector<float> Noise(int n, unsigned seed, double amplitude) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> value(-amplitude, amplitude);
  std::vector<float> x(static_cast<std::size_t>(n));
  for (auto& v : x) v = static_cast<float>(value(random));
  return x;
}

class SpectrumTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(spectrum_.SetUp(kFrame, kRate)); }
  CSpectrum spectrum_;
};

TEST_F(SpectrumTest, SixtyMillisecondFrameAtSixteenKilohertz) {
  // Fourfold zero padding asks for 960 * 4 = 3840 points, which 4096 covers; 16000 / 4096 then
  // gives 3.90625 Hz a bin.
  EXPECT_EQ(spectrum_.TransformSize(), 4096);
  EXPECT_EQ(spectrum_.Bins(), 2049);
  EXPECT_DOUBLE_EQ(spectrum_.BinSpacing(), 3.90625);
  EXPECT_EQ(spectrum_.LifterLength(), 23);  // 16000 / 700 rounded
  // A sine of amplitude A puts A / 2 times the window's sum into its bin, so a sum of 2 and the 1
  // / N scaling leave A / N.
  double sum = 0.0;
  for (const float w : spectrum_.Window()) sum += w;
  EXPECT_NEAR(sum, 2.0, 1e-5) << "normalised to 2 / sum";
  // A Hann window's noise bandwidth is 1.5 of its own bins, N / L of ours.
  EXPECT_NEAR(spectrum_.EquivalentNoiseBandwidth(), 1.5 * 4096.0 / kFrame, 0.1);
  // The Hann main lobe reaches its first null 2 frame bins = 8.5 of ours out;
  // 30 dB down lies inside it.
  EXPECT_GT(spectrum_.MainLobeHalfWidth(30.0), 3);
  EXPECT_LE(spectrum_.MainLobeHalfWidth(30.0), 8);
  EXPECT_LE(spectrum_.MainLobeHalfWidth(30.0), spectrum_.MainLobeHalfWidth(60.0));
}

TEST_F(SpectrumTest, SineOnABinPeaksThereWithItsAmplitudeOverN) {
  constexpr double kAmplitude = 1000.0;
  const int bin = 256;  // 1000 Hz
  const auto x = Tone(bin * spectrum_.BinSpacing(), kAmplitude, kFrame);
  const float* power = spectrum_.PowerSpectrum(x.data());
  ASSERT_NE(power, nullptr);
  int best = 0;
  for (int k = 1; k < spectrum_.Bins(); ++k) {
    if (power[k] > power[best]) best = k;
  }
  EXPECT_EQ(best, bin);
  const double expected = std::pow(kAmplitude / 4096.0, 2.0);
  EXPECT_NEAR(power[bin] / expected, 1.0, 0.01);
  // Asked without a frame, so the log must come from the tone above; it is the natural logarithm
  // of the power, not decibels.
  const float* log_power = spectrum_.LogPower();
  EXPECT_NEAR(log_power[bin], std::log(power[bin]), 1e-5);
}

TEST_F(SpectrumTest, PeakBetweenBinsIsFoundAndRefined) {
  const double hz = 1234.5;
  const auto x = Tone(hz, 3000.0, kFrame);
  spectrum_.PowerSpectrum(x.data());
  float power = -1.0f;
  float position = -1.0f;
  // 1234.5 / 3.90625 is 316.03, so the target is bin 318: two bins off, yet inside the search
  // range, which the set-up test requires to be more than 3 bins.
  const int target = static_cast<int>(hz / spectrum_.BinSpacing()) + 2;  // a little off the peak
  ASSERT_TRUE(spectrum_.FindPeak(0, target, &power, &position));
  EXPECT_NEAR(position * spectrum_.BinSpacing(), hz, 0.3);
  EXPECT_NEAR(std::sqrt(power) * 4096.0 / 3000.0, 1.0, 0.05);
}

TEST_F(SpectrumTest, AmongSeveralCandidatesTheStrongOnesAreKept) {
  // A tone at bin 300.2 with weaker ones 4 bins above and 6 below: more than
  // two candidates lie in reach of the target, and the tone itself, the
  // strongest and nearest, must not be dropped for weaker ones.
  const double bin = spectrum_.BinSpacing();
  auto x = Tone(300.2 * bin, 1.0, kFrame);
  const auto above = Tone(304.2 * bin, 0.5, kFrame, kRate, 1.0);
  const auto below = Tone(294.2 * bin, 0.5, kFrame, kRate, 2.0);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] += above[i] + below[i];
  spectrum_.PowerSpectrum(x.data());
  float power = 0.0f;
  float position = 0.0f;
  ASSERT_TRUE(spectrum_.FindPeak(0, 300, &power, &position));
  EXPECT_NEAR(position, 300.2, 0.2);
  EXPECT_GT(std::sqrt(power) * 4096.0, 0.6) << "more than the weaker tones could give";
}

TEST_F(SpectrumTest, FindPeakWithoutMaximaLeavesTheOutsAlone) {
  // Silence: a flat spectrum has no strict local maximum anywhere.
  std::vector<float> frame(kFrame, 0.0f);
  spectrum_.PowerSpectrum(frame.data());
  float power = -1.0f;
  float position = -1.0f;
  EXPECT_FALSE(spectrum_.FindPeak(0, 500, &power, &position));
  EXPECT_EQ(power, -1.0f);
  EXPECT_EQ(position, -1.0f);
  EXPECT_FALSE(spectrum_.FindPeak(1, 500, &power, &position)) << "only one row is kept";
}

TEST_F(SpectrumTest, SilentFrameHasTheLogFloorAndIsNotVoiced) {
  const std::vector<float> frame(kFrame, 0.0f);
  const float* log_power = spectrum_.LogPower(frame.data());
  ASSERT_NE(log_power, nullptr);
  // The log of zero power would be minus infinity; the floor takes its place and is compared
  // exactly.
  for (int k = 0; k < spectrum_.Bins(); ++k) ASSERT_EQ(log_power[k], -300.0f) << k;
  EXPECT_FALSE(spectrum_.IsVoiced());
}

TEST(SpectrumVoicingTest, ToneIsVoicedAndNoiseIsNot) {
  CSpectrum spectrum;
  ASSERT_TRUE(spectrum.SetUp(480, 8000.0));
  // The tone's vector dies at the end of this statement, so IsVoiced has to work from what the
  // analyser kept, not from the caller's pointer.
  spectrum.PowerSpectrum(Tone(230.0, 5000.0, 480, 8000.0).data());
  EXPECT_TRUE(spectrum.IsVoiced());
  for (unsigned seed = 1; seed <= 5; ++seed) {
    spectrum.PowerSpectrum(Noise(480, seed, 5000.0).data());
    EXPECT_FALSE(spectrum.IsVoiced()) << "seed " << seed;
  }
}

TEST_F(SpectrumTest, ProductsAreComputedOncePerFrameAndFollowTheNewFrame) {
  const auto low = Tone(500.0, 1000.0, kFrame);
  const auto high = Tone(3000.0, 1000.0, kFrame);
  const float* first = spectrum_.PowerSpectrum(low.data());
  // 500 / 3.90625 is bin 128. The value is copied because a later frame may overwrite the buffer
  // that first points to.
  const float at_500 = first[128];
  EXPECT_EQ(spectrum_.PowerSpectrum(), first) << "a null frame gives the last one's product";
  EXPECT_EQ(spectrum_.PowerSpectrum()[128], at_500);
  spectrum_.PowerSpectrum(high.data());
  EXPECT_LT(spectrum_.PowerSpectrum()[128], at_500 * 1e-3f);
  spectrum_.Reset();
  EXPECT_EQ(spectrum_.PowerSpectrum(), nullptr) << "nothing after a reset until a frame is given";
}

TEST_F(SpectrumTest, SmoothedLogSpectrumOfAFlatSpectrumIsFlat) {
  // White noise of many frames has no single flat spectrum; a unit impulse does.
  std::vector<float> impulse(kFrame, 0.0f);
  impulse[kFrame / 2] = 1.0f;
  // A window choice takes effect at the next set-up and the fixture is already set up, so this
  // needs an analyser of its own with SetWindow called first.
  CSpectrum rectangular;
  rectangular.SetWindow(kWindowRectangular, 0.0, 0.0);
  ASSERT_TRUE(rectangular.SetUp(kFrame, kRate));
  const float* log_power = rectangular.LogPower(impulse.data());
  const float* smoothed = rectangular.SmoothedLogSpectrum();
  ASSERT_NE(smoothed, nullptr);
  for (int k = 0; k < rectangular.Bins(); k += 97) {
    // The smoothed value of bin k is read at index 2k, while the log power has one value a bin;
    // the last k tested is 2037, index 4074.
    EXPECT_NEAR(smoothed[2 * k], log_power[0], 1e-3) << k;
  }
}

TEST_F(SpectrumTest, WindowResponseModelsTheBinsOfASinusoid) {
  const double position = 300.3;
  const double amplitude = 2000.0;
  const auto x = Tone(position * spectrum_.BinSpacing(), amplitude, kFrame, kRate, 0.7);
  const float* complex = spectrum_.ComplexSpectrum(x.data());
  // The model's phase is whatever makes the centre bin agree; the others follow.
  const int centre = 300;
  const double phase =
      std::atan2(complex[2 * centre + 1], complex[2 * centre]) - spectrum_.WindowPhase(position, centre);
  const double peak = std::hypot(complex[2 * centre], complex[2 * centre + 1]);
  for (int k = centre - 4; k <= centre + 4; ++k) {
    const auto r = spectrum_.WindowResponse(amplitude, phase, position, k);
    EXPECT_NEAR(r.re, complex[2 * k], 0.02 * peak) << k;
    EXPECT_NEAR(r.im, complex[2 * k + 1], 0.02 * peak) << k;
  }
}

TEST_F(SpectrumTest, SubtractingTheSinusoidLeavesLittleOfItsPeak) {
  const auto x = Tone(2000.7, 2000.0, kFrame, kRate, 0.3);
  const float* power = spectrum_.PowerSpectrum(x.data());
  const int bin = 512;
  // 2000.7 Hz lies at bin 512.18. The power is copied before the subtraction, which alters the
  // complex spectrum and with it the power asked for below; a factor of 1e-3 is 30 dB.
  const float before = power[bin];
  spectrum_.SubtractSinusoid(bin);
  EXPECT_LT(spectrum_.PowerSpectrum()[bin], before * 1e-3f);
}

TEST_F(SpectrumTest, RefiningTwoPeaksMovesThemTowardsTheirTones) {
  const double a = 250.4;
  const double b = 262.6;  // close enough for the lobes to overlap
  auto x = Tone(a * spectrum_.BinSpacing(), 1000.0, kFrame);
  const auto y = Tone(b * spectrum_.BinSpacing(), 1000.0, kFrame, kRate, 1.0);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] += y[i];
  spectrum_.PowerSpectrum(x.data());
  // Both starts are 0.4 bins out, twice the final tolerance, so the passes have to move them.
  // Amplitudes are in the spectrum's own scale, A / N.
  std::vector<SpectralPeak> peaks = {{1000.0f / 4096, 250.0f, 0.0f, 0}, {1000.0f / 4096, 263.0f, 0.0f, 0}};
  // Each peak is measured with the other's response taken out, so an error in one record disturbs
  // the other; repeated passes let both settle.
  for (int pass = 0; pass < 4; ++pass) spectrum_.RefinePeaks(0, peaks);
  EXPECT_NEAR(peaks[0].position, a, 0.2);
  EXPECT_NEAR(peaks[1].position, b, 0.2);
}

TEST_F(SpectrumTest, FitErrorIsSmallForAToneAndLargeForNoise) {
  const auto tone = Tone(1500.3, 1000.0, kFrame);
  const float* power = spectrum_.PowerSpectrum(tone.data());
  const int bin = static_cast<int>(std::lround(1500.3 / spectrum_.BinSpacing()));
  const double tone_error = spectrum_.FitError(power, spectrum_.Bins(), bin);
  const auto noise = Noise(kFrame, 9, 1000.0);
  power = spectrum_.PowerSpectrum(noise.data());
  // Walks up from bin 200 to the first strict local maximum, so the noise is judged at a real peak
  // and not on a slope.
  int peak = 200;
  while (!(power[peak] > power[peak - 1] && power[peak] > power[peak + 1])) ++peak;
  const double noise_error = spectrum_.FitError(power, spectrum_.Bins(), peak);
  EXPECT_LT(tone_error, 0.1);
  EXPECT_GT(noise_error, 10.0 * tone_error);
  EXPECT_EQ(spectrum_.FitError(power, spectrum_.Bins(), 0), 0.0) << "no neighbour on the left";
}

TEST_F(SpectrumTest, LpcEnvelopeFollowsTheShapeOfAnAutoregressiveSource) {
  // x[n] = 1.3 x[n-1] - 0.6 x[n-2] + noise: its spectrum is 1 / |A(w)|^2.
  std::mt19937 random(5);
  std::normal_distribution<double> noise(0.0, 100.0);
  std::vector<float> x(kFrame);
  double x1 = 0.0;
  double x2 = 0.0;
  // The first 300 samples are run but not stored, so the recursion has forgotten its zero start by
  // the time the frame begins.
  for (int i = -300; i < kFrame; ++i) {
    const double value = 1.3 * x1 - 0.6 * x2 + noise(random);
    x2 = x1;
    x1 = value;
    if (i >= 0) x[static_cast<std::size_t>(i)] = static_cast<float>(value);
  }
  const float* envelope = spectrum_.LPCEnvelope(x.data());
  ASSERT_NE(envelope, nullptr);
  // Natural log of 1 / |A(w)|^2: at w = 0, A is 1 - 1.3 + 0.6 = 0.3, giving 2.41; at pi it is 2.9,
  // giving -2.13.
  const auto log_inverse_a = [](double w) {
    const std::complex<double> a = 1.0 - 1.3 * std::polar(1.0, -w) + 0.6 * std::polar(1.0, -2.0 * w);
    return -std::log(std::norm(a));
  };
  const int n = spectrum_.TransformSize();
  for (int k = 0; k <= n / 2; k += 128) {
    const double w = 2.0 * std::numbers::pi * k / n;
    // Only differences from bin 0 are compared, so the source's gain cancels and the shape alone
    // is tested.
    EXPECT_NEAR(envelope[k] - envelope[0], log_inverse_a(w) - log_inverse_a(0.0), 0.5) << "index " << k;
  }
}

TEST(SpectrumSetUpTest, RefusesWhatCannotBeAnalysed) {
  CSpectrum spectrum;
  EXPECT_FALSE(spectrum.SetUp(1, kRate));
  EXPECT_FALSE(spectrum.SetUp(960, 0.0));
  spectrum.SetWindow(9, 0.0, 0.0);
  EXPECT_FALSE(spectrum.SetUp(960, kRate));
  const std::vector<float> frame(960, 1.0f);
  EXPECT_EQ(spectrum.PowerSpectrum(frame.data()), nullptr);
  EXPECT_FALSE(spectrum.IsVoiced());
  // The same object can be set up after refusals. 0.03 s at 8 kHz is 240 samples, and four times
  // that, 960, fits in 1024.
  spectrum.SetWindow(kWindowHann, 8.0, 0.0);
  ASSERT_TRUE(spectrum.SetUpSeconds(0.03, 8000.0));
  EXPECT_EQ(spectrum.FrameLength(), 240);
  EXPECT_EQ(spectrum.TransformSize(), 1024);
}

}  // namespace
}  // namespace SRPREP
