/*
 * Pins down the number helpers on small values that can be worked out by hand and on the edges of
 * the 32-bit range. Some of the expected results are conventions that the planner depends on, such
 * as the 1 kept in short factor lists.
 */
#include "signal/convert/sr_natural_number_utils.h"

#include <gtest/gtest.h>

#include <cmath>

#include "signal/convert/sexception.h"

namespace {

using Factors = std::vector<std::uint32_t>;

TEST(SRNaturalNumberUtilsTest, PrimeTest) {
  SRNaturalNumberUtils n;
  for (std::uint32_t prime : {1u, 2u, 3u, 5u, 7919u}) EXPECT_TRUE(n.IsItPrim(prime)) << prime;
  // 7921 is 89 * 89, so it has no divisor below 89 and the search has to go that far.
  for (std::uint32_t composite : {4u, 9u, 7921u}) EXPECT_FALSE(n.IsItPrim(composite)) << composite;
}

TEST(SRNaturalNumberUtilsTest, PrimeFactorsKeepTheOneOfSmallFactors) {
  const std::pair<std::uint32_t, Factors> table[] = {
      {1, {1}},       {2, {1, 2}},        {3, {1, 3}},  {4, {1, 2, 2}},      {5, {5}},
      {9, {1, 3, 3}}, {12, {1, 3, 2, 2}}, {49, {7, 7}}, {441, {7, 7, 3, 3}}, {640, {5, 2, 2, 2, 2, 2, 2, 2}},
  };
  SRNaturalNumberUtils n;
  for (const auto& [value, expected] : table) {
    // The leftover 99 shows that the call replaces the contents rather than adding to them.
    Factors factors{99};
    n.PrimFactors(value, factors);
    EXPECT_EQ(factors, expected) << value;
  }
}

TEST(SRNaturalNumberUtilsTest, MultiplesAndDivisors) {
  SRNaturalNumberUtils n;
  EXPECT_EQ(n.LeastComMult(4, 6), 12u);
  EXPECT_EQ(n.LeastComMult(1, 7), 7u);
  EXPECT_EQ(n.LeastComMult(11025, 16000), 7056000u);
  EXPECT_EQ(n.GreatestComDiv(12, 18), 6u);
  EXPECT_EQ(n.GreatestComDiv(5, 7), 1u);
}

TEST(SRNaturalNumberUtilsTest, LeastCommonMultipleWrapsAndTellsSo) {
  SRNaturalNumberUtils n;
  bool wrapped = false;
  const std::uint32_t value = n.LeastComMult(4294967291u, 4294967279u, wrapped);  // two primes
  EXPECT_TRUE(wrapped);
  // The returned value is the low 32 bits of the true product, which the 64-bit constants hold in
  // full.
  EXPECT_EQ(value, static_cast<std::uint32_t>(4294967291ull * 4294967279ull));
  // Cleared by hand, because the function never sets the flag back to false.
  wrapped = false;
  n.LeastComMult(11025, 16000, wrapped);
  EXPECT_FALSE(wrapped);
}

TEST(SRNaturalNumberUtilsTest, ToNatNum) {
  SRNaturalNumberUtils n;
  const std::pair<double, std::uint32_t> table[] = {
      {-3.0, 0}, {5e9, 4294967295u}, {0.5, 1}, {2.5, 3}, {2.4999, 2}, {4294967295.0, 4294967295u},
  };
  for (const auto& [x, expected] : table) EXPECT_EQ(n.ToNatNum(x), expected) << x;
  EXPECT_EQ(n.ToNatNum(std::nan("")), 0u);
}

TEST(SRNaturalNumberUtilsTest, FindLeastNatNumRepeated) {
  // 0.0625 rounds to 0.063, whose reciprocal of about 15.9 rounds to 16, and 16 * 0.0625 = 1.
  SRNaturalNumberUtils n;
  const std::pair<double, std::uint32_t> table[] = {
      {16000, 16000}, {5512.5, 11025}, {2.5, 5}, {0.0625, 1}, {2.7, 2},
  };
  for (const auto& [x, expected] : table) EXPECT_EQ(n.FindLeastNatNumRepeated(x), expected) << x;
  for (double refused : {4294967296.0, 2.4}) {
    try {
      n.FindLeastNatNumRepeated(refused);
      ADD_FAILURE() << refused;
    } catch (const SException& error) {
      EXPECT_EQ(error.GetCode(), 401);
    }
  }
}

TEST(SRNaturalNumberUtilsTest, LeastComMultReal) {
  SRNaturalNumberUtils n;
  EXPECT_EQ(n.LeastComMultReal(11025, 16000), 7056000.0);
  EXPECT_EQ(n.LeastComMultReal(2.5, 1.5), 7.5);
  // 44100 is not a multiple of 8, so the result doubles it, whereas 176400 comes back unchanged.
  // The planner compares the result with the rate in just this way before it splits off a power of
  // two.
  EXPECT_EQ(n.LeastComMultReal(44100, 8.0), 88200.0);
  EXPECT_EQ(n.LeastComMultReal(176400, 8.0), 176400.0);
}

}  // namespace
