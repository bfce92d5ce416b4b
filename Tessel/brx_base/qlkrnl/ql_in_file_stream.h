// An input stream over an operating-system file handle.
#pragma once

#include <istream>
#include <memory>

#include "Tessel/brx_base/qlkrnl/ql_file_stream_buffer.h"

class CQlInFileStreamBuffer : public CQlFileStreamBuffer {
 public:
  explicit CQlInFileStreamBuffer(int32_t bufferSize) : CQlFileStreamBuffer(Kind::kIn, bufferSize) {}

 protected:
  int_type underflow() override;
  // A request of at least a block goes straight from the file into the
  // caller's memory once the block is used up.
  std::streamsize xsgetn(char* s, std::streamsize n) override;
  // 64-bit offsets; a move from the current position counts from where the
  // reader stands, not from the handle's read-ahead. Refills the block.
  pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override;
  pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
  std::streambuf* setbuf(char* block, std::streamsize size) override { return SetCallerBlock(block, size); }
};

class CQlInFileStream : public std::istream {
 public:
  explicit CQlInFileStream(int32_t bufferSize = 4096);
  // Opens at once; a failed open sets the bad bit.
  CQlInFileStream(const char* name, uint32_t openMode, uint32_t shareMode, int32_t bufferSize = 4096);
  ~CQlInFileStream() override = default;

  // False (and the bad bit) when the buffer holds no valid file afterwards.
  bool open(const char* name, uint32_t openMode, uint32_t shareMode);
  // False (and the fail bit) when the close failed.
  bool close();
  bool is_open() const { return buffer_->IsOpen(); }
  CQlInFileStreamBuffer* GetBuffer() const { return buffer_.get(); }

 private:
  std::unique_ptr<CQlInFileStreamBuffer> buffer_;
};
