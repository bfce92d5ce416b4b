/*
 * Verifies the transforms against a DFT summed directly in double precision, over sizes from 4 to
 * 1024. Random but repeatable samples feed the parameterised tests, which cover the scaled real
 * forward transform, its inverse, and the complex passes with both signs. Separate tests pin down
 * an impulse, refused sizes and the stopping rule of the butterfly loops.
 */
#include "signal/srprep/fft.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <random>
#include <vector>

namespace SRPREP {
namespace {

using Complex = std::complex<double>;

// The DFT by its definition, X_k = scale * sum x_j e^(sign 2 pi i j k / n).
std::vector<Complex> DirectDft(const std::vector<Complex>& x, double sign, double scale) {
  const auto n = x.size();
  std::vector<Complex> out(n);
  for (std::size_t k = 0; k < n; ++k) {
    Complex sum = 0.0;
    for (std::size_t j = 0; j < n; ++j) {
      // Reducing j * k modulo n keeps the angle within one turn, so the reference does not lose
      // accuracy through large arguments.
      const double angle = sign * 2.0 * std::numbers::pi * static_cast<double>((j * k) % n) / n;
      sum += x[j] * Complex(std::cos(angle), std::sin(angle));
    }
    out[k] = sum * scale;
  }
  return out;
}

std::vector<float> RandomSamples(int n, unsigned seed) {
  // A fixed seed repeats the same samples on every run.
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> value(-1.0f, 1.0f);
  // The two additional floats are the room RealForward needs for its last bin; they stay zero
  // here.
  std::vector<float> x(static_cast<std::size_t>(n) + 2, 0.0f);
  for (int i = 0; i < n; ++i) x[static_cast<std::size_t>(i)] = value(random);
  return x;
}

// Single precision over log2(N) passes: errors grow with the size, well
// below this bound relative to the largest possible bin.
constexpr double kTolerance = 2e-5;

// The parameter is N, the number of real points.
class FftSizeTest : public ::testing::TestWithParam<int> {};

TEST_P(FftSizeTest, RealForwardMatchesTheDirectDftScaledByOneOverN) {
  const int n = GetParam();
  CFft fft;
  ASSERT_TRUE(fft.Plan(n));
  auto x = RandomSamples(n, static_cast<unsigned>(n));
  // Copied before the transform overwrites x, and without the two spare floats.
  std::vector<Complex> input(x.begin(), x.begin() + n);
  const auto expected = DirectDft(input, +1.0, 1.0 / n);
  fft.RealForward(x.data());
  // Bins above n / 2 are conjugates of these for real input, so checking up to n / 2 covers the
  // whole spectrum.
  for (int k = 0; k <= n / 2; ++k) {
    const Complex got(x[2 * static_cast<std::size_t>(k)], x[2 * static_cast<std::size_t>(k) + 1]);
    EXPECT_LT(std::abs(got - expected[static_cast<std::size_t>(k)]), kTolerance) << "bin " << k;
  }
}

TEST_P(FftSizeTest, RealInverseRestoresTheSamples) {
  const int n = GetParam();
  CFft fft;
  ASSERT_TRUE(fft.Plan(n));
  auto x = RandomSamples(n, 100u + static_cast<unsigned>(n));
  const auto original = x;
  fft.RealForward(x.data());
  fft.RealInverse(x.data());
  // Stops at n because the last two floats hold leftovers of the inverse, not samples.
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(x[static_cast<std::size_t>(i)], original[static_cast<std::size_t>(i)], 1e-5)
        << "sample " << i;
  }
}

TEST_P(FftSizeTest, ComplexPassesAreTheUnnormalisedDftOfEitherSign) {
  const int n = GetParam();
  const int m = n / 2;
  CFft fft;
  ASSERT_TRUE(fft.Plan(n));
  for (const double sign : {+1.0, -1.0}) {
    // The seed does not depend on the sign, so both directions transform the same input.
    auto z = RandomSamples(n, 200u + static_cast<unsigned>(n));
    std::vector<Complex> input(static_cast<std::size_t>(m));
    // The n floats are read as m interleaved pairs, matching how the transform sees the buffer.
    for (int j = 0; j < m; ++j) input[static_cast<std::size_t>(j)] = Complex(z[2 * j], z[2 * j + 1]);
    const auto expected = DirectDft(input, sign, 1.0);
    sign > 0 ? fft.Complex(z.data()) : fft.ComplexConjugate(z.data());
    for (int k = 0; k < m; ++k) {
      const Complex got(z[2 * static_cast<std::size_t>(k)], z[2 * static_cast<std::size_t>(k) + 1]);
      // Without normalisation a bin can be m times as large as an input value, so the bound grows
      // by m.
      EXPECT_LT(std::abs(got - expected[static_cast<std::size_t>(k)]), kTolerance * m)
          << "bin " << k << " sign " << sign;
    }
  }
}

// Size 4 runs a single stage made up of unity butterflies only; from 8 on the twiddle table comes
// into play.
INSTANTIATE_TEST_SUITE_P(Sizes, FftSizeTest, ::testing::Values(4, 8, 16, 64, 256, 1024),
                         [](const ::testing::TestParamInfo<int>& row) {
                           return "Size" + std::to_string(row.param);
                         });

// An impulse at sample 0 has a flat, purely real spectrum, here 1 / 32 in each bin, which shows a
// wrong scale or a stray phase at once.
TEST(FftTest, UnitImpulseGivesOneOverNInEveryBinAndComesBack) {
  constexpr int kN = 32;
  CFft fft;
  ASSERT_TRUE(fft.Plan(kN));
  std::vector<float> x(kN + 2, 0.0f);
  x[0] = 1.0f;
  fft.RealForward(x.data());
  for (int k = 0; k <= kN / 2; ++k) {
    EXPECT_FLOAT_EQ(x[2 * k], 1.0f / kN) << k;
    EXPECT_FLOAT_EQ(x[2 * k + 1], 0.0f) << k;
  }
  fft.RealInverse(x.data());
  for (int i = 0; i < kN; ++i) EXPECT_NEAR(x[i], i == 0 ? 1.0f : 0.0f, 1e-6) << i;
}

TEST(FftTest, PlanRefusesSizesThatAreNotPowersOfTwoOfAtLeastFour) {
  CFft fft;
  // 1 and 2 are powers of two but too small, while 6, 12 and 1000 fail the power-of-two test.
  for (const int n : {-8, 0, 1, 2, 3, 6, 12, 1000}) EXPECT_FALSE(fft.Plan(n)) << n;
  ASSERT_TRUE(fft.Plan(8));
  EXPECT_FALSE(fft.Plan(24));
  EXPECT_EQ(fft.Size(), 8) << "a refused plan keeps the one before";
}

TEST(FftTest, ButterfliesRunAtLeastOnePairAndStopAtTheEnd) {
  // Two pairs 4 floats apart; the end lies inside the second group.
  std::vector<float> z = {1, 2, 10, 20, 3, 4, 30, 40, 99, 99};
  // a starts at offset 0 and moves to 4, still below the end at 5, then to 8, where the loop
  // stops: two pairs.
  CFft::Butterflies(z.data(), z.data() + 2, z.data() + 5, 0.0, 1.0, 4);  // w = i
  // t = i * (10 + 20i) = -20 + 10i; a = a + t, b = a - t.
  EXPECT_EQ(z[0], -19.0f);
  EXPECT_EQ(z[1], 12.0f);
  // The first a is 1 + 2i, so b becomes (1 + 20) + (2 - 10)i = 21 - 8i.
  EXPECT_EQ(z[2], 21.0f);
  EXPECT_EQ(z[3], -8.0f);
  // t = i * (30 + 40i) = -40 + 30i.
  EXPECT_EQ(z[4], -37.0f);
  // Here a is 3 + 4i, and the real part of b is 3 + 40.
  EXPECT_EQ(z[6], 43.0f);
  EXPECT_EQ(z[8], 99.0f) << "past the end untouched";
  std::vector<float> one = {1, 1, 2, 2};
  // The end is compared only after a pair has been processed, so callers must have at least one
  // pair to give.
  CFft::ButterfliesUnity(one.data(), one.data() + 2, one.data(), 4);  // end before a: one pair anyway
  EXPECT_EQ(one, (std::vector<float>{3, 3, -1, -1}));
}

}  // namespace
}  // namespace SRPREP
