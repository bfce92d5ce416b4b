/*
 * Checks both correlation functions against sums worked out by hand, including lags at which
 * nothing overlaps.
 */
#include "signal/srprep/correlation.h"

#include <gtest/gtest.h>

#include <vector>

namespace SRPREP {
namespace {

TEST(CorrelationTest, AutocorrelationSumsTheOverlapOfEachLag) {
  const std::vector<float> x = {1, 2, 3};
  const std::vector<float> y = {4, 5, 6};
  // Filled with -1 so that an entry left unwritten shows. p = 4 yields five values, the last two
  // for lags at or beyond the length of 3.
  std::vector<float> r(5, -1.0f);
  autocorrelation(x.data(), y.data(), 3, 4, r.data());
  // lag 0: 4 + 10 + 18; lag 1: 1*5 + 2*6; lag 2: 1*6; beyond: nothing overlaps.
  EXPECT_EQ(r, (std::vector<float>{32, 17, 6, 0, 0}));
}

TEST(CorrelationTest, NormalisedAutocorrelationDividesByTheOverlap) {
  const std::vector<float> x = {1, -1, 2, 0, 3};
  // Output starts at the first lag asked for, so out[0] belongs to lag 1 and lags 1 to 4 need four
  // entries.
  std::vector<float> out(4, -1.0f);
  normalised_autocorrelation(x.data(), x.data(), 5, out.data(), 1, 4);
  // lag 1: (-1 - 2 + 0 + 0) / 4; lag 2: (2 + 0 + 6) / 3; lag 3: (0 - 3) / 2; lag 4: 3 / 1.
  EXPECT_FLOAT_EQ(out[0], -0.75f);
  EXPECT_FLOAT_EQ(out[1], 8.0f / 3.0f);
  EXPECT_FLOAT_EQ(out[2], -1.5f);
  EXPECT_FLOAT_EQ(out[3], 3.0f);
  std::vector<float> beyond(2, -1.0f);
  normalised_autocorrelation(x.data(), x.data(), 5, beyond.data(), 5, 6);
  EXPECT_EQ(beyond, (std::vector<float>{0, 0})) << "no overlap, no division by zero";
}

}  // namespace
}  // namespace SRPREP
