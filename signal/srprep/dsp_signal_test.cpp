/*
 * Checks the fades, the loop preparation and the generated signals against formulas written out in
 * the tests. Constant input signals make the applied weights directly visible in the output. Exact
 * comparisons are kept for points where the weight is exactly 0 or 1, and tolerances cover the
 * rest.
 */
#include "signal/srprep/dsp_signal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace SRPREP {
namespace {

constexpr double kPi = std::numbers::pi;

// Both directions start from a constant 2, so each result is twice its weight and the two outputs
// add up to 2 at every index.
TEST(FadeTest, FallingAndRisingRaisedCosines) {
  constexpr int kN = 8;
  std::vector<float> down(kN, 2.0f);
  std::vector<float> up(kN, 2.0f);
  fade(down.data(), kN, false);
  fade(up.data(), kN, true);
  for (int i = 0; i < kN; ++i) {
    const double w = (1.0 + std::cos(kPi * i / kN)) / 2.0;
    EXPECT_NEAR(down[static_cast<std::size_t>(i)], 2.0 * w, 1e-6) << i;
    EXPECT_NEAR(up[static_cast<std::size_t>(i)], 2.0 * (1.0 - w), 1e-6) << i;
  }
  EXPECT_EQ(down[0], 2.0f) << "a fall starts at full level";
  EXPECT_EQ(up[0], 0.0f) << "a rise starts at silence";
}

// With src at -1 and dest at 1 the result is 1 - 2w. It therefore starts at -1, passes 0 at the
// midpoint where w is 0.5, and must climb at every step because w falls.
TEST(FadeTest, CrossfadeStartsWithTheSourceAndMovesToTheDestination) {
  constexpr int kN = 16;
  std::vector<float> dest(kN, 1.0f);
  const std::vector<float> src(kN, -1.0f);
  crossfade(dest.data(), src.data(), kN);
  EXPECT_EQ(dest[0], -1.0f);
  EXPECT_NEAR(dest[kN / 2], 0.0f, 1e-6);
  for (int i = 1; i < kN; ++i)
    EXPECT_GT(dest[static_cast<std::size_t>(i)], dest[static_cast<std::size_t>(i - 1)]);
}

// With 10 samples and n = 4 the head is 0..3, the tail 6..9, and samples 4 and 5 lie between them.
// On an input of ones the head becomes (1 - w) + w = 1, while the tail still shows w alone.
TEST(FadeTest, LoopableSignalAddsTheFadedTailOntoTheFadedHead) {
  constexpr int kTotal = 10;
  constexpr int kN = 4;
  std::vector<float> x(kTotal, 1.0f);
  make_loopable(x.data(), kTotal, kN, true, true);
  for (int i = 0; i < kN; ++i) {
    const double w = (1.0 + std::cos(kPi * i / kN)) / 2.0;
    EXPECT_NEAR(x[static_cast<std::size_t>(i)], 1.0, 1e-6) << "rise plus fall is flat at " << i;
    EXPECT_NEAR(x[static_cast<std::size_t>(kTotal - kN + i)], w, 1e-6) << i;
  }
  EXPECT_EQ(x[kN], 1.0f) << "the middle untouched";
  std::vector<float> zeroed(kTotal, 1.0f);
  make_loopable(zeroed.data(), kTotal, kN, false, false);
  for (int i = 0; i < kN; ++i) {
    // With both fades off the ends are zeroed before the addition, so the head receives zeros as
    // well.
    EXPECT_EQ(zeroed[static_cast<std::size_t>(i)], 0.0f);
    EXPECT_EQ(zeroed[static_cast<std::size_t>(kTotal - 1 - i)], 0.0f);
  }
}

// The requested 40 is cut to 5 / 2 = 2, which puts the tail at index 3.
TEST(FadeTest, LoopableEndsNeverOverlapOrLeaveTheBuffer) {
  std::vector<float> x(5, 1.0f);
  make_loopable(x.data(), 5, 40, true, true);  // a length far beyond the buffer
  EXPECT_EQ(x[2], 1.0f) << "the odd middle sample lies in neither end";
}

// At 0.01 cycles per sample, 100 samples span one full period, so rounding that builds up in the
// running phase would show at the later indices.
TEST(SignalTest, SineAccumulatesItsPhase) {
  std::vector<float> s(100);
  sine(s.data(), 100, 0.01, 0.5);
  for (int i = 0; i < 100; ++i) {
    EXPECT_NEAR(s[static_cast<std::size_t>(i)], std::sin(0.5 + 2.0 * kPi * 0.01 * i), 1e-6) << i;
  }
}

// w = 0 takes the special branch and must give (n, 0); the other values, one of them negative, go
// through the quotient of sines.
TEST(SignalTest, DirichletKernelIsTheSumOfItsExponentials) {
  for (const int n : {1, 4, 7}) {
    for (const double w : {0.0, 0.3, -1.1, 2.5}) {
      std::complex<double> sum = 0.0;
      for (int t = 0; t < n; ++t) sum += std::polar(1.0, w * t);
      const auto k = dirichlet_kernel(w, n);
      EXPECT_NEAR(k.re, sum.real(), 1e-12) << n << " " << w;
      EXPECT_NEAR(k.im, sum.imag(), 1e-12) << n << " " << w;
    }
  }
}

// The Hann values for three points are 0.5, 1, 0.5; scaled by 3 and divided by the window they
// give 3, 3 and 0.75.
TEST(SignalTest, HannWeightingDividesTheWindowOut) {
  const std::vector<float> window = {0.5f, 1.0f, 2.0f};
  std::vector<float> out(3);
  hann_weighting(window.data(), out.data(), 3, 3.0);
  for (int i = 0; i < 3; ++i) {
    const double hann = 0.5 - 0.5 * std::cos(2.0 * kPi * (i + 1) / 4.0);
    EXPECT_NEAR(out[static_cast<std::size_t>(i)], hann * 3.0 / window[static_cast<std::size_t>(i)], 1e-6);
  }
}

TEST(SignalTest, PeriodicSincAndItsLimit) {
  EXPECT_EQ(periodic_sinc(0.0), 2.159155);
  // This x is small but not zero, so it goes through the quotient and shows that the constant
  // returned at 0 joins on without a step.
  EXPECT_NEAR(periodic_sinc(1e-7), 6.7831855 / kPi, 1e-6) << "continuous at 0";
  EXPECT_NEAR(periodic_sinc(1.0), std::sin(6.7831855) / (2.0 * kPi * std::sin(0.5)), 1e-15);
}

}  // namespace
}  // namespace SRPREP
