/*
 * Gives Windows text functions their behaviour on top of two single-byte tables that iconv fills
 * at first use. A byte is decoded to one UTF-16 unit, the case, class and sort rules work on that
 * unit, and a reverse table turns results back into bytes. OEM and ANSI conversion skips the
 * detour at run time by joining both tables into one byte-to-byte table. The exported functions
 * check flags, pointers and lengths, set the last error on failure, and leave the work to the
 * helpers in the platform namespace. The tables live until the process ends and are only read
 * after construction.
 */
#include "platform/system/win_text.h"

#include <iconv.h>

#include <array>
#include <cstring>
#include <vector>

#include "platform/system/api_guard.h"
#include "platform/system/kernel_object.h"
#include "platform/system/unicode.h"
#include "platform/system/win_error.h"

namespace platform {
namespace {

// One single-byte code page: its 256 characters and the way back.
class SingleBytePage {
 public:
  // The reverse table has 0x10000 entries, one for each possible char16_t, so a lookup needs no
  // range check. It starts at -1, which means that no byte has this character.
  SingleBytePage(const char* iconv_name, bool undefined_as_control) : from_unicode_(0x10000, -1) {
    iconv_t cd = iconv_open("UTF-16LE", iconv_name);
    for (int b = 0; b < 256; ++b) {
      char16_t unit = 0;
      // When iconv_open failed, Convert is not called and the whole page comes from the fallback
      // below.
      const bool ok = cd != reinterpret_cast<iconv_t>(-1) && Convert(cd, static_cast<char>(b), &unit);
      // Without an answer from iconv, ASCII stays itself; the rest is a
      // control character of the same number (Windows-1252's gaps) or lost.
      if (!ok) unit = (b < 0x80 || undefined_as_control) ? static_cast<char16_t>(b) : u'\uFFFD';
      to_unicode_[b] = unit;
      // Bytes are visited in rising order and the first one keeps the entry, so if two bytes
      // decode to the same unit, the lower byte is used for encoding.
      if (from_unicode_[unit] < 0) from_unicode_[unit] = static_cast<std::int16_t>(b);
    }
    if (cd != reinterpret_cast<iconv_t>(-1)) iconv_close(cd);
    // U+FFFD marks bytes without a character. Without this reset, encoding a real U+FFFD would
    // yield the first such byte instead of the default character.
    from_unicode_[0xFFFD] = -1;
  }

  char16_t ToUnicode(unsigned char b) const { return to_unicode_[b]; }
  // -1 when the page lacks the character.
  int FromUnicode(char16_t c) const { return from_unicode_[c]; }

 private:
  // Decodes one byte. False when iconv rejects it or the answer is not exactly one UTF-16 unit;
  // *unit is then left alone.
  static bool Convert(iconv_t cd, char byte, char16_t* unit) {
    // The descriptor is shared by all 256 calls; this puts it back in its initial state, so an
    // earlier failed byte cannot influence the next one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char in[1] = {byte};
    char out[8] = {};
    char* in_ptr = in;
    char* out_ptr = out;
    std::size_t in_left = 1;
    std::size_t out_left = sizeof(out);
    if (iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left) == static_cast<std::size_t>(-1)) return false;
    // The two output bytes are low byte first: 0x80 of Windows-1252 arrives as AC 20 and is joined
    // to 0x20AC.
    if (sizeof(out) - out_left != 2) return false;
    *unit =
        static_cast<char16_t>(static_cast<unsigned char>(out[0]) | (static_cast<unsigned char>(out[1]) << 8));
    return true;
  }

