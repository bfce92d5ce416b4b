#include "signal/srprep/prep_main.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "signal/srprep/dsp_math.h"
#include "signal/srprep/dsp_vector.h"

namespace SRPREP {

namespace {

constexpr double kToneFrameSeconds = 0.06;
constexpr double kAgcFrameSeconds = 0.03;
constexpr double kToneLowestHz = 200.0;
constexpr float kToneDebugMark = 200.0f;
constexpr double kFullScale = 32768.0;
constexpr double kSampleRange = 65536.0;
// How far a line may stand above the window's leakage envelope of a stronger
// one and still count as that line's leakage.
constexpr double kLeakageMargin = 10.0;

std::size_t At(std::int64_t i) {
  return static_cast<std::size_t>(i);
}

}  // namespace

void CountHistogram::SetUp(double low, double high, int bins_count, int* bins) {
  n = std::max(bins_count, 0);
  last = n - 1;
  scale = (n - 1) / (high - low);
  offset = -low * scale;
  inverse_scale = 1.0 / scale;
  own.clear();
  if (bins == nullptr) {
    own.assign(At(n), 0);
    bins = own.data();
  }
  bins_ = bins;
}

void CountHistogram::Add(const float* x, int count) {
  if (bins_ == nullptr) return;
  for (int i = 0; i < count; ++i) {
    const double value = absolute ? std::fabs(static_cast<double>(x[i])) : x[i];
    int index = nearest_int(value * scale + offset);
    if (edges) {
      index = index < 1 ? 0 : std::min(index, last);
    } else if (index < 0 || index > last) {
      continue;
    }
    ++bins_[index];
  }
}

SRPrep_Main::SRPrep_Main() {
  tone_record_.length_seconds = kToneFrameSeconds;
  tone_record_.hop_seconds = kHopSeconds;
  tone_record_.callback = [this](const Analysis& frame) { AnalyseTone(frame); };
  agc_record_.length_seconds = kAgcFrameSeconds;
  agc_record_.hop_seconds = kHopSeconds;
  agc_record_.callback = [this](const Analysis& frame) { AnalyseAGC(frame); };
  // The scan reads a window beyond the last bin it tests; those entries stay 0.
  const std::size_t padded = At(kAgcBins + agc_window_ + 1);
  for (auto* array : {&histogram_a_, &histogram_b_, &moves_, &stays_}) array->assign(padded, 0);
}

SRPrep_Main::~SRPrep_Main() = default;

void SRPrep_Main::SetUp(double rate) {
  ClearAnalyses();
  ClearSeries();
  SetRate(rate);
  finished_ = false;
  if (tone_on_) RegisterTone();
  if (agc_on_) RegisterAGC();
  PlaceFrames();
}

void SRPrep_Main::RegisterTone() {
  persistence_frames_ = nearest_int(tone_persistence_ / tone_record_.hop_seconds);
  relaxed_frames_ = nearest_int(tone_relaxed_time_ / tone_record_.hop_seconds);
  Register(tone_record_);
}

void SRPrep_Main::RegisterAGC() {
  Register(agc_record_);
}

void SRPrep_Main::ClearSeries() {
  tone_flags_.Clear();
  agc_frame_flags_.Clear();
  for (auto& series : debug_) series.Clear();
}

void SRPrep_Main::Feed(std::int64_t position, int count, const float* samples) {
  if (finished_) {
    // A flushed stream takes no more samples; position 0 begins the next.
    if (position != 0 || count < 1) return;
    ClearSeries();
    SetRate(Rate());
    PlaceFrames();
    finished_ = false;
  }
  CFrame<float>::Feed(position, count, samples);
}

void SRPrep_Main::Flush() {
  if (finished_) return;
  FeedTail();
  Finish();
  finished_ = true;
}

float SRPrep_Main::Finish() {
  if (agc_on_) agc_verdict_ = agc_flag_ ? 1.0f : 0.0f;
  return agc_verdict_;
}

int SRPrep_Main::GetDelay() const {
  int delay = 0;
  if (tone_on_) {
    const int hop = frame_samples(tone_record_.hop_seconds, Rate());
    delay = frame_samples(tone_record_.length_seconds, Rate()) / 2 + (persistence_frames_ - 1) * hop;
  }
  if (agc_on_) delay = std::max(delay, frame_samples(agc_record_.length_seconds, Rate()) / 2);
  return delay;
}

bool SRPrep_Main::ToneFlag(std::int64_t frame) const {
  return frame >= 0 && At(frame) < tone_flags_.values.size() && tone_flags_.values[At(frame)] != 0;
}

bool SRPrep_Main::AGCFrameFlag(std::int64_t frame) const {
  return frame >= 0 && At(frame) < agc_frame_flags_.values.size() && agc_frame_flags_.values[At(frame)] != 0;
}

const ValueSeries<float>& SRPrep_Main::DebugSeries(int i) const {
  return debug_.at(At(i));
}

void SRPrep_Main::StartTone(const Analysis& frame) {
  spectrum_ready_ = spectrum_.SetUp(frame.length, Rate());
  persistence_frames_ = nearest_int(tone_persistence_ / frame.hop_seconds);
  relaxed_frames_ = nearest_int(tone_relaxed_time_ / frame.hop_seconds);
  const std::size_t bins = spectrum_ready_ ? At(spectrum_.Bins()) : 0;
  counts_.assign(bins, 0);
  previous_counts_.assign(bins, 0);
  positions_.assign(bins, 0.0f);
  previous_positions_.assign(bins, 0.0f);
  tone_flags_.Clear();
  tone_flags_.step = frame.hop_seconds;
  if (spectrum_ready_) MeasureLeakage(frame.length);
}

void SRPrep_Main::MeasureLeakage(int frame_length) {
  // The power spectrum of a constant frame is the window's own response
  // around bin 0; the envelope keeps, for every distance, the most that the
  // response reaches at that distance or beyond.
  const std::vector<float> ones(At(frame_length), 1.0f);
  const float* response = spectrum_.PowerSpectrum(ones.data());
  const int bins = spectrum_.Bins();
  leakage_.assign(At(bins), 0.0f);
  const float peak = response[0];
  float most = 0.0f;
  for (int d = bins - 1; d >= 0; --d) {
    if (peak > 0.0f) most = std::max(most, response[d] / peak);
    leakage_[At(d)] = most;
  }
}

bool SRPrep_Main::IsLeakage(const float* power, int k) const {
  const int bins = spectrum_.Bins();
  for (int m = 0; m < bins; ++m) {
    if (!(power[m] > power[k])) continue;
    // One bin nearer, for a line that lies between two bins.
    const int distance = std::max(std::abs(m - k) - 1, 0);
    if (static_cast<double>(power[m]) * leakage_[At(distance)] * kLeakageMargin >= power[k]) return true;
  }
  return false;
}

void SRPrep_Main::AnalyseTone(const Analysis& frame) {
  if (frame.index == 0) StartTone(frame);
  tone_flags_.values.push_back(0);
  for (int i : {0, 1}) {
    debug_[At(i)].values.push_back(0.0f);
    debug_[At(i)].step = frame.hop_seconds;
  }
  if (!spectrum_ready_) return;

  const float* power = spectrum_.PowerSpectrum(frame.start);
  const double spacing = spectrum_.BinSpacing();
  const double tolerance = tone_tolerance_hz_ / spacing;
  const double relaxed = tone_relaxed_factor_ * tolerance;
  counts_.swap(previous_counts_);
  positions_.swap(previous_positions_);
  vector_zero(counts_);

  int best_count = 0;
  float best_position = 0.0f;
  const int last = spectrum_.Bins() - 2;
  for (int k = std::max(1, nearest_int(kToneLowestHz / spacing)); k <= last; ++k) {
    if (!is_peak(power + k)) continue;
    const float position =
        static_cast<float>(k) + parabolic_peak(power[k - 1], power[k], power[k + 1]).offset;
    int j = k;
    if (previous_counts_[At(k - 1)] != 0) {
      j = k - 1;
    } else if (previous_counts_[At(k + 1)] != 0) {
      j = k + 1;
    }
    const int previous = previous_counts_[At(j)];
    int count = 1;
    if (previous != 0) {
      const double drift = std::fabs(previous_positions_[At(j)] - position);
      if (drift < tolerance || (previous > relaxed_frames_ && drift < relaxed)) count = previous + 1;
    }
    counts_[At(k)] = count;
    positions_[At(k)] = position;
    if (count >= persistence_frames_ && count > best_count && !IsLeakage(power, k)) {
      best_count = count;
      best_position = position;
    }
  }
  if (best_count > 0) MarkTone(frame.index, static_cast<float>(spacing * best_position));
}

void SRPrep_Main::MarkTone(int frame, float frequency) {
  // The frames that held the line until it counted as a tone are tone too.
  for (int j = 0; j < persistence_frames_ && frame - j >= 0; ++j) {
    const std::size_t at = At(frame - j);
    tone_flags_.values[at] = 1;
    debug_[0].values[at] = kToneDebugMark;
    debug_[1].values[at] = frequency;
  }
}

void SRPrep_Main::StartAGC() {
  agc_histogram_.scale = (kAgcBins - 1) / kSampleRange;
  agc_histogram_.offset = (kAgcBins - 1) * kFullScale / kSampleRange;
  agc_histogram_.inverse_scale = 1.0 / agc_histogram_.scale;
  agc_histogram_.n = kAgcBins;
  agc_histogram_.last = kAgcBins - 1;
  for (auto* array : {&histogram_a_, &histogram_b_, &moves_, &stays_}) vector_zero(*array);
  agc_flag_ = false;
  agc_frame_flags_.Clear();
  agc_frame_flags_.step = kHopSeconds;
}

void SRPrep_Main::AnalyseAGC(const Analysis& frame) {
  if (frame.index == 0) StartAGC();
  std::swap(current_, previous_);
  std::vector<int>& current = *current_;
  const std::vector<int>& previous = *previous_;
  vector_zero(current);
  agc_histogram_.Attach(current.data());
  agc_histogram_.Add(frame.start, frame.length);

  bool creeping = false;
  const int w = agc_window_;
  for (int b = w; b < kAgcBins - w; ++b) {
    if (previous[At(b)] != 0 && current[At(b)] == 0 && current[At(b + 1)] != 0) {
      // The occupied bin moved up by one: its track moves with it.
      moves_[At(b + 1)] = moves_[At(b)] + 1;
      stays_[At(b + 1)] = stays_[At(b)];
      moves_[At(b)] = 0;
      stays_[At(b)] = 0;
      ++b;
    }
    if (moves_[At(b)] == 0) continue;
    // The windows (b - 4 .. b - 1 and b + 2 .. b + 5) as any_nonzero reads them.
    const bool isolated = !any_nonzero(current.data() + b - w, w) && !any_nonzero(current.data() + b + 1, w);
    if (current[At(b)] != 0 && isolated) {
      ++stays_[At(b)];
      if (stays_[At(b)] < agc_stay_limit_ && moves_[At(b)] > agc_move_minimum_) creeping = true;
    } else {
      moves_[At(b)] = 0;
      stays_[At(b)] = 0;
    }
  }
  if (creeping) agc_flag_ = true;
  agc_frame_flags_.values.push_back(creeping ? 1 : 0);

  const auto moves_end = moves_.begin() + kAgcBins;
  const auto most_moved = std::max_element(moves_.begin(), moves_end) - moves_.begin();
  debug_[0].values.push_back(static_cast<float>(vector_sum(stays_.data(), kAgcBins)));
  debug_[1].values.push_back(static_cast<float>((static_cast<double>(most_moved) - agc_histogram_.offset) /
                                                agc_histogram_.scale / kFullScale));
  for (int i : {0, 1}) debug_[At(i)].step = frame.hop_seconds;
}

}  // namespace SRPREP
