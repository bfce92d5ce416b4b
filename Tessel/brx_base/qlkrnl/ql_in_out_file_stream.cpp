#include "Tessel/brx_base/qlkrnl/ql_in_out_file_stream.h"

#include "platform/system/win_file.h"

namespace {
constexpr const char* kWho = "InOutFileStreamBuffer";
}

CQlInOutFileStreamBuffer::~CQlInOutFileStreamBuffer() {
  sync();
}

bool CQlInOutFileStreamBuffer::GiveBackReadAhead() {
  const auto unread = static_cast<int64_t>(egptr() - gptr());
  EmptyGetArea();
  if (unread == 0) return true;
  if (SeekHandle(-unread, FILE_CURRENT) >= 0) return true;
  opened_ = false;
  return false;
}

int CQlInOutFileStreamBuffer::sync() {
  if (!CanTransfer()) {
    Report(1, kFailureTopic, kWho, ": Could not sync file '", name_, "';");
    return -1;
  }
  if (!GiveBackReadAhead()) return -1;
  return FlushPutArea(kWho) ? 0 : -1;
}

CQlInOutFileStreamBuffer::int_type CQlInOutFileStreamBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (!CanTransfer()) return traits_type::eof();
  if (pptr() > pbase()) {
    Report(2, CQlLogger::kTopicFileStream, "Had to sync() file '", name_, "' before read!");
    if (sync() != 0) return traits_type::eof();
  }
  // Writes after this read come through overflow, which gives the read-ahead back.
  EmptyPutArea();
  DWORD got = 0;
  if (!FillGetArea(&got) || got == 0) return traits_type::eof();
  return traits_type::to_int_type(*gptr());
}

CQlInOutFileStreamBuffer::int_type CQlInOutFileStreamBuffer::overflow(int_type c) {
  if (sync() != 0) return traits_type::eof();
  WholePutArea();
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  *pptr() = traits_type::to_char_type(c);
  pbump(1);
  return c;
}

CQlInOutFileStreamBuffer::pos_type CQlInOutFileStreamBuffer::seekoff(off_type offset,
                                                                     std::ios_base::seekdir direction,
                                                                     std::ios_base::openmode /*which*/) {
  if (sync() != 0) {
    Report(1, kFailureTopic, "CQlInOutFileStreamBuffer: Could not seek in file '", name_, "'; sync failed");
    return Failed();
  }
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
    return Failed();
  }
  WholePutArea();
  return pos_type(now);
}

CQlInOutFileStreamBuffer::pos_type CQlInOutFileStreamBuffer::seekpos(pos_type position,
                                                                     std::ios_base::openmode which) {
  return seekoff(off_type(position), std::ios_base::beg, which);
}

CQlInOutFileStream::CQlInOutFileStream(int32_t bufferSize)
    : std::iostream(nullptr), buffer_(std::make_unique<CQlInOutFileStreamBuffer>(bufferSize)) {
  rdbuf(buffer_.get());
}

CQlInOutFileStream::CQlInOutFileStream(const char* name, uint32_t openMode, uint32_t shareMode,
                                       int32_t bufferSize)
    : CQlInOutFileStream(bufferSize) {
  open(name, openMode, shareMode);
}

bool CQlInOutFileStream::open(const char* name, uint32_t openMode, uint32_t shareMode) {
  buffer_->open(name, openMode, shareMode);
  if (buffer_->IsValid()) return true;
  setstate(std::ios_base::badbit);
  return false;
}

bool CQlInOutFileStream::close() {
  if (buffer_->close()) return true;
  setstate(std::ios_base::failbit);
  return false;
}
