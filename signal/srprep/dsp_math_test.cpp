/*
 * Checks the peak, rounding and integer helpers with tables of inputs and results worked out by
 * hand. Ties, NaN, array ends and range limits get cases of their own, since callers see a defined
 * result there rather than an error. Floating-point results are compared with a tolerance and
 * integers exactly.
 */
#include "signal/srprep/dsp_math.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <vector>

namespace SRPREP {
namespace {

struct ParabolaCase {
  float left, middle, right;
  float offset, value;
};

TEST(ParabolicPeakTest, VertexOrHigherNeighbour) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  // For (1, 2, 2), h = 0.5 and c = -0.5 put the vertex at 0.5 with height 2.125; the next row is
  // its mirror image. In the last row c is NaN and the comparison of the neighbours is false, so
  // the left one, itself NaN, is returned.
  const ParabolaCase cases[] = {
      {1, 2, 1, 0.0f, 2.0f},    {1, 2, 2, 0.5f, 2.125f},
      {2, 2, 1, -0.5f, 2.125f}, {0, 4, 3, 0.3f, 4.225f},  // h = 1.5, c = -2.5
      {2, 2, 2, -1.0f, 2.0f},  // zero curvature: the higher neighbour, left for a tie
      {1, 2, 3, 1.0f, 3.0f},   // a straight line
      {nan, 1, 0, -1.0f, nan},
  };
  for (const auto& c : cases) {
    const auto p = parabolic_peak(c.left, c.middle, c.right);
    EXPECT_FLOAT_EQ(p.offset, c.offset) << c.left << " " << c.middle << " " << c.right;
    // NaN compares unequal even to itself, so it needs a check of its own.
    if (std::isnan(c.value)) {
      EXPECT_TRUE(std::isnan(p.value));
    } else {
      EXPECT_FLOAT_EQ(p.value, c.value) << c.left << " " << c.middle << " " << c.right;
    }
  }
}

TEST(PeakTest, IsPeakIsStrictOnBothSides) {
  // is_peak reads one entry on either side, so the pointers tested stay clear of both ends. At x +
  // 4 the equal right neighbour is enough to refuse the peak.
  const float x[] = {1, 3, 2, 2, 5, 5};
  EXPECT_TRUE(is_peak(x + 1));
  EXPECT_FALSE(is_peak(x + 2));
  EXPECT_FALSE(is_peak(x + 4));
}

TEST(FindValleysTest, SecondCurvatureChangeWhileFallingMarksTheValley) {
  // Right of the peak: the fall steepens, eases (first change), then
  // steepens again at index 12 (second change): the valley is at 14.
  // Left: one change, then the array ends: no valley.
  const std::vector<float> x = {0, 1, 2, 3, 4, 10, 9, 7, 5, 4, 3.5f, 3.4f, 3.0f, 2.0f, 1.0f, 0.5f};
  const auto v = find_valleys(x.data(), static_cast<int>(x.size()), 5);
  EXPECT_EQ(v.left, 0);
  EXPECT_EQ(v.right, 14);
  // The same shape mirrored gives the left valley at 15 - 14 = 1.
  const std::vector<float> mirrored(x.rbegin(), x.rend());
  // Reversing 16 entries moves the peak from index 5 to 15 - 5 = 10.
  const auto m = find_valleys(mirrored.data(), static_cast<int>(mirrored.size()), 10);
  EXPECT_EQ(m.left, 1);
  EXPECT_EQ(m.right, 0);
}

TEST(FindValleysTest, RisingValuesOrTheArrayEndGiveNoValley) {
  const std::vector<float> rising = {1, 5, 3, 4, 2, 1};
  // From the peak at index 1 the right side falls by 2 and then rises by 1, which ends the walk.
  // The left side has a single step before the array ends.
  const auto v = find_valleys(rising.data(), 6, 1);
  EXPECT_EQ(v.right, 0) << "stopped falling at index 3";
  EXPECT_EQ(v.left, 0);
  // The valley found two entries before the end would lie past it: the last entry.
  const std::vector<float> short_tail = {0, 10, 9, 7, 5, 4, 3.5f, 3.4f, 3.0f};
  // The second change comes at index 8, so the valley would be at 10 and is limited to the last
  // index, 8.
  EXPECT_EQ(find_valleys(short_tail.data(), 9, 1).right, 8);
  EXPECT_EQ(find_valleys(short_tail.data(), 9, 9).right, 0) << "peak outside the array";
  EXPECT_EQ(find_valleys(short_tail.data(), 9, -1).left, 0);
}

TEST(PeakSpanTest, CountsTheEntriesAboveTheLevelBelowThePeak) {
  const std::vector<float> x = {1, 5, 8, 10, 9, 2, 6};
  // The 2 at index 5 ends the walk, so the 6 behind it is not counted although it exceeds the
  // level.
  EXPECT_EQ(peak_span(x.data(), 7, 3, 3.0f), 3);   // above 5.01: 8, 10, 9
  EXPECT_EQ(peak_span(x.data(), 7, 3, 10.0f), 6);  // above 1: all but the first
  EXPECT_EQ(peak_span(x.data(), 7, 7, 3.0f), 0);
}

TEST(RoundingTest, NearestIntRoundsHalvesAwayFromZero) {
  EXPECT_EQ(nearest_int(2.5), 3);
  EXPECT_EQ(nearest_int(-2.5), -3);
  EXPECT_EQ(nearest_int(2.4999f), 2);
  // The largest double below 0.5: adding 0.5 and truncating would give 1, because the sum itself
  // rounds up.
  EXPECT_EQ(nearest_int(0.49999999999999994), 0);
  EXPECT_EQ(nearest_int(std::nan("")), 0);
  EXPECT_EQ(nearest_int(1e300), INT_MAX);
  EXPECT_EQ(nearest_int(-1e300), INT_MIN);
}

TEST(RoundingTest, NearestOddMovesEvenResultsAwayFromZero) {
  const struct {
    double x;
    int odd;
  } cases[] = {{4.2, 5}, {-4.2, -5}, {3.7, 3}, {-3.7, -3}, {6.0, 7}, {0.4, 1}, {-0.4, -1}};
  for (const auto& c : cases) EXPECT_EQ(nearest_odd(c.x), c.odd) << c.x;
}

TEST(PowerOfTwoTest, LogarithmsAndNearestPower) {
  const struct {
    std::int64_t v;
    int floor, ceil;
    std::int64_t nearer, lower, upper;
  } cases[] = {
      {48, 5, 6, 64, 32, 64}, {40, 5, 6, 32, 32, 64},           {64, 6, 6, 64, 64, 64}, {1, 0, 0, 1, 1, 1},
      {3, 1, 2, 4, 2, 4},     {3840, 11, 12, 4096, 2048, 4096}, {0, -1, 0, 1, 1, 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(log2_floor(c.v), c.floor) << c.v;
    EXPECT_EQ(log2_ceil(c.v), c.ceil) << c.v;
    EXPECT_EQ(nearest_power_of_two(c.v, 1), c.nearer) << c.v;
    EXPECT_EQ(nearest_power_of_two(c.v, 2), c.lower) << c.v;
    EXPECT_EQ(nearest_power_of_two(c.v, 0), c.upper) << c.v;
  }
}

TEST(IntegerTest, BinomialPowerAndFactorial) {
  EXPECT_EQ(binomial(4, 2), 6);
  EXPECT_EQ(binomial(10, 3), 120);
  // Fifteen factors in double leave a small error, which must not move the result off the exact
  // integer.
  EXPECT_EQ(binomial(30, 15), 155117520);
  EXPECT_EQ(binomial(5, 0), 1);
  // The factors 3/5, 2/4, 1/3 and 0/2 make the product 0.
  EXPECT_EQ(binomial(3, 5), 0);
  EXPECT_EQ(int_power(4, 2), 16);
  EXPECT_EQ(int_power(-3, 3), -27);
  EXPECT_EQ(int_power(7, 0), 1);
  EXPECT_EQ(factorial(0), 1);
  EXPECT_EQ(factorial(-4), 1);
  EXPECT_EQ(factorial(5), 120);
  EXPECT_EQ(factorial(20), 2432902008176640000);
  // A tolerance is needed because the function multiplies by a constant rounded to six decimals.
  EXPECT_NEAR(log2(8.0), 3.0, 3e-6);
}

}  // namespace
}  // namespace SRPREP
