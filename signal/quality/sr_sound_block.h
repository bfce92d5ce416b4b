// A block of collected sound: its format, its bytes and a flag that travels
// with it.
//
// A block of the unset format (kind 0) holds any number of bytes; a block of
// any other format holds only whole blocks of that format, and the operations
// that would break this refuse (false) and leave the block as it was.
#pragma once

#include <cstdint>
#include <istream>
#include <ostream>
#include <vector>

#include "signal/convert/sr_audio_format.h"

class SRSoundBlock {
 public:
  // The format, then `byte_count` zero bytes; the data stay empty when the
  // count is not whole blocks of the format.
  SRSoundBlock(const SRAudioFormat& format, std::uint32_t byte_count, bool flag);
  // The unset format and `byte_count` zero bytes.
  SRSoundBlock(std::uint32_t byte_count, bool flag);
  SRSoundBlock(const SRSoundBlock&) = default;
  SRSoundBlock& operator=(const SRSoundBlock&) = default;
  ~SRSoundBlock() = default;

  // Format (rates exactly), data and flag all equal.
  bool operator==(const SRSoundBlock& other) const;
  bool operator!=(const SRSoundBlock& other) const { return !(*this == other); }
  // Appends the other block's bytes when both formats are equal and the other
  // block holds data; otherwise nothing changes. The flag stays. A block may
  // be appended to itself.
  SRSoundBlock& operator+=(const SRSoundBlock& other);

  const SRAudioFormat& GetFormat() const { return format_; }
  // Takes the format when the data are whole blocks of it; false otherwise
  // (also for a format without geometry), and the block is unchanged.
  bool SetFormat(const SRAudioFormat& format);

  // Null when the block is empty.
  const std::uint8_t* GetData() const { return data_.empty() ? nullptr : data_.data(); }
  std::uint8_t* GetData() { return data_.empty() ? nullptr : data_.data(); }
  std::uint32_t GetSize() const { return static_cast<std::uint32_t>(data_.size()); }
  // New bytes are zero; false when the count is not whole blocks.
  bool SetSize(std::uint32_t byte_count);

  // The size of `milliseconds`; false when they are not whole units of the
  // format (or it has no durations).
  bool SetDurationMs(std::uint32_t milliseconds);
  // The data's duration truncated to whole milliseconds; 0 when the format
  // has no durations or the data are no whole blocks.
  std::uint32_t GetDurationMs() const;

  bool GetFlag() const { return flag_; }
  void SetFlag(bool flag) { flag_ = flag; }

  // The stream form: the format (kind, rate, bits, channels), the data's
  // byte count and bytes, the flag byte; little-endian. The two numbers are
  // not used. A stream failure throws Snx::Error; a block read only partly
  // keeps what was read.
  void Read(std::istream& in);
  void Write(std::ostream& out, std::int32_t unused_a = 0, std::int32_t unused_b = 0) const;

 private:
  SRAudioFormat format_;
  std::vector<std::uint8_t> data_;
  bool flag_ = false;
};
