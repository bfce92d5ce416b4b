// The made-up coding of the test drivers: PCM with every byte inverted,
// under a tag of the test's choosing. The driver messages' work for it.
#pragma once

#include <algorithm>

#include "platform/acm/acm_driver.h"

namespace acm_test {

// Whether the stream converts between the coding and another format.
inline bool InvertedConverts(const ACMDRVSTREAMINSTANCE& instance, WORD tag) {
  return (instance.pwfxSrc->wFormatTag == tag) != (instance.pwfxDst->wFormatTag == tag);
}

// One byte in, one byte out.
inline void InvertedSize(ACMDRVSTREAMSIZE& size) {
  size.cbDstLength = size.cbSrcLength = std::max(size.cbSrcLength, size.cbDstLength);
}

inline void InvertedConvert(ACMDRVSTREAMHEADER& header) {
  const DWORD n = std::min(header.cbSrcLength, header.cbDstLength);
  for (DWORD i = 0; i < n; ++i) header.pbDst[i] = static_cast<BYTE>(~header.pbSrc[i]);
  header.cbSrcLengthUsed = n;
  header.cbDstLengthUsed = n;
}

}  // namespace acm_test
