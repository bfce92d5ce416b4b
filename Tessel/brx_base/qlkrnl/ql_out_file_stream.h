// An output stream over an operating-system file handle, with a whole-file
// lock for files shared between processes.
#pragma once

#include <memory>
#include <ostream>

#include "Tessel/brx_base/qlkrnl/ql_file_stream_buffer.h"

class CQlOutFileStreamBuffer : public CQlFileStreamBuffer {
 public:
  explicit CQlOutFileStreamBuffer(int32_t bufferSize) : CQlFileStreamBuffer(Kind::kOut, bufferSize) {}
  ~CQlOutFileStreamBuffer() override;

  bool Lock(uint32_t retries, uint32_t pauseMs) { return LockWholeFile(retries, pauseMs); }
  bool Unlock() { return UnlockWholeFile(); }
  bool SetEndOfFile() { return CutAtWritePosition(); }

 protected:
  int_type overflow(int_type c) override;
  int sync() override;
  // 64-bit offsets; in append mode every seek goes to the end.
  pos_type seekoff(off_type offset, std::ios_base::seekdir direction, std::ios_base::openmode which) override;
  pos_type seekpos(pos_type position, std::ios_base::openmode which) override;
  std::streambuf* setbuf(char* block, std::streamsize size) override { return SetCallerBlock(block, size); }
};

class CQlOutFileStream : public std::ostream {
 public:
  explicit CQlOutFileStream(int32_t bufferSize = 4096);
  // Opens at once; a failed open sets the bad bit.
  CQlOutFileStream(const char* name, uint32_t openMode, uint32_t shareMode, int32_t bufferSize = 4096);
  ~CQlOutFileStream() override = default;

  bool open(const char* name, uint32_t openMode, uint32_t shareMode);
  bool close();
  bool is_open() const { return buffer_->IsOpen(); }
  bool Lock(uint32_t retries, uint32_t pauseMs) { return buffer_->Lock(retries, pauseMs); }
  bool Unlock() { return buffer_->Unlock(); }
  bool SetEndOfFile() { return buffer_->SetEndOfFile(); }
  CQlOutFileStreamBuffer* GetBuffer() const { return buffer_.get(); }

 private:
  std::unique_ptr<CQlOutFileStreamBuffer> buffer_;
};
