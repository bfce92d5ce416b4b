/*
 * Translates between enumeration values and member names by a linear search of the caller's table,
 * in which the first match wins. FormatEnumName takes the name found, or builds a substitute text,
 * and leaves the bounded copy to CopyTruncated. No state is kept between calls.
 */
#include "audio/controls/qlaudio/EnumNameTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "platform/system/win_text.h"

namespace qlaudio {

const char* FindEnumName(std::span<const EnumName> table, std::int32_t value) {
  for (const EnumName& entry : table) {
    if (entry.value == value) return entry.name;
  }
  return nullptr;
}

bool FindEnumValue(std::span<const EnumName> table, const char* name, const char* prefix,
                   std::int32_t& value) {
  if (name == nullptr) return false;
  const std::size_t prefix_length = prefix != nullptr ? std::strlen(prefix) : 0;
  for (const EnumName& entry : table) {
    const char* bare = entry.name;
    // The full name is still tried, so "speex" and "qlxSpeex" both match qlxSpeex.
    if (prefix_length > 0 && _strnicmp(bare, prefix, prefix_length) == 0) bare += prefix_length;
    if (_stricmp(entry.name, name) == 0 || _stricmp(bare, name) == 0) {
      value = entry.value;
      return true;
    }
  }
  return false;
}

char* CopyTruncated(const char* text, char* buffer, std::size_t size) {
  if (buffer == nullptr || size == 0) return buffer;
  const std::size_t n = std::min(std::strlen(text), size - 1);
  std::memcpy(buffer, text, n);
  buffer[n] = '\0';
  return buffer;
}

char* FormatEnumName(std::span<const EnumName> table, std::int32_t value, char* buffer, std::size_t size) {
  if (const char* name = FindEnumName(table, value)) return CopyTruncated(name, buffer, size);
  // The longest text, "#ERROR(-2147483648)#", takes 20 characters and the zero, so 32 bytes hold
  // it.
  char unknown[32];
  std::snprintf(unknown, sizeof unknown, "#ERROR(%i)#", static_cast<int>(value));
  return CopyTruncated(unknown, buffer, size);
}

}  // namespace qlaudio
