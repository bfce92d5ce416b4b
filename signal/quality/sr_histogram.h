// A fixed-range histogram of real values (frame levels in dB, sample values)
// with statistics over its bins, derived histograms and a two-column dump.
//
// Values below the range (and values that are not a number) count into the
// first bin, values at or above its upper bound into the last, so every value
// has a bin. A histogram always has at least one bin.
#pragma once

#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "signal/quality/sr_histo_pars.h"
#include "signal/srt_base/qllogfile.h"

class SRHistogram {
 public:
  // Throws std::invalid_argument when the parameters ask for fewer than one
  // bin.
  explicit SRHistogram(const SRHistoPars& pars);
  // Takes what an assignment into a histogram without names takes: the
  // counts, the names and, when the source has a log file, a log file of its
  // own named with "_cp".
  SRHistogram(const SRHistogram& other);
  // Counts, bins, bounds and numbering always; names, dump counter and a log
  // file (see above) only when this histogram has no base name of its own.
  SRHistogram& operator=(const SRHistogram& other);
  virtual ~SRHistogram();

  // One more in the added value's bin, one less in the removed value's, the
  // total unchanged: a window sliding over the values.
  virtual void ReplaceValue(double added, double removed);
  virtual void AddValue(double value);
  // AddValue of a value whose bin is known: `index` must be a bin. Defined
  // here: a histogram of sample values counts every sample.
  void AddToBin(std::int32_t index) {
    CountUp(bins_[static_cast<std::size_t>(index)]);
    CountUp(total_);
  }
  virtual std::int32_t& GetBinCount(double value);
  virtual std::int32_t GetBinCount(double value) const;
  // log10 of the value's bin count; 0.0 for an empty (or negative) bin.
  virtual double GetLogCount(double value) const;
  virtual std::int32_t GetNumberOfBins() const { return bins_count_; }
  virtual double GetLowerBound() const { return lower_; }
  virtual double GetUpperBound() const { return upper_; }
  virtual std::int32_t GetTotalCount() const { return total_; }
  // The count of bin `index`; 0 for an index outside the bins.
  std::int32_t GetCountAt(std::int32_t index) const {
    return index < 0 || index >= bins_count_ ? 0 : bins_[static_cast<std::size_t>(index)];
  }
  virtual double GetBinWidth() const { return width_; }

  // The centre of the first bin at which the running count from the first
  // bin reaches trunc(total * percent / 100); of the bin after the last when
  // it never does.
  virtual double GetPercentile(double percent) const;
  // The centre of the first fullest bin between the bins of low and high,
  // both included; of bin -1 when they are all empty.
  virtual double GetModeInRange(double low, double high) const;
  virtual double GetMode() const;
  // Count-weighted mean of the bin centres between the bins of low and high;
  // not a number when they are all empty.
  virtual double GetMean(double low, double high) const;
  // Count-weighted mean distance of those centres from GetMean.
  virtual double GetMeanAbsDeviation(double low, double high) const;

  // `out` becomes a copy of this histogram whose counts are the moving
  // average over `width` bins (bins beyond the ends count as empty),
  // truncated; an even width leans towards the lower bins. A width outside 1 to the number of bins leaves the
  // counts as they are. `out` may be this histogram; null does nothing.
  virtual void SmoothInto(std::int32_t width, SRHistogram* out) const;
  // `out` becomes a copy with bins / factor bins over the same range, each
  // the truncated mean of `factor` bins; bins beyond the last whole group are
  // dropped. A factor outside 1 to the number of bins leaves the copy as it
  // is. `out` may be this histogram; null does nothing.
  virtual void Rebin(std::int32_t factor, SRHistogram* out) const;
  // The source's counts at this histogram's bins of low to high (by index;
  // indices the source lacks are left alone); the total unchanged.
  virtual void CopyBins(const SRHistogram& source, std::int32_t low, std::int32_t high);
  // The source's counts linearly interpolated onto these bins; the total
  // unchanged.
  virtual void InterpolateFrom(const SRHistogram& source);
  virtual void Clear();

  // Dumps the bins, one "centre<TAB>count" line each, to a file named after
  // the log name with the name part of `suffix` (and the dump number, when
  // dumps are numbered) added to its name part. A file that cannot be made
  // leaves the dump without output.
  virtual void WriteToFile(const std::string& suffix);
  virtual void SetNumberedDumps(bool on) { numbered_dumps_ = on; }
  virtual std::uint32_t GetDumpCounter() const { return dump_counter_; }
  virtual void SetDumpCounter(std::uint32_t counter) { dump_counter_ = counter; }
  // The log name becomes the base name with `suffix` added to its name part;
  // an empty suffix restores the base name.
  virtual void SetLogNameSuffix(const std::string& suffix);

  virtual std::int32_t BinIndex(double value) const;
  // lower + index * width + (width - 1) / 2; index -1 and the number of bins
  // give the centres just outside.
  virtual double BinCentre(std::int32_t index) const;
  // Replaces the log file by one of that name (no header, appending); on
  // failure the histogram is left without a log file.
  virtual void OpenLogFile(const std::string& name);

  const std::string& GetBaseLogName() const { return base_log_name_; }
  const std::string& GetLogName() const { return log_name_; }
  // Null until a dump (or a copy) made one.
  const SRT_BASE::CQlLogFile* GetLogFile() const { return log_file_.get(); }

 private:
  // Counts stop at the ends of their range rather than wrap: hours of samples
  // at a high rate can exceed it.
  static void CountUp(std::int32_t& count) {
    if (count < std::numeric_limits<std::int32_t>::max()) ++count;
  }
  static void CountDown(std::int32_t& count) {
    if (count > std::numeric_limits<std::int32_t>::min()) --count;
  }
  SRHistogram() = default;
  // The first fullest bin of indices first..last, or -1.
  std::int32_t FullestBin(std::int32_t first, std::int32_t last) const;
  void Resize(std::int32_t bins);

  std::int32_t bins_count_ = 0;
  double lower_ = 0.0;
  double upper_ = 0.0;
  std::vector<std::int32_t> bins_;
  double width_ = 0.0;
  std::int32_t total_ = 0;
  std::string base_log_name_;
  std::string log_name_;
  std::unique_ptr<SRT_BASE::CQlLogFile> log_file_;
  std::uint32_t dump_counter_ = 0;
  bool numbered_dumps_ = false;
};
