// SRJBuffer: the byte buffer every converter reads and writes. It is empty,
// owns a block, or wraps an outer block that it never frees.
#pragma once

#include <cstdint>
#include <memory>

class SRJBuffer {
 public:
  // 0: an empty buffer; n: an owned block of n zero bytes.
  explicit SRJBuffer(std::uint32_t size = 0);
  SRJBuffer(const SRJBuffer&) = delete;
  virtual ~SRJBuffer();

  // Drops outer data, frees owned data; capacity and size become 0.
  virtual void Release();
  // Wraps `size` bytes at `data`. Throws 301 when the buffer owns a block,
  // 302 (leaving it empty) for null data.
  virtual void SetBuffer(void* data, std::uint32_t size);
  // Sets the used size; bytes that become used are zeroed. An owned block
  // grows as needed; an outer one throws 303 when asked past its capacity.
  virtual void SetSizeBytes(std::uint32_t size);
  // The data, outer first; throws 304 when the buffer has no memory.
  virtual std::uint8_t* GetBufferPtr();
  virtual std::uint32_t GetSizeBytes() const;
  // Copies the used bytes of `other`; a wrapping buffer throws 305 when they
  // do not fit its capacity. An owned block is reused when large enough.
  virtual SRJBuffer& operator=(const SRJBuffer& other);

  std::uint32_t GetCapacityBytes() const { return capacity_; }
  bool IsOuter() const { return outer_ != nullptr; }
  const std::uint8_t* Data() const { return outer_ != nullptr ? outer_ : owned_.get(); }

 private:
  std::uint8_t* outer_ = nullptr;
  std::unique_ptr<std::uint8_t[]> owned_;
  std::uint32_t capacity_ = 0;
  std::uint32_t size_ = 0;
};
