/*
 * Checks the numerical kernel against slow references written from the definitions, against values
 * that can be worked out by hand, and at the edges of the input ranges. DirectDft, Levinson and
 * DirectDb are the references, evaluated largely in double, and the tolerances leave room for the
 * float rounding of the kernel. Random signals come from fixed seeds, so a failing case repeats.
 * The tests share no mutable state: each one fills its own arrays, and BandFixture builds a new
 * filter table for each test that uses it.
 */
#include "codecs/LpcSpectralKernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

using namespace lpc_kernel;

namespace {

using Complex = std::complex<double>;

// The DFT with positive exponent, straight from its definition, in double.
std::vector<Complex> DirectDft(const std::vector<Complex>& x, std::size_t bins) {
  // The sum is unscaled, so callers divide by n where the kernel does. Reducing j * k modulo n
  // keeps the angle within one turn, which changes nothing in exact arithmetic but keeps the
  // rounding error of large products out of the reference.
  const auto n = x.size();
  std::vector<Complex> out(bins);
  for (std::size_t k = 0; k < bins; ++k) {
    Complex sum = 0;
    for (std::size_t j = 0; j < n; ++j)
      sum += x[j] * std::polar(1.0, 2 * std::numbers::pi * static_cast<double>((j * k) % n) / n);
    out[k] = sum;
  }
  return out;
}

std::vector<float> Noise(std::size_t n, float amplitude, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> uniform(-amplitude, amplitude);
  std::vector<float> x(n);
  for (auto& v : x) v = uniform(random);
  return x;
}

TEST(Fft256, MatchesTheDirectDftWithPositiveExponent) {
  // 512 floats are 256 interleaved pairs. The input is copied into complex form first because
  // fft256 overwrites x.
  std::vector<float> x = Noise(512, 1000.0f, 1);
  std::vector<Complex> input(256);
  for (int i = 0; i < 256; ++i) input[i] = {x[2 * i], x[2 * i + 1]};
  const auto expected = DirectDft(input, 256);
  fft256(x.data());
  double largest = 0;
  // The tolerance scales with the largest bin, since rounding error spreads from strong bins into
  // weak ones and a per-bin relative bound would fail on a bin near zero.
  for (const auto& e : expected) largest = std::max(largest, std::abs(e));
  for (int k = 0; k < 256; ++k) {
    EXPECT_NEAR(x[2 * k], expected[k].real(), largest * 1e-6) << "bin " << k;
    EXPECT_NEAR(x[2 * k + 1], expected[k].imag(), largest * 1e-6) << "bin " << k;
  }
}

TEST(RealFft512, MatchesTheScaledDirectDftOfRealSamples) {
  // The last two floats are noise as well, though only 512 samples go into the reference. They are
  // room for bin 256, so the result must not depend on what they hold on entry.
  std::vector<float> x = Noise(514, 20000.0f, 2);
  std::vector<Complex> input(512);
  for (int i = 0; i < 512; ++i) input[i] = x[i];
  const auto expected = DirectDft(input, 257);
  real_fft512(x.data());
  for (int k = 0; k <= 256; ++k) {
    EXPECT_NEAR(x[2 * k], expected[k].real() / 512, 0.05) << "bin " << k;
    EXPECT_NEAR(x[2 * k + 1], expected[k].imag() / 512, 0.05) << "bin " << k;
  }
}

TEST(RealFft512, UnitImpulseGivesOneIn512InEveryBin) {
  std::vector<float> x(514, 0.0f);
  // An impulse at sample 0 has phase 0 in every bin, so each bin is exactly the scale factor 1/512
  // with no imaginary part.
  x[0] = 1.0f;
  real_fft512(x.data());
  for (int k = 0; k <= 256; ++k) {
    EXPECT_FLOAT_EQ(x[2 * k], 1.0f / 512) << "bin " << k;
    EXPECT_NEAR(x[2 * k + 1], 0.0f, 1e-9) << "bin " << k;
  }
}

TEST(FftButterflyPass, DoesAtLeastOnePairAndStopsAtTheEnd) {
  // Pairs (0, 1) and (2, 3) as complex values; step 4 floats.
  float x[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  // With w = 1, a = (1, 2) and b = (3, 4) become (4, 6) and (-2, -2). The last four values stay as
  // they were because the end test comes after the first pair.
  fft_butterfly_pass_unity(x, x + 2, x, 4);  // end before a: still one pair
  EXPECT_EQ(std::vector<float>(x, x + 8), (std::vector<float>{4, 6, -2, -2, 5, 6, 7, 8}));
  float y[8] = {1, 0, 1, 0, 1, 0, 2, 0};
  // Here t = i b. The first pair gives t = (0, 1), hence (1, 1) and (1, -1); the second has b =
  // (2, 0), so t = (0, 2) gives (1, 2) and (1, -2).
  fft_butterfly_pass(y, y + 2, y + 8, 0.0f, 1.0f, 4);  // w = i
  EXPECT_EQ(std::vector<float>(y, y + 8), (std::vector<float>{1, 1, 1, -1, 1, 2, 1, -2}));
}

TEST(HammingWindow, FourHundredPointsEndAtPointZeroEightAndNeverReachOne) {
  std::vector<float> w(400);
  hamming_window(w.data(), 400);
  EXPECT_NEAR(w[0], 0.08f, 1e-7);
  EXPECT_NEAR(w[399], 0.08f, 1e-6);
  // With an even number of points the crest falls at 199.5, between two samples. Both neighbours
  // miss 1 by about 0.000014, which is why the bounds are 0.99998 and a strict 1.
  EXPECT_LT(w[199], 1.0f);
  EXPECT_LT(w[200], 1.0f);
  EXPECT_GT(w[199], 0.99998f);
  EXPECT_NEAR(w[199], w[200], 1e-6);
  EXPECT_EQ(*std::max_element(w.begin(), w.end()), std::max(w[199], w[200]));
}

TEST(SincTable, IsNormalisedWithItsFirstZeroAtAQuarter) {
  for (const int n : kSmoothingWidths) {
    std::vector<float> h(n);
    sinc_table(h.data(), n);
    // symmetric_fir reads n - 1 values on either side of the centre, so 2 n ones centred at entry
    // n cover it. Over ones it returns twice the sum of h, which must be 1.
    std::vector<float> ones(2 * n, 1.0f);
    EXPECT_NEAR(symmetric_fir(ones.data() + n, h.data(), n), 1.0f, 1e-5) << n;
    EXPECT_NEAR(h[n / 4], 0.0f, 1e-6) << n;
    EXPECT_GT(2 * h[0], h[1]) << n;  // h[0] is half the centre's weight
  }
}

TEST(BuildBandFilters, PlacesTheElevenKernelsOneAfterTheOther) {
  std::vector<float> all(kFilterTaps);
  build_band_filters(all.data(), kSmoothingWidths);
  int at = 0;
  for (const int n : kSmoothingWidths) {
    std::vector<float> h(n);
    sinc_table(h.data(), n);
    // Exact equality is intended: both sides come from the same computation, so only a wrong
    // offset or width could make them differ.
    EXPECT_TRUE(std::equal(h.begin(), h.end(), all.begin() + at)) << n;
    at += n;
  }
  EXPECT_EQ(at, kFilterTaps);
}

TEST(SymmetricFir, AddsMirroredPairsTimesTheKernel) {
  const float c[] = {5, 3, 1, 2, 4};  // centre at 2
  const float h[] = {0.5f, 0.25f, 0.125f};
  // The centre value is added to itself at j = 0, which is why a half-kernel stores half the
  // centre weight. The sum is 1 + 1.25 + 1.125 = 3.375.
  EXPECT_FLOAT_EQ(symmetric_fir(c + 2, h, 3), (1 + 1) * 0.5f + (2 + 3) * 0.25f + (4 + 5) * 0.125f);
}

struct BandFixture : testing::Test {
  BandFixture() : filters(kFilterTaps) { build_band_filters(filters.data(), kSmoothingWidths); }
  std::vector<uint32_t> Bands(const std::vector<float>& spectrum) const {
    std::vector<uint32_t> out(kBandOutputs);
    // The widths must be the ones the filter table was built from, because they alone tell where
    // each half-kernel starts in it.
    band_values(out.data(), spectrum.data(), kBandCentres, kSmoothingWidths, filters.data());
    return out;
  }
  std::vector<float> filters;
};

TEST_F(BandFixture, FlatSpectrumGivesThirtyBytesOf128AndItsLevel) {
  // In a flat spectrum each band equals the mean, so 0 + 128.5 truncates to 128 whatever the
  // level. The level byte stops at 255, which the 400 case reaches, and truncation may cost it
  // almost one unit, hence the tolerance of 1.
  for (const float level : {0.0f, 60.0f, 200.0f, 400.0f}) {
    const auto out = Bands(std::vector<float>(kSpectrumLength, level));
    for (int i = 0; i < kBandCount; ++i) EXPECT_EQ(out[i], 128u) << level << " band " << i;
    EXPECT_NEAR(out[30], std::min(level, 255.0f), 1.0) << level;
  }
}

TEST_F(BandFixture, BandsFarFromTheMeanSaturateInsteadOfWrapping) {
  std::vector<float> peak(kSpectrumLength, 0.0f);
  for (int i = 150; i < kSpectrumLength; ++i) peak[i] = 3000.0f;
  auto out = Bands(peak);
  // A byte reaches 255 once a band lies 126.5 or more above the mean, and 0 once it lies more than
  // 127.5 below it. The step of 3000 passes both limits.
  EXPECT_EQ(out[29], 255u);
  EXPECT_EQ(out[0], 0u);  // the mean lies far above the low bands

  std::vector<float> notch(kSpectrumLength, 200.0f);
  for (int i = 0; i < 48; ++i) notch[i] = 0.0f;
  out = Bands(notch);
  EXPECT_EQ(out[0], 0u);
  // The notch pulls the mean only a little below 200, so a band on the untouched plateau ends
  // slightly above 128 without saturating.
  EXPECT_GT(out[29], 128u);
  EXPECT_LT(out[29], 255u);
}

TEST(LpcAutocorrelation, MatchesTheDirectSums) {
  const auto x = Noise(kFrameLength, 3000.0f, 3);
  float r[kOrder + 1];
  lpc_autocorrelation(x.data(), r);
  for (int k = 0; k <= kOrder; ++k) {
    float expected = 0.0f;
    for (int j = 0; j + k < kFrameLength; ++j) expected += x[j] * x[j + k];
    EXPECT_EQ(r[k], expected) << k;  // same order of summation, same float result
  }
}

// Reflection coefficients of the Levinson-Durbin recursion, in double, with
// the sign of the lattice (k1 = -r1 / r0).
std::vector<double> Levinson(const float* r) {
  // Needs r[0] above 0, since the first step divides by it. With r0 = 1 and r1 = 0.5, k1 is -0.5
  // and the error power falls to 0.75.
  std::vector<double> a(kOrder + 1, 0.0), k(kOrder + 1, 0.0);
  double error = r[0];
  a[0] = 1;
  for (int m = 1; m <= kOrder; ++m) {
    double acc = 0;
    for (int i = 0; i < m; ++i) acc += a[i] * r[m - i];
    k[m] = -acc / error;
    // The update reads a[i] and a[m - i] from the previous order, so it writes to a copy; in
    // place, the second half would read values already changed.
    std::vector<double> next = a;
    for (int i = 1; i <= m; ++i) next[i] = a[i] + k[m] * a[m - i];
    a = next;
    error *= 1 - k[m] * k[m];
  }
  return k;
}

TEST(SchurReflection, AgreesWithLevinsonDurbin) {
  // A resonant signal, so that the coefficients are far from zero.
  std::vector<float> x(kFrameLength);
  std::mt19937 random(4);
  std::normal_distribution<float> noise(0.0f, 100.0f);
  float y1 = 0, y2 = 0;
  for (auto& v : x) {
    // A two-pole resonance with pole radius sqrt(0.9), about 0.95, so it rings but stays bounded.
    // In theory r1 / r0 = 1.6 / 1.9 = 0.84, which is where the final bound of -0.8 on k1 comes
    // from.
    v = 1.6f * y1 - 0.9f * y2 + noise(random);
    y2 = y1;
    y1 = v;
  }
  float r[kOrder + 1], k[kOrder + 1] = {};
  lpc_autocorrelation(x.data(), r);
  schur_reflection(r, k);
  const auto expected = Levinson(r);
  for (int m = 1; m <= kOrder; ++m) EXPECT_NEAR(k[m], expected[m], 2e-4) << m;
  EXPECT_LT(k[1], -0.8f);
}

TEST(SchurReflection, ZeroPowerAndFullCorrelationEdges) {
  float zero[kOrder + 1] = {};
  float k[kOrder + 1];
  // The filler of 7 shows that the zeros are written by the function and are not left over from
  // the array.
  std::fill(k, k + kOrder + 1, 7.0f);
  schur_reflection(zero, k);
  for (int m = 1; m <= kOrder; ++m) EXPECT_EQ(k[m], 0.0f) << m;

  float ones[kOrder + 1];
  std::fill(ones, ones + kOrder + 1, 1.0f);
  // Equal correlations give k1 = -1, which leaves an error power of 1 - 1 = 0, and the recursion
  // has nothing left to divide by.
  schur_reflection(ones, k);
  EXPECT_EQ(k[1], -1.0f);
  for (int m = 2; m <= kOrder; ++m) EXPECT_EQ(k[m], 0.0f) << m;

  // k still holds -1 in entry 1 from the call above, so this also checks that an early stop clears
  // every coefficient.
  float unstable[kOrder + 1] = {1.0f, 2.0f};  // |r1| above r0: nothing usable
  schur_reflection(unstable, k);
  for (int m = 1; m <= kOrder; ++m) EXPECT_EQ(k[m], 0.0f) << m;
}

TEST(QuantiseReflection, KeepsTopBitsRoundingDownAndDequantisesAlike) {
  // The same values go through the 12-bit and the 8-bit masks. 1.0 is first held to 0x7FFFFFFF and
  // then masked to 0x7FF00000, or 2047/2048. Clearing low bits of a two's complement number rounds
  // down, so -0.0001 becomes -1/2048 in entry 4 and -1/128 in entry 8.
  float k[kOrder + 1] = {0, 0.5f, 1.0f, -1.0f, -0.0001f, 0.5f, 1.0f, -1.0f, -0.0001f, 0.3f, -0.3f};
  int32_t codes[kOrder + 1] = {};
  quantise_reflection(k, codes, kReflectionMasks);
  EXPECT_EQ(codes[1], 0x40000000);
  EXPECT_EQ(static_cast<uint32_t>(codes[2]), 0x7FF00000u);
  EXPECT_EQ(static_cast<uint32_t>(codes[3]), 0x80000000u);
  EXPECT_EQ(static_cast<uint32_t>(codes[4]), 0xFFF00000u);
  EXPECT_EQ(codes[5], 0x40000000);
  EXPECT_EQ(static_cast<uint32_t>(codes[6]), 0x7F000000u);
  EXPECT_EQ(static_cast<uint32_t>(codes[7]), 0x80000000u);
  EXPECT_EQ(static_cast<uint32_t>(codes[8]), 0xFF000000u);
  EXPECT_FLOAT_EQ(k[2], 1.0f - 1.0f / 2048);
  EXPECT_EQ(k[4], -1.0f / 2048);
  EXPECT_EQ(k[6], 1.0f - 1.0f / 128);
  // 0.3 * 128 = 38.4 gives 38/128, while -0.3 gives -39/128: both move down, not towards zero.
  EXPECT_LE(k[9], 0.3f);
  EXPECT_GT(k[9], 0.3f - 1.0f / 128);
  EXPECT_LE(k[10], -0.3f);

  float again[kOrder + 1];
  dequantise_reflection(codes, again);
  // Exact equality holds because a masked code has at most 12 significant bits, which a float
  // represents without rounding.
  for (int i = 1; i <= kOrder; ++i) EXPECT_EQ(again[i], k[i]) << i;
}

// Quantises the given samples as block 0, with zeros in the rest of the frame, and returns the 21
// words of that block. A list longer than 20 would spill into blocks whose codes are not returned.
std::vector<uint32_t> QuantisedBlock(const std::vector<float>& block) {
  std::vector<float> x(kFrameLength, 0.0f);
  std::copy(block.begin(), block.end(), x.begin());
  std::vector<uint32_t> codes(kResidualCodes);
  quantise_residual(x.data(), codes.data());
  return {codes.begin(), codes.begin() + 1 + kResidualBlockLength};
}

int Nibble(uint32_t code) {
  // The signed shift copies the sign bit down, so 0x80000000 reads as -8. This suits mantissas;
  // exponents are unsigned and need an unsigned shift.
  return static_cast<int32_t>(code) >> 28;
}

TEST(QuantiseResidual, ZeroBlocksGetExponentFifteen) {
  const auto codes = QuantisedBlock({});
  EXPECT_EQ(codes[0], 0xF0000000u);
  for (int i = 1; i <= kResidualBlockLength; ++i) EXPECT_EQ(codes[i], 0u);
}

TEST(QuantiseResidual, PeakOf20000UsesExponentZeroInSteps0f4096) {
  std::vector<float> block = {20000.0f, -20000.0f, 4096.0f, 4095.0f, -1.0f, 0.0f, 12288.5f};
  // The step is 4096 because at 2048 the peak would need mantissa 9, above the limit of 7. 20000 /
  // 4096 = 4.88 floors to 4 and -4.88 to -5, so even -1 becomes a whole step down.
  const auto codes = QuantisedBlock(block);
  EXPECT_EQ(codes[0], 0u);
  EXPECT_EQ(Nibble(codes[1]), 4);
  EXPECT_EQ(Nibble(codes[2]), -5);
  EXPECT_EQ(Nibble(codes[3]), 1);
  EXPECT_EQ(Nibble(codes[4]), 0);
  EXPECT_EQ(Nibble(codes[5]), -1);
  EXPECT_EQ(Nibble(codes[6]), 0);
  EXPECT_EQ(Nibble(codes[7]), 3);
}

TEST(QuantiseResidual, PeaksFrom32768OnSaturateInsteadOfFallingSilent) {
  std::vector<float> block = {40000.0f, -40000.0f, 32768.0f, 20000.0f, -4096.0f, 100.0f};
  const auto codes = QuantisedBlock(block);
  EXPECT_EQ(codes[0], 0u);
  // 40000 / 4096 = 9.77 is held to 7 and -9.77 to -8. 32768 is the first peak affected, since it
  // would need mantissa 8.
  EXPECT_EQ(Nibble(codes[1]), 7);
  EXPECT_EQ(Nibble(codes[2]), -8);
  EXPECT_EQ(Nibble(codes[3]), 7);
  EXPECT_EQ(Nibble(codes[4]), 4);
  EXPECT_EQ(Nibble(codes[5]), -1);
  EXPECT_EQ(Nibble(codes[6]), 0);
}

TEST(QuantiseResidual, PeakBelowOneUsesStepsOfAnEighth) {
  const auto codes = QuantisedBlock({0.9f, -0.3f});
  // The same exponent code as a block of zeros; only the mantissas tell the two apart.
  EXPECT_EQ(codes[0], 0xF0000000u);
  EXPECT_EQ(Nibble(codes[1]), 7);   // floor(0.9 * 8)
  EXPECT_EQ(Nibble(codes[2]), -3);  // floor(-0.3 * 8)
}

TEST(DequantiseResidual, ExponentFifteenMantissaMinusEightIsMinusOne) {
  std::vector<uint32_t> codes(kResidualCodes, 0);
  codes[0] = 0xF0000000u;
  codes[1] = 0x80000000u;
  codes[2] = 0x70000000u;
  // Each block takes 21 words but 20 samples, so block 1 starts at word 21 and sample 20, block 2
  // at word 42 and sample 40.
  codes[21] = 0xD0000000u;  // block 1: exponent 13
  codes[22] = 0xD0000000u;  // mantissa -3
  codes[42] = 0x30000000u;  // block 2: exponent 3
  codes[43] = 0x90000000u;  // mantissa -7
  std::vector<float> x(kFrameLength);
  dequantise_residual(codes.data(), x.data());
  // The shift floors the steps below 1.
  EXPECT_EQ(x[0], -1.0f);
  // Mantissa 7 at exponent 15 stands for 0.875 and floors to 0. In block 1, -3 * 0.5 = -1.5 floors
  // to -2.
  EXPECT_EQ(x[1], 0.0f);
  EXPECT_EQ(x[2], 0.0f);
  EXPECT_EQ(x[20], -2.0f);
  EXPECT_EQ(x[40], -7.0f * 512);
}

TEST(QuantiseResidual, RoundTripStaysWithinOneStepBelowEverySample) {
  std::mt19937 random(5);
  std::vector<float> x(kFrameLength);
  for (int b = 0; b < kResidualBlocks; ++b) {
    // One amplitude per block runs through the exponents and stays under 32768, where saturation
    // would break the one-step bound.
    const float amplitude = std::ldexp(1.0f, b - 1);  // 0.5 .. 16384
    std::uniform_real_distribution<float> uniform(-amplitude, amplitude);
    for (int i = 0; i < kResidualBlockLength; ++i) x[b * kResidualBlockLength + i] = uniform(random);
  }
  std::vector<uint32_t> codes(kResidualCodes);
  quantise_residual(x.data(), codes.data());
  std::vector<float> y(kFrameLength);
  dequantise_residual(codes.data(), y.data());
  for (int b = 0; b < kResidualBlocks; ++b) {
    const int e = static_cast<int>(codes[b * (1 + kResidualBlockLength)] >> 28);
    // Steps below 1 are floored once more by the decoder.
    const float step = std::ldexp(1.0f, 12 - e) + (e > 12 ? 1.0f : 0.0f);
    for (int i = 0; i < kResidualBlockLength; ++i) {
      const int at = b * kResidualBlockLength + i;
      // Quantising floors, so the decoded value is never above the sample. For 0.9 at exponent 15
      // the decoder gives 0, within the widened step of 1.125.
      EXPECT_LE(y[at], x[at]) << at;
      EXPECT_GT(y[at], x[at] - step) << at;
    }
  }
}

std::vector<float> DirectDb(const std::vector<float>& X) {
  std::vector<float> out(kSpectrumLength);
  for (int k = 0; k <= 256; ++k) {
    // The power is taken in float and the logarithm in double. A power of 1 gives 20 log10(1024),
    // about 60.2, and zero power is mapped to 0 to avoid minus infinity.
    const float p = X[2 * k] * X[2 * k] + X[2 * k + 1] * X[2 * k + 1];
    out[17 + k] = p == 0 ? 0.0f : static_cast<float>(20 * std::log10(1024.0 * p));
  }
  // Bins of a real signal mirror around 0 and 256, which sit in entries 17 and 273. The last
  // entry, 395, stands for bin 378 and copies bin 512 - 378 = 134.
  for (int j = 1; j <= 17; ++j) out[17 - j] = out[17 + j];
  for (int j = 1; 273 + j < kSpectrumLength; ++j) out[273 + j] = out[273 - j];
  return out;
}

TEST(PowerSpectrumDbTable, ApproximatesTheDirectDbSpectrumWhereThereIsPower) {
  std::vector<float> t(kLog10TableLength);
  log10_table(t.data(), kLog10TableLength);
  EXPECT_EQ(t[0], 0.0f);
  EXPECT_EQ(t[1], 0.0f);
  EXPECT_FLOAT_EQ(t[1000], 3.0f);

  std::vector<float> X(514);
  for (int k = 0; k <= 256; ++k) {
    X[2 * k] = 100.0f / (1 + std::abs(k - 60) * 0.1f);
    // The constant imaginary part keeps every power above 900, so no bin meets the zero-power
    // case, where the table version and this reference differ.
    X[2 * k + 1] = 30.0f;
  }
  std::vector<float> table(kSpectrumLength);
  power_spectrum_db_table(X.data(), table.data(), t.data());
  const auto direct = DirectDb(X);
  for (int i = 0; i < kSpectrumLength; ++i) EXPECT_NEAR(table[i], direct[i], 0.5) << i;
}

TEST(PowerSpectrumDbTable, AllZeroSpectrumIsSilentNotUndefined) {
  std::vector<float> t(kLog10TableLength);
  log10_table(t.data(), kLog10TableLength);
  std::vector<float> X(514, 0.0f);
  // The filler of 5 makes any entry the function fails to write show up.
  std::vector<float> out(kSpectrumLength, 5.0f);
  power_spectrum_db_table(X.data(), out.data(), t.data());
  for (int i = 0; i < kSpectrumLength; ++i) EXPECT_EQ(out[i], 0.0f) << i;
}

TEST(ExtractFbBytes, CopiesBothWindowsOfAFrame) {
  uint8_t frame[243];
  // Each byte holds its own index, so the expected values are the frame offsets themselves. Byte
  // 242 belongs to neither window.
  for (int i = 0; i < 243; ++i) frame[i] = static_cast<uint8_t>(i);
  uint8_t a[31], b[31];
  extract_fb_bytes(frame, a, b);
  EXPECT_EQ(a[0], 180);
  EXPECT_EQ(a[30], 210);
  EXPECT_EQ(b[0], 211);
  EXPECT_EQ(b[30], 241);
}

}  // namespace
