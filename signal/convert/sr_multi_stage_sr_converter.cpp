/*
 * Changes the sampling rate in several steps with small ratios instead of one step with large
 * factors. Plan always works from the lower rate to the higher, splits the two conversion factors
 * into equally many small ones, pairs them into ratios and orders these; for a falling rate it
 * turns the finished list round. AppendStages makes rate pairs of the ratios, and MakeStages
 * builds one converter for each pair. The chain base supplies the units and moves the data between
 * stages.
 */
#include "signal/convert/sr_multi_stage_sr_converter.h"

#include <algorithm>
#include <cmath>

#include "signal/convert/sexception.h"
#include "signal/convert/sr_simple_sr_converter.h"

namespace {

void SortDescending(std::vector<std::uint32_t>& list) {
  std::stable_sort(list.begin(), list.end(), std::greater<>());
}

// A stage rate that is a whole number up to rounding in the ratio products
// is taken as that whole number, so that every stage sees exact rates.
double SnapRate(double rate) {
  const double whole = std::round(rate);
  return std::fabs(rate - whole) <= 1e-9 * rate ? whole : rate;
}

}  // namespace

SRMultiStageSRConverter::SRMultiStageSRConverter(const SRSamplingRateConverterPars& pars)
    : SRSamplingRateConverter(pars) {
  // A virtual call made during construction stops at this class, so an override of the planning
  // methods in a derived class has no effect here.
  SRMultiStageSRConverter::Setup();
}

void SRMultiStageSRConverter::Setup() {
  SRMultiBufferUnitConverter::Setup();  // plan, make, units
  const std::uint32_t bytes = bits_ / 8;
  // Must follow the chain's Setup, which sets the byte units. For 11025 to 16000 Hz, 882 and 1280
  // bytes of 16-bit samples become 441 and 640 samples.
  input_samples_per_unit_ = static_cast<std::uint32_t>(input_unit_) / bytes;
  output_samples_per_unit_ = static_cast<std::uint32_t>(output_unit_) / bytes;
}

void SRMultiStageSRConverter::Convert(SRJBuffer& in, SRJBuffer& out) {
  SRSamplingRateConverter::Convert(in, out);
}

void SRMultiStageSRConverter::ConvertUnits(SRJBuffer& in, SRJBuffer& out) {
  SRMultiBufferUnitConverter::ConvertUnits(in, out);
}

void SRMultiStageSRConverter::Reset() {
  SRMultiBufferUnitConverter::Reset();
}

void SRMultiStageSRConverter::PlanStages() {
  stage_pars_.clear();
  if (input_rate_ != output_rate_) Plan();
}

void SRMultiStageSRConverter::MakeStages() {
  stages_.clear();
  for (const auto& pars : stage_pars_) stages_.push_back(std::make_unique<SRSimpleSRConverter>(*pars));
}

void SRMultiStageSRConverter::Plan() {
  // These members describe the conversion as a whole; the second ComputeFactors call below writes
  // to locals so that they keep these values.
  ComputeFactors(input_rate_, output_rate_, filter_rate_, l_, m_);
  const double lo = std::min(input_rate_, output_rate_);
  const double hi = std::max(input_rate_, output_rate_);
  const double ratio = hi / lo;
  double power = 1.0;
  double reduced_hi = hi;
  // A large ratio leaves a power of two to one stage at the high-rate end, provided the higher
  // rate is a multiple of 8. 8000 to 88200 Hz has ratio 11.025, so power is 8 and only 8000 to
  // 11025 is left to factor. A ratio of exactly 8 keeps power at 1, and the factors themselves
  // give one stage of 8.
  if (ratio > 4.0 && Natural().LeastComMultReal(hi, 8.0) == hi) {
    if (ratio > 16.0) {
      power = 16.0;
    } else if (ratio > 8.0 && ratio < 16.0) {
      power = 8.0;
    } else if (ratio > 4.0 && ratio < 8.0) {
      power = 4.0;
    }
    reduced_hi = hi / power;
  }
  double f2 = 0.0;
  std::uint32_t l2 = 0;
  std::uint32_t m2 = 0;
  ComputeFactors(lo, reduced_hi, f2, l2, m2);
  std::vector<std::uint32_t> a;
  std::vector<std::uint32_t> b;
  Natural().PrimFactors(l2, a);
  Natural().PrimFactors(m2, b);
  SortDescending(a);
  SortDescending(b);
  if (a.size() > b.size()) {
    a = ShortenFactors(a, b);
    SortDescending(a);
  } else if (b.size() > a.size()) {
    b = ShortenFactors(b, a);
    SortDescending(b);
  }
  std::vector<double> ratios;
  for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
    // Equal factors would make a stage that changes nothing, so the pair is dropped.
    if (a[i] != b[i]) ratios.push_back(static_cast<double>(a[i]) / b[i]);
  }
  std::stable_sort(ratios.begin(), ratios.end(), std::greater<>());
  ratios = OrderRatios(ratios);
  if (power > 1.0) ratios.push_back(power);
  if (input_rate_ > output_rate_) {
    std::reverse(ratios.begin(), ratios.end());
    // Reversed and inverted, the rising ratios 8/7, 4/3, 5/7, 4/3 of 11025 to 16000 become 3/4,
    // 7/5, 3/4, 7/8 for the way back.
    for (double& r : ratios) r = 1.0 / r;
  }
  AppendStages(ratios);
}

