/*
 * Updates the sample extremes and the sample sum at once, while the squares gather until a frame
 * is full and becomes one dB value. GetResult converts the running figures without changing them,
 * so it can be called at any point and more than once. Samples of an unfinished frame count in the
 * sample figures but not in the energies.
 */
#include "signal/quality/sr_signal_statistic_detector.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

namespace {

constexpr double kFullScale = 32767.0;
constexpr double kStartMinEnergy = 90.0;
constexpr double kStartMaxEnergy = 0.0;

const SRSignalStatDPars& CheckedPars(const SRSoundFilterPars& pars) {
  const auto& own = StageParsAs<SRSignalStatDPars>(pars, "SRSignalStatisticDetector");
  if (own.frame_length < 1) {
    throw std::invalid_argument("SRSignalStatisticDetector: a frame of no samples");
  }
  if (own.block_length > 0) {
    throw std::invalid_argument("SRSignalStatisticDetector: no results per block");
  }
  return own;
}

// The scale is not symmetric: 32767 gives 100 %, while -32768 gives about -100.003 %.
double Percent(double value) {
  return value / kFullScale * 100.0;
}

// Truncated toward zero; minus infinity (a frame of zeros) and anything else
// beyond the 32-bit range become the nearest end of it.
std::int32_t TruncatedDb(double db) {
  constexpr auto kLowest = std::numeric_limits<std::int32_t>::min();
  constexpr auto kHighest = std::numeric_limits<std::int32_t>::max();
  // The range is tested before the cast because converting a double that does not fit the integer
  // type is undefined in C++.
  if (std::isnan(db) || db <= static_cast<double>(kLowest)) return kLowest;
  if (db >= static_cast<double>(kHighest)) return kHighest;
  return static_cast<std::int32_t>(db);
}

}  // namespace

SRSignalStatisticDetector::SRSignalStatisticDetector(const SRSoundFilterPars& pars,
                                                     std::unique_ptr<SRSoundFilter> downstream)
    : SRSoundOperator(pars, std::move(downstream)), frame_length_(CheckedPars(pars).frame_length) {
  // Needed for the 90 dB start: with the member's initial 0.0 the minimum energy could not rise
  // above 0 dB.
  ResetStatistics();
}

SRSignalStatisticDetector::~SRSignalStatisticDetector() = default;

void SRSignalStatisticDetector::InputSample16(std::int16_t sample) {
  ++sample_count_;
  UpdateSampleStatistics(sample);
  const double x = sample;
  frame_energy_sum_ += x * x;
  if (++in_frame_ == frame_length_) {
    in_frame_ = 0;
    ++frame_count_;
    // A frame of constant 1000 has a mean square of 1000000 and so gives 60 dB.
    UpdateEnergyStatistics(10.0 * std::log10(frame_energy_sum_ / frame_length_));
    frame_energy_sum_ = 0.0;
  }
  OutputSample16(sample);
}

bool SRSignalStatisticDetector::GetResult(SRSoundOperatorResult* result) {
  auto* own = dynamic_cast<SRSignalStatDResult*>(result);
  if (own == nullptr) return false;
  // Both counts are divisors in FillResult, so neither may be 0 there.
  if (sample_count_ >= 1 && frame_count_ >= 1) FillResult(*own);
  return true;
}

void SRSignalStatisticDetector::ResetStatistics() {
  min_sample_ = 0;
  max_sample_ = 0;
  sample_count_ = 0;
  sample_sum_ = 0.0;
  in_frame_ = 0;
  frame_energy_sum_ = 0.0;
  frame_count_ = 0;
  min_energy_ = kStartMinEnergy;
  max_energy_ = kStartMaxEnergy;
  energy_sum_ = 0.0;
}

void SRSignalStatisticDetector::UpdateSampleStatistics(std::int16_t sample) {
  sample_sum_ += sample;
  min_sample_ = std::min<std::int32_t>(min_sample_, sample);
  max_sample_ = std::max<std::int32_t>(max_sample_, sample);
}

void SRSignalStatisticDetector::UpdateEnergyStatistics(double energy) {
  energy_sum_ += energy;
  min_energy_ = std::min(min_energy_, energy);
  max_energy_ = std::max(max_energy_, energy);
}

void SRSignalStatisticDetector::FillResult(SRSignalStatDResult& result) const {
  result.min_value = Percent(min_sample_);
  result.max_value = Percent(max_sample_);
  result.dc_value = Percent(sample_sum_ / static_cast<double>(sample_count_));
  result.min_energy = TruncatedDb(min_energy_);
  result.max_energy = TruncatedDb(max_energy_);
  // This is the mean of the dB values, not the dB value of the mean power: frames of 60 and 40 dB
  // give 50.
  result.mean_energy = TruncatedDb(energy_sum_ / static_cast<double>(frame_count_));
}
