/*
 * Resamples 16-bit PCM by running a recursive low-pass at the common rate of input and output. The
 * constructor designs the filter and takes a normalised working copy of it; ConvertUnits then
 * feeds whole units through one of two loops, a fixed one for order 6 and a general one for other
 * orders. Filter state and output phase live in the object, so consecutive buffers continue one
 * signal until Reset clears them.
 */
#include "signal/convert/sr_simple_sr_converter.h"

#include <algorithm>
#include <cmath>

#include "signal/convert/sexception.h"

namespace {

// Below this a state value is set to 0, so that a decaying filter never
// computes with subnormal numbers (which would cost far more than sound).
constexpr double kFlushBelow = 1e-200;

}  // namespace

SRSimpleSRConverter::SRSimpleSRConverter(const SRSamplingRateConverterPars& pars)
    : SRSamplingRateConverter(pars) {
  if (pars.bits != 16)
    ThrowSException(kSrNotSupportedWaveFormat, "SRSimpleSRConverter", "SRSimpleSRConverter");
  // The design has to exist before BuildWorkingFilter can copy it.
  SRSimpleSRConverter::Setup();
  BuildWorkingFilter();
}

void SRSimpleSRConverter::Setup() {
  SRSamplingRateConverter::Setup();
  steps_per_unit_ = static_cast<std::uint64_t>(l_) * m_;
  MakeFilterSpec();
  designer_.Design(spec_, coefficients_);
}

void SRSimpleSRConverter::MakeFilterSpec() {
  if (l_ == 1 && m_ == 1) {
    spec_.type = 4;
    return;
  }
  spec_.order = 6;
  spec_.rate = filter_rate_;
  spec_.ripple_db = 1.0;
  spec_.attenuation_db = 60.0;
  // The lower of the two half rates: for 44100 to 48000, 3528000 / 160 = 22050 and 3528000 / 147 =
  // 24000, so the edge is 22050.
  spec_.passband_edge = std::min(filter_rate_ / 2 / l_, filter_rate_ / 2 / m_);
  spec_.type = 0;
  spec_.kind = 2;
}

void SRSimpleSRConverter::BuildWorkingFilter() {
  const std::size_t n = std::min(coefficients_.a.size(), coefficients_.b.size());
  // Index 0 is a placeholder, so eight entries make an order of 6. With fewer than two entries the
  // order is 0 and the coefficients stay 0, which gives silence.
  order_ = n >= 2 ? static_cast<int>(n - 2) : 0;
  a_.assign(static_cast<std::size_t>(order_) + 1, 0.0);
  b_.assign(static_cast<std::size_t>(order_) + 1, 0.0);
  const float lead = n >= 2 ? coefficients_.a[1] : 1.0f;
  const bool normalise = !(lead == 1.0f);
  for (std::size_t k = 0; k <= static_cast<std::size_t>(order_) && n >= 2; ++k) {
    float ak = coefficients_.a[k + 1];
    float bk = coefficients_.b[k + 1];
    if (normalise) {
      ak /= lead;
      bk /= lead;
    }
    a_[k] = ak;
    b_[k] = bk;
  }
  state_.assign(static_cast<std::size_t>(order_) + 1, 0.0);
}

void SRSimpleSRConverter::Reset() {
  std::fill(state_.begin(), state_.end(), 0.0);
  input_phase_ = 0;
  output_phase_ = 0;
}

