/*
 * Implements the BSTR functions on top of malloc, and conversions between UTF-8 and UTF-16. A BSTR
 * points past a hidden byte count and ends in a zero unit, so Allocate and SysFreeString must
 * agree on the prefix size. Ill-formed text in either encoding does not stop a conversion; U+FFFD
 * takes its place.
 */
#include <cstdlib>
#include <cstring>
#include <limits>

#include "platform/com/oleauto.h"

namespace {

// The length prefix sits in front of the characters; the block starts 4
// bytes before it so the characters stay 8-byte aligned.
constexpr std::size_t kPrefix = 8;

// The count takes bytes 4 to 7 of the block, directly before the characters; bytes 0 to 3 are
// padding. The text must not be null.
std::uint32_t& ByteLength(BSTR text) {
  return *reinterpret_cast<std::uint32_t*>(reinterpret_cast<char*>(text) - 4);
}

BSTR Allocate(UINT length) {
  // Keeps prefix, characters and terminator within 32 bits: the largest length accepted is
  // 2147483642, for a block of 4294967294 bytes.
  if (length > (std::numeric_limits<std::uint32_t>::max() - kPrefix - 2) / 2) return nullptr;
  std::size_t bytes = static_cast<std::size_t>(length) * 2;
  char* block = static_cast<char*>(std::malloc(kPrefix + bytes + 2));
  if (!block) return nullptr;
  BSTR text = reinterpret_cast<BSTR>(block + kPrefix);
  // The count leaves out the terminator: 3 characters store 6 in a block of 16 bytes.
  ByteLength(text) = static_cast<std::uint32_t>(bytes);
  text[length] = 0;
  return text;
}

std::size_t Length(const OLECHAR* text) {
  std::size_t n = 0;
  while (text[n]) ++n;
  return n;
}

}  // namespace

extern "C" {

BSTR SysAllocString(const OLECHAR* text) {
  if (!text) return nullptr;
  std::size_t length = Length(text);
  if (length > std::numeric_limits<UINT>::max()) return nullptr;
  return SysAllocStringLen(text, static_cast<UINT>(length));
}

BSTR SysAllocStringLen(const OLECHAR* text, UINT length) {
  BSTR out = Allocate(length);
  // The length is the caller's, so zeros inside the text are copied too. With null text the
  // characters stay uninitialised and only the terminator is set.
  if (out && text) std::memcpy(out, text, static_cast<std::size_t>(length) * 2);
  return out;
}

BOOL SysReAllocString(BSTR* target, const OLECHAR* text) {
  if (!target) return FALSE;
  // Copying before freeing allows `text` to point into the old string, and leaves the target
  // unchanged when memory runs out. Null text is no failure: the target becomes null.
  BSTR copy = SysAllocString(text);
  if (text && !copy) return FALSE;
  SysFreeString(*target);
  *target = copy;
  return TRUE;
}

void SysFreeString(BSTR text) {
  if (!text) return;
  // Steps back to the address malloc returned; passing the BSTR itself to free would corrupt the
  // heap.
  std::free(reinterpret_cast<char*>(text) - kPrefix);
}

UINT SysStringLen(BSTR text) {
  return text ? ByteLength(text) / 2 : 0;
}

UINT SysStringByteLen(BSTR text) {
  return text ? ByteLength(text) : 0;
}

}  // extern "C"

namespace platform {
namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Picks the shortest form for the code point. U+20AC takes three bytes: E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

// Decodes one code point at `at`, moving `at` on; ill-formed input gives
// U+FFFD and moves on by one byte.
char32_t DecodeUtf8(std::string_view text, std::size_t& at) {
  auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  if (lead < 0x80) {
    ++at;
    return lead;
  }
  // The leading bits give the number of continuation bytes; a stray continuation byte or a lead
  // from F8 up gives -1.
  int extra = (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
  if (extra < 0 || at + static_cast<std::size_t>(extra) >= text.size()) {
    ++at;
    return kReplacement;
  }
  // Keeps the payload bits of the lead: mask 1F, 0F or 07 for 1, 2 or 3 continuation bytes.
  char32_t c = lead & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    unsigned char next = byte(at + static_cast<std::size_t>(i));
    if ((next & 0xC0) != 0x80) {
      ++at;
      return kReplacement;
    }
    c = c << 6 | (next & 0x3F);
  }
  static constexpr char32_t kMinimum[] = {0, 0x80, 0x800, 0x10000};
  // Refuses overlong forms, values past Unicode's end and surrogates. C0 80 decodes to 0, below
  // the minimum 0x80, and so yields two replacements, one for each byte.
  if (c < kMinimum[extra] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
    ++at;
    return kReplacement;
  }
  at += static_cast<std::size_t>(extra) + 1;
  return c;
}

}  // namespace

std::u16string Utf16FromUtf8(std::string_view text) {
  std::u16string out;
  // Always enough: no UTF-8 sequence gives more UTF-16 units than it has bytes.
  out.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    char32_t c = DecodeUtf8(text, at);
    if (c >= 0x10000) {
      // U+1F600 leaves F600, which splits into D83D and DE00.
      c -= 0x10000;
      out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      out.push_back(static_cast<char16_t>(c));
    }
  }
  return out;
}

std::string Utf8FromUtf16(std::u16string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t c = text[i];
    // The bounds test comes before the look at the next unit, so a high surrogate at the end falls
    // through to the replacement below.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = kReplacement;
    }
    AppendUtf8(out, c);
  }
  return out;
}

BSTR BstrFromUtf8(std::string_view text) {
  std::u16string wide = Utf16FromUtf8(text);
  if (wide.size() > std::numeric_limits<UINT>::max()) return nullptr;
  // Empty input gives an empty BSTR, not a null one.
  return SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
}

std::string Utf8FromBstr(BSTR text) {
  if (!text) return {};
  // Uses the stored length, so zeros inside the string survive.
  return Utf8FromUtf16(std::u16string_view(text, SysStringLen(text)));
}

}  // namespace platform
