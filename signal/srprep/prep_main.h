// The pre-processing pipeline: frame-wise analyses over one stream of
// samples, read out of one shared frame buffer.
//
// The tone analysis marks the 10 ms frames that carry a steady spectral line:
// a peak of the 60 ms power spectrum (from 200 Hz up) that stays within
// 0.55 Hz from frame to frame (1.65 Hz once it has lived more than five
// frames) for nine frames marks those nine frames and every later one while
// it lasts. A peak that is only the leakage of a stronger line through the
// window (the side lobes of a steady line below 200 Hz are as steady as the
// line) marks nothing. The AGC analysis watches the amplitude histogram of 30 ms frames
// for an isolated occupied bin that creeps upward, one bin at a time, as an
// automatic gain control leaves its trace; it marks the frames in which such
// a level has moved up more than twice, and yields one verdict for the whole
// stream.
//
// One pipeline serves the labelers of one chain; they switch their analysis
// on, set it up for the rate and feed it, the first of them level with the
// stream. After Flush the stream is complete; feeding from position 0 again
// starts a new one.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "signal/srprep/frame.h"
#include "signal/srprep/spectrum.h"

namespace SRPREP {

// Values at a fixed time step (seconds).
template <typename T>
struct ValueSeries {
  std::vector<T> values;
  double step = 0.0;

  void Clear() { values.clear(); }
};

// Counts values into n bins over a range: the index is value * scale + offset
// rounded (halves away from zero). Without the edge option only indices 0 to
// n - 1 count; with it, lower ones count in bin 0 and higher ones in n - 1.
// The absolute option counts |value|.
struct CountHistogram {
  // The bins are the caller's when `bins` is given (n entries), else its own.
  void SetUp(double low, double high, int n, int* bins = nullptr);
  void Attach(int* bins) { bins_ = bins; }
  void Add(const float* x, int count);

  std::vector<int> own;
  int* bins_ = nullptr;
  int n = 0;
  int last = -1;
  double scale = 0.0;
  double offset = 0.0;
  double inverse_scale = 0.0;
  bool absolute = false;
  bool edges = false;
};

class SRPrep_Main : public CFrame<float> {
 public:
  static constexpr int kDebugSeries = 10;
  static constexpr int kAgcBins = 1000;
  // The hop of both analyses: their flags are per 10 ms frame.
  static constexpr double kHopSeconds = 0.01;

  SRPrep_Main();
  ~SRPrep_Main() override;

  void SetToneAnalysis(bool on) { tone_on_ = on; }
  void SetAGCAnalysis(bool on) { agc_on_ = on; }
  bool ToneAnalysisOn() const { return tone_on_; }
  bool AGCAnalysisOn() const { return agc_on_; }

  // Starts a stream at `rate` Hz with the analyses switched on: empties the
  // flags and the debug series and places the frames.
  void SetUp(double rate);
  // Appends the analysis's record once more.
  void RegisterTone();
  void RegisterAGC();

  // Takes `count` samples from stream `position` (see CFrame::Feed); after
  // Flush only position 0 is taken, and starts a new stream at the same
  // rate.
  void Feed(std::int64_t position, int count, const float* samples);
  // Completes the last frames with zeros and takes the AGC verdict (Finish).
  // A second call for the same stream changes nothing.
  void Flush();
  // The AGC verdict when the AGC analysis is on: 1.0 once a creeping level
  // was seen, else 0.0.
  virtual float Finish();

  // Samples a labeler must hold back until the flags of a sample's frame are
  // final: for the tone analysis half its frame plus eight hops (the frames a
  // tone marks back), for the AGC analysis half its frame.
  int GetDelay() const;

  // Flags of 10 ms frame i; false beyond the frames analysed.
  bool ToneFlag(std::int64_t frame) const;
  bool AGCFrameFlag(std::int64_t frame) const;
  bool AGCFlag() const { return agc_flag_; }
  float AGCVerdict() const { return agc_verdict_; }
  const ValueSeries<std::int32_t>& ToneFlags() const { return tone_flags_; }
  // Series 0 and 1 hold the analyses' per-frame values, the others stay empty.
  const ValueSeries<float>& DebugSeries(int i) const;

 private:
  void ClearSeries();
  void AnalyseTone(const Analysis& frame);
  void StartTone(const Analysis& frame);
  void MeasureLeakage(int frame_length);
  // True when a stronger line's leakage through the window explains the
  // peak at bin k.
  bool IsLeakage(const float* power, int k) const;
  void AnalyseAGC(const Analysis& frame);
  void StartAGC();
  void MarkTone(int frame, float frequency);

  // Tone analysis.
  Analysis tone_record_;
  bool tone_on_ = false;
  ValueSeries<std::int32_t> tone_flags_;
  double tone_persistence_ = 0.09;
  double tone_relaxed_time_ = 0.0475;
  double tone_tolerance_hz_ = 0.55;
  double tone_relaxed_factor_ = 3.0;
  int persistence_frames_ = 9;  // P
  int relaxed_frames_ = 5;      // Q
  CSpectrum spectrum_;
  bool spectrum_ready_ = false;
  std::vector<int> counts_, previous_counts_;
  std::vector<float> positions_, previous_positions_;
  std::vector<float> leakage_;  // envelope of the window's power response by distance in bins

  // AGC analysis.
  Analysis agc_record_;
  bool agc_on_ = false;
  bool agc_flag_ = false;
  float agc_verdict_ = 0.0f;
  ValueSeries<std::int32_t> agc_frame_flags_;
  CountHistogram agc_histogram_;
  int agc_window_ = 5;
  int agc_stay_limit_ = 1000;
  int agc_move_minimum_ = 2;
  // The histograms alternate: the one filled last is the previous one.
  std::vector<int> histogram_a_, histogram_b_, moves_, stays_;
  std::vector<int>* current_ = &histogram_a_;
  std::vector<int>* previous_ = &histogram_b_;

  std::array<ValueSeries<float>, kDebugSeries> debug_;
  bool finished_ = false;
};

}  // namespace SRPREP
