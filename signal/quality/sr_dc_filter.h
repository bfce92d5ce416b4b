// The chain stage that removes the DC offset and the lowest frequencies with
// a fixed second-order high-pass filter chosen by the sample rate, computed
// in single precision without delay. Its output never reaches -32768.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "signal/quality/sr_sound_filter.h"

class SRDCFilter : public SRSoundFilter {
 public:
  // Takes an SRDCFPars (std::invalid_argument for another class). A rate
  // without a filter of its own (after truncation to whole hertz) passes the
  // samples through unchanged.
  SRDCFilter(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream);
  ~SRDCFilter() override;

  void InputSample16(std::int16_t sample) override;

  struct Coefficients {
    float b0, b1, b2, a1, a2;  // a0 is 1
  };
  const Coefficients& GetCoefficients() const { return coefficients_; }
  // The filter of a rate; null for a rate without one.
  static const Coefficients* CoefficientsFor(double sample_rate);

 protected:
  // Clears the filter state; nothing is held back.
  void Flush() override;

 private:
  Coefficients coefficients_;
  float s1_ = 0.0F;
  float s2_ = 0.0F;
};
