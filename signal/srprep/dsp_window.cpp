/*
 * Computes window values in double precision and writes them to float buffers. A table of
 * functions with one common signature is indexed by the type number, after a range check, and the
 * two Kaiser shapes take their values from the Bessel series. Building a window multiplies each
 * point by a sinc factor.
 */
#include "signal/srprep/dsp_window.h"

#include <cmath>
#include <numbers>

namespace SRPREP {

namespace {

constexpr double kPi = std::numbers::pi;

// Position in -1..1 of index i in an n-point window.
double Position(int i, int n) {
  // For n = 5 the positions are -1, -0.5, 0, 0.5, 1. The division by n - 1 is why callers handle n
  // < 2 first.
  return (i - (n - 1) / 2.0) * 2.0 / (n - 1);
}

double Rectangular(int, int, double) {
  return 1.0;
}

double Kaiser(int i, int n, double b) {
  if (n < 2) return 1.0;
  const double x = Position(i, n);
  // The clamp keeps rounding at the window ends from giving the square root a negative argument.
  return bessel_i0(b * std::sqrt(std::fmax(0.0, 1.0 - x * x))) / bessel_i0(b);
}

double Hann(int i, int n, double) {
  return 0.5 - 0.5 * std::cos(2.0 * kPi * (i + 1) / (n + 1));
}

double ModifiedKaiser(int i, int n, double b) {
  if (n < 2) return 1.0;
  const double x = Position(i, n);
  // Subtracting 1, the Bessel value at 0, brings the end points down to 0 while the centre stays
  // at 1.
  const double denominator = bessel_i0(b) - 1.0;
  if (denominator == 0.0) return 1.0;  // b = 0: the window degenerates to a constant
  return (bessel_i0(b * std::sqrt(std::fmax(0.0, 1.0 - x * x))) - 1.0) / denominator;
}

double Sinc(int i, int n, double b) {
  const double y = (i - (n - 1) / 2.0) * b * kPi;
  return y == 0.0 ? 1.0 : std::sin(y) / y;
}

using WindowFunction = double (*)(int, int, double);
// The order must match the numbers in WindowType, because the type is used directly as the index.
constexpr WindowFunction kWindows[kWindowTypeCount] = {Rectangular, Kaiser, Hann, ModifiedKaiser, Sinc};

}  // namespace

double bessel_i0(double x) {
  const double q = x * x / 4.0;
  double sum = 1.0;
  double term = 1.0;
  for (int j = 1; j < 1000; ++j) {
    // Each term follows from the one before by the factor (x^2 / 4) / j^2, so no factorials or
    // powers are formed. For x = 0 the first term adds nothing and the result is 1.
    term *= q / (static_cast<double>(j) * j);
    const double next = sum + term;
    if (next == sum) break;
    sum = next;
  }
  return sum;
}

double window_value(int type, int i, int n, double b) {
  if (type < 0 || type >= kWindowTypeCount) return 1.0;
  return kWindows[type](i, n, b);
}

bool build_window(float* out, int n, int type, double b, double low_pass) {
  if (type < 0 || type >= kWindowTypeCount) return false;
  for (int i = 0; i < n; ++i) {
    out[i] = static_cast<float>(kWindows[type](i, n, b) * Sinc(i, n, low_pass));
  }
  return true;
}

}  // namespace SRPREP
