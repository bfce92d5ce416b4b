/*
 * Edits sound by rearranging a list of pieces, each a window onto a shared block, instead of
 * moving samples. Insert, Overwrite and Erase clamp positions and turn frames into samples;
 * InsertSamples and EraseSamples then have SplitAt put piece boundaries at the edit points and
 * change the list there. Read walks the same list in order. The clamping relies on size_ staying
 * equal to the sum of the piece lengths.
 */
#include "platform/audiodrv/SoundBuffer.h"

#include <algorithm>

namespace qlaudiodrv {

std::size_t SoundBuffer::SplitAt(std::size_t at) {
  std::size_t start = 0;
  for (std::size_t i = 0; i < pieces_.size(); ++i) {
    Piece& piece = pieces_[i];
    // A position already on a boundary splits nothing, so no zero-length piece arises.
    if (at == start) return i;
    if (at < start + piece.length) {
      const std::size_t head = at - start;
      Piece tail{piece.block, piece.offset + head, piece.length - head};
      // Shortened before the insertion below, which may reallocate pieces_ and leave `piece`
      // dangling.
      piece.length = head;
      pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(i) + 1, tail);
      return i + 1;
    }
    start += piece.length;
  }
  return pieces_.size();
}

void SoundBuffer::Insert(std::size_t at, std::span<const std::int16_t> samples) {
  InsertSamples(std::min(at, size()) * channels_, Frames(samples));
}

void SoundBuffer::InsertSamples(std::size_t at, std::span<const std::int16_t> samples) {
  if (samples.empty()) return;
  const std::size_t index = SplitAt(at);
  // A piece that ends where its block ends can grow in place: nothing else
  // refers to the samples behind it.
  if (index > 0) {
    Piece& previous = pieces_[index - 1];
    // A copied buffer or the other half of a split raises the use count, and the samples then go
    // to a new block.
    if (previous.offset + previous.length == previous.block->size() && previous.block.use_count() == 1) {
      previous.block->insert(previous.block->end(), samples.begin(), samples.end());
      previous.length += samples.size();
      size_ += samples.size();
      return;
    }
  }
  auto block = std::make_shared<std::vector<std::int16_t>>(samples.begin(), samples.end());
  // Spare room lets later short appends grow the block without reallocating each time.
  block->reserve(std::max<std::size_t>(samples.size(), 16384));
  pieces_.insert(pieces_.begin() + static_cast<std::ptrdiff_t>(index), Piece{block, 0, samples.size()});
  size_ += samples.size();
}

void SoundBuffer::Overwrite(std::size_t at, std::span<const std::int16_t> samples) {
  const auto frames = Frames(samples);
  at = std::min(at, size()) * channels_;
  // The erase stops at the end, so the overhang gets appended: 5 mono frames written at 8 of 10
  // remove 2 and leave 13.
  EraseSamples(at, frames.size());
  InsertSamples(at, frames);
}

void SoundBuffer::Erase(std::size_t from, std::size_t count) {
  if (from >= size() || count == 0) return;
  EraseSamples(from * channels_, std::min(count, size() - from) * channels_);
}

void SoundBuffer::EraseSamples(std::size_t from, std::size_t count) {
  if (from >= size_ || count == 0) return;
  count = std::min(count, size_ - from);
  const std::size_t first = SplitAt(from);
  // Splitting at the later position second keeps `first` valid, since new pieces only appear
  // behind it.
  const std::size_t last = SplitAt(from + count);
  pieces_.erase(pieces_.begin() + static_cast<std::ptrdiff_t>(first),
                pieces_.begin() + static_cast<std::ptrdiff_t>(last));
  size_ -= count;
}

std::size_t SoundBuffer::Read(std::size_t from, std::span<std::int16_t> out) const {
  out = out.first(out.size() / channels_ * channels_);
  from *= channels_;
  std::size_t copied = 0;
  std::size_t start = 0;
  for (const Piece& piece : pieces_) {
    if (copied == out.size()) break;
    const std::size_t end = start + piece.length;
    if (from + copied < end) {
      // Nonzero only in the first piece read: with pieces of 4 and 6 samples and `from` 5, the
      // second is entered at 1.
      const std::size_t skip = from + copied - start;
      const std::size_t n = std::min(piece.length - skip, out.size() - copied);
      const auto* source = piece.block->data() + piece.offset + skip;
      std::copy(source, source + n, out.begin() + static_cast<std::ptrdiff_t>(copied));
      copied += n;
    }
    start = end;
  }
  return copied / channels_;
}

std::vector<std::int16_t> SoundBuffer::ReadAll() const {
  std::vector<std::int16_t> all(size_);
  Read(0, all);
  return all;
}

void SoundBuffer::Clear() {
  pieces_.clear();
  size_ = 0;
}

std::vector<std::int16_t> MixedToMono(std::vector<std::int16_t> frames, std::size_t channels) {
  if (channels <= 1) return frames;
  const std::size_t count = frames.size() / channels;
  // Averaging in place works because the write index i never passes the read index i * channels.
  // The division truncates toward zero, so -3 and 0 give -1.
  for (std::size_t i = 0; i < count; ++i) {
    int sum = 0;
    for (std::size_t c = 0; c < channels; ++c) sum += frames[i * channels + c];
    frames[i] = static_cast<std::int16_t>(sum / static_cast<int>(channels));
  }
  frames.resize(count);
  return frames;
}

}  // namespace qlaudiodrv
