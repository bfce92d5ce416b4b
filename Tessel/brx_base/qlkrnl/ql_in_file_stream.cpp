/*
 * Serves reads from the block, refilling it from the file when it is used up, and lets large
 * requests bypass it. The handle runs ahead of the reader by the unread part of the block, which a
 * relative seek has to take into account.
 */
#include "Tessel/brx_base/qlkrnl/ql_in_file_stream.h"

#include <algorithm>

#include "platform/system/win_file.h"

CQlInFileStreamBuffer::int_type CQlInFileStreamBuffer::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  if (!CanTransfer()) return traits_type::eof();
  DWORD got = 0;
  if (!FillGetArea(&got) || got == 0) return traits_type::eof();
  return traits_type::to_int_type(*gptr());
}

std::streamsize CQlInFileStreamBuffer::xsgetn(char* s, std::streamsize n) {
  std::streamsize done = std::min<std::streamsize>(egptr() - gptr(), n);
  if (done > 0) {
    traits_type::copy(s, gptr(), static_cast<size_t>(done));
    gbump(static_cast<int>(done));
  }
  while (n - done >= size_ && CanTransfer()) {
    DWORD got = 0;
    // The cap keeps the count within a DWORD; the loop fetches the rest.
    auto want = static_cast<DWORD>(std::min<std::streamsize>(n - done, 0x40000000));
    if (ReadFile(handle_, s + done, want, &got, nullptr) == 0) {
      ReportError("Could not read from file '");
      opened_ = false;
      return done;
    }
    if (got == 0) return done;
    done += got;
  }
  // A rest smaller than the block goes through underflow, which reads ahead again.
  if (done < n) done += std::streambuf::xsgetn(s + done, n - done);
  return done;
}

CQlInFileStreamBuffer::pos_type CQlInFileStreamBuffer::seekoff(off_type offset,
                                                               std::ios_base::seekdir direction,
                                                               std::ios_base::openmode /*which*/) {
  if (!IsOpen()) return Failed();
  // With 10 of 33 bytes consumed, an offset of 0 becomes -23, which takes the handle from 33 back
  // to 10.
  if (direction == std::ios_base::cur) offset -= egptr() - gptr();
  DWORD method = FILE_BEGIN;
  if (!ToSeekMethod(direction, &offset, &method)) return Failed();
  int64_t now = SeekHandle(offset, method);
  if (now < 0) {
    EmptyGetArea();
    opened_ = false;
    return Failed();
  }
  DWORD got = 0;
  if (!FillGetArea(&got)) return Failed();
  return pos_type(now);
}
