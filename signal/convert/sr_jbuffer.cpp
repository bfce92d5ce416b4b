/*
 * Manages one block of bytes that is either owned or borrowed: outer_ and owned_ are never both
 * set, and size_ never exceeds capacity_. Shrinking keeps the block, so later growth within
 * capacity_ needs no allocation.
 */
#include "signal/convert/sr_jbuffer.h"

#include <cstring>

#include "signal/convert/sexception.h"

namespace {
constexpr const char* kClass = "SRJBuffer";
}

SRJBuffer::SRJBuffer(std::uint32_t size) {
  if (size == 0) return;
  owned_ = std::make_unique<std::uint8_t[]>(size);  // zero-filled
  capacity_ = size_ = size;
}

SRJBuffer::~SRJBuffer() = default;

void SRJBuffer::Release() {
  outer_ = nullptr;
  owned_.reset();
  capacity_ = size_ = 0;
}

void SRJBuffer::SetBuffer(void* data, std::uint32_t size) {
  // Checked before Release, so a refused call leaves the owned block intact.
  if (owned_) ThrowSException(kSrBufferAlreadyUsed, kClass, "SetBuffer");
  Release();
  if (data == nullptr) ThrowSException(kSrInvalidOuterBuffer, kClass, "SetBuffer");
  outer_ = static_cast<std::uint8_t*>(data);
  capacity_ = size_ = size;
}

void SRJBuffer::SetSizeBytes(std::uint32_t size) {
  if (size <= capacity_) {
    // Bytes past size_ can be left over from before a shrink; growing from 4 to 6 clears bytes 4
    // and 5 only.
    if (size > size_) std::memset(GetBufferPtr() + size_, 0, size - size_);
    size_ = size;
    return;
  }
  if (outer_ != nullptr) ThrowSException(kSrWrongBufferSize, kClass, "SetSizeBytes");
  auto block = std::make_unique<std::uint8_t[]>(size);  // zero-filled
  if (size_ > 0) std::memcpy(block.get(), owned_.get(), size_);
  owned_ = std::move(block);
  capacity_ = size_ = size;
}

std::uint8_t* SRJBuffer::GetBufferPtr() {
  if (outer_ != nullptr) return outer_;
  if (owned_) return owned_.get();
  ThrowSException(kSrInvalidBufferUsage, kClass, "GetBufferPtr");
}

std::uint32_t SRJBuffer::GetSizeBytes() const {
  return size_;
}

SRJBuffer& SRJBuffer::operator=(const SRJBuffer& other) {
  if (&other == this) return *this;
  const std::uint32_t size = other.size_;
  if (outer_ != nullptr && size > capacity_) ThrowSException(kSrBufferNotCopied, kClass, "operator=");
  if (outer_ == nullptr && size > capacity_) {
    owned_ = std::make_unique<std::uint8_t[]>(size);
    capacity_ = size;
  }
  // Size 0 is skipped because GetBufferPtr throws on a buffer without memory. memmove tolerates
  // two buffers wrapping overlapping outer memory.
  if (size > 0) std::memmove(GetBufferPtr(), other.Data(), size);
  size_ = size;
  return *this;
}
