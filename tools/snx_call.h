// What the commands share when they report on the sound-file library: an
// SNX code in words and a format tag as the tables print it. (The code a call
// raised is snx::RaisedCode.)
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/system/win_types.h"
#include "snxapi/snx_result.h"

namespace qlx {

// "reading failed or a wanted chunk is missing (SNX_ERR_READ_FILE)": the
// code's words and name from the library's table of codes.
inline std::string CodeText(DWORD code) {
  for (const snx::ResultCodeInfo& info : snx::ResultCodes()) {
    if (info.code == code) return std::string(info.meaning) + " (" + std::string(info.name) + ")";
  }
  return "SNX code " + std::to_string(code);
}

// "0x0121" with `digits` hexadecimal digits.
inline std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

}  // namespace qlx