std::vector<std::uint32_t> SRMultiStageSRConverter::ShortenFactors(
    const std::vector<std::uint32_t>& longer, const std::vector<std::uint32_t>& shorter) {
  const auto& g = longer;
  const auto& s = shorter;
  const std::ptrdiff_t n_g = static_cast<std::ptrdiff_t>(g.size());
  const std::ptrdiff_t n_s = static_cast<std::ptrdiff_t>(s.size());
  // Merging n factors into one shortens the list by n - 1. At every step the entries in result
  // plus the unused factors less excess equal the length of the shorter list.
  std::ptrdiff_t excess = n_g - n_s;
  std::ptrdiff_t j = n_g - 1;  // the smallest factor of g not yet used
  std::vector<std::uint32_t> result;
  const std::ptrdiff_t rounds = std::min(n_s, excess);
  // Each round multiplies the smallest unused factors until they exceed the matching small factor
  // of the other list. With {5, 2, 2, 2, 2, 2, 2, 2} against {7, 7, 3, 3} the rounds give 4, 4 and
  // 8, and the 5 is carried over below.
  for (std::ptrdiff_t i = 0; i < rounds && excess >= 1; ++i) {
    const std::uint64_t t = s[static_cast<std::size_t>(n_s - 1 - i)];
    std::uint64_t product = 1;
    std::ptrdiff_t used = 0;
    while (used < excess + 1 && j - used >= 0) {
      product *= g[static_cast<std::size_t>(j - used)];
      ++used;
      if (product > t) break;
    }
    const std::ptrdiff_t merged = product > t ? used - 1 : excess;
    result.push_back(static_cast<std::uint32_t>(product));
    j -= used;
    excess -= merged;
  }
  if (excess >= 1) {
    // Too few factors are left to form an entry of their own, so they go into the last one. {2, 2,
    // 2, 1} against {1} gives 2 in the loop and 8 here.
    if (j - excess < 0) {
      std::uint64_t product = result.empty() ? 1 : result.back();
      for (std::ptrdiff_t k = 0; k < excess && j - k >= 0; ++k) product *= g[static_cast<std::size_t>(j - k)];
      if (result.empty()) {
        result.push_back(static_cast<std::uint32_t>(product));
      } else {
        result.back() = static_cast<std::uint32_t>(product);
      }
      j -= excess;
    } else {
      // One more entry takes excess + 1 factors. {5, 5, 5} against {3, 2} gives 5 in the loop and
      // 25 here.
      std::uint64_t product = 1;
      for (std::ptrdiff_t k = 0; k <= excess; ++k) product *= g[static_cast<std::size_t>(j - k)];
      result.push_back(static_cast<std::uint32_t>(product));
      j -= excess + 1;
    }
  }
  for (; j >= 0; --j) result.push_back(g[static_cast<std::size_t>(j)]);
  return result;
}

std::vector<double> SRMultiStageSRConverter::OrderRatios(const std::vector<double>& ratios) {
  std::vector<double> up;
  std::vector<double> down;
  // The input must be sorted in descending order: then up ends with its smallest ratio and down
  // starts with the one nearest 1.
  for (double r : ratios) (r > 1.0 ? up : down).push_back(r);
  std::vector<double> ordered;
  std::size_t next_down = 0;
  double p = 1.0;
  while (next_down < down.size() || !up.empty()) {
    // A falling ratio is taken as soon as the product stays above 1. From 4/3, 4/3, 8/7, 5/7 the
    // order is 8/7, 4/3, 5/7, 4/3, since 8/7 * 5/7 is below 1 but 32/21 * 5/7 is not.
    if (next_down < down.size() && (p * down[next_down] > 1.0 || up.empty())) {
      p *= down[next_down];
      ordered.push_back(down[next_down++]);
    } else {
      p *= up.back();  // the smallest left
      ordered.push_back(up.back());
      up.pop_back();
    }
  }
  return ordered;
}

void SRMultiStageSRConverter::AppendStages(const std::vector<double>& ratios) {
  stage_pars_.clear();
  double rate = input_rate_;
  for (std::size_t i = 0; i < ratios.size(); ++i) {
    // The last stage takes the output rate itself, so rounding in the products can't shift the end
    // of the chain.
    const double next = i + 1 == ratios.size() ? output_rate_ : SnapRate(rate * ratios[i]);
    stage_pars_.push_back(std::make_unique<SRSamplingRateConverterPars>(rate, next, bits_));
    rate = next;
  }
}
