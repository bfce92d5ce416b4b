// The measurement behind the limiter detector.
//
// The high-passed signal's level over overlapping windows, in dB of full
// scale, goes into a histogram whose bins run from 0 dBFS down to the range
// (each level spread over a box of bins). Whenever the dominant loud peak of
// the histogram has grown high enough, the histogram is set aside and a new
// one started; every second time the last two are evaluated together: the
// width of the peak's loud flank against a reference width, weighted by the
// peak's height. Narrower than the reference on average means limited.
//
// All its constants are its own: models of different parameters may run
// side by side.
#pragma once

#include <cstdint>
#include <vector>

#include "signal/quality/sr_operator_pars.h"
#include "signal/quality/sr_ring_slot.h"

class SRLimiterModel {
 public:
  // The states GetState reports.
  enum State : std::int32_t { kShort = 0, kNotLimited = 1, kLimited = 2, kAskedAgain = 3 };

  // A level histogram: counts by bin from 0 dBFS down, the measurements
  // counted, the bin of the last peak found (-1 when none).
  struct LevelHistogram {
    std::vector<std::uint32_t> counts;
    std::uint32_t total = 0;
    std::int32_t peak = -1;

    void Clear();
    // Counts and totals summed.
    void Add(const LevelHistogram& other);
  };

  // From the parameters and the log flag of `pars`; with the log flag each of
  // the first 99 evaluations writes a plot script of its histogram into the
  // log folder. Throws std::invalid_argument for a rate that is not above 0,
  // no bins, a negative smoothing width, a range of 0 dB, or a window or hop
  // of less than one sample.
  explicit SRLimiterModel(const SRLimiterDPars& pars);

  // Measures once every hop; nothing once the state was asked for. Defined
  // here: it runs for every sample.
  void ProcessSample(std::int16_t sample) {
    if (finished_) return;
    const double x = sample;
    const double y = g_ * y_prev_ + c_ * (x - x_prev_);
    y_prev_ = y;
    x_prev_ = x;
    const double energy = y * y;
    window_sum_ += energy - energies_[energy_slot_];
    energies_[energy_slot_] = energy;
    energy_slot_ = NextRingSlot(energy_slot_, energies_.size());
    if (--countdown_ > 0) return;
    countdown_ = hop_samples_;
    Measure();
  }
  // Finishes the measurement and gives its verdict; kAskedAgain from then on.
  std::int32_t GetState();

  // The dominant peak among the bins down to `range_db`: scanning from the
  // loud end, the last rising maximum before a higher one further than
  // `distance_db` away, once it stands above `threshold` measurements. Its
  // height in measurements, 0.0 without peak; sets the histogram's peak.
  double FindPeak(LevelHistogram& histogram, double range_db, double distance_db, double threshold) const;
  // The width in dB between the bin at `lower_factor` of the peak's height on
  // its loud flank and the first bin from the loud end at `upper_factor` of
  // it. A `dump_index` of 1 to 99 also writes the plot script of that number.
  double MeasurePeakWidth(const LevelHistogram& histogram, double lower_factor, double upper_factor,
                          double peak, std::int32_t dump_index) const;
  // One level: one more in each bin of its box.
  void AddLevel(LevelHistogram& histogram, double level) const;

  std::int32_t GetWindowSamples() const { return window_samples_; }
  std::int32_t GetHopSamples() const { return hop_samples_; }
  double GetPole() const { return g_; }
  std::int32_t GetEvaluations() const { return evaluations_; }
  const LevelHistogram& GetHistogram(int index) const { return histograms_[index]; }

 private:
  void Measure();
  void Evaluate(LevelHistogram& histogram);
  void WritePlot(const LevelHistogram& histogram, double peak, double width, std::int32_t dump_index) const;

  // Bins, box and range.
  std::int32_t bins_;
  std::int32_t box_;   // W, always odd
  std::int32_t half_;  // the box's bins on each side
  double range_db_;

  double sample_rate_;
  std::int32_t window_samples_;  // N
  std::int32_t hop_samples_;
  double g_;
  double c_;
  double search_range_db_;
  double peak_distance_db_;
  double peak_threshold_;
  double lower_width_factor_;
  double upper_width_factor_;
  double reference_width_db_;
  bool log_;

  double x_prev_ = 0.0;
  double y_prev_ = 0.0;
  std::vector<double> energies_;
  std::size_t energy_slot_ = 0;
  double window_sum_ = 0.0;
  std::int32_t countdown_;

  // H0 (filling), H1 and H2 (set aside).
  LevelHistogram histograms_[3];
  int in_use_ = 1;
  bool found_ = false;
  std::int32_t evaluations_ = 0;
  double peak_sum_ = 0.0;
  double weighted_sum_ = 0.0;
  bool finished_ = false;
};
