// The chain stage that removes the DC offset and the lowest frequencies with
// a second-order high-pass filter for the sample rate, computed in single
// precision without delay. Its output never reaches -32768.
//
// The filter is an elliptic high-pass (1 dB ripple above 150 Hz, 40 dB
// attenuation in the stop band), by the bilinear transform. The rates of the
// converters have fixed coefficients; any other rate gets the same filter
// designed for it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>

#include "signal/quality/sr_sound_filter.h"

class SRDCFilter final : public SRSoundFilter {
 public:
  // Takes an SRDCFPars (std::invalid_argument for another class). The rate
  // counts in whole hertz; one that allows no such high-pass (300 Hz and
  // below, not a number, 2^31 Hz and above) passes the samples through
  // unchanged.
  SRDCFilter(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream);
  ~SRDCFilter() override;

  void InputSample16(std::int16_t sample) override;

  struct Coefficients {
    float b0, b1, b2, a1, a2;  // a0 is 1
  };
  const Coefficients& GetCoefficients() const { return coefficients_; }
  // The fixed filter of a rate; null for a rate without one.
  static const Coefficients* CoefficientsFor(double sample_rate);
  // The filter designed for a rate in whole hertz; empty for a rate that
  // allows none.
  static std::optional<Coefficients> DesignCoefficients(double sample_rate);

 protected:
  // Clears the filter state; nothing is held back.
  void Flush() override;

 private:
  Coefficients coefficients_;
  float s1_ = 0.0F;
  float s2_ = 0.0F;
};
