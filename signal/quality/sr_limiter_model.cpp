/*
 * Judges from the steepness of the loudest histogram peak whether a signal was limited.
 * ProcessSample, inline in the class, filters each sample, keeps a running energy sum and calls
 * Measure once per hop. Measure fills the first histogram, sets it aside when its peak is high
 * enough and hands merged pairs to Evaluate, which adds to two running sums. GetState evaluates
 * what is left and compares the sums. FindPeak must run on a histogram before MeasurePeakWidth,
 * which starts from the bin stored there.
 */
#include "signal/quality/sr_limiter_model.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <stdexcept>
#include <string>

#include "signal/runtime/snxerror.h"
#include "signal/srt_base/qlexception.h"
#include "signal/srt_base/qllogfile.h"

namespace {

constexpr double kFullScaleEnergy = 1073741824.0;  // 32768^2
// Stands in for silence, whose logarithm is not finite. With a range of -100 dB and 100 bins it
// lands near bin 99999, so it raises the total but no bin.
constexpr double kNoLevel = -99999.9;
constexpr std::int32_t kMaxDumps = 99;

void Require(bool ok, const char* what) {
  RequirePars(ok, "SRLimiterModel", what);
}

// trunc(value + 0.5) as samples; 0 for what is not a positive count.
std::int32_t RoundedSamples(double value) {
  const double whole = std::trunc(value + 0.5);
  // Negated so that NaN fails the test as well; the upper bound keeps the cast within 32 bits.
  if (!(whole >= 1.0 && whole <= 2147483647.0)) return 0;
  return static_cast<std::int32_t>(whole);
}

// trunc(value) held to a range far beyond any bin, so that it converts.
std::int64_t TruncatedBin(double value) {
  constexpr double kFar = 1e15;
  if (std::isnan(value)) return 0;
  return static_cast<std::int64_t>(std::trunc(std::clamp(value, -kFar, kFar)));
}

}  // namespace

// The peak bin keeps its old value until FindPeak sets it again.
void SRLimiterModel::LevelHistogram::Clear() {
  std::fill(counts.begin(), counts.end(), 0U);
  total = 0;
}

void SRLimiterModel::LevelHistogram::Add(const LevelHistogram& other) {
  for (std::size_t i = 0; i < counts.size() && i < other.counts.size(); ++i) counts[i] += other.counts[i];
  total += other.total;
}

// The box is forced odd: a smoothing width of 4 or 5 gives half 2 and box 5. The filter gain (1 +
// g) / 2 makes the high-pass pass the highest frequency, half the sample rate, at gain 1. The
// countdown starts at a whole window, so the first level is taken from a full one and later ones
// follow a hop apart.
SRLimiterModel::SRLimiterModel(const SRLimiterDPars& pars)
    : bins_(pars.bins),
      box_(2 * (pars.smoothing_width / 2) + 1),
      half_(pars.smoothing_width / 2),
      range_db_(pars.range_db),
      sample_rate_(pars.sample_rate),
      window_samples_(RoundedSamples(pars.window_ms / 1000.0 * pars.sample_rate)),
      hop_samples_(RoundedSamples(pars.hop_ms / 1000.0 * pars.sample_rate)),
      g_(std::exp(-2.0 * std::numbers::pi * pars.highpass_hz / pars.sample_rate)),
      c_((1.0 + g_) / 2.0),
      search_range_db_(pars.search_range_db),
      peak_distance_db_(pars.peak_distance_db),
      peak_threshold_(pars.peak_threshold),
      lower_width_factor_(pars.lower_width_factor),
      upper_width_factor_(pars.upper_width_factor),
      reference_width_db_(pars.reference_width_db),
      log_(pars.log_flag),
      countdown_(window_samples_) {
  // These checks run after the initializers have already divided by the rate, which is why
  // RoundedSamples has to turn unusable values into 0. They must stay ahead of the allocations
  // below, whose sizes they vouch for.
  Require(sample_rate_ > 0.0, "a sample rate not above 0 Hz");
  Require(bins_ >= 1, "no bins");
  Require(pars.smoothing_width >= 0, "a negative smoothing width");
  Require(range_db_ != 0.0 && std::isfinite(range_db_), "a range of 0 dB");
  Require(window_samples_ >= 1 && hop_samples_ >= 1, "a window or hop of no samples");
  energies_.assign(static_cast<std::size_t>(window_samples_), 0.0);
  for (LevelHistogram& h : histograms_) h.counts.assign(static_cast<std::size_t>(bins_), 0U);
}

