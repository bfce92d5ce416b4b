// An input stream over an operating-system file handle.
#pragma once

#include <istream>

#include "Tessel/brx_base/qlkrnl/ql_basic_file_stream.h"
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
};

class CQlInFileStream : public CQlBasicFileStream<std::istream, CQlInFileStreamBuffer> {
 public:
  using CQlBasicFileStream::CQlBasicFileStream;
};
