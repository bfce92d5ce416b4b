/*
 * Turns a filter request into digital IIR coefficients in four stages. DesignIir checks the
 * request and pre-warps its edges, one of three functions places the roots of a low-pass
 * prototype, MapRoots carries those roots into the z-plane, and Expand multiplies them out into
 * polynomials. The numerator is then scaled so that the response at one reference point matches
 * the prototype's DC value. The elliptic path rests on the integral, Jacobi and nome functions,
 * which report bad input through ReportMathError. The last error code is the only variable that
 * calls share.
 */
#include "signal/convert/iir_design.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <vector>

namespace sr {
namespace {

using Complex = std::complex<double>;

constexpr double kPi = std::numbers::pi;
constexpr double kLn4 = 1.3862943611198906;
// Serves both as the stopping tolerance of the iterations and as the bound below which EllipticK
// changes to its logarithmic limit.
constexpr double kMachineEpsilon = 1.1e-16;
constexpr double kLargest = 1.5e38;
// Dividing by this turns dB into a natural exponent: exp(1 dB / 4.343) = 1.259, the power ratio
// 10^(1/10).
constexpr double kDbPerNeper = 10.0 / std::numbers::ln10;  // dB = kDbPerNeper * ln(power ratio)
// Only a limit that DesignIir tests orders against; the roots and coefficients themselves live in
// vectors.
constexpr int kWorkingArraySize = 50;

// Atomic because designs on several threads may report at once. A later success does not clear it,
// so it tells what went wrong last, not whether the latest call succeeded.
std::atomic<int> g_math_error{0};

const char* MathErrorText(int code) {
  static constexpr const char* kTexts[] = {"domain", "singularity", "overflow", "underflow",
                                           "total loss of precision"};
  return code >= 1 && code <= 5 ? kTexts[code - 1] : "unknown";
}

// A zero divisor is reported as overflow and answered with a large finite value, so the caller
// carries on with finite numbers instead of infinities or NaN.
Complex Divide(Complex a, Complex b) {
  if (b == Complex(0.0, 0.0)) {
    ReportMathError("cdiv", 3);
    return {kLargest, kLargest};
  }
  return a / b;
}

double Magnitude(Complex z) {
  int exponent = 0;
  const double largest = std::max(std::fabs(z.real()), std::fabs(z.imag()));
  if (largest == 0.0) return 0.0;
  std::frexp(largest, &exponent);
  if (exponent > 1024) {
    ReportMathError("c_abs", 3);
    return kLargest;
  }
  // frexp gives largest = f * 2^exponent with f in [0.5, 1), so a number below 2^-1025 counts as
  // zero here. DesignIir then skips the gain division if this was the numerator's magnitude.
  if (exponent < -1024) return 0.0;
  return std::abs(z);
}

// Arithmetic-geometric mean of a and b.
double Agm(double a, double b) {
  // The two means close in quadratically, so a few rounds normally suffice. The cap ends the loop
  // even if rounding keeps a and b just further apart than the tolerance.
  for (int i = 0; i < 64 && std::fabs(a - b) > kMachineEpsilon * a; ++i) {
    const double next_a = 0.5 * (a + b);
    b = std::sqrt(a * b);
    a = next_a;
  }
  return 0.5 * (a + b);
}

// Carlson's symmetric integral R_F(x, y, z) by duplication.
double CarlsonRf(double x, double y, double z) {
  for (int i = 0; i < 100; ++i) {
    const double mean = (x + y + z) / 3.0;
    const double dx = 1.0 - x / mean;
    const double dy = 1.0 - y / mean;
    const double dz = 1.0 - z / mean;
    // Each duplication divides the deviations from the mean by four. Below 1e-4 the series can
    // take over, since its first omitted terms are of sixth order, about 1e-24.
    if (std::max({std::fabs(dx), std::fabs(dy), std::fabs(dz)}) < 1e-4) {
      const double e2 = dx * dy - dz * dz;
      const double e3 = dx * dy * dz;
      return (1.0 - e2 / 10.0 + e3 / 14.0 + e2 * e2 / 24.0 - 3.0 * e2 * e3 / 44.0) / std::sqrt(mean);
    }
    const double sx = std::sqrt(x);
    const double sy = std::sqrt(y);
    const double sz = std::sqrt(z);
    const double lambda = sx * sy + sy * sz + sz * sx;
    x = 0.25 * (x + lambda);
    y = 0.25 * (y + lambda);
    z = 0.25 * (z + lambda);
  }
  return 1.0 / std::sqrt((x + y + z) / 3.0);
}

// The prototype of a normalised low-pass (passband edge 1 rad/s): its finite
// zeros, its poles and the response it should have at zero frequency.
struct Prototype {
  // There are never more zeros than poles. MapRoots relies on this when it subtracts the two
  // unsigned sizes to count the zeros at infinity.
  std::vector<Complex> zeros;
  std::vector<Complex> poles;
  double dc_scale = 1.0;  // the response at DC is 1 / dc_scale
  bool gain_from_dc = true;
};

void PushConjugatePair(std::vector<Complex>& list, Complex value) {
  list.push_back(value);
  list.push_back(std::conj(value));
}

Prototype Butterworth(int order) {
  Prototype prototype;
  for (int i = 0; i < order; ++i) {
    // The angles spread evenly over the left half of the unit circle, which makes the poles
    // stable. Order 2 gives 3 pi/4 and 5 pi/4, a conjugate pair.
    const double angle = kPi * (2.0 * i + 1.0 + order) / (2.0 * order);
    prototype.poles.push_back(std::polar(1.0, angle));
  }
  return prototype;
}

Prototype Chebyshev(int order, double ripple_db) {
  Prototype prototype;
  // eps^2 is the excess of the power ratio over 1 at the ripple limit: 1 dB gives sqrt(1.2589 - 1)
  // = 0.509. A ripple of 0 would make 1 / eps infinite, so DesignIir refuses it beforehand.
  const double eps = std::sqrt(std::exp(ripple_db / kDbPerNeper) - 1.0);
  const double v = std::asinh(1.0 / eps) / order;
  for (int i = 0; i < order; ++i) {
    const double angle = kPi * (2.0 * i + 1.0) / (2.0 * order);
    // The poles lie on an ellipse with half-axes sinh(v) and cosh(v). The angles stay inside (0,
    // pi), so the sine is positive and each real part negative. Order 2 with 1 dB gives about
    // -0.549 +- 0.895j.
    prototype.poles.emplace_back(-std::sinh(v) * std::sin(angle), std::cosh(v) * std::cos(angle));
  }
  // An even-order response starts at the bottom of a ripple, so DC lies ripple_db below the peaks:
  // 1 dB gives a scale of 1.122. Odd orders start at a peak and keep 1.
  if (order % 2 == 0) prototype.dc_scale = std::exp(0.5 * ripple_db / kDbPerNeper);
  return prototype;
}

// `selectivity` is the ratio k of passband to stopband edge of the prototype.
Prototype Elliptic(int order, double ripple_db, double selectivity) {
  Prototype prototype;
  const double eps = std::sqrt(std::exp(ripple_db / kDbPerNeper) - 1.0);
  // EllipticK takes the complement of the parameter, so EllipticK(m0) is K' and EllipticK(1 - m0)
  // is K of the modulus k. Exchanging them would invert the ratio in the nome's exponent.
  const double m0 = selectivity * selectivity;
  // The discrimination modulus k1 that this order reaches with k exactly.
  const double q0 = std::exp(-kPi * order * EllipticK(m0) / EllipticK(1.0 - m0));
  const double k1 = ModulusFromNome(q0);
  const double m1 = k1 * k1;
  const double big_k = EllipticK(1.0 - m0);
  // v0 sets how far the poles sit from the imaginary axis. It comes from the ripple through eps,
  // rescaled from the quarter period of k1 to that of k, and belongs to the complementary
  // parameter used on the next line.
  const double v0 = EllipticF(std::atan(1.0 / eps), 1.0 - m1) * big_k / (EllipticK(1.0 - m1) * order);
  const Jacobi at_v0 = JacobiFunctions(v0, 1.0 - m0);
  for (int i = 0; i < order / 2; ++i) {
    // Order 6 visits 5/6, 3/6 and 1/6 of K, order 5 visits 4/5 and 2/5. u never reaches 0 here, so
    // sn is positive and the zero below stays finite.
    const double u = big_k * (order - 1 - 2 * i) / order;
    const Jacobi at_u = JacobiFunctions(u, m0);
    PushConjugatePair(prototype.zeros, Complex(0.0, 1.0 / (selectivity * at_u.sn)));
    const double denominator = 1.0 - at_u.dn * at_u.dn * at_v0.sn * at_v0.sn;
    const Complex pole(-at_u.cn * at_u.dn * at_v0.sn * at_v0.cn / denominator,
                       at_u.sn * at_v0.dn / denominator);
    PushConjugatePair(prototype.poles, pole);
  }
  // The middle position u = 0 of an odd order has its zero at infinity and one real pole. Order 5
  // thus ends with 4 zeros and 5 poles, and MapRoots supplies the absent zero.
  if (order % 2 == 1) prototype.poles.emplace_back(-at_v0.sn / at_v0.cn, 0.0);
  if (order % 2 == 0) prototype.dc_scale = std::sqrt(std::exp(ripple_db / kDbPerNeper));
  return prototype;
}

// The selectivity k of an elliptic prototype of `order` whose discrimination
// is eps / sqrt(10^(A/10) - 1) for the attenuation A dB.
double SelectivityForAttenuation(int order, double ripple_db, double attenuation_db) {
  const double eps = std::sqrt(std::exp(ripple_db / kDbPerNeper) - 1.0);
  const double discrimination = eps / std::sqrt(std::exp(attenuation_db / kDbPerNeper) - 1.0);
  // This runs the relation in Elliptic backwards: the nome of the discrimination raised to 1 /
  // order is the nome of k. Order 6 with 1 dB ripple and 60 dB attenuation gives k of about 0.744.
  const double m = discrimination * discrimination;
  const double q = std::exp(-kPi * EllipticK(m) / (order * EllipticK(1.0 - m)));
  return ModulusFromNome(q);
}

// Coefficients of prod (1 - root z^-1), z^0 first; real for conjugate roots.
std::vector<double> Expand(const std::vector<Complex>& roots) {
  std::vector<Complex> coefficients{Complex(1.0, 0.0)};
  for (const Complex& root : roots) {
    coefficients.emplace_back(0.0, 0.0);
    // Going down from the top keeps coefficients[j - 1] at its old value until it has been used.
    // Roots 0.5 and -0.5 give {1}, {1, -0.5}, then {1, 0, -0.25}. The first entry stays 1, which
    // is why the denominator needs no normalising.
    for (std::size_t j = coefficients.size() - 1; j > 0; --j) coefficients[j] -= root * coefficients[j - 1];
  }
  std::vector<double> real(coefficients.size());
  for (std::size_t j = 0; j < coefficients.size(); ++j) real[j] = coefficients[j].real();
  return real;
}

float ToFloat(double value) {
  return std::isnan(value) ? 0.0f : static_cast<float>(value);
}

// Maps the left half of the s-plane inside the unit circle, so stable poles stay stable: s = 0
// goes to z = 1 and s = -1 to z = 0. The imaginary axis lands on the circle itself.
Complex Bilinear(Complex s) {
  return Divide(Complex(1.0, 0.0) + s, Complex(1.0, 0.0) - s);
}

}  // namespace

int LastMathError() {
  return g_math_error.load();
}

// The code is stored as given, even outside 1 to 5; only the printed text falls back to "unknown".
void ReportMathError(const char* name, int code) {
  std::printf("\n%s ", name);
  g_math_error.store(code);
  std::printf("%s error\n", MathErrorText(code));
}

double EllipticK(double x) {
  if (x < 0.0 || x > 1.0) {
    ReportMathError("ellpk", 1);
    return 0.0;
  }
  if (x == 0.0) {
    ReportMathError("ellpk", 2);
    return kLargest;
  }
  // Near x = 0 the integral grows like ln 4 - ln(x) / 2, so this limit replaces the mean iteration
  // for tiny x.
  if (x <= kMachineEpsilon) return kLn4 - 0.5 * std::log(x);
  return kPi / (2.0 * Agm(1.0, std::sqrt(x)));
}

double EllipticF(double phi, double m) {
  if (m == 1.0 && std::fabs(phi) >= kPi / 2) {
    ReportMathError("ellik", 2);
    return kLargest;
  }
  // Reduce phi to [-pi/2, pi/2] around a multiple of pi.
  const double turns = std::floor(phi / kPi + 0.5);
  const double reduced = phi - turns * kPi;
  const double s = std::sin(reduced);
  const double c = std::cos(reduced);
  double value = s * CarlsonRf(c * c, 1.0 - m * s * s, 1.0);
  // Each half turn adds 2K(m). For phi = pi/2 the reduction gives turns = 1 and reduced = -pi/2,
  // so the sum is -K + 2K = K.
  if (turns != 0.0) value += 2.0 * turns * EllipticK(1.0 - m);
  return value;
}

Jacobi JacobiFunctions(double u, double m) {
  if (m < 0.0 || m > 1.0) {
    ReportMathError("ellpj", 1);
    return {0.0, 0.0, 0.0, 0.0};
  }
  // At both ends of the range the functions come from first-order corrections: to sine and cosine
  // for small m, to hyperbolic functions for m near 1.
  if (m < 1e-9) {
    const double t = std::sin(u);
    const double b = std::cos(u);
    const double ai = 0.25 * m * (u - t * b);
    return {t - ai * b, b + ai * t, 1.0 - 0.5 * m * t * t, u - ai};
  }
  if (m >= 0.9999999999) {
    const double ai = 0.25 * (1.0 - m);
    const double b = std::cosh(u);
    const double t = std::tanh(u);
    const double phi_ = 1.0 / b;
    const double twon = b * std::sinh(u);
    const double sn = t + ai * (twon - u) / (b * b);
    const double phi = 2.0 * std::atan(std::exp(u)) - kPi / 2 + ai * (twon - u) / b;
    const double cn = phi_ - ai * t * (twon - u) * phi_;
    const double dn = phi_ + ai * t * (twon + u) * phi_;
    return {sn, cn, dn, phi};
  }
  // Descending arithmetic-geometric mean, then back up the amplitudes.
  double a[10], c[10];
  a[0] = 1.0;
  double b = std::sqrt(1.0 - m);
  c[0] = std::sqrt(m);
  int i = 0;
  // c shrinks quadratically. The test on i stops the descent at index 8, within the ten entries of
  // a and c. As m is at least 1e-9 here, at least one step is taken.
  while (std::fabs(c[i] / a[i]) > kMachineEpsilon) {
    if (i > 7) {
      ReportMathError("ellpj", 3);
      break;
    }
    const double ai = a[i];
    ++i;
    c[i] = 0.5 * (ai - b);
    const double t = std::sqrt(ai * b);
    a[i] = 0.5 * (ai + b);
    b = t;
  }
  // The amplitude at the deepest level is 2^i * a[i] * u. Each pass below recovers the one a level
  // higher, and previous ends as the level 1 value that dn needs.
  double phi = std::ldexp(a[i] * u, i);
  double previous = phi;
  for (; i > 0; --i) {
    previous = phi;
    phi = 0.5 * (std::asin(c[i] * std::sin(phi) / a[i]) + phi);
  }
  const double sn = std::sin(phi);
  const double cn = std::cos(phi);
  return {sn, cn, cn / std::cos(previous - phi), phi};
}

double ModulusFromNome(double q) {
  // k = theta2(q)^2 / theta3(q)^2 = 4 sqrt(q) (sum q^(n(n+1)))^2 / (1 + 2 sum q^(n^2))^2
  double numerator = 1.0;
  double denominator = 1.0;
  for (int n = 1; n < 30; ++n) {
    const double term_num = std::pow(q, n * (n + 1.0));
    const double term_den = std::pow(q, static_cast<double>(n) * n);
    numerator += term_num;
    denominator += 2.0 * term_den;
    // For q below 1 the numerator's terms are smaller than these, so one test covers both sums.
    // With q = 0.01797 the result is 0.5362 * 0.9656^2, about 0.5.
    if (term_den < kMachineEpsilon * denominator) break;
  }
  const double ratio = numerator / denominator;
  return 4.0 * std::sqrt(q) * ratio * ratio;
}

namespace {

// The pre-warped band of a request: the edge (low-pass, high-pass) or the
// two edges with their width B and centre W0 (W0^2 = W1 W2).
struct Band {
  double edge = 0.0;
  double width = 0.0;
  double centre_squared = 0.0;
};

// Roots s of a s^2 + b s + c = 0.
std::pair<Complex, Complex> QuadraticRoots(Complex a, Complex b, Complex c) {
  const Complex root = std::sqrt(b * b - 4.0 * a * c);
  return {Divide(-b + root, 2.0 * a), Divide(-b - root, 2.0 * a)};
}

// Maps the prototype's roots into the s-plane of the requested type (scaling,
// inversion or the band transformations) and then by the bilinear map into
// the z-plane. Zeros at infinity of the prototype land where the type puts
// them: z = -1 (low-pass), z = 1 (high-pass), both (band-pass), z = e^(+-jW0)
// (band-stop).
void MapRoots(IirType type, const Band& band, const Prototype& prototype, std::vector<Complex>& zeros,
              std::vector<Complex>& poles) {
  auto map_one = [&](Complex root, std::vector<Complex>& out) {
    switch (type) {
      case IirType::kLowPass:
        out.push_back(Bilinear(root * band.edge));
        break;
      case IirType::kHighPass:
        out.push_back(Bilinear(Divide(Complex(band.edge, 0.0), root)));
        break;
      case IirType::kBandPass: {  // s_lp = (s^2 + W0^2) / (B s)
        const auto [r1, r2] = QuadraticRoots(1.0, -root * band.width, band.centre_squared);
        out.push_back(Bilinear(r1));
        out.push_back(Bilinear(r2));
        break;
      }
      case IirType::kBandStop: {  // s_lp = B s / (s^2 + W0^2)
        const auto [r1, r2] = QuadraticRoots(root, -band.width, root * band.centre_squared);
        out.push_back(Bilinear(r1));
        out.push_back(Bilinear(r2));
        break;
      }
    }
  };
  for (const Complex& zero : prototype.zeros) map_one(zero, zeros);
  for (const Complex& pole : prototype.poles) map_one(pole, poles);
  // Filling these in makes both lists equally long, so both expansions yield the count of
  // coefficients that DesignIir copies. A band type turns each prototype root into two and so adds
  // two zeros per absent one.
  const std::size_t missing = prototype.poles.size() - prototype.zeros.size();
  for (std::size_t i = 0; i < missing; ++i) {
    switch (type) {
      case IirType::kLowPass:
        zeros.emplace_back(-1.0, 0.0);
        break;
      case IirType::kHighPass:
        zeros.emplace_back(1.0, 0.0);
        break;
      case IirType::kBandPass:
        zeros.emplace_back(1.0, 0.0);
        zeros.emplace_back(-1.0, 0.0);
        break;
      case IirType::kBandStop:
        // The bilinear map takes s = jW0 to the unit circle at angle 2 atan(W0), the centre that
        // ReferencePoint uses for a band-pass.
        PushConjugatePair(zeros, Bilinear(Complex(0.0, std::sqrt(band.centre_squared))));
        break;
    }
  }
}

// The digital frequency (as z) at which the response is set to 1 / scale:
// DC, Nyquist, or the band's centre.
Complex ReferencePoint(IirType type, const Band& band) {
  // Each of these points corresponds to zero frequency of the prototype under its type's
  // transformation, which is why dc_scale applies there. A band-stop has two such points, DC and
  // Nyquist; DC is used.
  switch (type) {
    case IirType::kLowPass:
    case IirType::kBandStop:
      return {1.0, 0.0};
    case IirType::kHighPass:
      return {-1.0, 0.0};
    case IirType::kBandPass:
      return std::polar(1.0, 2.0 * std::atan(std::sqrt(band.centre_squared)));
  }
  return {1.0, 0.0};
}

Complex EvaluateAt(const std::vector<double>& coefficients, Complex z) {
  const Complex z_inverse = Divide(Complex(1.0, 0.0), z);
  Complex value(0.0, 0.0);
  // Horner's scheme in z^-1, starting from the highest power.
  for (auto it = coefficients.rbegin(); it != coefficients.rend(); ++it) value = value * z_inverse + *it;
  return value;
}

// The prototype's stopband edge from a stopband frequency in Hz: 0 when it
// lies on the wrong side of the passband.
double PrototypeStopband(IirType type, const Band& band, double warped_stop) {
  const double w = warped_stop;
  switch (type) {
    case IirType::kLowPass:
      return w > band.edge ? w / band.edge : 0.0;
    case IirType::kHighPass:
      return w < band.edge ? band.edge / w : 0.0;
    case IirType::kBandPass: {
      // The absolute value lets the stopband edge lie on either side of the band. With edges at
      // 0.1 and 0.2 of the rate and a stop at 0.3, it gives 1.658 / 0.553 = 3.
      const double value = std::fabs(w * w - band.centre_squared) / (band.width * w);
      return value > 1.0 ? value : 0.0;
    }
    case IirType::kBandStop: {
      const double distance = std::fabs(band.centre_squared - w * w);
      if (distance == 0.0) return 0.0;
      const double value = band.width * w / distance;
      return value > 1.0 ? value : 0.0;
    }
  }
  return 0.0;
}

}  // namespace

int DesignIir(std::span<float> numerator, std::span<float> denominator, const IirDesignRequest& request) {
  if (request.kind < 1 || request.kind > 3 || request.type < 1 || request.type > 4) return 0;
  const int n = request.order;
  if (n < 1) return 1;
  const auto kind = static_cast<IirKind>(request.kind);
  const auto type = static_cast<IirType>(request.type);
  const bool band_type = type == IirType::kBandPass || type == IirType::kBandStop;
  // Bounding n first keeps the products below from overflowing an int. They leave at most order 24
  // for elliptic designs and order 12 for band types.
  if (n > kWorkingArraySize) return 1;
  if (kind == IirKind::kElliptic && 2 * n + 2 > kWorkingArraySize) return 1;
  if (band_type && 4 * n + 2 > kWorkingArraySize) return 1;
  const auto count = static_cast<std::size_t>(band_type ? 2 * n + 1 : n + 1);
  if (numerator.size() < count || denominator.size() < count) return 1;
  // The negated comparisons here and below also refuse NaN, which a plain "<= 0" would let
  // through.
  if (kind != IirKind::kButterworth && !(request.ripple_db > 0.0)) return 1;
  if (!(request.rate > 0.0)) return 1;
  auto inside = [&](double f) { return f > 0.0 && f < request.rate / 2; };
  if (!inside(request.edge) || (band_type && !inside(request.second_edge))) return 1;

  Band band;
  // The tangent cancels the frequency warping of the bilinear map, so the edges land where
  // requested: 4000 Hz at a rate of 16000 Hz becomes tan(pi/4) = 1.
  auto warp = [&](double f) { return std::tan(kPi * f / request.rate); };
  if (band_type) {
    const double low = warp(std::min(request.edge, request.second_edge));
    const double high = warp(std::max(request.edge, request.second_edge));
    band.width = high - low;
    band.centre_squared = low * high;
    if (!(band.width > 0.0)) return 1;
  } else {
    band.edge = warp(request.edge);
  }

  Prototype prototype;
  if (kind == IirKind::kButterworth) {
    prototype = Butterworth(n);
  } else if (kind == IirKind::kChebyshev) {
    prototype = Chebyshev(n, request.ripple_db);
  } else {
    double selectivity = 0.0;
    // Only elliptic designs read the stopband. A value of exactly 0 takes the other branch, where
    // it is refused as a frequency outside (0, rate / 2).
    if (request.stopband < 0.0) {
      selectivity = SelectivityForAttenuation(n, request.ripple_db, -request.stopband);
    } else {
      if (!inside(request.stopband)) return 1;
      const double stop = PrototypeStopband(type, band, warp(request.stopband));
      if (stop == 0.0) return 1;
      selectivity = 1.0 / stop;
    }
    if (!(selectivity > 0.0 && selectivity < 1.0)) return 1;
    prototype = Elliptic(n, request.ripple_db, selectivity);
  }

  std::vector<Complex> zeros;
  std::vector<Complex> poles;
  MapRoots(type, band, prototype, zeros, poles);
  std::vector<double> b = Expand(zeros);
  const std::vector<double> a = Expand(poles);
  const Complex reference = ReferencePoint(type, band);
  const double p = Magnitude(EvaluateAt(b, reference));
  const double q = Magnitude(EvaluateAt(a, reference));
  if (p != 0.0) {
    // Makes the magnitude at the reference 1 / dc_scale. Only the numerator is scaled, so the
    // denominator keeps its leading 1.
    const double gain = q / (p * prototype.dc_scale);
    for (double& value : b) value *= gain;
  }
  // The first write to the caller's spans; the refusals above all return before it. Entries beyond
  // count stay as they were.
  for (std::size_t j = 0; j < count; ++j) {
    numerator[j] = ToFloat(b[j]);
    denominator[j] = ToFloat(a[j]);
  }
  return 0;
}

}  // namespace sr
