#include "signal/srprep/frame.h"

#include <algorithm>
#include <limits>

#include "signal/srprep/dsp_math.h"

namespace SRPREP {

int frame_samples(double seconds, double rate) {
  return std::max(1, nearest_int(seconds * rate));
}

template <typename T>
void CFrame<T>::SetRate(double rate) {
  rate_ = rate;
  samples_fed_ = 0;
}

template <typename T>
void CFrame<T>::PlaceFrames() {
  int longest = 0;
  for (Analysis* a : analyses_) {
    a->length = frame_samples(a->length_seconds, rate_);
    a->hop = frame_samples(a->hop_seconds, rate_);
    a->index = -1;
    longest = std::max(longest, a->length);
  }
  capacity_ = std::max(capacity_, longest);
  buffer_.assign(static_cast<std::size_t>(capacity_), T{});
  fill_ = longest / 2;
  for (Analysis* a : analyses_) a->next_end = fill_ - a->length / 2 + a->length;
}

template <typename T>
void CFrame<T>::Feed(std::int64_t position, int count, const T* samples) {
  if (position != samples_fed_ || count < 1) return;
  samples_fed_ += count;
  // Without an analysis nothing reads the samples.
  if (analyses_.empty() || capacity_ < 1) return;
  int remaining = count;
  while (remaining > 0) {
    const int take = std::min(FreeSpace(), remaining);
    T* to = buffer_.data() + fill_;
    if (samples != nullptr) {
      std::copy(samples, samples + take, to);
      samples += take;
    } else {
      std::fill(to, to + take, T{});
    }
    fill_ += take;
    remaining -= take;
    RunCompleteFrames();
  }
}

template <typename T>
void CFrame<T>::RunCompleteFrames() {
  int earliest = std::numeric_limits<int>::max();
  for (Analysis* a : analyses_) {
    while (fill_ >= a->next_end) {
      ++a->index;
      a->start = buffer_.data() + (a->next_end - a->length);
      if (a->callback) a->callback(*a);
      a->next_end += a->hop;
    }
    earliest = std::min(earliest, a->next_end - a->length);
  }
  if (earliest <= 0) return;
  // What comes before the earliest next frame is read by no analysis again.
  std::copy(buffer_.begin() + earliest, buffer_.begin() + fill_, buffer_.begin());
  fill_ -= earliest;
  // Once per record, however often it stands in the list.
  for (auto a = analyses_.begin(); a != analyses_.end(); ++a) {
    if (std::find(analyses_.begin(), a, *a) == a) (*a)->next_end -= earliest;
  }
}

template <typename T>
void CFrame<T>::FeedTail() {
  if (capacity_ < 1) return;
  const std::int64_t target = samples_fed_ + capacity_;
  while (samples_fed_ < target) {
    const int take =
        static_cast<int>(std::min<std::int64_t>(std::max(FreeSpace(), 1), target - samples_fed_));
    Feed(samples_fed_, take, nullptr);
  }
}

template class CFrame<float>;

}  // namespace SRPREP
