#include "Tessel/brx_base/qlkrnl/ql_out_file_stream.h"

#include "platform/system/win_file.h"

namespace {
constexpr const char* kWho = "OutFileStreamBuffer";
}

CQlOutFileStreamBuffer::~CQlOutFileStreamBuffer() {
  sync();
}

int CQlOutFileStreamBuffer::sync() {
  if (pptr() == pbase()) return 0;
  if (!CanTransfer()) {
    Report(1, kFailureTopic, kWho, ": Could not sync file '", name_, "';");
    return -1;
  }
  return FlushPutArea(kWho) ? 0 : -1;
}

CQlOutFileStreamBuffer::int_type CQlOutFileStreamBuffer::overflow(int_type c) {
  if (sync() != 0) return traits_type::eof();
  if (!CanTransfer()) return traits_type::eof();
  WholePutArea();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

CQlOutFileStreamBuffer::pos_type CQlOutFileStreamBuffer::seekoff(off_type offset,
                                                                 std::ios_base::seekdir direction,
                                                                 std::ios_base::openmode /*which*/) {
  if (sync() != 0) {
    Report(1, kFailureTopic, "CQlOutFileStreamBuffer: Could not seek in file '", name_, "'; sync failed");
    return Failed();
  }
  if (!IsOpen()) return Failed();
  DWORD method = FILE_BEGIN;
  if (append_) {
    offset = 0;
    method = FILE_END;
  } else if (direction == std::ios_base::cur) {
    method = FILE_CURRENT;
  } else if (direction == std::ios_base::end) {
    method = FILE_END;
  } else if (direction != std::ios_base::beg) {
    return Failed();
  }
  int64_t now = SeekHandle(offset, method);
  if (now < 0) {
    opened_ = false;
    EmptyPutArea();
    return Failed();
  }
  WholePutArea();
  return pos_type(now);
}

CQlOutFileStreamBuffer::pos_type CQlOutFileStreamBuffer::seekpos(pos_type position,
                                                                 std::ios_base::openmode which) {
  return seekoff(off_type(position), std::ios_base::beg, which);
}

CQlOutFileStream::CQlOutFileStream(int32_t bufferSize)
    : std::ostream(nullptr), buffer_(std::make_unique<CQlOutFileStreamBuffer>(bufferSize)) {
  rdbuf(buffer_.get());
}

CQlOutFileStream::CQlOutFileStream(const char* name, uint32_t openMode, uint32_t shareMode,
                                   int32_t bufferSize)
    : CQlOutFileStream(bufferSize) {
  open(name, openMode, shareMode);
}

bool CQlOutFileStream::open(const char* name, uint32_t openMode, uint32_t shareMode) {
  buffer_->open(name, openMode, shareMode);
  if (buffer_->IsValid()) return true;
  setstate(std::ios_base::badbit);
  return false;
}

bool CQlOutFileStream::close() {
  if (buffer_->close()) return true;
  setstate(std::ios_base::failbit);
  return false;
}
