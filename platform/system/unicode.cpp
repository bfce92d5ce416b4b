/*
 * Converts text between UTF-8 and UTF-16 one code point at a time. Malformed input does not stop a
 * conversion: the bad part becomes a replacement character, the work goes on behind it, and the
 * optional flag tells the caller.
 */
#include "platform/system/unicode.h"

namespace platform {
namespace {

void AppendUtf16(char32_t cp, std::u16string* out) {
  if (cp < 0x10000) {
    out->push_back(static_cast<char16_t>(cp));
    return;
  }
  // A surrogate pair carries 20 bits, ten in each half. U+1F600 leaves 0xF600, which gives 0xD83D
  // and 0xDE00.
  cp -= 0x10000;
  out->push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
  out->push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

// Expects a valid code point. U+20AC, for example, takes the three-byte branch and becomes E2 82
// AC.
void AppendUtf8(char32_t cp, std::string* out) {
  if (cp < 0x80) {
    out->push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out->push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out->push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out->push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out->push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes one character at `*pos`; answers false (and moves past the
// maximal bad part) for a malformed sequence.
bool DecodeUtf8(std::string_view text, std::size_t* pos, char32_t* cp) {
  const auto lead = static_cast<unsigned char>(text[*pos]);
  // Moving on before any check guarantees progress, so the caller's loop ends even on garbage.
  ++*pos;
  if (lead < 0x80) {
    *cp = lead;
    return true;
  }
  int extra = 0;
  char32_t value = 0;
  char32_t minimum = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    extra = 1;
    value = lead & 0x1F;
    minimum = 0x80;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    extra = 2;
    value = lead & 0x0F;
    minimum = 0x800;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    extra = 3;
    value = lead & 0x07;
    minimum = 0x10000;
  } else {
    // Stray continuation bytes, C0 and C1 (overlong forms only) and leads from F5 up land here.
    return false;
  }
  for (int i = 0; i < extra; ++i) {
    if (*pos >= text.size()) return false;
    const auto c = static_cast<unsigned char>(text[*pos]);
    // The offending byte is not consumed and starts the next character: E2 41 gives one
    // replacement, then "A".
    if ((c & 0xC0) != 0x80) return false;
    value = (value << 6) | (c & 0x3F);
    ++*pos;
    // Reject overlong forms, surrogates and values past U+10FFFF as soon as
    // the second byte shows them, so the bad part stays minimal.
    if (i == 0) {
      // Fills the bits still to come with zeros, giving the lowest value this start can reach. ED
      // A0 gives 0xD800, a surrogate, and is refused before its third byte is read.
      const char32_t shifted = value << (6 * (extra - 1));
      if (shifted < minimum || shifted > 0x10FFFF || (shifted >= 0xD800 && shifted <= 0xDFFF)) return false;
    }
  }
  *cp = value;
  return true;
}

}  // namespace

std::u16string Utf8ToUtf16(std::string_view text, bool* invalid) {
  std::u16string out;
  out.reserve(text.size());
  bool bad = false;
  std::size_t pos = 0;
  while (pos < text.size()) {
    char32_t cp = 0;
    if (!DecodeUtf8(text, &pos, &cp)) {
      bad = true;
      cp = kReplacementCharacter;
    }
    AppendUtf16(cp, &out);
  }
  if (invalid) *invalid = bad;
  return out;
}

std::string Utf16ToUtf8(std::u16string_view text, bool* invalid) {
  std::string out;
  out.reserve(text.size());
  bool bad = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char32_t cp = text[i];
    // A high surrogate counts only with a low one right after it; alone, or last in the text, it
    // falls to the next branch.
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
        text[i + 1] <= 0xDFFF) {
      // Reverses the split in AppendUtf16: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
      cp = 0x10000 + ((cp - 0xD800) << 10) + (text[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      bad = true;
      cp = kReplacementCharacter;
    }
    AppendUtf8(cp, &out);
  }
  if (invalid) *invalid = bad;
  return out;
}

}  // namespace platform
