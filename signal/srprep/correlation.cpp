/*
 * Computes plain and overlap-normalised correlation sums, both built on one sum per lag.
 */
#include "signal/srprep/correlation.h"

namespace SRPREP {

namespace {

float LagSum(const float* x, const float* y, int n, int lag) {
  float sum = 0.0f;
  // A lag of n or more leaves the loop without a step, so the sum is 0 and no entry is read.
  for (int i = 0; i + lag < n; ++i) sum += x[i] * y[i + lag];
  return sum;
}

}  // namespace

void autocorrelation(const float* x, const float* y, int n, int p, float* r) {
  for (int k = 0; k <= p; ++k) r[k] = LagSum(x, y, n, k);
}

void normalised_autocorrelation(const float* x, const float* y, int n, float* out, int lo, int hi) {
  if (lo < 0 || hi < lo) return;
  for (int lag = lo; lag <= hi; ++lag) {
    // The test keeps the divisor at 1 or more; at lag == n it would be 0.
    out[lag - lo] = lag < n ? LagSum(x, y, n, lag) / static_cast<float>(n - lag) : 0.0f;
  }
}

}  // namespace SRPREP
