// The arithmetic that turns sample rates into whole conversion factors.
//
// Natural numbers are unsigned 32-bit and products wrap at 32 bits; the
// overloads with a `wrapped` flag tell the caller when that happened.
#pragma once

#include <cstdint>
#include <vector>

class SRNaturalNumberUtils {
 public:
  virtual ~SRNaturalNumberUtils();

  virtual std::uint32_t LeastComMult(std::uint32_t a, std::uint32_t b);
  // The least common multiple of two rates given as doubles. Throws 401 as
  // FindLeastNatNumRepeated does.
  virtual double LeastComMultReal(double a, double b);
  // The least natural number that is a whole multiple of x. Throws 401 for
  // x above 4294967295 and for an x with no such multiple found.
  virtual std::uint32_t FindLeastNatNumRepeated(double x);
  virtual std::uint32_t GreatestComDiv(std::uint32_t a, std::uint32_t b);
  // Replaces `factors` with the prime factors of n (see the .cpp for the 1
  // that small factors bring); n is at least 1.
  virtual void PrimFactors(std::uint32_t n, std::vector<std::uint32_t>& factors);
  // x rounded half up, clamped to [0, 4294967295]; NaN gives 0.
  virtual std::uint32_t ToNatNum(double x);
  // Throws 402 for 0; 1 and 2 count as prime.
  virtual bool IsItPrim(std::uint32_t n);

  std::uint32_t LeastComMult(std::uint32_t a, std::uint32_t b, bool& wrapped);
  double LeastComMultReal(double a, double b, bool& wrapped);
};
