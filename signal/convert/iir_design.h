// Run-time design of digital IIR filters: Butterworth, Chebyshev and elliptic
// low-pass, high-pass, band-pass and band-stop filters by the bilinear
// transformation of the analogue prototype (through the band transformations
// for band types), with the edges pre-warped. Each design keeps its working
// state to itself, so designs may run on several threads at once.
//
// The elliptic prototype is placed through the Jacobi elliptic functions of
// the modulus that the ripple, the attenuation and the order call for.
#pragma once

#include <span>

namespace sr {

enum class IirKind { kButterworth = 1, kChebyshev = 2, kElliptic = 3 };
enum class IirType { kLowPass = 1, kBandPass = 2, kHighPass = 3, kBandStop = 4 };

struct IirDesignRequest {
  int kind = 3;  // IirKind
  int type = 1;  // IirType
  int order = 0;
  double ripple_db = 1.0;    // passband ripple (Chebyshev, elliptic)
  double stopband = -60.0;   // < 0: attenuation in dB; > 0: stopband edge in Hz (elliptic)
  double rate = 0.0;         // Hz
  double edge = 0.0;         // passband edge, Hz
  double second_edge = 0.0;  // band types only
};

// Designs the filter and writes order + 1 (band types: 2 x order + 1)
// numerator and denominator coefficients (z^0 first; the denominator's first
// is 1) as floats; NaN is written as 0. The response at the reference (DC,
// Nyquist, the band's centre) is 1 / scale: -ripple dB for an even-order
// Chebyshev or elliptic design, else 0 dB. Answers 0 when done and also,
// writing nothing, when the kind or the type is out of range; answers 1,
// writing nothing, when another parameter is refused: order below 1, a ripple
// not above 0 (Chebyshev, elliptic), a rate not above 0, an edge outside
// (0, rate / 2), a stopband edge on the wrong side, more values than the
// working arrays (50: 2n + 2 for elliptic, 4n + 2 for band types) or the
// given spans hold.
int DesignIir(std::span<float> numerator, std::span<float> denominator, const IirDesignRequest& request);

// The process-wide code of the last numerical trouble (1 domain,
// 2 singularity, 3 overflow, 4 underflow, 5 total loss of precision).
int LastMathError();

// Writes "\n<name> " and "<message> error\n" to the standard output and keeps
// `code` as the last math error.
void ReportMathError(const char* name, int code);

// Complete elliptic integral of the first kind for the parameter 1 - x:
// 0 with a domain report for x outside [0, 1], 1.5e38 with a singularity
// report for x = 0.
double EllipticK(double x);

// Incomplete elliptic integral of the first kind F(phi | m).
double EllipticF(double phi, double m);

struct Jacobi {
  double sn, cn, dn, phi;
};
// The Jacobi elliptic functions of u for the parameter m in [0, 1] (a domain
// report and zeros otherwise).
Jacobi JacobiFunctions(double u, double m);

// The modulus k whose nome is q.
double ModulusFromNome(double q);

}  // namespace sr
