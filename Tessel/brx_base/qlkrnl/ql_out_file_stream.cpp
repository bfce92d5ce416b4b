/*
 * Writes buffered output to a file handle. Pending bytes are pushed out by sync, which seeking and
 * destruction both run first.
 */
#include "Tessel/brx_base/qlkrnl/ql_out_file_stream.h"

#include "platform/system/win_file.h"

namespace {
constexpr const char* kWho = "OutFileStreamBuffer";
}

CQlOutFileStreamBuffer::~CQlOutFileStreamBuffer() {
  sync();
}

int CQlOutFileStreamBuffer::sync() {
  // Nothing pending counts as success even on a file that cannot transfer, so seekoff must still
  // test IsOpen after a good sync.
  if (pptr() == pbase()) return 0;
  if (!CanTransfer()) {
    Report(1, kFailureTopic, kWho, ": Could not sync file '", name_, "';");
    return -1;
  }
  return FlushPutArea(kWho) ? 0 : -1;
}

CQlOutFileStreamBuffer::int_type CQlOutFileStreamBuffer::overflow(int_type c) {
  return PutAfterSync(c);
}

CQlOutFileStreamBuffer::pos_type CQlOutFileStreamBuffer::seekoff(off_type offset,
                                                                 std::ios_base::seekdir direction,
                                                                 std::ios_base::openmode /*which*/) {
  // Pending bytes belong at the old position, so they have to go out before the handle moves.
  if (sync() != 0) {
    Report(1, kFailureTopic, "CQlOutFileStreamBuffer: Could not seek in file '", name_, "'; sync failed");
    return Failed();
  }
  if (!IsOpen()) return Failed();
  DWORD method = FILE_BEGIN;
  if (!ToSeekMethod(direction, &offset, &method)) return Failed();
  int64_t now = SeekHandle(offset, method);
  if (now < 0) {
    opened_ = false;
    EmptyPutArea();
    return Failed();
  }
  WholePutArea();
  return pos_type(now);
}
