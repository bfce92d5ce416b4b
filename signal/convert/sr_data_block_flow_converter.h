// SRDataBlockFlowConverter: joins the bytes carried from the last call with
// new input, hands out the whole blocks and keeps the rest (always fewer
// than one block) for the next call.
#pragma once

#include <cstdint>
#include <cstring>
#include <utility>

#include "signal/convert/sexception.h"
#include "signal/convert/sr_jbuffer.h"

template <typename Buffer>
class SRDataBlockFlowConverter {
 public:
  explicit SRDataBlockFlowConverter(std::uint32_t block_size)
      : block_size_(block_size == 0 ? 1 : block_size),
        first_(Initial(block_size_)),
        input_(Initial(block_size_)),
        second_(Initial(block_size_)) {}
  SRDataBlockFlowConverter(const SRDataBlockFlowConverter&) = delete;
  SRDataBlockFlowConverter& operator=(const SRDataBlockFlowConverter&) = delete;
  virtual ~SRDataBlockFlowConverter() = default;

  // Empties the three buffers.
  virtual void Reset() {
    first_.SetSizeBytes(0);
    input_.SetSizeBytes(0);
    second_.SetSizeBytes(0);
    whole_ = split_at_ = read_ = 0;
  }

  // Moves the pending carry into `rest` (empty when nothing is carried).
  virtual void GetRest(Buffer& rest) {
    rest.SetSizeBytes(0);
    const std::uint32_t size = carry_->GetSizeBytes();
    if (size == 0) return;
    rest.SetSizeBytes(size);
    std::memcpy(rest.GetBufferPtr(), carry_->GetBufferPtr(), size);
    carry_->SetSizeBytes(0);
  }

  // Bytes carried plus whole-block bytes not yet handed out.
  virtual std::uint32_t GetPendingSize() const { return carry_->GetSizeBytes() + whole_ - read_; }

  // Takes a copy of `in` and splits carry plus input into whole blocks and
  // the next carry.
  void Put(Buffer& in) {
    input_ = in;
    Split();
  }

  // Hands the whole blocks of the last Put into `blocks` (empty when there
  // are none) and makes the next carry current.
  void GetBlocks(Buffer& blocks) {
    const std::uint32_t carried = carry_->GetSizeBytes();
    read_ = 0;
    if (whole_ < block_size_) {
      blocks.SetSizeBytes(0);
    } else {
      blocks.SetSizeBytes(whole_);
      std::uint8_t* target = blocks.GetBufferPtr();
      if (carried > 0) std::memcpy(target, carry_->GetBufferPtr(), carried);
      std::memcpy(target + carried, input_.GetBufferPtr(), whole_ - carried);
      read_ = whole_;
    }
    carry_->SetSizeBytes(0);
    std::swap(carry_, next_);
    whole_ = 0;
  }

  std::uint32_t BlockSize() const { return block_size_; }

 private:
  static std::uint32_t Initial(std::uint32_t block) { return block > 100 ? block : 100; }

  // A buffer with room for `capacity` bytes and none used.
  struct Owned : Buffer {
    explicit Owned(std::uint32_t capacity) : Buffer(capacity) { Buffer::SetSizeBytes(0); }
    using Buffer::operator=;
  };

  // T = R + N bytes: W = floor(T / U) x U go out, the last T - W stay. With
  // T < U everything stays (carry then input).
  void Split() {
    const std::uint32_t carried = carry_->GetSizeBytes();
    const std::uint32_t n = input_.GetSizeBytes();
    const std::uint64_t total = static_cast<std::uint64_t>(carried) + n;
    next_->SetSizeBytes(0);
    if (total < block_size_) {
      whole_ = 0;
      split_at_ = 0;
      next_->SetSizeBytes(static_cast<std::uint32_t>(total));
      std::uint8_t* target = next_->GetBufferPtr();
      if (carried > 0) std::memcpy(target, carry_->GetBufferPtr(), carried);
      if (n > 0) std::memcpy(target + carried, input_.GetBufferPtr(), n);
      return;
    }
    const std::uint64_t whole = total / block_size_ * block_size_;
    if (whole > 0xFFFFFFFFu) ThrowSException(kSrWrongBufferSize, "SRJBuffer", "SetSizeBytes");
    whole_ = static_cast<std::uint32_t>(whole);
    split_at_ = whole_ - carried;
    const std::uint32_t rest = n - split_at_;
    next_->SetSizeBytes(rest);
    if (rest > 0) std::memcpy(next_->GetBufferPtr(), input_.GetBufferPtr() + split_at_, rest);
  }

  std::uint32_t block_size_;
  Owned first_;
  Owned input_;
  Owned second_;
  // Carry and next change roles at every call.
  Owned* carry_ = &first_;
  Owned* next_ = &second_;
  std::uint32_t whole_ = 0;
  std::uint32_t split_at_ = 0;
  std::uint32_t read_ = 0;
};