void SRLimiterModel::Measure() {
  const double level =
      window_sum_ > 0.0 ? 10.0 * std::log10(window_sum_ / (window_samples_ * kFullScaleEnergy)) : kNoLevel;
  LevelHistogram& h0 = histograms_[0];
  AddLevel(h0, level);
  const double peak = FindPeak(h0, search_range_db_, peak_distance_db_, peak_threshold_ / 10.0);
  found_ = peak >= peak_threshold_;
  if (!found_) return;
  LevelHistogram& h1 = histograms_[1];
  LevelHistogram& h2 = histograms_[2];
  // The first two full histograms only move up a slot. The third finds A in slot 2 and B in slot
  // 1: A + B is evaluated, C takes slot 1 and two remain in use, so each histogram enters just one
  // evaluation.
  if (in_use_ < 3) {
    h2 = h1;
    h1 = h0;
    ++in_use_;
    h0.Clear();
    return;
  }
  h2.Add(h1);
  h1 = h0;
  --in_use_;
  h0.Clear();
  Evaluate(h2);
}

// With a range of -100 dB, 100 bins and a box of 5, a level of -20 dB gives bin 20 and raises bins
// 18 to 22. A box over either end is cut; one wholly outside leaves a count of 0 or less, and only
// the total grows.
void SRLimiterModel::AddLevel(LevelHistogram& histogram, double level) const {
  std::int64_t first = TruncatedBin(level / range_db_ * bins_) - half_;
  std::int64_t count = box_;
  if (first < 0) {
    count += first;
    first = 0;
  }
  if (first + count > bins_) count = bins_ - first;
  for (std::int64_t i = 0; i < count; ++i) ++histogram.counts[static_cast<std::size_t>(first + i)];
  ++histogram.total;
}

double SRLimiterModel::FindPeak(LevelHistogram& histogram, double range_db, double distance_db,
                                double threshold) const {
  const std::vector<std::uint32_t>& counts = histogram.counts;
  // Beyond the last bin every count is 0.
  auto count_at = [&](std::int64_t bin) -> std::uint32_t {
    return bin >= 0 && bin < bins_ ? counts[static_cast<std::size_t>(bin)] : 0U;
  };
  const std::int64_t searched =
      std::clamp<std::int64_t>(TruncatedBin(bins_ * range_db / range_db_ + 0.5), 0, bins_);
  // The range is negated, so a positive distance goes with a negative range: 6 dB over 100 bins of
  // a -100 dB range is 6 bins.
  const std::int64_t distance = TruncatedBin(bins_ * distance_db / -range_db_ + 0.5);
  const double least = std::trunc(box_ * threshold);
  std::uint32_t highest = 0;
  std::int64_t candidate = -1;
  for (std::int64_t i = 0; i < searched; ++i) {
    const std::uint32_t count = count_at(i);
    // Only a count above all before it goes on, so a plateau is represented by its loudest bin.
    if (count <= highest) continue;
    highest = count;
    if (count_at(i + 1) > count) continue;
    // An earlier candidate wins over this higher one only if it is far enough away, the count dips
    // half a distance behind it, and it is tall enough itself.
    if (candidate >= 0 && i - candidate > distance &&
        count_at(candidate + distance / 2) < count_at(candidate) && count_at(candidate) > least) {
      break;
    }
    candidate = i;
  }
  histogram.peak = static_cast<std::int32_t>(candidate);
  // A candidate has a count of at least 1, so 0.0 is returned only without a peak and callers may
  // compare with it exactly.
  return candidate < 0 ? 0.0 : static_cast<double>(count_at(candidate)) / box_;
}

