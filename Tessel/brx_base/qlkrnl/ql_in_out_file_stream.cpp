/*
 * Lets reads and writes share one file position by holding either read-ahead or pending output in
 * the block. Each change of direction goes through sync, which moves the handle back to the
 * reader's position and then writes what is pending.
 */
#include "Tessel/brx_base/qlkrnl/ql_in_out_file_stream.h"

#include "platform/system/win_file.h"

namespace {
constexpr const char* kWho = "InOutFileStreamBuffer";
}

CQlInOutFileStreamBuffer::~CQlInOutFileStreamBuffer() {
  // Has to happen here, since the base destructor closes the handle without writing.
  sync();
}

bool CQlInOutFileStreamBuffer::GiveBackReadAhead() {
  const auto unread = static_cast<int64_t>(egptr() - gptr());
  // The unread count is taken first, because emptying the area loses it.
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
  // Must come before the write, or the bytes would land behind the read-ahead.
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

// sync() refuses a file that cannot take more, so the put step's own check never decides here.
CQlInOutFileStreamBuffer::int_type CQlInOutFileStreamBuffer::overflow(int_type c) {
  return PutAfterSync(c);
}

CQlInOutFileStreamBuffer::pos_type CQlInOutFileStreamBuffer::seekoff(off_type offset,
                                                                     std::ios_base::seekdir direction,
                                                                     std::ios_base::openmode /*which*/) {
  // Leaves no read-ahead, so an offset from the current position needs no correction here.
  if (sync() != 0) {
    Report(1, kFailureTopic, "CQlInOutFileStreamBuffer: Could not seek in file '", name_, "'; sync failed");
    return Failed();
  }
  DWORD method = FILE_BEGIN;
  if (!ToSeekMethod(direction, &offset, &method)) return Failed();
  int64_t now = SeekHandle(offset, method);
  if (now < 0) {
    opened_ = false;
    return Failed();
  }
  // Both areas are free of old data now, so writing may start at the new position without
  // overflow.
  WholePutArea();
  return pos_type(now);
}
