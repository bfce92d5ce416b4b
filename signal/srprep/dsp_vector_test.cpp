/*
 * Exercises the buffer operations on small hand-computed inputs. Table-driven cases cover the
 * searches and predicates, including empty and one-entry inputs, and the int and float overloads
 * are compared where both exist for a predicate. Values are chosen to be exact in single precision
 * where the tests compare for equality.
 */
#include "signal/srprep/dsp_vector.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace SRPREP {
namespace {

// The float entries add up to 1.5 - 2 + 4 = 3.5, and a count of 0 must give 0 although the buffer
// holds data.
TEST(VectorTest, SumsAndEnergy) {
  const std::vector<float> x = {1.5f, -2.0f, 4.0f};
  const std::vector<int> k = {3, -7, 10};
  EXPECT_FLOAT_EQ(vector_sum(x.data(), 3), 3.5f);
  EXPECT_EQ(vector_sum(k.data(), 3), 6);
  EXPECT_FLOAT_EQ(vector_energy(x.data(), 3), 2.25f + 4.0f + 16.0f);
  EXPECT_EQ(vector_sum(x.data(), 0), 0.0f);
}

// The steps build on each other: x carries the result of one operation into the next, so their
// order matters to the expected values.
TEST(VectorTest, ElementwiseOperations) {
  std::vector<float> x = {1, 2, 3};
  const std::vector<float> y = {4, -5, 0.5f};
  std::vector<float> out(3);
  vector_multiply(x.data(), y.data(), out.data(), 3);
  EXPECT_EQ(out, (std::vector<float>{4, -10, 1.5f}));
  vector_multiply(x.data(), y.data(), 3);
  // The in-place overload must agree with the result the three-buffer one wrote to out.
  EXPECT_EQ(x, out);
  vector_add(x.data(), y.data(), 3);
  EXPECT_EQ(x, (std::vector<float>{8, -15, 2}));
  // A count of 2 on three entries shows that the last one, 2, stays as it was.
  vector_scale(x.data(), 2, -0.5f);
  EXPECT_EQ(x, (std::vector<float>{-4, 7.5f, 2})) << "only n entries";
  vector_fill(x.data(), 2, 9.0f);
  EXPECT_EQ(x, (std::vector<float>{9, 9, 2}));
  vector_zero(x);
  EXPECT_EQ(x, std::vector<float>(3, 0.0f));
}

// Input and the index expected for it; -1 stands for no entry.
struct MaxCase {
  std::vector<float> x;
  int index;
};

TEST(VectorTest, MaxTakesTheFirstOfEqualEntries) {
  // The all-negative case would fail if the search started from 0 instead of from the first entry.
  const MaxCase cases[] = {{{1, 5, 5, 2}, 1}, {{-3, -1, -2}, 1}, {{7}, 0}, {{2, 2, 2}, 0}, {{}, -1}};
  for (const auto& c : cases) {
    float value = -100.0f;
    EXPECT_EQ(vector_max(c.x.data(), static_cast<int>(c.x.size()), &value), c.index);
    // For the empty case there is no entry to compare the value with, so only the returned index
    // is checked.
    if (c.index >= 0) {
      EXPECT_EQ(value, c.x[static_cast<std::size_t>(c.index)]);
    }
  }
}

// The three thresholds give a hit in the middle, no hit at all, and a hit on the very first entry.
TEST(VectorTest, FirstNotAbove) {
  const std::vector<float> x = {5, 4, 3, 2, 1};
  EXPECT_EQ(first_not_above(x.data(), 5, 3.0f), 2) << "equal counts as not above";
  EXPECT_EQ(first_not_above(x.data(), 5, 0.5f), -1);
  EXPECT_EQ(first_not_above(x.data(), 5, 9.0f), 0);
}

// The pairs (3, 4), (0, 0) and (-1, 2) have powers 25, 0 and 5; the zero is there to reach the
// floor in the logarithm that follows.
TEST(VectorTest, ComplexPowerAndLogFloor) {
  const std::vector<float> z = {3, 4, 0, 0, -1, 2};
  std::vector<float> p(3);
  complex_power(z.data(), p.data(), 3);
  EXPECT_EQ(p, (std::vector<float>{25, 0, 5}));
  // Input and output are the same buffer, which the function permits.
  log_floor(p.data(), p.data(), 3, -300.0f);
  EXPECT_FLOAT_EQ(p[0], std::log(25.0f));
  EXPECT_EQ(p[1], -300.0f);
  EXPECT_FLOAT_EQ(p[2], std::log(5.0f));
}

struct OrderCase {
  std::vector<float> x;
  bool ascending;
};

TEST(VectorTest, AscendingIsStrict) {
  // {1, 2, 2} separates strict from non-strict order, and inputs of one or no entry have no pair
  // that could break it.
  const OrderCase cases[] = {{{1, 2, 3}, true}, {{1, 2, 2}, false}, {{3, 1}, false}, {{4}, true}, {{}, true}};
  for (const auto& c : cases) EXPECT_EQ(is_ascending(c.x.data(), static_cast<int>(c.x.size())), c.ascending);
}

struct NonzeroCase {
  std::vector<int> x;
  bool any;
};

TEST(VectorTest, AnyNonzeroSkipsTheFirstEntry) {
  // {5} and {1, 0, 0, 0, 0} are non-zero only at index 0 and must give false; {0, 2} has its hit
  // at the first examined index.
  const NonzeroCase cases[] = {
      {{1, 0, 0, 0, 0}, false}, {{0, 0, 0, 0, 3}, true}, {{0, 2}, true}, {{5}, false}, {{}, false}};
  for (const auto& c : cases) {
    EXPECT_EQ(any_nonzero(c.x.data(), static_cast<int>(c.x.size())), c.any);
    // The same table converted to float puts the other overload through identical cases.
    std::vector<float> f(c.x.begin(), c.x.end());
    EXPECT_EQ(any_nonzero(f.data(), static_cast<int>(f.size())), c.any);
  }
}

// Twelve floats at stride 4 make three rows, the last starting at offset 8.
TEST(VectorTest, RowPointers) {
  std::vector<float> base(12);
  float* rows[3] = {};
  row_pointers(base.data(), 4, 3, rows);
  EXPECT_EQ(rows[0], base.data());
  EXPECT_EQ(rows[2], base.data() + 8);
  EXPECT_EQ(abs_difference(2.0f, 5.5f), 3.5f);
}

}  // namespace
}  // namespace SRPREP
