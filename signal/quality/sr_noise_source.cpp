/*
 * Draws uniform noise samples from one of two generators chosen at construction. Restart reseeds
 * both, whichever is in use, so a restarted source repeats its sequence.
 */
#include "signal/quality/sr_noise_source.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr std::uint32_t kTwisterSeed = 4357;
constexpr std::uint32_t kFifteenBitSeed = 1;
constexpr double kFifteenBitMax = 32767.0;

}  // namespace

SRNoiseSource::SRNoiseSource(Generator generator) : generator_(generator), twister_(kTwisterSeed) {
  Restart();
}

void SRNoiseSource::Restart() {
  twister_.Seed(kTwisterSeed);
  fifteen_bit_state_ = kFifteenBitSeed;
}

// A linear congruence whose bits 16 to 30 are the value: the same sequence on
// every platform.
std::int32_t SRNoiseSource::NextFifteenBit() {
  // Unsigned arithmetic wraps at 32 bits as the sequence requires; from seed 1 the first value is
  // 41.
  fifteen_bit_state_ = fifteen_bit_state_ * 214013U + 2531011U;
  return static_cast<std::int32_t>((fifteen_bit_state_ >> 16) & 0x7FFFU);
}

std::int16_t SRNoiseSource::Sample(double a) {
  const double value = generator_ == Generator::kMersenneTwister
                           ? twister_.GetDouble(-a, a)
                           : NextFifteenBit() * (2.0 * a / kFifteenBitMax) - a;
  // Truncation makes every sample 0 for amplitudes below 1.
  return static_cast<std::int16_t>(std::trunc(std::clamp(value, -32768.0, 32767.0)));
}

double SRNoiseSource::Amplitude(double level_db) {
  return std::pow(10.0, level_db / 20.0);
}
