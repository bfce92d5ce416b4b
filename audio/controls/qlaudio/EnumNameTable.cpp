#include "audio/controls/qlaudio/EnumNameTable.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace qlaudio {

const char* FindEnumName(std::span<const EnumName> table, std::int32_t value) {
  for (const EnumName& entry : table) {
    if (entry.value == value) return entry.name;
  }
  return nullptr;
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
  char unknown[32];
  std::snprintf(unknown, sizeof unknown, "#ERROR(%i)#", static_cast<int>(value));
  return CopyTruncated(unknown, buffer, size);
}

}  // namespace qlaudio
