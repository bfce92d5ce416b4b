#include "signal/runtime/snxrandom.h"

#include <gtest/gtest.h>

#include <random>
#include <sstream>

namespace {

TEST(RandomGenerator, FirstOutputsOfTheDefaultSeed) {
  const std::uint32_t expected[] = {3510405877u, 4290933890u, 2191955339u, 564929546u, 152112058u};
  Snx::RandomGenerator by_seed(4357u);
  Snx::RandomGenerator by_default(false);
  Snx::RandomGenerator odd_partner(4356u);
  for (std::uint32_t value : expected) {
    EXPECT_EQ(by_seed.Next(), value);
    EXPECT_EQ(by_default.Next(), value);
    EXPECT_EQ(odd_partner.Next(), value) << "4356 | 1 is 4357";
  }
  EXPECT_EQ(odd_partner.GetSeed(), 4356u) << "the seed is kept as given";
}

// The standard library's engine started from the same 624 seeded words must
// agree draw for draw, across several regenerations of the state.
TEST(RandomGenerator, AgreesWithTheStandardEngineOverManyRegenerations) {
  std::ostringstream words;
  std::uint32_t x = 4357u;
  for (int i = 0; i < 624; ++i) {
    words << x << ' ';
    x *= 69069u;
  }
  words << 624;  // the position: the next draw regenerates
  std::mt19937 reference;
  std::istringstream in(words.str());
  in >> reference;
  ASSERT_TRUE(in) << "the engine's text form changed";

  Snx::RandomGenerator generator(4357u);
  for (int i = 0; i < 3 * 624 + 5; ++i) ASSERT_EQ(generator.Next(), reference()) << "draw " << i;
}

TEST(RandomGenerator, GetIntOfZeroDoesNotDraw) {
  Snx::RandomGenerator a(4357u);
  Snx::RandomGenerator b(4357u);
  EXPECT_EQ(a.GetInt(0), 0u);
  EXPECT_EQ(a.Next(), b.Next());
  EXPECT_EQ(a.GetInt(10), b.Next() % 10);
  EXPECT_EQ(a.GetInt(5u, 8u), 5u + b.Next() % 3);
}

TEST(RandomGenerator, GetDoubleScalesTheDraw) {
  Snx::RandomGenerator a(4357u);
  EXPECT_DOUBLE_EQ(a.GetDouble(0.0, 1.0), (3510405877u % 4294967295u) / 4294967294.0);
  EXPECT_DOUBLE_EQ(a.GetDouble(-1.0, 1.0), (4290933890u % 4294967295u) / 4294967294.0 * 2.0 - 1.0);
  for (int i = 0; i < 1000; ++i) {
    const double v = a.GetDouble(-3.0, 5.0);
    ASSERT_GE(v, -3.0);
    ASSERT_LE(v, 5.0);
  }
}

TEST(RandomGenerator, ReseedStartsOver) {
  Snx::RandomGenerator a(99u);
  a.Next();
  a.Reseed(false);
  EXPECT_EQ(a.Next(), 3510405877u);
  EXPECT_EQ(a.GetSeed(), 4357u);
}

}  // namespace
