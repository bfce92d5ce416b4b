/*
 * Holds sound bytes together with their format and leaves the arithmetic to the free functions of
 * sr_sound_format. SetSize and SetFormat ask IsWholeBlocks before they change a member, and
 * SetDurationMs turns milliseconds into bytes and then relies on SetSize. Read and Write handle
 * format, data and flag in the same order, so a change to one needs the same change in the other.
 */
#include "signal/quality/sr_sound_block.h"

#include <algorithm>
#include <limits>

#include "signal/quality/sr_sound_format.h"
#include "signal/runtime/snxio.h"

SRSoundBlock::SRSoundBlock(const SRAudioFormat& format, std::uint32_t byte_count, bool flag)
    : format_(format), flag_(flag) {
  // Checked against format_, which the initialiser list has already set.
  SetSize(byte_count);
}

SRSoundBlock::SRSoundBlock(std::uint32_t byte_count, bool flag) : data_(byte_count, 0), flag_(flag) {}

bool SRSoundBlock::operator==(const SRSoundBlock& other) const {
  return format_ == other.format_ && data_ == other.data_ && flag_ == other.flag_;
}

SRSoundBlock& SRSoundBlock::operator+=(const SRSoundBlock& other) {
  if (!(format_ == other.format_) || other.data_.empty()) return *this;
  const std::size_t old_size = data_.size();
  // Taken before the resize, because in a self-append other.data_ grows along with data_.
  const std::size_t added = other.data_.size();
  // Resizing first keeps the copy valid when the other block is this one.
  data_.resize(old_size + added);
  std::copy_n(other.data_.begin(), added, data_.begin() + static_cast<std::ptrdiff_t>(old_size));
  return *this;
}

bool SRSoundBlock::SetFormat(const SRAudioFormat& format) {
  // The unset format has no geometry, so even an empty block cannot be set back to it here.
  if (!IsWholeBlocks(format, GetSize())) return false;
  format_ = format;
  return true;
}

bool SRSoundBlock::SetSize(std::uint32_t byte_count) {
  if (format_.kind != kSrFormatNone && !IsWholeBlocks(format_, byte_count)) return false;
  data_.resize(byte_count, 0);
  return true;
}

bool SRSoundBlock::SetDurationMs(std::uint32_t milliseconds) {
  std::uint32_t bytes = 0;
  return GetByteCountForMs(format_, milliseconds, bytes) && SetSize(bytes);
}

std::uint32_t SRSoundBlock::GetDurationMs() const {
  double milliseconds = 0.0;
  // The leading :: picks the free function, which the member of the same name would hide.
  if (!::GetDurationMs(format_, GetSize(), milliseconds)) return 0;
  // A very slow rate can make a long block outlast the 32-bit milliseconds.
  if (milliseconds > static_cast<double>(std::numeric_limits<std::uint32_t>::max())) return 0;
  return static_cast<std::uint32_t>(milliseconds);
}

void SRSoundBlock::Read(std::istream& in) {
  ReadAudioFormat(in, format_);
  ReadByteVector(true, in, data_);
  Snx::Read(in, flag_);
}

void SRSoundBlock::Write(std::ostream& out, std::int32_t /*unused_a*/, std::int32_t /*unused_b*/) const {
  WriteAudioFormat(out, format_);
  WriteByteVector(true, out, data_);
  Snx::Write(out, flag_);
}
