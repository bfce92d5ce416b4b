// Complex and real FFT for power-of-two sizes, unnormalised complex passes
// with a positive (Complex) or negative (ComplexConjugate) exponent.
//
// The real forward transform scales by 1 / N and its inverse does not, so
// RealInverse(RealForward(x)) gives x back up to rounding.
#pragma once

#include <vector>

namespace SRPREP {

class CFft {
 public:
  // Prepares the tables for N real points (N / 2 complex points). False, the
  // plan left as it was, when N is not a power of two of at least 4.
  bool Plan(int n);
  int Size() const { return n_; }

  // In place over N / 2 interleaved complex values:
  // Z_k = sum over j of z_j e^(+2 pi i j k / (N / 2)), unnormalised.
  void Complex(float* z) const;
  // The same with the negative exponent.
  void ComplexConjugate(float* z) const;

  // x holds N real samples and room for N + 2 floats; afterwards it holds
  // bins 0..N/2 as interleaved complex values,
  // X_k = (1 / N) sum over n of x_n e^(+2 pi i n k / N).
  void RealForward(float* x) const;
  // Undoes RealForward: bins 0..N/2 in, N real samples out.
  void RealInverse(float* z) const;

  // The butterflies t = w b, b = a - t, a = a + t in double precision over the
  // pairs (a, b), both advanced by step floats after each pair while a lies
  // below end (at least one pair).
  static void Butterflies(float* a, float* b, const float* end, double wr, double wi, int step);
  static void ButterfliesUnity(float* a, float* b, const float* end, int step);

 private:
  void Passes(float* z, double sign) const;

  struct Twiddle {
    double c;
    double s;
  };
  int n_ = 0;
  std::vector<int> reversed_;       // N / 2 entries
  std::vector<Twiddle> butterfly_;  // h entries for each half-span h = 1..N/4
  std::vector<Twiddle> split_;      // N / 4 + 1 entries
};

}  // namespace SRPREP
