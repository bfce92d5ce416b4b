// DSS files of compression id 0 for the tests of the conversions.
#pragma once

#include <cstring>

#include "snxapi/snx_test_util.h"

namespace snx_test {

// Frames of id 0: 41 bytes, the first byte numbering them from 1.
inline Bytes Frames(int first, int count) {
  Bytes out;
  for (int i = 0; i < count; ++i) {
    Bytes frame(41, static_cast<std::uint8_t>(0x10 + i));
    frame[0] = static_cast<std::uint8_t>(first + i);
    out.insert(out.end(), frame.begin(), frame.end());
  }
  return out;
}

// A DSS file of id 0 with `headers` headers and blocks of 12 whole frames.
inline Bytes DssFile(int headers, int blocks, const Bytes& markers = {}) {
  Bytes file = snx_test::DssHeader1(static_cast<std::uint8_t>(headers));
  if (headers >= 2) {
    Bytes header2(512, 0xFF);
    header2[0] = 1;
    header2[1] = 0;
    header2[16] = 0;
    header2[17] = 0;
    file.insert(file.end(), header2.begin(), header2.end());
  }
  if (headers >= 3) {
    Bytes header3(512, 0xFF);
    std::copy(markers.begin(), markers.end(), header3.begin());
    file.insert(file.end(), header3.begin(), header3.end());
  }
  for (int b = 0; b < blocks; ++b) {
    const Bytes block = snx_test::DssBlock(6, 12, 0, Frames(1 + 12 * b, 12));
    file.insert(file.end(), block.begin(), block.end());
  }
  return file;
}

}  // namespace snx_test
