// Helpers of the compression manager's tests: a stream that closes itself
// and one prepared conversion.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "platform/acm/win_acm.h"

namespace acm_test {

// An open stream that closes itself.
struct StreamCloser {
  HACMSTREAM has = nullptr;
  ~StreamCloser() {
    if (has) acmStreamClose(has, 0);
  }
};

inline ACMSTREAMHEADER Header(std::vector<BYTE>& source, std::vector<BYTE>& destination) {
  ACMSTREAMHEADER header{};
  header.cbStruct = sizeof header;
  header.pbSrc = source.data();
  header.cbSrcLength = static_cast<DWORD>(source.size());
  header.pbDst = destination.data();
  header.cbDstLength = static_cast<DWORD>(destination.size());
  return header;
}

// Runs one prepared conversion of `source` into `room` bytes; the output is
// cut to what was written.
inline MMRESULT ConvertOnce(HACMSTREAM has, std::vector<BYTE> source, std::vector<BYTE>& out, DWORD room,
                            DWORD flags, DWORD* used = nullptr) {
  out.assign(room, 0);
  ACMSTREAMHEADER header = Header(source, out);
  MMRESULT result = acmStreamPrepareHeader(has, &header, 0);
  if (result != MMSYSERR_NOERROR) return result;
  result = acmStreamConvert(has, &header, flags);
  EXPECT_EQ(acmStreamUnprepareHeader(has, &header, 0), MMSYSERR_NOERROR);
  out.resize(header.cbDstLengthUsed);
  if (used) *used = header.cbSrcLengthUsed;
  return result;
}

}  // namespace acm_test