void SRLimiterModel::Evaluate(LevelHistogram& histogram) {
  const double peak = FindPeak(histogram, search_range_db_, peak_distance_db_, peak_threshold_ * 2.0 / 3.0);
  if (peak == 0.0) return;
  ++evaluations_;
  peak_sum_ += peak;
  const double width =
      MeasurePeakWidth(histogram, lower_width_factor_, upper_width_factor_, peak, log_ ? evaluations_ : 0);
  // With a reference of 2 dB, a width of 1 dB weighs the peak by 4, 2 dB by 1, and anything from 3
  // dB up by 4/9, since the width is capped.
  const double ratio = reference_width_db_ / std::min(width, 1.5 * reference_width_db_);
  weighted_sum_ += ratio * ratio * peak;
}

double SRLimiterModel::MeasurePeakWidth(const LevelHistogram& histogram, double lower_factor,
                                        double upper_factor, double peak, std::int32_t dump_index) const {
  const std::vector<std::uint32_t>& counts = histogram.counts;
  // Multiplying by the box turns the height back into raw bin counts: box 5, height 8 and factor
  // 0.25 give 10.
  const double lower = std::trunc(box_ * peak * lower_factor);
  const double upper = std::trunc(box_ * peak * upper_factor);
  const std::int32_t top = std::clamp(histogram.peak, 0, bins_ - 1);
  std::int32_t loud_edge = top;
  for (std::int32_t i = 0; i < bins_; ++i) {
    if (counts[static_cast<std::size_t>(i)] >= upper) {
      loud_edge = i;
      break;
    }
  }
  std::int32_t foot = top;
  while (foot > 0 && counts[static_cast<std::size_t>(foot)] > lower) --foot;
  // The foot lies nearer bin 0 than the edge, so the difference is negative and the negative range
  // makes it positive: bins 10 and 14 at -1 dB per bin give 4 dB.
  const double width = (foot - loud_edge) * range_db_ / bins_;
  if (dump_index > 0 && dump_index <= kMaxDumps) WritePlot(histogram, peak, width, dump_index);
  return width;
}

std::int32_t SRLimiterModel::GetState() {
  if (finished_) return kAskedAgain;
  finished_ = true;
  if (in_use_ > 1 || found_) {
    LevelHistogram& h0 = histograms_[0];
    h0.Add(histograms_[1]);
    // With two in use, slot 2 holds counts that were evaluated before or none, so adding it would
    // count them twice.
    if (in_use_ == 3) h0.Add(histograms_[2]);
    histograms_[2] = h0;
    Evaluate(histograms_[2]);
  }
  if (peak_sum_ == 0.0) return kShort;
  return weighted_sum_ > peak_sum_ ? kLimited : kNotLimited;
}

void SRLimiterModel::WritePlot(const LevelHistogram& histogram, double peak, double width,
                               std::int32_t dump_index) const {
  std::ostringstream text;
  text << "# command line for Windows shortcut: wgnupl32.exe \"%1\" -\n";
  // 101 windows of 160 samples, 80 apart, at 8000 Hz cover 1.02 seconds. The total becomes a
  // double before the subtraction, so 0 does not wrap.
  const double covered =
      ((static_cast<double>(histogram.total) - 1.0) * hop_samples_ + window_samples_) / sample_rate_;
  text << "plot [" << range_db_ << ":0][0:" << peak * 1.2 << "] '-' title \"#" << dump_index << ": " << peak
       << '@' << (histogram.peak + 0.5) * range_db_ / bins_ << "dB (" << covered << " sec) deltaE: " << width
       << "dB\" with impulses\n";
  for (std::int32_t bin = bins_ - 1; bin >= 0; --bin) {
    text << (bin + 0.5) * range_db_ / bins_ << '\t'
         << static_cast<double>(histogram.counts[static_cast<std::size_t>(bin)]) / box_ << '\n';
  }
  // The log file ends the last line.
  text << 'e';
  char name[16];
  std::snprintf(name, sizeof name, "~LimD_%02d.gnp", static_cast<int>(dump_index));
  try {
    // A name without folder: into the log folder, replacing an older plot.
    SRT_BASE::CQlLogFile plot(name, "", true, true, false, false, false, false);
    plot.WriteLine(text.str());
  } catch (const SRT_BASE::CQlException&) {
    // A plot that cannot be written is left out; the measurement goes on.
  } catch (const Snx::ErrorBase&) {
  }
}
