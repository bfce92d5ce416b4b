#include "signal/quality/sr_dc_filter.h"

#include <cmath>
#include <complex>
#include <numbers>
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

// The design behind the table: an elliptic high-pass of order 2.
constexpr double kPassbandEdgeHz = 150.0;
constexpr double kRippleDb = 1.0;
constexpr double kStopbandDb = 40.0;

// Zeroing every sample of a rate without a filter would show the detectors
// silence; the signal with its offset misleads them far less.
constexpr SRDCFilter::Coefficients kPassThrough = {1.0F, 0.0F, 0.0F, 0.0F, 0.0F};

// The low-pass prototype with its passband edge at 1 rad/s:
// k (s^2 + wz2) / (s^2 + ps s + pp).
struct Prototype {
  double k, wz2, ps, pp;
};

// From the order-2 elliptic rational function R(x) = ((t + 1) x^2 - 1) /
// ((t - 1) x^2 + 1), t = sqrt(1 - 1 / xi^2), whose selectivity xi makes the
// stop band reach the attenuation.
Prototype EllipticPrototype() {
  const double e2 = std::pow(10.0, kRippleDb / 10.0) - 1.0;
  const double eps = std::sqrt(e2);
  const double discrimination = std::sqrt((std::pow(10.0, kStopbandDb / 10.0) - 1.0) / e2);
  auto stopband_level = [](double xi) {
    const double t = std::sqrt(1.0 - 1.0 / (xi * xi));
    return std::abs(((t + 1.0) * xi * xi - 1.0) / ((t - 1.0) * xi * xi + 1.0));
  };
  double low = 1.0 + 1e-9;
  double high = 1e3;
  for (int i = 0; i < 200; ++i) {
    const double mid = (low + high) / 2.0;
    (stopband_level(mid) < discrimination ? low : high) = mid;
  }
  const double t = std::sqrt(1.0 - 1.0 / (low * low));
  const double a = t + 1.0;
  const double b = t - 1.0;
  // The left-half-plane pole pair: 1 - b s^2 = j eps (a s^2 + 1).
  std::complex<double> pole = std::sqrt(std::complex<double>(1.0, -eps) / std::complex<double>(b, eps * a));
  if (pole.real() > 0.0) pole = -pole;
  Prototype p{};
  p.wz2 = -1.0 / b;
  p.ps = -2.0 * pole.real();
  p.pp = std::norm(pole);
  // Even order: the gain at 0 rad/s is the bottom of the ripple.
  p.k = p.pp / (p.wz2 * std::sqrt(1.0 + e2));
  return p;
}

std::int16_t ToSample(float y) {
  if (y > 32767.0F) return 32767;
  if (y < -32767.0F) return -32767;
  // Half away from zero; the sum is exact in double. Without a branch: the
  // sign of speech samples cannot be predicted.
  const double rounded = static_cast<double>(y) + std::copysign(0.5, static_cast<double>(y));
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

std::optional<SRDCFilter::Coefficients> SRDCFilter::DesignCoefficients(double sample_rate) {
  if (!(sample_rate >= 0.0 && sample_rate < 2147483648.0)) return std::nullopt;
  const double rate = std::trunc(sample_rate);
  if (rate <= 2.0 * kPassbandEdgeHz) return std::nullopt;
  static const Prototype p = EllipticPrototype();
  // High-pass with the edge prewarped for the bilinear transform:
  // k (wz2 s^2 + wp^2) / (pp s^2 + ps wp s + wp^2), s = c (1 - 1/z) / (1 + 1/z).
  const double c = 2.0 * rate;
  const double wp = c * std::tan(std::numbers::pi * kPassbandEdgeHz / rate);
  const double n2 = p.k * p.wz2 * c * c;
  const double n0 = p.k * wp * wp;
  const double d2 = p.pp * c * c;
  const double d1 = p.ps * wp * c;
  const double d0 = wp * wp;
  const double a0 = d2 + d1 + d0;
  Coefficients designed{};
  designed.b0 = static_cast<float>((n2 + n0) / a0);
  designed.b1 = static_cast<float>(2.0 * (n0 - n2) / a0);
  designed.b2 = designed.b0;
  designed.a1 = static_cast<float>(2.0 * (d0 - d2) / a0);
  designed.a2 = static_cast<float>((d2 - d1 + d0) / a0);
  return designed;
}

SRDCFilter::SRDCFilter(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream)
    : SRSoundFilter(pars, std::move(downstream)) {
  const double rate = StageParsAs<SRDCFPars>(pars, "SRDCFilter").sample_rate;
  if (const Coefficients* known = CoefficientsFor(rate)) {
    coefficients_ = *known;
    return;
  }
  coefficients_ = DesignCoefficients(rate).value_or(kPassThrough);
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
