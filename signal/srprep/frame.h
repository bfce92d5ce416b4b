// Frame scheduling for frame-wise analyses of one stream of samples.
//
// Each registered analysis has its own frame length and hop; all of them
// read their frames out of one shared buffer that holds the longest frame.
// Frame k of every analysis is centred on input sample k * hop: the buffer
// starts with half a longest frame of zeros before the first sample.
// Samples that no analysis needs any more are dropped after every feed.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace SRPREP {

// Seconds at the rate in whole samples (halves away from zero), at least one.
int frame_samples(double seconds, double rate);

template <typename T>
class CFrame {
 public:
  // One analysis: its frame geometry, where it stands, and the operation it
  // runs on each complete frame.
  struct Analysis {
    double length_seconds = 0.0;
    double hop_seconds = 0.0;
    int length = 0;  // samples, from the seconds at the rate
    int hop = 0;
    int index = -1;            // the frame being analysed; -1 before the first
    int next_end = 0;          // buffer position at which the next frame is complete
    const T* start = nullptr;  // the current frame, set before each call
    std::function<void(Analysis&)> callback;
  };

  CFrame() = default;
  CFrame(const CFrame&) = delete;
  CFrame& operator=(const CFrame&) = delete;
  virtual ~CFrame() = default;

  // Empties the analysis list; the records stay their owner's.
  void ClearAnalyses() { analyses_.clear(); }
  // Appends the record; the same record may stand twice, and then runs once
  // per frame all the same.
  void Register(Analysis& analysis) { analyses_.push_back(&analysis); }
  // Stores the rate and starts counting the samples fed from 0.
  void SetRate(double rate);
  // Each record's lengths in samples (at least 1, so that every frame moves
  // the stream on), the buffer sized to the longest frame and zeroed, and
  // every record before its first frame.
  void PlaceFrames();

  // Takes `count` samples that begin at stream `position`, running every
  // frame they complete. Ignored unless `position` equals the samples fed so
  // far and count is at least 1. Null `samples` feeds zeros.
  void Feed(std::int64_t position, int count, const T* samples);
  // Feeds zeros until one buffer capacity more has been fed, so that every
  // frame that holds a real sample has run.
  void FeedTail();

  double Rate() const { return rate_; }
  std::int64_t SamplesFed() const { return samples_fed_; }
  int BufferCapacity() const { return capacity_; }
  int FreeSpace() const { return capacity_ - fill_; }
  const std::vector<Analysis*>& Analyses() const { return analyses_; }

 private:
  void RunCompleteFrames();

  std::vector<Analysis*> analyses_;
  double rate_ = 0.0;
  std::vector<T> buffer_;
  int capacity_ = 0;  // never shrinks
  int fill_ = 0;
  std::int64_t samples_fed_ = 0;
};

extern template class CFrame<float>;

}  // namespace SRPREP
