#include "signal/runtime/snxrandom.h"

#include "signal/runtime/snxtime.h"

namespace Snx {
namespace {

constexpr std::uint32_t kDefaultSeed = 4357;
constexpr int kShift = 397;
constexpr std::uint32_t kMatrix = 0x9908B0DFu;
constexpr std::uint32_t kUpper = 0x80000000u;
constexpr std::uint32_t kLower = 0x7FFFFFFFu;

std::uint32_t Temper(std::uint32_t y) {
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

std::uint32_t ClockSeed() {
  return static_cast<std::uint32_t>(GetClockMs());
}

}  // namespace

RandomGenerator::RandomGenerator(std::uint32_t seed) {
  Seed(seed);
}

RandomGenerator::RandomGenerator(bool use_clock) {
  Reseed(use_clock);
}

RandomGenerator::~RandomGenerator() = default;

void RandomGenerator::Seed(std::uint32_t seed) {
  std::uint32_t x = seed | 1u;
  state_[0] = x;
  for (int i = 1; i < kWords; ++i) {
    x *= 69069u;
    state_[static_cast<std::size_t>(i)] = x;
  }
  left_ = 0;
  next_ = 0;
  seed_ = seed;
}

void RandomGenerator::Reseed(bool use_clock) {
  Seed(use_clock ? ClockSeed() : kDefaultSeed);
}

void RandomGenerator::Regenerate() {
  for (int k = 0; k < kWords; ++k) {
    const auto at = [this](int i) -> std::uint32_t& { return state_[static_cast<std::size_t>(i % kWords)]; };
    const std::uint32_t following = at(k + 1);
    const std::uint32_t y = (at(k) & kUpper) | (following & kLower);
    at(k) = at(k + kShift) ^ (y >> 1) ^ ((following & 1u) != 0 ? kMatrix : 0u);
  }
  left_ = kWords - 1;
  next_ = 1;
}

std::uint32_t RandomGenerator::Next() {
  if (--left_ < 0) {
    Regenerate();
    return Temper(state_[0]);
  }
  return Temper(state_[static_cast<std::size_t>(next_++)]);
}

std::uint32_t RandomGenerator::GetInt(std::uint32_t n) {
  return n == 0 ? 0 : Next() % n;
}

std::uint32_t RandomGenerator::GetInt(std::uint32_t low, std::uint32_t high) {
  return low + GetInt(high - low);
}

double RandomGenerator::GetDouble(double low, double high) {
  const std::uint32_t r = GetInt(4294967295u);
  return r / 4294967294.0 * (high - low) + low;
}

}  // namespace Snx
