// Correlation sums of the pre-processing.
#pragma once

namespace SRPREP {

// r[k] = sum over i = 0..n-1-k of x[i] y[i + k], for k = 0..p (p + 1 values);
// lags of n or more give 0.
void autocorrelation(const float* x, const float* y, int n, int p, float* r);

// out[lag - lo] = (sum over i < n - lag of x[i] y[i + lag]) / (n - lag), for
// lag = lo..hi; lags of n or more give 0. Nothing for lo < 0 or hi < lo.
void normalised_autocorrelation(const float* x, const float* y, int n, float* out, int lo, int hi);

}  // namespace SRPREP
