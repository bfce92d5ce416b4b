// Lookup of enumeration member names for log lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace qlaudio {

struct EnumName {
  std::int32_t value;
  const char* name;
};

// The member name of `value` in `table`, or null when it has none.
const char* FindEnumName(std::span<const EnumName> table, std::int32_t value);

// The value of the member named `name`, compared without regard to case,
// with or without `prefix` in front ("qlx" finds qlxSpeex by "speex");
// false when no member has that name.
bool FindEnumValue(std::span<const EnumName> table, const char* name, const char* prefix,
                   std::int32_t& value);

// Copies the member name of `value` (or "#ERROR(<value>)#" when it has none)
// into `buffer`, at most size - 1 characters and a terminating zero; returns
// `buffer`. A null buffer or a size of 0 writes nothing.
char* FormatEnumName(std::span<const EnumName> table, std::int32_t value, char* buffer, std::size_t size);

// Copies `text` the same way; returns `buffer`.
char* CopyTruncated(const char* text, char* buffer, std::size_t size);

}  // namespace qlaudio

#define QLX_ENUM_NAME_ENTRY(name, value) {static_cast<std::int32_t>(value), #name},
