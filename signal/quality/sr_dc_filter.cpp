#include "signal/quality/sr_dc_filter.h"

#include <cmath>
#include <utility>

namespace {

struct RateFilter {
  std::int32_t rate;
  SRDCFilter::Coefficients coefficients;
};

// b2 equals b0 in every row.
constexpr RateFilter kFilters[] = {
    {8000, {0.8399F, -1.6796F, 0.8399F, -1.8787F, 0.8905F}},
    {11025, {0.8539F, -1.7077F, 0.8539F, -1.9129F, 0.9193F}},
    {12000, {0.8569065F, -1.7137594F, 0.8569065F, -1.9202209F, 0.9255786F}},
    {16000, {0.8655F, -1.7309F, 0.8655F, -1.9406F, 0.9436F}},
    {22050, {0.8725F, -1.745F, 0.8725F, -1.9572F, 0.9588F}},
    {32000, {0.8783388F, -1.7566699F, 0.8783388F, -1.9706346F, 0.9714062F}},
    {44100, {0.8819F, -1.7638F, 0.8819F, -1.9788F, 0.9792F}},
    {64000, {0.8847906F, -1.7695793F, 0.8847906F, -1.9854046F, 0.98559886F}},
    {88200, {0.88656235F, -1.7731237F, 0.88656235F, -1.9894269F, 0.9895294F}},
    {176400, {0.8889061F, -1.777812F, 0.8889061F, -1.9947252F, 0.99475086F}},
};

// Zeroing every sample of an unknown rate would show the detectors silence;
// the signal with its offset misleads them far less.
constexpr SRDCFilter::Coefficients kPassThrough = {1.0F, 0.0F, 0.0F, 0.0F, 0.0F};

std::int16_t ToSample(float y) {
  if (y > 32767.0F) return 32767;
  if (y < -32767.0F) return -32767;
  // Half away from zero; the sum is exact in double.
  const double rounded = y >= 0.0F ? static_cast<double>(y) + 0.5 : static_cast<double>(y) - 0.5;
  return static_cast<std::int16_t>(rounded);
}

}  // namespace

const SRDCFilter::Coefficients* SRDCFilter::CoefficientsFor(double sample_rate) {
  if (!(sample_rate >= 0.0 && sample_rate < 2147483648.0)) return nullptr;
  const auto rate = static_cast<std::int32_t>(sample_rate);
  for (const RateFilter& filter : kFilters) {
    if (filter.rate == rate) return &filter.coefficients;
  }
  return nullptr;
}

SRDCFilter::SRDCFilter(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream)
    : SRSoundFilter(pars, std::move(downstream)) {
  const Coefficients* known = CoefficientsFor(StageParsAs<SRDCFPars>(pars, "SRDCFilter").sample_rate);
  coefficients_ = known != nullptr ? *known : kPassThrough;
}

SRDCFilter::~SRDCFilter() = default;

void SRDCFilter::InputSample16(std::int16_t sample) {
  const Coefficients& c = coefficients_;
  float y;
  if (sample == 0) {
    y = s1_;
    s1_ = -c.a1 * y + s2_;
    s2_ = -c.a2 * y;
  } else {
    const auto x = static_cast<float>(sample);
    y = c.b0 * x + s1_;
    s1_ = c.b1 * x - c.a1 * y + s2_;
    s2_ = c.b2 * x - c.a2 * y;
  }
  OutputSample16(ToSample(y));
}

void SRDCFilter::Flush() {
  s1_ = 0.0F;
  s2_ = 0.0F;
}
