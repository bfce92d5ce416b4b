/*
 * Counts real values into equally wide bins and derives statistics and smoothed, coarser or
 * interpolated histograms from the counts. BinIndex turns a value into a bin and BinCentre turns a
 * bin back into a value, so mean, mode and percentile see bin centres, not the values counted. The
 * total is kept beside the bins rather than summed from them, and some methods change bins without
 * touching it. SmoothInto and Rebin first assign the whole histogram to the output, then replace
 * its counts.
 */
#include "signal/quality/sr_histogram.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "signal/runtime/number_text.h"
#include "signal/runtime/snxerror.h"
#include "signal/srt_base/qlexception.h"
#include "signal/srt_base/qlfilename.h"

namespace {

// trunc(value) held to the 32-bit range; 0 for a value that is not a number.
std::int32_t TruncToCount(double value) {
  if (std::isnan(value)) return 0;
  const double whole = std::trunc(value);
  // The limits are tested before the cast because converting an out-of-range double to an integer
  // is undefined.
  if (whole <= std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  if (whole >= std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(whole);
}

std::int32_t ClampToCount(std::int64_t value) {
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(value, std::numeric_limits<std::int32_t>::min(),
                                                            std::numeric_limits<std::int32_t>::max()));
}

// trunc(value) as decimal text, held to the 64-bit range.
std::string WholeText(double value) {
  if (std::isnan(value)) return "0";
  const double whole = std::trunc(value);
  // The largest 64-bit integer has no exact double, so the test uses a bound slightly inside the
  // range, keeping the cast below defined.
  if (whole <= -9.2e18) return std::to_string(std::numeric_limits<std::int64_t>::min());
  if (whole >= 9.2e18) return std::to_string(std::numeric_limits<std::int64_t>::max());
  return std::to_string(static_cast<std::int64_t>(whole));
}

std::string WithNameSuffix(const std::string& path, const std::string& suffix) {
  SRT_BASE::CQlFileName name(path);
  name.AppendToName(suffix);
  return name.GetFullName();
}

}  // namespace

SRHistogram::SRHistogram(const SRHistoPars& pars)
    : lower_(pars.lower_bound),
      upper_(pars.upper_bound),
      base_log_name_(pars.log_file_name),
      log_name_(pars.log_file_name) {
  if (pars.number_of_bins < 1) {
    throw std::invalid_argument("SRHistogram: " + std::to_string(pars.number_of_bins) +
                                " bins asked for, at least 1 needed");
  }
  // Resize derives the bin width from the bounds, so they must be set before this call.
  Resize(pars.number_of_bins);
}

// Starting from the private default constructor leaves the base name empty, which makes the
// assignment take over the names too.
SRHistogram::SRHistogram(const SRHistogram& other) : SRHistogram() {
  *this = other;
}

SRHistogram& SRHistogram::operator=(const SRHistogram& other) {
  if (this == &other) return *this;
  bins_count_ = other.bins_count_;
  lower_ = other.lower_;
  upper_ = other.upper_;
  bins_ = other.bins_;
  width_ = other.width_;
  total_ = other.total_;
  numbered_dumps_ = other.numbered_dumps_;
  // A named target keeps its identity here, so SmoothInto and Rebin can fill a histogram without
  // redirecting its dumps.
  if (!base_log_name_.empty()) return *this;
  base_log_name_ = other.base_log_name_;
  log_name_ = other.log_name_;
  dump_counter_ = other.dump_counter_;
  // The copy dumps beside the original, never into its file.
  if (other.log_file_ != nullptr) {
    log_name_ = WithNameSuffix(log_name_, "_cp");
    OpenLogFile(log_name_);
  }
  return *this;
}

SRHistogram::~SRHistogram() = default;

void SRHistogram::ReplaceValue(double added, double removed) {
  CountUp(bins_[static_cast<std::size_t>(BinIndex(added))]);
  // Nothing checks that the removed value was ever counted, so a bin can fall below zero.
  CountDown(bins_[static_cast<std::size_t>(BinIndex(removed))]);
}

void SRHistogram::AddValue(double value) {
  AddToBin(BinIndex(value));
}

// Writing through this reference changes the bin but not the total.
std::int32_t& SRHistogram::GetBinCount(double value) {
  return bins_[static_cast<std::size_t>(BinIndex(value))];
}

std::int32_t SRHistogram::GetBinCount(double value) const {
  return bins_[static_cast<std::size_t>(BinIndex(value))];
}

double SRHistogram::GetLogCount(double value) const {
  const std::int32_t count = GetBinCount(value);
  // A count of 1 also gives 0.0, so the result cannot tell it from an empty bin.
  return count > 0 ? std::log10(count) : 0.0;
}

double SRHistogram::GetPercentile(double percent) const {
  // With counts 2, 0, 1, 4 and 50 percent, 3.5 is cut to 3, which the running count reaches at bin
  // 2.
  const double threshold = std::trunc(total_ * percent / 100.0);
  if (threshold <= 0.0) return BinCentre(0);
  std::int64_t sum = 0;
  for (std::int32_t i = 0; i < bins_count_; ++i) {
    sum += bins_[static_cast<std::size_t>(i)];
    if (static_cast<double>(sum) >= threshold) return BinCentre(i);
  }
  // Reached when percent is above 100, or when the total exceeds the sum of the bins, as it can
  // after CopyBins.
  return BinCentre(bins_count_);
}

std::int32_t SRHistogram::FullestBin(std::int32_t first, std::int32_t last) const {
  std::int32_t best_index = -1;
  std::int32_t best_count = 0;
  for (std::int32_t i = first; i <= last; ++i) {
    // The strict comparison lets the first of equal bins win, and starting from 0 means empty or
    // negative bins are never chosen. The indices are not checked; callers pass results of
    // BinIndex or the full range.
    if (bins_[static_cast<std::size_t>(i)] > best_count) {
      best_count = bins_[static_cast<std::size_t>(i)];
      best_index = i;
    }
  }
  return best_index;
}

double SRHistogram::GetModeInRange(double low, double high) const {
  return BinCentre(FullestBin(BinIndex(low), BinIndex(high)));
}

double SRHistogram::GetMode() const {
  return BinCentre(FullestBin(0, bins_count_ - 1));
}

double SRHistogram::GetMean(double low, double high) const {
  double counts = 0.0;
  double weighted = 0.0;
  const std::int32_t last = BinIndex(high);
  for (std::int32_t i = BinIndex(low); i <= last; ++i) {
    const double count = bins_[static_cast<std::size_t>(i)];
    counts += count;
    weighted += count * BinCentre(i);
  }
  // Without this test, negative and positive counts that cancel would divide a nonzero sum by
  // zero.
  if (counts == 0.0) return std::numeric_limits<double>::quiet_NaN();
  return weighted / counts;
}

double SRHistogram::GetMeanAbsDeviation(double low, double high) const {
  const double mean = GetMean(low, high);
  double counts = 0.0;
  double weighted = 0.0;
  const std::int32_t last = BinIndex(high);
  for (std::int32_t i = BinIndex(low); i <= last; ++i) {
    const double count = bins_[static_cast<std::size_t>(i)];
    counts += count;
    weighted += count * std::abs(mean - BinCentre(i));
  }
  if (counts == 0.0) return std::numeric_limits<double>::quiet_NaN();
  return weighted / counts;
}

void SRHistogram::SmoothInto(std::int32_t width, SRHistogram* out) const {
  if (out == nullptr) return;
  // Read from a copy: `out` may be this histogram.
  const std::vector<std::int32_t> counts = bins_;
  const std::int32_t n = bins_count_;
  *out = *this;
  // The assignment above has already made the plain copy that this case returns.
  if (width < 1 || width > n) return;
  out->Clear();
  // Bins beyond the ends are empty: repeating an edge bin instead would
  // multiply a spike there (the clipping of a recording) by up to half the
  // width, and a signal and its negation would no longer look alike.
  auto count_at = [&](std::int64_t index) -> std::int64_t {
    return index < 0 || index >= n ? 0 : counts[static_cast<std::size_t>(index)];
  };
  // The window of bin j is j - half to j - half + width - 1.
  const std::int64_t half = width / 2;
  // The sum is 64-bit because a window of large 32-bit counts can exceed 32 bits.
  std::int64_t sum = 0;
  for (std::int64_t t = -half; t < width - half; ++t) sum += count_at(t);
  std::int64_t total = 0;
  for (std::int32_t j = 0; j < n; ++j) {
    const std::int32_t average = ClampToCount(sum / width);
    out->bins_[static_cast<std::size_t>(j)] = average;
    total += average;
    // Moves the window one bin up by adding the entering bin and dropping the leaving one, so the
    // cost does not grow with the width. Width 4 over counts 0, 8, 4, 0, 0 gives sums 8, 12, 12,
    // 12, 4 and averages 2, 3, 3, 3, 1.
    sum += count_at(j - half + width) - count_at(j - half);
  }
  // The total is that of the truncated averages, so sparse counts can vanish: a lone 1 smoothed
  // over 3 bins leaves 0.
  out->total_ = ClampToCount(total);
}

void SRHistogram::Rebin(std::int32_t factor, SRHistogram* out) const {
  if (out == nullptr) return;
  const std::vector<std::int32_t> counts = bins_;
  *out = *this;
  if (factor <= 1 || factor > bins_count_) return;
  // When the output is this histogram, this also changes bins_count_ and zeroes the bins, hence
  // the copied counts above and the loop over the output's bin count. Ten bins with factor 4
  // become two, and the last two old bins are not read.
  out->Resize(bins_count_ / factor);
  std::int64_t total = 0;
  for (std::int32_t j = 0; j < out->bins_count_; ++j) {
    std::int64_t sum = 0;
    for (std::int32_t k = 0; k < factor; ++k) sum += counts[static_cast<std::size_t>(factor * j + k)];
    const std::int32_t average = ClampToCount(sum / factor);
    out->bins_[static_cast<std::size_t>(j)] = average;
    total += average;
  }
  out->total_ = ClampToCount(total);
}

void SRHistogram::CopyBins(const SRHistogram& source, std::int32_t low, std::int32_t high) {
  // The limits pass through BinIndex as values, and the resulting index is then used in both
  // histograms, whatever the source's range. The minimum keeps the reads inside a shorter source.
  const std::int32_t last = std::min(BinIndex(high), source.bins_count_ - 1);
  for (std::int32_t i = BinIndex(low); i <= last; ++i) {
    bins_[static_cast<std::size_t>(i)] = source.bins_[static_cast<std::size_t>(i)];
  }
}

// Walks the source's bin centres and draws a straight line between each neighbouring pair, with
// flat ends. For a range of 0 to 100, two source bins with counts 10 and 20 have centres 24.5 and
// 74.5; on 100 target bins, bin 50 gets 25.5 / 50 * 10 + 10 = 15.1, stored as 15.
void SRHistogram::InterpolateFrom(const SRHistogram& source) {
  // Read from a copy: the source may be this histogram.
  const std::vector<std::int32_t> counts = source.bins_;
  double x0 = lower_;
  double y0 = counts[0];
  double x = x0;
  double y = y0;
  for (std::int32_t i = 0; i < source.bins_count_; ++i) {
    x = source.BinCentre(i);
    y = counts[static_cast<std::size_t>(i)];
    const std::int32_t end = BinIndex(x);
    // The end bin is left to the next span, so spans meet without overlap. If x equals x0 the loop
    // is empty and the division by zero is never reached.
    for (std::int32_t j = BinIndex(x0); j < end; ++j) {
      bins_[static_cast<std::size_t>(j)] = TruncToCount((BinCentre(j) - x0) / (x - x0) * (y - y0) + y0);
    }
    x0 = x;
    y0 = y;
  }
  const std::int32_t last = BinIndex(upper_);
  for (std::int32_t j = BinIndex(x); j <= last; ++j) {
    bins_[static_cast<std::size_t>(j)] = TruncToCount(y);
  }
}

void SRHistogram::Clear() {
  bins_.assign(static_cast<std::size_t>(bins_count_), 0);
  total_ = 0;
}

void SRHistogram::WriteToFile(const std::string& suffix) {
  std::string name = WithNameSuffix(log_name_, SRT_BASE::CQlFileName(suffix).GetName());
  if (numbered_dumps_) {
    // The counter rises before use and even if the file then fails to open, so after
    // SetDumpCounter(4) the next dump is number 5.
    ++dump_counter_;
    name = WithNameSuffix(name, UIntToString(dump_counter_));
  }
  OpenLogFile(name);
  if (log_file_ == nullptr) return;
  std::string text;
  for (std::int32_t i = 0; i < bins_count_; ++i) {
    text += WholeText(BinCentre(i));
    text += '\t';
    text += IntToString(bins_[static_cast<std::size_t>(i)]);
    text += '\n';
  }
  try {
    log_file_->WriteLine(text);
  } catch (const SRT_BASE::CQlException&) {
    // A dump that cannot be written is left out; counting goes on.
  } catch (const Snx::ErrorBase&) {
  }
}

void SRHistogram::SetLogNameSuffix(const std::string& suffix) {
  // Building on the base name makes a new suffix replace the previous one instead of piling up.
  log_name_ = suffix.empty() ? base_log_name_ : WithNameSuffix(base_log_name_, suffix);
}

std::int32_t SRHistogram::BinIndex(double value) const {
  // Written as a negation so that a value that is not a number, for which every comparison is
  // false, also lands in bin 0.
  if (!(value >= lower_)) return 0;
  if (value >= upper_) return bins_count_ - 1;
  const double index = std::trunc((value - lower_) * bins_count_ / (upper_ - lower_));
  // Rounding near the upper bound, or infinite bounds, may leave the range.
  if (!(index >= 0.0)) return 0;
  if (index >= bins_count_) return bins_count_ - 1;
  return static_cast<std::int32_t>(index);
}

double SRHistogram::BinCentre(std::int32_t index) const {
  // The centre is the mean of the whole numbers in a bin: width 4 from 0 holds 0 to 3, centre 1.5.
  return lower_ + index * width_ + (width_ - 1.0) / 2.0;
}

void SRHistogram::OpenLogFile(const std::string& name) {
  // Releasing the old file first means a failed open leaves null, which WriteToFile tests, rather
  // than the previous file.
  log_file_.reset();
  try {
    log_file_ =
        std::make_unique<SRT_BASE::CQlLogFile>(name, std::string(), true, false, false, false, false, false);
  } catch (const SRT_BASE::CQlException&) {
    // Without a log file the dumps have no output; the counts are unaffected.
  } catch (const Snx::ErrorBase&) {
  }
}

// Discards all counts. Needs at least one bin, which the constructor's check and Rebin's limit on
// the factor ensure, and sets the bin count before Clear, which sizes the vector by it.
void SRHistogram::Resize(std::int32_t bins) {
  bins_count_ = bins;
  width_ = (upper_ - lower_) / bins;
  Clear();
}
