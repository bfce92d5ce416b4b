// The runtime's pseudo-random generator: the Mersenne Twister MT19937 with
// the linear-congruential seeding of its 1998 form.
#pragma once

#include <array>
#include <cstdint>

namespace Snx {

class RandomGenerator {
 public:
  explicit RandomGenerator(std::uint32_t seed);
  // Seeded with 4357, or with the low 32 bits of the millisecond clock.
  explicit RandomGenerator(bool use_clock = false);
  RandomGenerator(const RandomGenerator&) = default;
  RandomGenerator& operator=(const RandomGenerator&) = default;
  virtual ~RandomGenerator();

  // Seeds with seed | 1 (so 4356 and 4357 give one sequence); the next draw
  // regenerates the state.
  void Seed(std::uint32_t seed);
  void Reseed(bool use_clock);
  std::uint32_t GetSeed() const { return seed_; }

  std::uint32_t Next();
  // The next output modulo n; 0 without drawing when n is 0.
  std::uint32_t GetInt(std::uint32_t n);
  // low + GetInt(high - low), in unsigned 32-bit arithmetic: [low, high).
  std::uint32_t GetInt(std::uint32_t low, std::uint32_t high);
  // A uniform double in [low, high], both ends included.
  double GetDouble(double low, double high);

 private:
  static constexpr int kWords = 624;
  void Regenerate();

  std::array<std::uint32_t, kWords> state_{};
  int next_ = 0;
  int left_ = 0;
  std::uint32_t seed_ = 0;
};

}  // namespace Snx
