// Linear prediction of one frame: x[n] is predicted as the sum over
// j = 1..p of a[j] x[n - j]; a[0] holds the prediction error energy.
#pragma once

#include <vector>

namespace SRPREP {

class CLpc {
 public:
  enum Method : int { kAutocorrelation = 0, kBurg = 1 };

  // Order p (at least 1), frame length L (at least 1) and method. False, the
  // analyser left as it was, for an order or length below 1 or an unknown
  // method.
  bool SetUp(int order, int frame_length, int method);

  // Analyses L samples of the frame by the method. Levinson-Durbin answers
  // true when all p steps ran: it stops at the first reflection coefficient of
  // magnitude 1 or more, or when the error energy is no longer positive (a
  // silent frame), the stopped coefficient and all later ones being 0. Burg
  // answers false for a frame without energy, else true. False before SetUp
  // or for a null frame.
  bool Analyse(const float* frame);

  // Analyses the frame when one is given, then writes `count` coefficients of
  // the LPC cepstrum to out. Coefficients 1.. that are not a number become 0,
  // those beyond +-4 are limited to it; true when none had to be changed
  // (and for a count below 2). False, out untouched, before SetUp or when the
  // analysis of a given frame fails.
  bool Cepstrum(float* out, int count, const float* frame);

  int Order() const { return order_; }
  // a[0..p]: a[0] the prediction error energy, a[1..p] the predictor.
  const std::vector<float>& Coefficients() const { return a_; }
  // k[0..p-1] for the steps 1..p.
  const std::vector<float>& Reflection() const { return k_; }
  // r[0..p] of the last frame analysed by the autocorrelation method.
  const std::vector<float>& Autocorrelation() const { return r_; }

 private:
  bool LevinsonDurbin(const float* frame);
  bool Burg(const float* frame);

  static constexpr float kCepstrumHigh = 4.0f;
  static constexpr float kCepstrumLow = -4.0f;

  int order_ = 0;
  int length_ = 0;
  int method_ = kAutocorrelation;
  std::vector<float> a_;
  std::vector<float> k_;
  std::vector<float> r_;
  std::vector<float> work_;
};

}  // namespace SRPREP
