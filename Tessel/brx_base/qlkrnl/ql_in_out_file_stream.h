// A stream that reads and writes one operating-system file handle.
//
// Reading and writing share one block. A write after a read lands where the
// reader stands (the handle's read-ahead is given back first), and a read
// after a write first writes the pending output.
#pragma once

#include <iostream>

#include "Tessel/brx_base/qlkrnl/ql_basic_file_stream.h"
#include "Tessel/brx_base/qlkrnl/ql_file_stream_buffer.h"

class CQlInOutFileStreamBuffer : public CQlFileStreamBuffer {
 public:
  explicit CQlInOutFileStreamBuffer(int32_t bufferSize) : CQlFileStreamBuffer(Kind::kInOut, bufferSize) {}
  ~CQlInOutFileStreamBuffer() override;

  bool Lock(uint32_t retries, uint32_t pauseMs) { return LockWholeFile(retries, pauseMs); }
  bool Unlock() { return UnlockWholeFile(); }
  bool SetEndOfFile() { return CutAtWritePosition(); }

 protected:
  int_type underflow() override;
  int_type overflow(int_type c) override;
  int sync() override;
  pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override;

 private:
  // Moves the handle back over the bytes read ahead and not yet taken.
  bool GiveBackReadAhead();
};

class CQlInOutFileStream : public CQlBasicFileStream<std::iostream, CQlInOutFileStreamBuffer> {
 public:
  using CQlBasicFileStream::CQlBasicFileStream;

  bool Lock(uint32_t retries, uint32_t pauseMs) { return GetBuffer()->Lock(retries, pauseMs); }
  bool Unlock() { return GetBuffer()->Unlock(); }
  bool SetEndOfFile() { return GetBuffer()->SetEndOfFile(); }
};
