#include "signal/runtime/snxlocale.h"

#include <algorithm>
#include <array>
#include <sstream>
#include <string_view>

#include "platform/system/win_text.h"
#include "signal/runtime/snxerror.h"

namespace Snx {
namespace {

struct LocaleName {
  std::uint32_t language_id;
  std::string_view name;
};

constexpr std::array<LocaleName, 60> kLocaleNames{{
    {0, ""},
    {11, "afrikaans"},
    {12, "dutch"},
    {13, "icelandic"},
    {14, "czech"},
    {15, "english-uk"},
    {16, "german-swiss"},
    {17, "danish"},
    {18, "spanish"},
    {19, "swedish"},
    {20, "dutch-belgian"},
    {21, "belarusian"},
    {22, "german"},
    {23, "bengali"},
    {24, "portuguese-brazilian"},
    {25, "estonian"},
    {26, "greek"},
    {27, "basque"},
    {28, "hindi"},
    {29, "french"},
    {30, "german-austrian"},
    {31, "french-belgian"},
    {32, "norwegian-bokmal"},
    {33, "romanian"},
    {34, "macedonian"},
    {35, "portuguese"},
    {36, "turkish"},
    {37, "bulgarian"},
    {38, "italian"},
    {39, "croatian"},
    {40, "finnish"},
    {41, "korean"},
    {42, "hebrew"},
    {43, "lithuanian"},
    {44, "hungarian"},
    {45, "chinese-simplified"},
    {46, "japanese"},
    {47, "catalan"},
    {48, "latvian"},
    {49, "polish"},
    {50, "punjabi"},
    {51, "russian"},
    {52, "english-can"},
    {53, "english-aus"},
    {54, "english-us"},
    {55, "english-south africa"},
    {56, "slovenian"},
    {57, "albanian"},
    {58, "serbian (cyrillic)"},
    {59, "ukrainian"},
    {60, "norwegian-nynorsk"},
    {70, "spanish-mexican"},
    {71, "spanish-modern"},
    {72, "slovak"},
    {73, "arabic"},
    {76, "german"},
    {77, "german-austrian"},
    {78, "french-canadian"},
    {79, "french-swiss"},
}};

using Mask = std::ctype_base::mask;

// Windows-1252: classification and case of the 8-bit characters. The ASCII
// half is the classic table's.
class Cp1252Ctype : public std::ctype<char> {
 public:
  Cp1252Ctype() : std::ctype<char>(Table().data()) {}

 protected:
  char do_toupper(char c) const override { return static_cast<char>(Upper(static_cast<unsigned char>(c))); }
  const char* do_toupper(char* first, const char* last) const override {
    for (; first != last; ++first) *first = do_toupper(*first);
    return last;
  }
  char do_tolower(char c) const override { return static_cast<char>(Lower(static_cast<unsigned char>(c))); }
  const char* do_tolower(char* first, const char* last) const override {
    for (; first != last; ++first) *first = do_tolower(*first);
    return last;
  }

 private:
  // Š Œ Ž and Ÿ have their small letters 16 and 96 places further up; À to Þ
  // (but ×) theirs 32 places further up.
  static unsigned Upper(unsigned c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c == 0x9A || c == 0x9C || c == 0x9E) return c - 16;
    if (c == 0xFF) return 0x9F;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    return c;
  }
  static unsigned Lower(unsigned c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c == 0x8A || c == 0x8C || c == 0x8E) return c + 16;
    if (c == 0x9F) return 0xFF;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    return c;
  }

  static const std::array<Mask, 256>& Table() {
    static const std::array<Mask, 256> table = [] {
      std::array<Mask, 256> t{};
      const Mask* classic = std::ctype<char>::classic_table();
      std::copy(classic, classic + 128, t.begin());
      // graph is a union of alpha, digit and punct here, so it is never set itself.
      const Mask letter = alpha | print;
      // Characters 0x80 to 0xFF are printable signs unless listed below.
      for (unsigned c = 0x80; c < 0x100; ++c) t[c] = print | punct;
      for (unsigned c : {0x81u, 0x8Du, 0x8Fu, 0x90u, 0x9Du}) t[c] = 0;  // not assigned
      t[0xA0] = space | blank | print;
      for (unsigned c = 0x80; c < 0x100; ++c) {
        if (Lower(c) != c) t[c] = letter | upper;
        if (Upper(c) != c) t[c] = letter | lower;
      }
      for (unsigned c : {0x83u, 0xB5u, 0xDFu}) t[c] = letter | lower;  // no capital in the code page
      for (unsigned c : {0xAAu, 0xBAu}) t[c] = letter;
      return t;
    }();
    return table;
  }
};

const std::locale& Cp1252Locale() {
  static const std::locale locale(std::locale::classic(), new Cp1252Ctype);
  return locale;
}

bool IsKnownName(const std::string& name) {
  return std::any_of(kLocaleNames.begin(), kLocaleNames.end(),
                     [&](const LocaleName& entry) { return entry.name == name; });
}

const std::ctype<char>& Ctype(const Locale& locale) {
  return std::use_facet<std::ctype<char>>(locale.GetLocale());
}

