// Fades, overlap-add and generated signals of the pre-processing.
#pragma once

namespace SRPREP {

struct ComplexValue {
  double re;
  double im;
};

// x[i] *= (1 + cos(pi i / n)) / 2 (falling), or (1 - cos(pi i / n)) / 2 when
// rising.
void fade(float* x, int n, bool rising);

// dest[i] = w src[i] + (1 - w) dest[i] with w = (1 + cos(pi i / n)) / 2: the
// sum starts with src and ends with dest.
void crossfade(float* dest, const float* src, int n);

// Makes the total samples of x loop without a jump: the first n faded in (or
// zeroed), the last n faded out (or zeroed), then the last n added onto the
// first n. n is limited to half the total so that the two ends do not meet.
void make_loopable(float* x, int total, int n, bool fade_in, bool fade_out);

// out[i] = sin(phase + 2 pi f i), f in cycles per sample; the phase is
// accumulated in double precision.
void sine(float* out, int n, double frequency, double phase);

// out[i] = hann(i) * scale / window[i], hann(i) = 0.5 - 0.5 cos(2 pi (i + 1) /
// (n + 1)): the weighting that turns a frame windowed by `window` into one
// weighted by a Hann window.
void hann_weighting(const float* window, float* out, int n, double scale);

// The sum of e^(i w t) over t = 0..n-1 in closed form; (n, 0) where
// sin(w / 2) is 0.
ComplexValue dirichlet_kernel(double w, int n);

// sin(6.7831855 x) / (2 pi sin(x / 2)), its limit 2.159155 where sin(x / 2)
// is 0.
double periodic_sinc(double x);

}  // namespace SRPREP
