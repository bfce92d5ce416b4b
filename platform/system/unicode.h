// UTF-8 and UTF-16 conversion inside the system layer.
#pragma once

#include <string>
#include <string_view>

namespace platform {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

// Malformed sequences (overlong forms, surrogates, values above U+10FFFF,
// cut sequences) become U+FFFD, one for each maximal bad part; `*invalid`
// (when given) tells whether there was any.
std::u16string Utf8ToUtf16(std::string_view text, bool* invalid = nullptr);

// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text, bool* invalid = nullptr);

}  // namespace platform