std::string& MapRange(std::string& text, std::size_t position, std::size_t count, const Locale& locale,
                      bool upper) {
  if (position >= text.size()) return text;
  const std::size_t end = position + std::min(count, text.size() - position);
  char* first = text.data() + position;
  char* last = text.data() + end;
  if (upper) {
    Ctype(locale).toupper(first, last);
  } else {
    Ctype(locale).tolower(first, last);
  }
  return text;
}

int CompareBytes(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(a[i]);
    const auto cb = static_cast<unsigned char>(b[i]);
    if (ca != cb) return ca < cb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

template <typename T>
void ReadClassic(const std::string& text, T& value) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  T read{};
  if (!(in >> read)) read = T{};
  value = read;
}

}  // namespace

Locale::Locale() : Locale(UserLocale()) {}

Locale::Locale(const std::string& name) {
  if (name == "C") {
    locale_ = std::locale::classic();
    return;
  }
  if (!IsKnownName(name)) throw Error(__FILE__, __LINE__, "Locale::Locale", BAD_PARAMETER) << name;
  locale_ = Cp1252Locale();
}

Locale::Locale(std::uint32_t language_id) : Locale(GetLocaleName(language_id)) {
  language_id_ = language_id;
}

Locale::~Locale() = default;

const Locale& ClassicLocale() {
  static const Locale locale("C");
  return locale;
}

const Locale& UserLocale() {
  static const Locale locale(std::string{});
  return locale;
}

std::string GetLocaleName(std::uint32_t language_id) {
  for (const auto& entry : kLocaleNames) {
    if (entry.language_id == language_id) return std::string(entry.name);
  }
  throw Error(__FILE__, __LINE__, "GetLocaleName", NOT_FOUND) << language_id;
}

std::string AnsiToOem(const std::string& text) {
  std::string converted(text.size(), '\0');
  if (!text.empty() && !::CharToOemBuffA(text.data(), converted.data(), static_cast<DWORD>(text.size()))) {
    throw Error(__FILE__, __LINE__, "AnsiToOem", FAIL) << text;
  }
  return converted;
}

std::string OemToAnsi(const std::string& text) {
  std::string converted(text.size(), '\0');
  if (!text.empty() && !::OemToCharBuffA(text.data(), converted.data(), static_cast<DWORD>(text.size()))) {
    throw Error(__FILE__, __LINE__, "OemToAnsi", FAIL) << text;
  }
  return converted;
}

std::string& ToLower(std::string& text, const Locale& locale) {
  return MapRange(text, 0, text.size(), locale, false);
}
std::string& ToLower(std::string& text, std::size_t position, std::size_t count, const Locale& locale) {
  return MapRange(text, position, count, locale, false);
}
char ToLower(char c, const Locale& locale) {
  return Ctype(locale).tolower(c);
}

std::string& ToUpper(std::string& text, const Locale& locale) {
  return MapRange(text, 0, text.size(), locale, true);
}
std::string& ToUpper(std::string& text, std::size_t position, std::size_t count, const Locale& locale) {
  return MapRange(text, position, count, locale, true);
}
char ToUpper(char c, const Locale& locale) {
  return Ctype(locale).toupper(c);
}

bool IsAlpha(char c, const Locale& locale) {
  return Ctype(locale).is(std::ctype_base::alpha, c);
}

int Compare(const std::string& a, const std::string& b, bool case_sensitive, const Locale& locale) {
  if (case_sensitive) return CompareBytes(a, b);
  std::string lower_a = a;
  std::string lower_b = b;
  ToLower(lower_a, locale);
  ToLower(lower_b, locale);
  return CompareBytes(lower_a, lower_b);
}

int Compare(const char* a, const char* b, bool case_sensitive, const Locale& locale) {
  return Compare(std::string(a == nullptr ? "" : a), std::string(b == nullptr ? "" : b), case_sensitive,
                 locale);
}

bool IsEqual(const std::string& a, const std::string& b, bool case_sensitive, const Locale& locale) {
  return Compare(a, b, case_sensitive, locale) == 0;
}

bool IsEqual(const char* a, const char* b, bool case_sensitive, const Locale& locale) {
  return Compare(a, b, case_sensitive, locale) == 0;
}

void FromString(const std::string& text, int& value) {
  ReadClassic(text, value);
}
void FromString(const std::string& text, unsigned int& value) {
  ReadClassic(text, value);
}
void FromString(const std::string& text, long& value) {
  ReadClassic(text, value);
}
void FromString(const std::string& text, unsigned long& value) {
  ReadClassic(text, value);
}
void FromString(const std::string& text, float& value) {
  ReadClassic(text, value);
}
void FromString(const std::string& text, double& value) {
  ReadClassic(text, value);
}

std::string ToString(signed char value) {
  return std::to_string(static_cast<int>(value));
}
std::string ToString(unsigned char value) {
  return std::to_string(static_cast<unsigned>(value));
}
std::string ToString(const char* value) {
  return value == nullptr ? std::string() : std::string(value);
}
std::string ToString(const std::string& value) {
  return value;
}

}  // namespace Snx
