// A stream that reads and writes one operating-system file handle.
//
// Reading and writing share one block. A write after a read lands where the
// reader stands (the handle's read-ahead is given back first), and a read
// after a write first writes the pending output.
#pragma once

#include <iostream>
#include <memory>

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
  pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
  std::streambuf* setbuf(char* block, std::streamsize size) override { return SetCallerBlock(block, size); }

 private:
  // Moves the handle back over the bytes read ahead and not yet taken.
  bool GiveBackReadAhead();
};

class CQlInOutFileStream : public std::iostream {
 public:
  explicit CQlInOutFileStream(int32_t bufferSize = 4096);
  // Opens at once; a failed open sets the bad bit.
  CQlInOutFileStream(const char* name, uint32_t openMode, uint32_t shareMode, int32_t bufferSize = 4096);
  ~CQlInOutFileStream() override = default;

  bool open(const char* name, uint32_t openMode, uint32_t shareMode);
  bool close();
  bool is_open() const { return buffer_->IsOpen(); }
  bool Lock(uint32_t retries, uint32_t pauseMs) { return buffer_->Lock(retries, pauseMs); }
  bool Unlock() { return buffer_->Unlock(); }
  bool SetEndOfFile() { return buffer_->SetEndOfFile(); }
  CQlInOutFileStreamBuffer* GetBuffer() const { return buffer_.get(); }

 private:
  std::unique_ptr<CQlInOutFileStreamBuffer> buffer_;
};
