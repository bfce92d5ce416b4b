// The low replacement noise of the filtering stages: samples drawn uniformly
// from -a to a and truncated toward zero, from a generator of the stage's own
// that starts from a fixed seed, so that equal inputs get equal noise
// whatever else runs in the process.
#pragma once

#include <cstdint>

#include "signal/runtime/snxrandom.h"

class SRNoiseSource {
 public:
  enum class Generator {
    kMersenneTwister,  // the runtime's, seeded with 4357
    kFifteenBit,       // 15-bit values, seeded with 1
  };

  explicit SRNoiseSource(Generator generator);

  // Back to the start of the sequence.
  void Restart();
  // One sample of noise of amplitude `a`, held to the 16-bit range.
  std::int16_t Sample(double a);
  // The amplitude of a level in dB of the 16-bit scale: 10^(level / 20).
  static double Amplitude(double level_db);

 private:
  std::int32_t NextFifteenBit();

  Generator generator_;
  Snx::RandomGenerator twister_;
  std::uint32_t fifteen_bit_state_ = 1;
};
