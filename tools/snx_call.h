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

// "SNX_ERR_READ_FILE (16)": the code's name, or "SNX code", and its number.
inline std::string CodeText(DWORD code) {
  const std::string_view name = snx::ResultCodeName(code);
  return (name.empty() ? std::string("SNX code") : std::string(name)) + " (" + std::to_string(code) + ")";
}

// "0x0121" with `digits` hexadecimal digits.
inline std::string Hex(unsigned value, int digits) {
  char text[16];
  std::snprintf(text, sizeof text, "0x%0*X", digits, value);
  return text;
}

}  // namespace qlx
