// Window functions of the pre-processing.
#pragma once

namespace SRPREP {

// The window types in the order their numbers select them.
enum WindowType : int {
  kWindowRectangular = 0,
  kWindowKaiser = 1,
  kWindowHann = 2,
  kWindowModifiedKaiser = 3,
  kWindowSinc = 4,
};
inline constexpr int kWindowTypeCount = 5;

// The modified Bessel function of the first kind and order 0, by its power
// series summed until the sum stops changing.
double bessel_i0(double x);

// Value at index i of an n-point window of the type with shape parameter b;
// 1.0 for an unknown type, and for the one point of a one-point Kaiser or
// sinc window.
double window_value(int type, int i, int n, double b);

// out[0..n-1] = the window of the type and parameter b times the sinc window
// with parameter low_pass (which is 1 everywhere for low_pass 0). False,
// out untouched, for an unknown type.
bool build_window(float* out, int n, int type, double b, double low_pass);

}  // namespace SRPREP