namespace {

// One transposed direct form II step; `x` is the input, 0 for the inserted
// zeros, whose step skips the numerator.
template <int N, bool kZero>
inline double Step(double x, const double* a, const double* b, double* s) {
  const double y = kZero ? s[0] : b[0] * x + s[0];
  // The ascending order matters: s[k + 1] must still hold its value from the step before when s[k]
  // is formed.
  for (int k = 0; k + 1 < N; ++k)
    s[k] = kZero ? s[k + 1] - a[k + 1] * y : b[k + 1] * x - a[k + 1] * y + s[k + 1];
  s[N - 1] = kZero ? -a[N] * y : b[N] * x - a[N] * y;
  return y;
}

inline double StepAny(int order, bool zero, double x, const double* a, const double* b, double* s) {
  // Order 0 has no state to update; going on would write s[-1].
  if (order == 0) return zero ? 0.0 : b[0] * x;
  const double y = zero ? s[0] : b[0] * x + s[0];
  for (int k = 0; k + 1 < order; ++k) s[k] = ((zero ? 0.0 : b[k + 1] * x) + s[k + 1]) - a[k + 1] * y;
  s[order - 1] = (zero ? 0.0 : b[order] * x) - a[order] * y;
  return y;
}

inline void Put(std::uint8_t* target, std::uint32_t index, double v) {
  const auto value = static_cast<std::uint16_t>(SRRoundToSample(v));
  // Low byte first, whatever the byte order of the machine: -2 is 0xFFFE and is stored as FE, FF.
  target[2 * index] = static_cast<std::uint8_t>(value & 0xFF);
  target[2 * index + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline double Get(const std::uint8_t* source, std::uint32_t index) {
  return static_cast<std::int16_t>(
      static_cast<std::uint16_t>(source[2 * index] | (source[2 * index + 1] << 8)));
}

// The job of one filter call. output_phase goes in where the last call stopped and comes back
// where this one did; a step is written when the phase is 0.
struct Run {
  const std::uint8_t* source;
  std::uint32_t samples;
  std::uint8_t* target;
  std::uint32_t l;
  std::uint32_t m;
  std::uint32_t output_phase;
};

// Steps between two flushes of the state: few enough that no state value of
// 1e-200 or more decays below the smallest normal double in between.
constexpr std::uint32_t kStepsPerFlush = 32;

// The filter of order N over `run`; state in locals so that it stays in
// registers.
template <int N>
std::uint32_t Filter(Run& run, const double* a, const double* b, double* state) {
  double s[N];
  for (int k = 0; k < N; ++k) s[k] = state[k];
  const double gain = static_cast<double>(run.l);
  // Counted in input samples of L steps each: L = 3 gives a flush every 10 samples, or 30 steps,
  // and L of 32 or more gives one after every sample.
  const std::uint32_t flush_every = run.l >= kStepsPerFlush ? 1 : kStepsPerFlush / run.l;
  std::uint32_t phase = run.output_phase;
  std::uint32_t written = 0;
  // With L = 2 and M = 3, three input samples make steps 0 to 5, of which 0 and 3 are written: two
  // output samples. The gain L makes up for the level lost to the inserted zeros.
  for (std::uint32_t i = 0; i < run.samples; ++i) {
    double y = Step<N, false>(Get(run.source, i), a, b, s);
    if (phase == 0) Put(run.target, written++, gain * y);
    if (++phase == run.m) phase = 0;
    for (std::uint32_t j = 1; j < run.l; ++j) {
      y = Step<N, true>(0.0, a, b, s);
      if (phase == 0) Put(run.target, written++, gain * y);
      if (++phase == run.m) phase = 0;
    }
    if (i % flush_every == 0) {
      for (int k = 0; k < N; ++k) {
        if (std::fabs(s[k]) < kFlushBelow) s[k] = 0.0;
      }
    }
  }
  for (int k = 0; k < N; ++k) state[k] = s[k];
  run.output_phase = phase;
  return written;
}

// The same work for an order known only at run time, on the caller's state in place and with a
// flush after every input sample.
std::uint32_t FilterAny(int order, Run& run, const double* a, const double* b, double* s) {
  const double gain = static_cast<double>(run.l);
  std::uint32_t phase = run.output_phase;
  std::uint32_t written = 0;
  for (std::uint32_t i = 0; i < run.samples; ++i) {
    for (std::uint32_t j = 0; j < run.l; ++j) {
      const double y = StepAny(order, j != 0, j == 0 ? Get(run.source, i) : 0.0, a, b, s);
      if (phase == 0) Put(run.target, written++, gain * y);
      if (++phase == run.m) phase = 0;
    }
    for (int k = 0; k < order; ++k) {
      if (std::fabs(s[k]) < kFlushBelow) s[k] = 0.0;
    }
  }
  run.output_phase = phase;
  return written;
}

}  // namespace

void SRSimpleSRConverter::ConvertUnits(SRJBuffer& in, SRJBuffer& out) {
  const std::uint32_t n = in.GetSizeBytes();
  // Bytes after the last whole unit are not converted here.
  const std::uint32_t units = n / static_cast<std::uint32_t>(input_unit_);
  SetUnitsSize(out, units, output_unit_);
  if (units == 0) return;
  // The output pointer is taken only now, after the buffer has been given its size.
  Run run{in.GetBufferPtr(), units * static_cast<std::uint32_t>(input_unit_) / 2, out.GetBufferPtr(), l_, m_,
          output_phase_};
  if (order_ == 6) {
    Filter<6>(run, a_.data(), b_.data(), state_.data());
  } else {
    FilterAny(order_, run, a_.data(), b_.data(), state_.data());
  }
  // Whole units leave both phases at 0.
  output_phase_ = run.output_phase;
  input_phase_ = 0;
}
