/*
 * Compares the window functions and the Bessel series with the standard library's Bessel function
 * and with separately written formulas. One parameterised test walks every point of several
 * windows, and single tests cover the low-pass factor, rejected types and one-point windows. The
 * reference formulas do not call the code under test, so an error in the code cannot cancel out.
 */
#include "signal/srprep/dsp_window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace SRPREP {
namespace {

constexpr double kPi = std::numbers::pi;

TEST(BesselI0Test, MatchesTheLibraryBesselFunction) {
  // The ratio makes the tolerance relative, which matters because the values grow quickly with x.
  // The library function takes no negative argument, hence fabs; the order-0 function is even, so
  // -4 must match 4.
  for (const double x : {0.0, 0.5, 1.0, 3.0, 8.0, 20.0, -4.0}) {
    EXPECT_NEAR(bessel_i0(x) / std::cyl_bessel_i(0.0, std::fabs(x)), 1.0, 1e-13) << x;
  }
}

// The closed formulas, written out independently of the table.
double Expected(int type, int i, int n, double b) {
  // Divides by n - 1, so this reference holds for windows of two or more points only.
  const double x = (i - (n - 1) / 2.0) * 2.0 / (n - 1);
  const double kaiser_arg = b * std::sqrt(1.0 - x * x);
  const double y = (i - (n - 1) / 2.0) * b * kPi;
  switch (type) {
    case kWindowRectangular:
      return 1.0;
    case kWindowKaiser:
      return std::cyl_bessel_i(0.0, kaiser_arg) / std::cyl_bessel_i(0.0, b);
    case kWindowHann:
      return 0.5 - 0.5 * std::cos(2.0 * kPi * (i + 1) / (n + 1));
    case kWindowModifiedKaiser:
      return (std::cyl_bessel_i(0.0, kaiser_arg) - 1.0) / (std::cyl_bessel_i(0.0, b) - 1.0);
    default:
      return y == 0.0 ? 1.0 : std::sin(y) / y;
  }
}

// One window to check: type, number of points and shape parameter.
struct WindowCase {
  int type;
  int n;
  double b;
};

class WindowTest : public ::testing::TestWithParam<WindowCase> {};

TEST_P(WindowTest, EveryPointFollowsItsFormula) {
  const auto [type, n, b] = GetParam();
  std::vector<float> w(static_cast<std::size_t>(n));
  // A low_pass of 0 makes the sinc factor 1 everywhere, which leaves the plain window to compare.
  ASSERT_TRUE(build_window(w.data(), n, type, b, 0.0));
  for (int i = 0; i < n; ++i) {
    EXPECT_NEAR(w[static_cast<std::size_t>(i)], Expected(type, i, n, b), 1e-6) << "point " << i;
    // The direct value stays in double and is held to a much tighter bound than the float buffer.
    EXPECT_NEAR(window_value(type, i, n, b), Expected(type, i, n, b), 1e-12) << "point " << i;
  }
}

// Kaiser and sinc appear with odd and even lengths: an odd one has a sample exactly at the centre,
// where the sinc takes its y = 0 branch, and an even one has none. Hann is given different b
// values, which it ignores.
INSTANTIATE_TEST_SUITE_P(
    Types, WindowTest,
    ::testing::Values(WindowCase{kWindowRectangular, 7, 0.0}, WindowCase{kWindowKaiser, 9, 8.0},
                      WindowCase{kWindowKaiser, 10, 3.0}, WindowCase{kWindowHann, 960, 8.0},
                      WindowCase{kWindowHann, 5, 0.0}, WindowCase{kWindowModifiedKaiser, 11, 8.0},
                      WindowCase{kWindowSinc, 9, 0.25}, WindowCase{kWindowSinc, 8, 0.3}));

// Three points give 0.5 at index 0 and the peak of 1 at index 1.
TEST(WindowTest, HannNeverReachesZeroAtItsEnds) {
  // The (i + 1) / (n + 1) form leaves out the two zero points of the textbook form.
  EXPECT_NEAR(window_value(kWindowHann, 0, 3, 0.0), 0.5 - 0.5 * std::cos(kPi / 2.0), 1e-15);
  EXPECT_NEAR(window_value(kWindowHann, 1, 3, 0.0), 1.0, 1e-15);
}

// The expected value is the product of two reference windows, each with its own parameter: Hann
// ignores its 0 and the sinc uses 0.2.
TEST(WindowTest, LowPassMultipliesTheSincWindowIn) {
  constexpr int kN = 15;
  std::vector<float> w(kN);
  ASSERT_TRUE(build_window(w.data(), kN, kWindowHann, 0.0, 0.2));
  for (int i = 0; i < kN; ++i) {
    EXPECT_NEAR(w[static_cast<std::size_t>(i)],
                Expected(kWindowHann, i, kN, 0) * Expected(kWindowSinc, i, kN, 0.2), 1e-6)
        << i;
  }
}

TEST(WindowTest, UnknownTypeIsRefusedAndLeavesTheBufferAlone) {
  std::vector<float> w(4, 7.0f);
  // The type count is the first number past the table and -1 the one just before it. The fill of 7
  // would reveal a write made before the check.
  EXPECT_FALSE(build_window(w.data(), 4, kWindowTypeCount, 8.0, 0.0));
  EXPECT_FALSE(build_window(w.data(), 4, -1, 8.0, 0.0));
  EXPECT_EQ(w, std::vector<float>(4, 7.0f));
}

// At n = 1 the position formula would divide by zero, so both Kaiser forms depend on their early
// return.
TEST(WindowTest, OnePointWindowsAreFinite) {
  for (int type = 0; type < kWindowTypeCount; ++type) {
    float w = 0.0f;
    ASSERT_TRUE(build_window(&w, 1, type, 8.0, 0.0));
    EXPECT_TRUE(std::isfinite(w)) << type;
  }
}

}  // namespace
}  // namespace SRPREP