  std::array<char16_t, 256> to_unicode_{};
  // Sixteen signed bits hold both the bytes 0 to 255 and the -1 for absent characters; an 8-bit
  // type could not.
  std::vector<std::int16_t> from_unicode_;
};

const SingleBytePage& AnsiPage() {
  // A function-local static is initialised once even with several threads calling. The object is
  // never deleted, so code that runs during program exit can still use it.
  static const SingleBytePage* page = new SingleBytePage("WINDOWS-1252", true);
  return *page;
}

const SingleBytePage& OemPage() {
  // With false, a byte that iconv cannot decode becomes U+FFFD rather than a control character.
  static const SingleBytePage* page = new SingleBytePage("IBM850", false);
  return *page;
}

// Null stands for a code page without a table. CP_UTF8 also ends there, so callers must handle it
// first.
const SingleBytePage* PageFor(UINT code_page) {
  switch (code_page) {
    case CP_ACP:
    case CP_THREAD_ACP:
    case kAnsiCodePage:
      return &AnsiPage();
    case CP_OEMCP:
    case kOemCodePage:
      return &OemPage();
    default:
      return nullptr;
  }
}

// Simple case mapping of the characters that the two code pages hold.
char16_t ToUpperChar(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
  // Latin-1 pairs lie 0x20 apart: 0xE4 becomes 0xC4. 0xF7 is the division sign; without the
  // exception it would turn into 0xD7, the multiplication sign.
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return static_cast<char16_t>(c - 0x20);
  switch (c) {
    // The upper case of these four lies outside Latin-1 or next to the lower case letter, so the
    // offset of 0x20 does not apply.
    case 0xFF:
      return 0x178;
    case 0x161:
      return 0x160;
    case 0x153:
      return 0x152;
    case 0x17E:
      return 0x17D;
    default:
      return c;
  }
}

// Exact inverse of ToUpperChar for the letters that have a pair. The range stops at 0xDE because
// 0xDF, the sharp s, is a lower case letter already.
char16_t ToLowerChar(char16_t c) {
  if (c >= u'A' && c <= u'Z') return static_cast<char16_t>(c + 0x20);
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return static_cast<char16_t>(c + 0x20);
  switch (c) {
    case 0x178:
      return 0xFF;
    case 0x160:
      return 0x161;
    case 0x152:
      return 0x153;
    case 0x17D:
      return 0x17E;
    default:
      return c;
  }
}

// Besides the cased pairs this accepts letters that the case functions leave alone, such as the
// ordinal signs 0xAA and 0xBA or the dotless i 0x131.
bool IsLetterChar(char16_t c) {
  if ((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')) return true;
  if (c >= 0xC0 && c <= 0xFF) return c != 0xD7 && c != 0xF7;
  switch (c) {
    case 0xAA:
    case 0xB5:
    case 0xBA:
    case 0x131:
    case 0x152:
    case 0x153:
    case 0x160:
    case 0x161:
    case 0x178:
    case 0x17D:
    case 0x17E:
    case 0x192:
      return true;
    default:
      return false;
  }
}

// Collects the class bits of one character; they may add up. A tab gets control, space and blank,
// and 'a' gets letter, lower case and hexadecimal digit.
WORD CharType(char16_t c) {
  WORD type = C1_DEFINED;
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) type |= C1_CNTRL;
  if ((c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0xA0) type |= C1_SPACE;
  if (c == 0x09 || c == 0x20 || c == 0xA0) type |= C1_BLANK;
  if (c >= u'0' && c <= u'9') type |= C1_DIGIT | C1_XDIGIT;
  if ((c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F')) type |= C1_XDIGIT;
  if (IsLetterChar(c)) {
    type |= C1_ALPHA;
    if (ToLowerChar(c) != c) type |= C1_UPPER;
    // The four characters named here are lower case letters that ToUpperChar returns unchanged, so
    // comparing with the mapping would miss them. The ordinal signs are not listed and stay
    // letters without a case.
    if (ToUpperChar(c) != c || c == 0xDF || c == 0xB5 || c == 0x192 || c == 0x131) type |= C1_LOWER;
  } else if (!(type & (C1_CNTRL | C1_SPACE | C1_DIGIT)) && c != 0xFFFD) {
    // Punctuation is what remains after the other classes, so currency and mathematical signs land
    // here too.
    type |= C1_PUNCT;
  }
  // U+FFFD stands for a byte without a character, so even C1_DEFINED is taken away.
  if (c == 0xFFFD) type = 0;
  return type;
}

// One unit of the sort order: primary (letter), secondary (accent),
// tertiary (case).
struct CollationElement {
  int primary;
  int secondary;
  int tertiary;
};

// The base letters of the accented letters U+00C0 to U+00FF; '*' marks the
// ones that expand or stand apart.
constexpr char kLatin1Base[] =
    "aaaaaa*ceeeeiiiidnooooo*ouuuuy*s"   // U+00C0 .. U+00DF
    "aaaaaa*ceeeeiiiidnooooo*ouuuuy*y";  // U+00E0 .. U+00FF

// Letters start at 2000 and step by 4: 'a' is 2000, 'b' 2004, 'z' 2100. Digits take 1000 to 1009
// and so sort before them.
constexpr int kLetterWeight = 2000;
constexpr int kDigitWeight = 1000;

// The base must be a lower case ASCII letter, because the weight is computed from its distance to
// 'a'.
void AppendLetter(char base, int secondary, int tertiary, std::vector<CollationElement>* out) {
  out->push_back({kLetterWeight + (base - 'a') * 4, secondary, tertiary});
}

// Adds the sort elements of one character: none for a control character, two for a ligature or
// sharp s, otherwise one.
void AppendElements(char16_t c, std::vector<CollationElement>* out) {
  // Upper case gets the larger tertiary value, which puts "abc" before "ABC" when letters and
  // accents agree.
  const int tertiary = ToLowerChar(c) != c ? 1 : 0;
  const char16_t lower = ToLowerChar(c);
  if (lower >= u'a' && lower <= u'z') return AppendLetter(static_cast<char>(lower), 0, tertiary, out);
  if (c >= u'0' && c <= u'9') {
    out->push_back({kDigitWeight + (c - u'0'), 0, 0});
    return;
  }
  switch (lower) {
    // Two elements make the ligature equal to "ae" on the primary level: {2000, 1} and {2016, 1}.
    // The secondary 1 then places it after the plain letters, whose secondary is 0.
    case 0xE6:  // ae
      AppendLetter('a', 1, tertiary, out);
      return AppendLetter('e', 1, tertiary, out);
    case 0x153:  // oe
      AppendLetter('o', 1, tertiary, out);
      return AppendLetter('e', 1, tertiary, out);
    case 0xDF:  // sharp s
      AppendLetter('s', 1, 0, out);
      return AppendLetter('s', 1, 0, out);
    case 0xF8:
      return AppendLetter('o', 0xF8, tertiary, out);
    case 0xFE:
      // Weight 2104, one step behind 'z' at 2100.
      out->push_back({kLetterWeight + 26 * 4, 0, tertiary});
      return;  // thorn after z
    case 0xF7:
      break;
    case 0x161:
      return AppendLetter('s', 0x161, tertiary, out);
    case 0x17E:
      return AppendLetter('z', 0x17E, tertiary, out);
    case 0x192:
      return AppendLetter('f', 0x192, 0, out);
    case 0x131:
      return AppendLetter('i', 0x131, 0, out);
    case 0xAA:
      return AppendLetter('a', 0xAA, 0, out);
    case 0xBA:
      return AppendLetter('o', 0xBA, 0, out);
    default:
      // The character code serves as the secondary weight, so different accents on one letter stay
      // distinct. For 0xE4 the index is 36, the base is 'a' and the element is {2000, 0xE4,
      // tertiary}.
      if (lower >= 0xE0 && lower <= 0xFF && kLatin1Base[lower - 0xC0] != '*') {
        return AppendLetter(kLatin1Base[lower - 0xC0], lower, tertiary, out);
      }
  }
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return;  // control characters are ignored
  // The exclamation mark, 0x21, gets 34 and thus sorts before '0' at 1000.
  out->push_back({1 + c, 0, 0});                     // symbols before digits and letters
}

// A text prepared for comparison. Elements are compared one level at a time over the whole text,
// and the marks are consulted last.
struct SortKey {
  std::vector<CollationElement> elements;
  std::vector<int> word_marks;  // hyphens and apostrophes of a word sort, with their positions
};

bool IsSymbol(char16_t c) {
  return (CharType(c) & C1_PUNCT) != 0;
}

SortKey MakeSortKey(std::string_view text, DWORD flags) {
  SortKey key;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = AnsiPage().ToUnicode(static_cast<unsigned char>(text[i]));
    // This test comes before the one for word marks, so an ignored hyphen leaves no mark either.
    // The space is named separately because its class is space, not punctuation.
    if ((flags & NORM_IGNORESYMBOLS) && (IsSymbol(c) || c == u' ')) continue;
    if (!(flags & SORT_STRINGSORT) && (c == u'-' || c == u'\'')) {
      // Position and kind share one number: the hyphen of "co-op" at index 2 gives 4, an
      // apostrophe there would give 5. Positions count bytes of the original text, skipped ones
      // included.
      key.word_marks.push_back(static_cast<int>(i) * 2 + (c == u'-' ? 0 : 1));
      continue;
    }
    AppendElements(c, &key.elements);
  }
  return key;
}

// Compares one weight through both texts, the first difference deciding; if one text is a prefix
// of the other, the shorter comes first. Once the primary level has answered 0 the sizes are
// equal, so later levels differ by weight alone.
template <typename Get>
int CompareLevel(const SortKey& a, const SortKey& b, Get get) {
  const std::size_t n = std::min(a.elements.size(), b.elements.size());
  for (std::size_t i = 0; i < n; ++i) {
    const int x = get(a.elements[i]);
    const int y = get(b.elements[i]);
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.elements.size() != b.elements.size()) return a.elements.size() < b.elements.size() ? -1 : 1;
  return 0;
}

// A later level counts only if the earlier ones tie. "\xE4pfel" against "bar" is decided by 2000 <
// 2004 before the accent is looked at; against "apfel" the primaries tie and the accent decides.
int CompareKeys(const SortKey& a, const SortKey& b, DWORD flags) {
  if (int r = CompareLevel(a, b, [](const CollationElement& e) { return e.primary; })) return r;
  if (!(flags & NORM_IGNORENONSPACE)) {
    if (int r = CompareLevel(a, b, [](const CollationElement& e) { return e.secondary; })) return r;
  }
  if (!(flags & NORM_IGNORECASE)) {
    if (int r = CompareLevel(a, b, [](const CollationElement& e) { return e.tertiary; })) return r;
  }
  // Vectors compare lexicographically and an empty one is smallest, so "coop" comes before
  // "co-op".
  if (a.word_marks != b.word_marks) return a.word_marks < b.word_marks ? -1 : 1;
  return 0;
}

void SetError(DWORD error) {
  SetLastError(error);
}

// A negative length reads up to the terminator, which is not part of the view; callers that must
// count it append it themselves. The pointer must have been checked for null before.
std::string_view TextOf(LPCSTR text, int length) {
  return length < 0 ? std::string_view(text) : std::string_view(text, static_cast<std::size_t>(length));
}

// Maps the ANSI bytes through a function of their characters; characters
// whose image the code page lacks stay.
void MapAnsi(char* text, std::size_t length, char16_t (*map)(char16_t)) {
  const SingleBytePage& page = AnsiPage();
  for (std::size_t i = 0; i < length; ++i) {
    // Byte to character, through the map, and back: 0xFF is U+00FF, its upper case U+0178, which
    // is byte 0x9F.
    const int mapped = page.FromUnicode(map(page.ToUnicode(static_cast<unsigned char>(text[i]))));
    if (mapped >= 0) text[i] = static_cast<char>(mapped);
  }
}

// A byte-to-byte table between two pages; characters the target lacks become '?'.
struct RecodeTable {
  // Joins decoding and encoding for each byte value: ANSI 0xE4 is U+00E4, which the OEM page holds
  // at 0x84.
  RecodeTable(const SingleBytePage& from, const SingleBytePage& to) {
    for (int b = 0; b < 256; ++b) {
      const int mapped = to.FromUnicode(from.ToUnicode(static_cast<unsigned char>(b)));
      bytes[b] = mapped < 0 ? '?' : static_cast<char>(mapped);
    }
  }
  char bytes[256];
};

const RecodeTable& AnsiToOemTable() {
  static const RecodeTable* table = new RecodeTable(AnsiPage(), OemPage());
  return *table;
}

const RecodeTable& OemToAnsiTable() {
  static const RecodeTable* table = new RecodeTable(OemPage(), AnsiPage());
  return *table;
}

// Each step reads and writes the same index, so source and destination may be the same buffer. The
// length never changes.
void Recode(const RecodeTable& table, const char* source, char* destination, std::size_t length) {
  for (std::size_t i = 0; i < length; ++i)
    destination[i] = table.bytes[static_cast<unsigned char>(source[i])];
}

// Treats both ranges as half-open, so buffers that merely touch do not overlap. The integers avoid
// ordering pointers into unrelated objects, whose result is unspecified.
bool Overlap(const void* a, std::size_t a_size, const void* b, std::size_t b_size) {
  const auto x = reinterpret_cast<std::uintptr_t>(a);
  const auto y = reinterpret_cast<std::uintptr_t>(b);
  return x < y + b_size && y < x + a_size;
}

}  // namespace

bool DecodeCodePage(UINT code_page, std::string_view text, std::u16string* out, bool* invalid) {
  // Cleared up front, so the single-byte pages report false; only the UTF-8 branch passes the flag
  // on.
  if (invalid) *invalid = false;
  if (code_page == CP_UTF8) {
    *out = Utf8ToUtf16(text, invalid);
    return true;
  }
  const SingleBytePage* page = PageFor(code_page);
  if (!page) return false;
  out->resize(text.size());
  for (std::size_t i = 0; i < text.size(); ++i)
    (*out)[i] = page->ToUnicode(static_cast<unsigned char>(text[i]));
  return true;
}

bool EncodeCodePage(UINT code_page, std::u16string_view text, std::string* out, char default_char,
                    bool* used_default) {
  if (used_default) *used_default = false;
  if (code_page == CP_UTF8) {
    *out = Utf16ToUtf8(text, used_default);
    return true;
  }
  const SingleBytePage* page = PageFor(code_page);
  if (!page) return false;
  out->resize(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Each unit is looked up alone, so a surrogate pair, absent from both pages, yields two
    // default characters.
    const int b = page->FromUnicode(text[i]);
    // Set for a replacement only: a '?' that was in the text has its own byte and does not count.
    if (b < 0 && used_default) *used_default = true;
    (*out)[i] = b < 0 ? default_char : static_cast<char>(b);
  }
  return true;
}

}  // namespace platform

extern "C" {

UINT GetACP() {
  return platform::kAnsiCodePage;
}
UINT GetOEMCP() {
  return platform::kOemCodePage;
}

BOOL OemToCharBuffA(LPCSTR source, LPSTR destination, DWORD length) {
  if (!source || !destination) return platform::SetError(ERROR_INVALID_PARAMETER), FALSE;
  // Zero bytes are converted like others and do not end the loop; exactly `length` bytes are
  // written.
  platform::Recode(platform::OemToAnsiTable(), source, destination, length);
  return TRUE;
}

BOOL CharToOemBuffA(LPCSTR source, LPSTR destination, DWORD length) {
  if (!source || !destination) return platform::SetError(ERROR_INVALID_PARAMETER), FALSE;
  platform::Recode(platform::AnsiToOemTable(), source, destination, length);
  return TRUE;
}

BOOL OemToCharA(LPCSTR source, LPSTR destination) {
  if (!source || !destination) return platform::SetError(ERROR_INVALID_PARAMETER), FALSE;
  // The extra byte carries the terminator along, since the table maps 0 to 0.
  return OemToCharBuffA(source, destination, static_cast<DWORD>(std::strlen(source) + 1));
}

BOOL CharToOemA(LPCSTR source, LPSTR destination) {
  if (!source || !destination) return platform::SetError(ERROR_INVALID_PARAMETER), FALSE;
  return CharToOemBuffA(source, destination, static_cast<DWORD>(std::strlen(source) + 1));
}

DWORD CharUpperBuffA(LPSTR text, DWORD length) {
  if (!text) return 0;
  // The length alone sets the end; a zero byte within the text does not stop the mapping.
  platform::MapAnsi(text, length, &platform::ToUpperChar);
  return length;
}

DWORD CharLowerBuffA(LPSTR text, DWORD length) {
  if (!text) return 0;
  platform::MapAnsi(text, length, &platform::ToLowerChar);
  return length;
}

int CompareStringA(LCID, DWORD flags, LPCSTR a, int a_length, LPCSTR b, int b_length) {
  return platform::GuardedCall<int>(0, [&]() -> int {
    constexpr DWORD kKnown = NORM_IGNORECASE | NORM_IGNORENONSPACE | NORM_IGNORESYMBOLS | SORT_STRINGSORT;
    if (flags & ~kKnown) return platform::SetError(ERROR_INVALID_FLAGS), 0;
    if (!a || !b || a_length < -1 || b_length < -1) return platform::SetError(ERROR_INVALID_PARAMETER), 0;
    const auto ka = platform::MakeSortKey(platform::TextOf(a, a_length), flags);
    const auto kb = platform::MakeSortKey(platform::TextOf(b, b_length), flags);
    // CompareKeys answers -1, 0 or 1, which becomes 1, 2 or 3. That leaves 0 free to signal
    // failure.
    return CSTR_EQUAL + platform::CompareKeys(ka, kb, flags);
  });
}

int LCMapStringA(LCID, DWORD flags, LPCSTR source, int source_length, LPSTR destination,
                 int destination_size) {
  return platform::GuardedCall<int>(0, [&]() -> int {
    // Exactly one of the two must be given; both together, or an additional flag, are refused.
    if (flags != LCMAP_LOWERCASE && flags != LCMAP_UPPERCASE)
      return platform::SetError(ERROR_INVALID_FLAGS), 0;
    if (!source || source_length == 0 || source_length < -1 || destination_size < 0 ||
        (destination_size > 0 && !destination)) {
      return platform::SetError(ERROR_INVALID_PARAMETER), 0;
    }
    std::string text(platform::TextOf(source, source_length));
    if (source_length < 0) text.push_back('\0');
    const int needed = static_cast<int>(text.size());
    // The size query must be answered before the capacity check, which a destination size of 0
    // would fail.
    if (destination_size == 0) return needed;
    if (destination_size < needed) return platform::SetError(ERROR_INSUFFICIENT_BUFFER), 0;
    // The mapping runs on a copy, so the source stays intact and may share memory with the
    // destination.
    platform::MapAnsi(text.data(), text.size(),
                      flags == LCMAP_LOWERCASE ? &platform::ToLowerChar : &platform::ToUpperChar);
    std::memcpy(destination, text.data(), text.size());
    return needed;
  });
}

BOOL GetStringTypeA(LCID, DWORD info_type, LPCSTR text, int length, LPWORD types) {
  if (info_type != CT_CTYPE1) return platform::SetError(ERROR_INVALID_FLAGS), FALSE;
  if (!text || !types || length < -1) return platform::SetError(ERROR_INVALID_PARAMETER), FALSE;
  const std::string_view view = platform::TextOf(text, length);
  for (std::size_t i = 0; i < view.size(); ++i) {
    types[i] = platform::CharType(platform::AnsiPage().ToUnicode(static_cast<unsigned char>(view[i])));
  }
  // With a length of -1 the terminator gets an entry too, so `types` needs room for one more WORD
  // than the text has characters.
  if (length < 0) types[view.size()] = C1_CNTRL | C1_DEFINED;
  return TRUE;
}

int lstrlenA(LPCSTR text) {
  return text ? static_cast<int>(std::strlen(text)) : 0;
}

int _strnicmp(const char* a, const char* b, std::size_t count) {
  if (!a || !b) return _NLSCMPERROR;
  for (std::size_t i = 0; i < count; ++i) {
    // Read as unsigned, so bytes from 0x80 sort after ASCII even where char is signed.
    int x = static_cast<unsigned char>(a[i]);
    int y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x += 'a' - 'A';
    if (y >= 'A' && y <= 'Z') y += 'a' - 'A';
    if (x != y) return x - y;
    // Both bytes are equal here, so a zero means that both texts have ended. If just one had
    // ended, the line before would have returned.
    if (x == 0) return 0;
  }
  return 0;
}

int _stricmp(const char* a, const char* b) {
  // The largest count is no practical limit; the terminator ends the loop.
  return _strnicmp(a, b, static_cast<std::size_t>(-1));
}

int MultiByteToWideChar(UINT code_page, DWORD flags, LPCSTR source, int source_length, LPWSTR destination,
                        int destination_size) {
  return platform::GuardedCall<int>(0, [&]() -> int {
    const DWORD allowed =
        code_page == CP_UTF8 ? MB_ERR_INVALID_CHARS : (MB_ERR_INVALID_CHARS | MB_PRECOMPOSED);
    if (flags & ~allowed) return platform::SetError(ERROR_INVALID_FLAGS), 0;
    if (!source || source_length == 0 || source_length < -1 || destination_size < 0 ||
        (destination_size > 0 && !destination)) {
      return platform::SetError(ERROR_INVALID_PARAMETER), 0;
    }
    std::string text(platform::TextOf(source, source_length));
    if (source_length < 0) text.push_back('\0');
    std::u16string wide;
    bool invalid = false;
    if (!platform::DecodeCodePage(code_page, text, &wide, &invalid))
      return platform::SetError(ERROR_INVALID_PARAMETER), 0;
    // Without the flag malformed input is no failure, and the replaced text is delivered.
    if (invalid && (flags & MB_ERR_INVALID_CHARS)) return platform::SetError(ERROR_NO_UNICODE_TRANSLATION), 0;
    const int needed = static_cast<int>(wide.size());
    if (destination_size == 0) return needed;
    // Checks the full capacity of the destination, at two bytes a unit, not merely the part that
    // would be written. The size query has returned by now, so the pointer is not null.
    if (platform::Overlap(source, text.size(), destination, static_cast<std::size_t>(destination_size) * 2)) {
      return platform::SetError(ERROR_INVALID_PARAMETER), 0;
    }
    if (destination_size < needed) return platform::SetError(ERROR_INSUFFICIENT_BUFFER), 0;
    std::memcpy(destination, wide.data(), wide.size() * sizeof(char16_t));
    return needed;
  });
}

int WideCharToMultiByte(UINT code_page, DWORD flags, LPCWSTR source, int source_length, LPSTR destination,
                        int destination_size, LPCSTR default_char, LPBOOL used_default_char) {
  return platform::GuardedCall<int>(0, [&]() -> int {
    const bool utf8 = code_page == CP_UTF8;
    const DWORD allowed = utf8 ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS;
    if (flags & ~allowed) return platform::SetError(ERROR_INVALID_FLAGS), 0;
    // For UTF-8 both default character arguments must be null.
    if (!source || source_length == 0 || source_length < -1 || destination_size < 0 ||
        (destination_size > 0 && !destination) || (utf8 && (default_char || used_default_char))) {
      return platform::SetError(ERROR_INVALID_PARAMETER), 0;
    }
    std::u16string wide = source_length < 0 ? std::u16string(source)
                                            : std::u16string(source, static_cast<std::size_t>(source_length));
    if (source_length < 0) wide.push_back(u'\0');
    std::string text;
    bool used_default = false;
    if (!platform::EncodeCodePage(code_page, wide, &text, default_char ? *default_char : '?',
                                  &used_default)) {
      return platform::SetError(ERROR_INVALID_PARAMETER), 0;
    }
    // In UTF-8 the flag reports an unpaired surrogate, not a character that the page lacks.
    if (utf8 && used_default && (flags & WC_ERR_INVALID_CHARS)) {
      return platform::SetError(ERROR_NO_UNICODE_TRANSLATION), 0;
    }
    // Written before the size checks, so a size query or a call with too small a buffer also
    // learns whether characters were replaced.
    if (used_default_char) *used_default_char = used_default ? TRUE : FALSE;
    const int needed = static_cast<int>(text.size());
    if (destination_size == 0) return needed;
    if (platform::Overlap(source, wide.size() * 2, destination, static_cast<std::size_t>(destination_size))) {
      return platform::SetError(ERROR_INVALID_PARAMETER), 0;
    }
    if (destination_size < needed) return platform::SetError(ERROR_INSUFFICIENT_BUFFER), 0;
    std::memcpy(destination, text.data(), text.size());
    return needed;
  });
}
}
