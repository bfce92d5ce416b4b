// An output stream over an operating-system file handle, with a whole-file
// lock for files shared between processes.
#pragma once

#include <ostream>

#include "Tessel/brx_base/qlkrnl/ql_basic_file_stream.h"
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
};

class CQlOutFileStream : public CQlBasicFileStream<std::ostream, CQlOutFileStreamBuffer> {
 public:
  using CQlBasicFileStream::CQlBasicFileStream;

  bool Lock(uint32_t retries, uint32_t pauseMs) { return GetBuffer()->Lock(retries, pauseMs); }
  bool Unlock() { return GetBuffer()->Unlock(); }
  bool SetEndOfFile() { return GetBuffer()->SetEndOfFile(); }
};
