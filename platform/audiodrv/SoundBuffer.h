// The samples of a dictation: 16-bit frames of one or more interleaved
// channels, held as a list of pieces of shared, append-only blocks, so that
// an insertion in the middle of an hour touches a few pieces instead of
// moving the samples behind it, and a copy (undo data, a stored file status)
// shares every block with the original. Positions and counts are frames;
// sample spans hold whole frames (a trailing part frame is ignored).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace qlaudiodrv {

class SoundBuffer {
 public:
  explicit SoundBuffer(std::size_t channels = 1) : channels_(channels == 0 ? 1 : channels) {}

  std::size_t channels() const { return channels_; }
  std::size_t size() const { return size_ / channels_; }
  bool empty() const { return size_ == 0; }

  // Inserts `samples` before sample `at` (clamped to the end). Consecutive
  // inserts at the end of the previous one extend its block in place.
  void Insert(std::size_t at, std::span<const std::int16_t> samples);
  // Replaces from `at` on: as many samples as `samples` holds are overwritten,
  // the rest is appended.
  void Overwrite(std::size_t at, std::span<const std::int16_t> samples);
  // Removes [from, from + count), clamped to the end.
  void Erase(std::size_t from, std::size_t count);
  // Copies up to out.size() / channels() frames from `from`; answers how many.
  std::size_t Read(std::size_t from, std::span<std::int16_t> out) const;
  std::vector<std::int16_t> ReadAll() const;
  void Clear();

  std::size_t piece_count() const { return pieces_.size(); }

 private:
  struct Piece {
    std::shared_ptr<std::vector<std::int16_t>> block;
    std::size_t offset;
    std::size_t length;
  };
  // Splits the piece holding `at` so that a piece starts there; answers the
  // index of that piece (pieces_.size() at the end).
  std::size_t SplitAt(std::size_t at);
  void InsertSamples(std::size_t at, std::span<const std::int16_t> samples);
  void EraseSamples(std::size_t from, std::size_t count);
  // Whole frames of `samples`.
  std::span<const std::int16_t> Frames(std::span<const std::int16_t> samples) const {
    return samples.first(samples.size() / channels_ * channels_);
  }

  std::size_t channels_;
  std::vector<Piece> pieces_;
  std::size_t size_ = 0;  // in samples
};

// Interleaved frames of `channels` mixed to one channel (a trailing part
// frame is dropped); one channel comes back as it is.
std::vector<std::int16_t> MixedToMono(std::vector<std::int16_t> frames, std::size_t channels);

}  // namespace qlaudiodrv
