/*
 * Implements a text class that owns a zero-terminated buffer together with its length and
 * capacity, plus the operators, searches, case mappings and stream form built on it. Most edits
 * end in Assign, AppendChars or Insert, which call Grow when the buffer is too small and then
 * SetLengthTerminated to record the length and write the terminator. A string may have no buffer
 * at all and then reads as empty. The minimum capacity, the number format and the comparison
 * function are shared by all strings, so changing one affects strings everywhere.
 */
#include "Tessel/brx_base/ql_string.h"

#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <istream>
#include <limits>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "Tessel/brx_base/ql_os.h"
#include "Tessel/brx_base/ql_scalar_value_list.h"
#include "platform/system/win_text.h"

namespace {

// Returned where a string has no buffer, so readers get a valid zero-terminated pointer instead of
// null.
const char kEmptyText[1] = {0};
// One below the int32_t maximum, because capacity_ holds the length plus the terminator:
// 2147483646 + 1 still fits.
constexpr int64_t kMaxLength = std::numeric_limits<int32_t>::max() - 1;
constexpr int kFormatLimit = 32767;

// Where Grow starts counting, terminator excluded. A change touches later allocations only, not
// buffers that exist already.
int32_t g_minCapacity = 15;
CQlString::CompareFunction g_compare = &std::strcmp;

// The local static is built on first use, so a number turned into text during static
// initialization elsewhere already finds the format ready.
CQlString& NumberFormat() {
  static CQlString format("%0.4f");
  return format;
}

// Takes the blank and codes 9 to 13 (tab to carriage return) by value, so the answer does not
// depend on the C locale.
bool IsWhite(char c) {
  return c == ' ' || (c >= 9 && c <= 13);
}

// The text of an integer, rendered without going through the number format.
template <typename T>
CQlString Decimal(T v) {
  // 32 bytes are enough: a 64-bit value takes at most 20 characters, sign included, plus the
  // terminator.
  char text[32];
  int n = 0;
  if constexpr (std::is_signed_v<T>) {
    n = std::snprintf(text, sizeof text, "%lld", static_cast<long long>(v));
  } else {
    n = std::snprintf(text, sizeof text, "%llu", static_cast<unsigned long long>(v));
  }
  return CQlString(text, 0, n);
}

// A format the number renderer accepts: literal text, "%%", and exactly one
// conversion of a floating kind with flags, width and precision but no '*'
// and no length modifier other than 'l' (which printf ignores for doubles).
bool IsNumberFormat(const char* f) {
  // The format reaches snprintf with one double as its only value, so a second conversion, or one
  // of another type, would read an argument that was not passed. "%0.4f" passes with one
  // conversion, "100%%" fails with none and "%d" fails on its letter.
  int conversions = 0;
  for (const char* p = f; *p != 0; ++p) {
    if (*p != '%') continue;
    ++p;
    if (*p == '%') continue;
    while (*p != 0 && std::strchr("-+ #0", *p) != nullptr) ++p;
    while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    if (*p == '.') {
      ++p;
      while (std::isdigit(static_cast<unsigned char>(*p))) ++p;
    }
    if (*p == 'l') ++p;
    // strchr also matches the terminator, so the end of the text has to be tested first. A '*' was
    // skipped by none of the loops above and is turned down here.
    if (*p == 0 || std::strchr("fFeEgGaA", *p) == nullptr) return false;
    ++conversions;
  }
  return conversions == 1;
}

// Throws for a length above the maximum rather than shortening it; smaller values, negative ones
// included, pass through unchanged.
int32_t ClampLength(int64_t n) {
  if (n > kMaxLength) throw std::length_error("CQlString: text too long");
  return static_cast<int32_t>(n);
}

}  // namespace

int QlStricmp(const char* a, const char* b) {
  for (;; ++a, ++b) {
    // tolower is defined only for EOF and unsigned char values, hence the cast for characters
    // above 127.
    int ca = std::tolower(static_cast<unsigned char>(*a));
    int cb = std::tolower(static_cast<unsigned char>(*b));
    if (ca != cb || ca == 0) return ca - cb;
  }
}

// ---- storage ----

void CQlString::Grow(int64_t newLength, bool keep) {
  int32_t needed = ClampLength(newLength);
  // Starts at the minimum and adds half each round, so a run of small appends does not reallocate
  // every time. With a minimum of 15 and 40 characters needed, c goes 15, 22, 33, 49 and the
  // buffer gets 50 bytes.
  int64_t c = std::max<int32_t>(g_minCapacity, 1);
  while (needed > c) c += std::max<int64_t>(c / 2, 1);
  c = std::min<int64_t>(c, kMaxLength);
  auto* fresh = new char[static_cast<size_t>(c) + 1];
  if (keep && buffer_ != nullptr)
    std::memcpy(fresh, buffer_, static_cast<size_t>(length_) + 1);
  else
    fresh[0] = 0;
  // From here on the old text is gone. A caller whose source may lie in this buffer must have
  // copied it before calling Grow.
  delete[] buffer_;
  buffer_ = fresh;
  capacity_ = static_cast<int32_t>(c + 1);
}

// Keeps the invariant that buffer_[length_] is zero. n must be below capacity_, and a string
// without a buffer may only be given 0.
void CQlString::SetLengthTerminated(int32_t n) {
  length_ = n;
  if (buffer_ != nullptr) buffer_[n] = 0;
}

void CQlString::AppendChars(const char* s, int64_t n) {
  if (s == nullptr || n <= 0) return;
  int64_t total = length_ + n;
  // capacity_ counts the terminator, so a total equal to it does not fit: 16 bytes hold at most 15
  // characters.
  if (capacity_ <= total) {
    // The source may be this string's own text: copy it before the old
    // storage goes.
    std::string keep(s, static_cast<size_t>(n));
    Grow(total, true);
    std::memcpy(buffer_ + length_, keep.data(), keep.size());
  } else {
    std::memmove(buffer_ + length_, s, static_cast<size_t>(n));
  }
  SetLengthTerminated(static_cast<int32_t>(total));
}

// ---- construction ----

CQlString::CQlString(const CQlString& s, int32_t start, int32_t count) : CQlObject() {
  Assign(s, start, count);
}
CQlString::CQlString(const char* s, int32_t start, int32_t count) {
  Assign(s, start, count);
}
CQlString::CQlString(const std::string& s) {
  // The size is taken from the std::string, so embedded zero bytes are kept; the const char* forms
  // stop at the first one.
  int32_t n = ClampLength(static_cast<int64_t>(s.size()));
  Assign(s.data(), 0, n, n);
}
CQlString::CQlString(char c, int32_t n) {
  Fill(c, n);
}
// The integer forms pass Decimal's temporary to the move constructor, which takes over its buffer
// without another copy.
CQlString::CQlString(short v) : CQlString(Decimal(v)) {}
CQlString::CQlString(unsigned short v) : CQlString(Decimal(v)) {}
CQlString::CQlString(int v) : CQlString(Decimal(v)) {}
CQlString::CQlString(unsigned int v) : CQlString(Decimal(v)) {}
CQlString::CQlString(long v) : CQlString(Decimal(v)) {}
CQlString::CQlString(unsigned long v) : CQlString(Decimal(v)) {}
CQlString::CQlString(long long v) : CQlString(Decimal(v)) {}
CQlString::CQlString(unsigned long long v) : CQlString(Decimal(v)) {}
CQlString::CQlString(const void* p) {
  char text[32];
  int n = std::snprintf(text, sizeof text, "%p", p);
  Assign(text, 0, n);
}
CQlString::CQlString(float v, const char* format) {
  SetNumber(v, format);
}
CQlString::CQlString(double v, const char* format) {
  SetNumber(v, format);
}
CQlString::CQlString(CQlString&& s) noexcept
    : CQlObject(), length_(s.length_), buffer_(s.buffer_), capacity_(s.capacity_) {
  // The source gives up its buffer and goes back to having no storage. Otherwise both destructors
  // would free the same memory.
  s.length_ = 0;
  s.buffer_ = nullptr;
  s.capacity_ = 0;
}
CQlString::~CQlString() {
  delete[] buffer_;
}

// ---- settings ----

void CQlString::SetMinCapacity(int32_t n) {
  g_minCapacity = std::max<int32_t>(n, 1);
}
void CQlString::SetCaseSensitive(bool caseSensitive) {
  // Writes the same variable as SetCompareFunction, so the later of the two calls decides how the
  // relational operators compare.
  g_compare = caseSensitive ? &std::strcmp : &QlStricmp;
}
void CQlString::SetCompareFunction(CompareFunction f) {
  g_compare = f != nullptr ? f : &std::strcmp;
}
CQlString::CompareFunction CQlString::GetCompareFunction() {
  return g_compare;
}
void CQlString::SetNumberFormat(const char* format) {
  // A null, empty or refused format leaves the current one in force.
  if (format == nullptr || *format == 0 || !IsNumberFormat(format)) return;
  NumberFormat() = format;
}
const CQlString& CQlString::GetNumberFormat() {
  return NumberFormat();
}

// ---- assignment ----

void CQlString::Assign(const char* s, int32_t start, int32_t count, int32_t sourceLength) {
  // A null source or negative count empties the text, whereas a start beyond the source further
  // down leaves it as it was. A start equal to the source length is accepted and gives an empty
  // text.
  if (s == nullptr || count < 0) {
    SetLengthTerminated(0);
    return;
  }
  start = std::max(start, 0);
  if (start > sourceLength) return;
  int32_t n = std::min(count, sourceLength - start);
  // The source may be this string's own text, as when Left or Mid passes *this: memmove copes with
  // the overlap, and the other branch saves the piece before Grow frees the buffer. Without
  // storage capacity_ is 0, so even an empty text takes the second branch and ends up with a
  // buffer.
  if (capacity_ > n) {
    std::memmove(buffer_, s + start, static_cast<size_t>(n));
  } else {
    std::string keep(s + start, static_cast<size_t>(n));
    Grow(n, false);
    std::memcpy(buffer_, keep.data(), keep.size());
  }
  SetLengthTerminated(n);
}

void CQlString::Assign(const char* s, int32_t start, int32_t count) {
  // strlen measures the whole source, so it must be zero-terminated even when only a part is
  // wanted.
  int32_t n = s == nullptr ? 0 : ClampLength(static_cast<int64_t>(std::strlen(s)));
  Assign(s, start, count, n);
}

void CQlString::Assign(const CQlString& s, int32_t start, int32_t count) {
  Assign(s.GetBuffer(), start, count, s.length_);
}

CQlString& CQlString::operator=(const CQlString& s) {
  if (this != &s) Assign(s, 0, s.length_);
  return *this;
}
CQlString& CQlString::operator=(CQlString&& s) noexcept {
  if (this == &s) return *this;
  delete[] buffer_;
  length_ = s.length_;
  buffer_ = s.buffer_;
  capacity_ = s.capacity_;
  s.length_ = 0;
  s.buffer_ = nullptr;
  s.capacity_ = 0;
  return *this;
}
CQlString& CQlString::operator=(const char* s) {
  Assign(s, 0, kAll);
  return *this;
}
CQlString& CQlString::operator=(char c) {
  Fill(c, 1);
  return *this;
}
CQlString& CQlString::operator=(short v) {
  return *this = Decimal(v);
}
CQlString& CQlString::operator=(unsigned short v) {
  return *this = Decimal(v);
}
CQlString& CQlString::operator=(int v) {
  return *this = Decimal(v);
}
CQlString& CQlString::operator=(unsigned int v) {
  return *this = Decimal(v);
}
CQlString& CQlString::operator=(long v) {
  return *this = Decimal(v);
}
CQlString& CQlString::operator=(unsigned long v) {
  return *this = Decimal(v);
}
CQlString& CQlString::operator=(long long v) {
  return *this = Decimal(v);
}
CQlString& CQlString::operator=(unsigned long long v) {
  return *this = Decimal(v);
}
CQlString& CQlString::operator=(float v) {
  // The empty format tells SetNumber to use the shared one as it stands.
  SetNumber(v, "");
  return *this;
}
CQlString& CQlString::operator=(double v) {
  SetNumber(v, "");
  return *this;
}

void CQlString::Fill(char c, int32_t n) {
  n = std::max(n, 0);
  if (capacity_ <= n) Grow(n, false);
  if (buffer_ != nullptr) std::memset(buffer_, c, static_cast<size_t>(n));
  SetLengthTerminated(n);
}

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
void CQlString::SetNumber(double value, const char* format) {
  // A format given here goes to SetNumberFormat, so once accepted it also serves later numbers
  // that name none. If it is refused, the value is rendered with the current format.
  if (format != nullptr && *format != 0 && NumberFormat() != format) SetNumberFormat(format);
  const char* f = NumberFormat().GetBuffer();
  // The number format holds exactly one floating conversion (checked when it
  // was set); its width is the caller's, so the text is measured first.
  char small[40];
  // snprintf returns the full length even when it cuts the text. 1e300 under "%0.4f" needs 306
  // characters, which small cannot hold, so it is rendered a second time into a vector of 307
  // bytes.
  int n = std::snprintf(small, sizeof small, f, value);
  if (n < 0) {
    SetLengthTerminated(0);
    return;
  }
  if (n < static_cast<int>(sizeof small)) {
    Assign(small, 0, n, n);
    return;
  }
  std::vector<char> big(static_cast<size_t>(n) + 1);
  std::snprintf(big.data(), big.size(), f, value);
  Assign(big.data(), 0, n, n);
}

CQlString& CQlString::Format(const char* format, ...) {
  // The result is built apart from this string, so the arguments may point at its own text.
  std::vector<char> text(kFormatLimit + 1);
  va_list args;
  va_start(args, format);
  int n = format == nullptr ? -1 : std::vsnprintf(text.data(), text.size(), format, args);
  va_end(args);
  // A null format, a formatting error and an empty result all end as an empty text.
  if (n <= 0) {
    SetLengthTerminated(0);
    return *this;
  }
  // vsnprintf reports the uncut length, say 40000, although text holds only 32767 characters.
  // Without this limit Assign would read past the end of the vector.
  n = std::min(n, kFormatLimit);
  Assign(text.data(), 0, n, n);
  return *this;
}
#pragma GCC diagnostic pop

void CQlString::SetBuffer(const char* p, int32_t n) {
  n = std::max(n, 0);
  // p must offer n readable characters, and zero bytes among them are copied too. Copying before
  // the old buffer is freed lets p point into it. The new capacity is exact and ignores the shared
  // minimum.
  auto* fresh = new char[static_cast<size_t>(n) + 1];
  if (p != nullptr && n > 0)
    std::memcpy(fresh, p, static_cast<size_t>(n));
  else
    n = 0;
  delete[] buffer_;
  buffer_ = fresh;
  capacity_ = n + 1;
  SetLengthTerminated(n);
}

int32_t CQlString::Reserve(int32_t n) {
  // Makes the capacity exactly n characters, whether that is more or less than before, but does
  // not cut the text: an n below length_ changes nothing and returns 0.
  if (n < length_ || n > kMaxLength) return 0;
  auto* fresh = new char[static_cast<size_t>(n) + 1];
  std::memcpy(fresh, GetBuffer(), static_cast<size_t>(length_) + 1);
  delete[] buffer_;
  buffer_ = fresh;
  capacity_ = n + 1;
  return n;
}

int32_t CQlString::FreeExtra() {
  // Already exact when the terminator is the last byte. A string without storage fails this test
  // (0 + 1 against 0) and gets a one-byte buffer from Reserve.
  if (length_ + 1 == capacity_) return capacity_ - 1;
  return Reserve(length_);
}

// ---- append ----

void CQlString::Append(const CQlString& s) {
  if (s.buffer_ == nullptr) return;
  // Measured with strlen, not length_, so characters after an embedded zero byte are not appended.
  // ReplaceAll calls AppendChars with a counted length instead.
  AppendChars(s.buffer_, static_cast<int64_t>(std::strlen(s.buffer_)));
}
void CQlString::Append(char c) {
  AppendChars(&c, 1);
}
void CQlString::Append(const char* s) {
  if (s == nullptr) return;
  AppendChars(s, static_cast<int64_t>(std::strlen(s)));
}
CQlString& CQlString::operator+=(const CQlString& s) {
  Append(s);
  return *this;
}
CQlString& CQlString::operator+=(char c) {
  Append(c);
  return *this;
}
CQlString& CQlString::operator+=(const char* s) {
  Append(s);
  return *this;
}
CQlString& CQlString::operator+=(short v) {
  return *this += Decimal(v);
}
CQlString& CQlString::operator+=(unsigned short v) {
  return *this += Decimal(v);
}
CQlString& CQlString::operator+=(int v) {
  return *this += Decimal(v);
}
CQlString& CQlString::operator+=(unsigned int v) {
  return *this += Decimal(v);
}
CQlString& CQlString::operator+=(long v) {
  return *this += Decimal(v);
}
CQlString& CQlString::operator+=(unsigned long v) {
  return *this += Decimal(v);
}
CQlString& CQlString::operator+=(long long v) {
  return *this += Decimal(v);
}
CQlString& CQlString::operator+=(unsigned long long v) {
  return *this += Decimal(v);
}
CQlString& CQlString::operator+=(float v) {
  return *this += CQlString(v, "");
}
CQlString& CQlString::operator+=(double v) {
  return *this += CQlString(v, "");
}

CQlString& CQlString::operator*=(int32_t n) {
  if (n <= 0) {
    SetLengthTerminated(0);
    return *this;
  }
  // Multiplied in 64 bits and checked before anything is built, so an oversized repeat throws with
  // the text unchanged.
  int64_t total = static_cast<int64_t>(length_) * n;
  ClampLength(total);
  std::string unit(GetBuffer(), static_cast<size_t>(length_));
  std::string all;
  all.reserve(static_cast<size_t>(total));
  for (int32_t i = 0; i < n; ++i) all += unit;
  Assign(all.data(), 0, static_cast<int32_t>(total), static_cast<int32_t>(total));
  return *this;
}

CQlString operator+(const CQlString& a, const CQlString& b) {
  CQlString r(a);
  r += b;
  return r;
}
CQlString operator+(const CQlString& a, const char* b) {
  CQlString r(a);
  r += b;
  return r;
}
CQlString operator+(const char* a, const CQlString& b) {
  CQlString r(a);
  r += b;
  return r;
}
CQlString operator*(const CQlString& s, int32_t n) {
  CQlString r(s);
  // A count below 2 returns a plain copy, so s * 0 equals s, whereas s *= 0 empties the string.
  if (n >= 2) r *= n;
  return r;
}
CQlString operator*(int32_t n, const CQlString& s) {
  return s * n;
}

// ---- access ----

int32_t CQlString::GetLength(const char* s) {
  return s == nullptr ? 0 : ClampLength(static_cast<int64_t>(std::strlen(s)));
}

const char* CQlString::GetBuffer() const {
  return buffer_ != nullptr ? buffer_ : kEmptyText;
}

const char* CQlString::GetPointer(int32_t offset) const {
  if (buffer_ == nullptr) return kEmptyText;
  // Offsets outside the text are pulled in: for "abc", -1 gives the start and 9 gives the
  // terminator at offset 3.
  return buffer_ + std::clamp(offset, 0, length_);
}

char& CQlString::GetAt(int32_t index) {
  // The caller may write through the reference, so it needs a buffer of its own and cannot be
  // given the shared empty text. The reference holds until the buffer is next replaced.
  if (buffer_ == nullptr) Grow(0, false);
  return buffer_[std::clamp(index, 0, length_)];
}

char CQlString::GetAt(int32_t index) const {
  return GetBuffer()[std::clamp(index, 0, length_)];
}

char* CQlString::Duplicate(char** out) const {
  // The caller owns the copy and frees it with delete[]. out, when given, receives the same
  // pointer, not a second copy.
  auto* copy = new char[static_cast<size_t>(length_) + 1];
  std::memcpy(copy, GetBuffer(), static_cast<size_t>(length_) + 1);
  if (out != nullptr) *out = copy;
  return copy;
}

// ---- comparison ----

namespace {
const char* TextOf(const char* s) {
  return s != nullptr ? s : kEmptyText;
}
int Cmp(const char* a, const char* b) {
  return g_compare(TextOf(a), TextOf(b));
}
bool Equal(const char* a, const char* b) {
  a = TextOf(a);
  b = TextOf(b);
  // Null and empty texts are settled here, so the installed comparison function decides equality
  // only between two non-empty texts. Cmp, used for ordering, passes empty texts on to it.
  if (*a == 0 || *b == 0) return *a == 0 && *b == 0;
  return g_compare(a, b) == 0;
}
int Sign(int v) {
  return (v > 0) - (v < 0);
}
}  // namespace

int CQlString::Compare(const CQlString& other, bool caseSensitive) const {
  // A string without a buffer ranks below one that has a buffer, even if that one is empty,
  // although operator== finds the two equal. The shared comparison function plays no part here.
  if (buffer_ == nullptr || other.buffer_ == nullptr) {
    if (buffer_ == nullptr && other.buffer_ == nullptr) return 0;
    return buffer_ == nullptr ? -1 : 1;
  }
  return Sign(caseSensitive ? std::strcmp(buffer_, other.buffer_) : QlStricmp(buffer_, other.buffer_));
}

bool operator==(const CQlString& a, const CQlString& b) {
  return Equal(a.GetBuffer(), b.GetBuffer());
}
bool operator==(const CQlString& a, const char* b) {
  return Equal(a.GetBuffer(), b);
}
bool operator==(const char* a, const CQlString& b) {
  return Equal(a, b.GetBuffer());
}
bool operator!=(const CQlString& a, const CQlString& b) {
  return !(a == b);
}
bool operator!=(const CQlString& a, const char* b) {
  return !(a == b);
}
bool operator!=(const char* a, const CQlString& b) {
  return !(a == b);
}
bool operator<(const CQlString& a, const CQlString& b) {
  return Cmp(a, b) < 0;
}
bool operator<(const CQlString& a, const char* b) {
  return Cmp(a, b) < 0;
}
bool operator<(const char* a, const CQlString& b) {
  return Cmp(a, b) < 0;
}
bool operator<=(const CQlString& a, const CQlString& b) {
  return Cmp(a, b) <= 0;
}
bool operator<=(const CQlString& a, const char* b) {
  return Cmp(a, b) <= 0;
}
bool operator<=(const char* a, const CQlString& b) {
  return Cmp(a, b) <= 0;
}
bool operator>(const CQlString& a, const CQlString& b) {
  return Cmp(a, b) > 0;
}
bool operator>(const CQlString& a, const char* b) {
  return Cmp(a, b) > 0;
}
bool operator>(const char* a, const CQlString& b) {
  return Cmp(a, b) > 0;
}
bool operator>=(const CQlString& a, const CQlString& b) {
  return Cmp(a, b) >= 0;
}
bool operator>=(const CQlString& a, const char* b) {
  return Cmp(a, b) >= 0;
}
bool operator>=(const char* a, const CQlString& b) {
  return Cmp(a, b) >= 0;
}

// ---- searching ----

int32_t CQlString::Find(const char* what) const {
  // A null or empty search text is found at 0.
  const char* hit = std::strstr(GetBuffer(), TextOf(what));
  return hit == nullptr ? -1 : static_cast<int32_t>(hit - GetBuffer());
}
int32_t CQlString::Find(const CQlString& what) const {
  return Find(what.GetBuffer());
}

int32_t CQlString::FindNext(const CQlString& what, int32_t pos) const {
  if (pos < 0 || pos >= length_) return -1;
  // pos is meant to be the previous hit, so the search resumes one character later and finds
  // overlapping matches: "an" in "banana" after 1 gives 3, and "aa" in "aaa" after 0 gives 1.
  const char* hit = std::strstr(GetBuffer() + pos + 1, what.GetBuffer());
  return hit == nullptr ? -1 : static_cast<int32_t>(hit - GetBuffer());
}

int32_t CQlString::ReverseFind(const CQlString& what, int32_t pos) const {
  if (pos < 0) return -1;
  // pos is where a match must end at the latest, not where it starts. For "an" in "banana", pos 5
  // starts at 3 and returns 3; pos 4 starts at 2 and returns 1.
  int32_t start = std::min(pos, length_) - what.length_;
  for (int32_t i = std::min(start, length_ - what.length_); i >= 0; --i) {
    if (std::memcmp(GetBuffer() + i, what.GetBuffer(), static_cast<size_t>(what.length_)) == 0) return i;
  }
  return -1;
}
int32_t CQlString::ReverseFind(const CQlString& what) const {
  return ReverseFind(what, length_);
}

// ---- cutting and editing ----

void CQlString::Left(int32_t n) {
  Assign(*this, 0, n);
}
void CQlString::Mid(int32_t start, int32_t n) {
  // A non-const string picks this in-place form. Const callers such as Split get the overload
  // below, which returns a new string.
  Assign(*this, start, n);
}
void CQlString::Right(int32_t n) {
  // A negative n gets past this test, and Assign then empties the text.
  if (n >= length_) return;
  Assign(*this, length_ - n, n);
}
CQlString CQlString::Mid(int32_t start, int32_t n) const {
  return CQlString(*this, start, n);
}
CQlString CQlString::Left(const char* s, int32_t n) {
  return CQlString(s, 0, n);
}
CQlString CQlString::Mid(const char* s, int32_t start, int32_t n) {
  return CQlString(s, start, n);
}
CQlString CQlString::Right(const char* s, int32_t n) {
  CQlString r(s);
  r.Right(n);
  return r;
}

void CQlString::Delete(int32_t start, int32_t count) {
  if (start < 0 || count < 0 || start >= length_) return;
  int32_t rest = length_ - start;
  // A count of 0 means everything from start on, as does one that is too large. "abcdef" with
  // start 2 and count 3 has rest 4, moves one character down and becomes "abf".
  if (count == 0 || count > rest) count = rest;
  std::memmove(buffer_ + start, buffer_ + start + count, static_cast<size_t>(rest - count));
  SetLengthTerminated(length_ - count);
}

void CQlString::Insert(int32_t pos, const CQlString& s) {
  if (s.length_ == 0 || pos < 0 || pos > length_) return;
  // s may be this very string, whose characters are about to move or be freed, so they are copied
  // first. length_ changes only in the last step, which keeps s.length_ valid until then.
  std::string piece(s.GetBuffer(), static_cast<size_t>(s.length_));
  int64_t total = static_cast<int64_t>(length_) + s.length_;
  if (capacity_ <= total) Grow(total, true);
  std::memmove(buffer_ + pos + s.length_, buffer_ + pos, static_cast<size_t>(length_ - pos));
  std::memcpy(buffer_ + pos, piece.data(), piece.size());
  SetLengthTerminated(static_cast<int32_t>(total));
}

void CQlString::Replace(int32_t pos, int32_t count, const CQlString& s) {
  // Delete's reading of 0 applies here too: replacing at 2 with count 0 turns "abcdef" into "ab"
  // plus s. At pos equal to the length Delete does nothing and Insert appends.
  Delete(pos, count);
  Insert(pos, s);
}

int32_t CQlString::ReplaceAll(CQlString& t, const CQlString& what, const CQlString& by, int32_t maxCount) {
  if (what.length_ == 0 || t.length_ < what.length_) return 0;
  int32_t count = 0;
  int32_t pos = 0;
  // The bound is worked out anew each round because the text changes length. Replacing "." by "--"
  // in "a.b.c" gives "a--b.c" with pos 3, then "a--b--c" with pos 6 and a count of 2.
  while (pos <= t.length_ - what.length_) {
    if (std::memcmp(t.GetBuffer() + pos, what.GetBuffer(), static_cast<size_t>(what.length_)) != 0) {
      ++pos;
      continue;
    }
    // The rest has to be copied out before Left cuts it off.
    CQlString tail(t, pos + what.length_, kAll);
    t.Left(pos);
    t.AppendChars(by.GetBuffer(), by.length_);
    t.AppendChars(tail.GetBuffer(), tail.length_);
    // Stepping over the inserted text keeps it from being searched again, so replacing "a" by "aa"
    // comes to an end.
    pos += by.length_;
    // count is at least 1 here, so a maxCount of 0 or less sets no limit.
    if (++count == maxCount) break;
  }
  return count;
}
int32_t CQlString::ReplaceAll(const CQlString& what, const CQlString& by, int32_t maxCount) {
  return ReplaceAll(*this, what, by, maxCount);
}
int32_t CQlString::ReplaceFirst(const CQlString& what, const CQlString& by) {
  return ReplaceAll(what, by, 1);
}

int32_t CQlString::Split(CQlString** pieces, const CQlString& separator) const {
  const int32_t sepLength = separator.length_;
  if (pieces == nullptr || sepLength == 0) return 0;
  const char* text = GetBuffer();
  auto matchesAt = [&](int32_t p) {
    return p + sepLength <= length_ &&
           std::memcmp(text + p, separator.GetBuffer(), static_cast<size_t>(sepLength)) == 0;
  };
  int32_t matches = 0;
  // Counts overlapping matches as well, so it gives an upper bound for the array. "aaaa" split by
  // "aa" counts 3 and reserves 4 pieces, while the loop below makes 3.
  for (int32_t p = 0; p < length_; ++p) matches += matchesAt(p) ? 1 : 0;
  // Without a match *pieces stays as it was and the caller has nothing to free.
  if (matches == 0) return 0;
  // Ownership passes to the caller, who frees the array with delete[]; the returned number says
  // how many pieces are filled.
  auto* out = new CQlString[static_cast<size_t>(matches) + 1];
  int32_t made = 0;
  int32_t start = 0;
  int32_t p = 0;
  while (p < length_) {
    if (!matchesAt(p)) {
      ++p;
      continue;
    }
    out[made++] = Mid(start, p - start);
    start = p + sepLength;
    p = start;
  }
  // The text after the last separator is a piece even when empty: "a,b," gives "a", "b" and "".
  out[made++] = Mid(start, p - start);
  *pieces = out;
  return made;
}

int32_t CQlString::Tokenize(const char* text, int32_t maxLength, char delimiter) {
  for (int32_t i = 0; text != nullptr && i < maxLength && text[i] != 0; ++i) {
    if (text[i] == delimiter) {
      // Returns where the next token begins: "ab;cd" with ';' stores "ab" and returns 3. With no
      // delimiter within maxLength the result is 0 and an empty text, so a last token lacking its
      // delimiter is not delivered.
      SetBuffer(text, i);
      return i + 1;
    }
  }
  SetLengthTerminated(0);
  return 0;
}

void CQlString::Trim(int32_t mode, char c) {
  if (length_ == 0 || mode < 0 || mode > 2) return;
  // A c of 0 stands for white space as a group. Mode 0 trims the front, 2 the back and 1 both.
  auto hit = [c](char x) { return c == 0 ? IsWhite(x) : x == c; };
  int32_t i = 0;
  int32_t j = length_ - 1;
  if (mode != 2)
    while (i < length_ && hit(buffer_[i])) ++i;
  if (mode != 0)
    while (j >= i && hit(buffer_[j])) --j;
  if (i == 0 && j == length_ - 1) return;
  // "  ab " in mode 1 ends with i = 2 and j = 3 and keeps two characters. If everything matched, j
  // is i - 1, the count is 0 and the text becomes empty.
  Mid(i, j - i + 1);
}

CQlString CQlString::Trim(const char* s, int32_t mode) {
  CQlString r(s);
  r.Trim(mode, 0);
  return r;
}

void CQlString::Justify(int32_t mode, int32_t width, int32_t flags) {
  if (mode < 0 || mode > 2 || width < 0) return;
  // Trimming comes first so that the width is compared with the bare text. Flag 2 asks for it, and
  // flag 1 allows cutting a text that is too long.
  if ((flags & 2) != 0) Trim(1, 0);
  if (length_ >= width) {
    if ((flags & 1) == 0 || length_ == width) return;
    int32_t start = mode == 0 ? 0 : (mode == 1 ? (length_ - width) / 2 : length_ - width);
    Mid(start, width);
    return;
  }
  int32_t pad = width - length_;
  // Mode 0 pads behind, 2 in front and 1 on both sides, with the odd blank behind: 3 characters in
  // width 8 get 2 in front and 3 behind.
  int32_t front = mode == 0 ? 0 : (mode == 2 ? pad : pad / 2);
  CQlString r(' ', front);
  r += *this;
  r += CQlString(' ', pad - front);
  *this = std::move(r);
}

CQlString CQlString::Justify(const char* s, int32_t mode, int32_t width, int32_t flags) {
  CQlString r(s);
  r.Justify(mode, width, flags);
  return r;
}

// ---- case ----

void CQlString::MakeLower() {
  // The length test also keeps a null buffer away from the call, since a string without storage
  // has length 0.
  if (length_ > 0) CharLowerBuffA(buffer_, static_cast<DWORD>(length_));
}

void CQlString::MakeUpper() {
  if (length_ > 0) CharUpperBuffA(buffer_, static_cast<DWORD>(length_));
}

namespace {
// The clamped range [from, to] of a text of `length`, or false when it is empty.
bool CaseRange(int32_t length, int32_t& from, int32_t& to) {
  if (length == 0) return false;
  // Bounds in reverse order are swapped and then clamped, so for length 5 the pair (9, 2) becomes
  // 2 to 4. A range wholly outside the text ends with from above to and is refused.
  if (from > to) std::swap(from, to);
  from = std::max(from, 0);
  to = std::min(to, length - 1);
  return from <= to;
}
}  // namespace

void CQlString::MakeLower(int32_t from, int32_t to) {
  if (CaseRange(length_, from, to)) CharLowerBuffA(buffer_ + from, static_cast<DWORD>(to - from + 1));
}

void CQlString::MakeUpper(int32_t from, int32_t to) {
  if (CaseRange(length_, from, to)) CharUpperBuffA(buffer_ + from, static_cast<DWORD>(to - from + 1));
}

CQlString CQlString::ToLower(const CQlString& s) {
  CQlString r(s);
  r.MakeLower();
  return r;
}

CQlString CQlString::ToUpper(const CQlString& s) {
  CQlString r(s);
  r.MakeUpper();
  return r;
}

// ---- language forms ----

int CQlString::Collate(const char* a, const char* b, uint32_t locale, const int& caseSensitive) {
  // The -1 lengths make the call read up to each terminator. Results other than less and greater,
  // including the 0 of a failed call, come back as 0.
  int r = CompareStringA(locale, caseSensitive == 0 ? NORM_IGNORECASE : 0, TextOf(a), -1, TextOf(b), -1);
  if (r == CSTR_LESS_THAN) return -1;
  if (r == CSTR_GREATER_THAN) return 1;
  return 0;
}

int CQlString::Collate(const char* a, const char* b, Snx::ProductLanguageId language,
                       const int& caseSensitive) {
  return Collate(a, b, CQlOS::GetLanguageID(language), caseSensitive);
}

int CQlString::Collate(const CQlString& other, Snx::ProductLanguageId language,
                       const int& caseSensitive) const {
  return Collate(GetBuffer(), other.GetBuffer(), language, caseSensitive);
}

bool CQlString::MapCase(Snx::ProductLanguageId language, int32_t from, int32_t to, DWORD flags) {
  if (length_ == 0) return true;
  // -1 stands for the last character. Other bounds must lie inside the text in order, for unlike
  // CaseRange nothing is swapped or clamped.
  if (to == -1) to = length_ - 1;
  if (from < 0 || from > to || to >= length_) return false;
  const int n = to - from + 1;
  std::string mapped(static_cast<size_t>(n), '\0');
  // Mapped into a separate string and copied back only when exactly n characters came out, so a
  // failure leaves the text unchanged and the length stays the same.
  if (LCMapStringA(CQlOS::GetLanguageID(language), flags, buffer_ + from, n, mapped.data(), n) != n)
    return false;
  std::memcpy(buffer_ + from, mapped.data(), static_cast<size_t>(n));
  return true;
}

bool CQlString::MakeLower(Snx::ProductLanguageId language, int32_t from, int32_t to) {
  return MapCase(language, from, to, LCMAP_LOWERCASE);
}

bool CQlString::MakeUpper(Snx::ProductLanguageId language, int32_t from, int32_t to) {
  return MapCase(language, from, to, LCMAP_UPPERCASE);
}

bool CQlString::ClassifyCharacters(Snx::ProductLanguageId language,
                                   CQlChunkScalarValueList<uint32_t>& letters,
                                   CQlChunkScalarValueList<uint32_t>& digits,
                                   CQlChunkScalarValueList<uint32_t>& punctuation) const {
  letters.RemoveAll();
  digits.RemoveAll();
  punctuation.RemoveAll();
  if (length_ == 0) return true;
  std::vector<WORD> types(static_cast<size_t>(length_));
  if (GetStringTypeA(CQlOS::GetLanguageID(language), CT_CTYPE1, buffer_, length_, types.data()) == 0)
    return false;
  // The lists receive zero-based positions, not characters: "a1!" gives letters 0, digits 1 and
  // punctuation 2. A blank lands in none of them.
  for (uint32_t i = 0; i < static_cast<uint32_t>(length_); ++i) {
    if ((types[i] & C1_ALPHA) != 0) letters.Append(&i, 1);
    if ((types[i] & C1_DIGIT) != 0) digits.Append(&i, 1);
    if ((types[i] & C1_PUNCT) != 0) punctuation.Append(&i, 1);
  }
  return true;
}

// ---- numbers ----

int32_t& CQlString::ToInt(int32_t& out) const {
  // Leading white space and a sign are accepted and reading stops at the first other character, so
  // a text without digits gives 0.
  out = static_cast<int32_t>(std::atoi(GetBuffer()));
  return out;
}

int32_t& CQlString::ToLong(int32_t& out) const {
  // Parsed in 64 bits and then limited to the 32-bit range: "3000000000" gives 2147483647.
  long long v = std::strtoll(GetBuffer(), nullptr, 10);
  out = static_cast<int32_t>(
      std::clamp<long long>(v, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
  return out;
}

float& CQlString::ToFloat(float& out) const {
  out = static_cast<float>(std::atof(GetBuffer()));
  return out;
}

double& CQlString::ToDouble(double& out) const {
  out = std::atof(GetBuffer());
  return out;
}

// ---- counted-text form ----

std::ostream& operator<<(std::ostream& os, const CQlString& s) {
  auto n = static_cast<uint32_t>(s.length_);
  // Shifting the bytes out one by one makes the length little-endian on every machine. "abc" is
  // written as 3, 0, 0, 0 and the three characters, without a terminator.
  char bytes[4] = {static_cast<char>(n & 0xFF), static_cast<char>((n >> 8) & 0xFF),
                   static_cast<char>((n >> 16) & 0xFF), static_cast<char>((n >> 24) & 0xFF)};
  os.write(bytes, 4);
  os.write(s.GetBuffer(), s.length_);
  return os;
}

std::istream& operator>>(std::istream& is, CQlString& s) {
  unsigned char bytes[4] = {0, 0, 0, 0};
  is.read(reinterpret_cast<char*>(bytes), 4);
  uint32_t n = 0;
  if (is.gcount() == 4)
    n = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  // The stored length is only a claim: read in bounded steps and keep what
  // really came.
  std::string got;
  constexpr uint32_t kStep = 65536;
  // Memory grows only as data arrives: a length of 100000 is read as 65536 and then 34464 bytes,
  // and a short step ends the loop. An incomplete length field leaves n at 0 and gives an empty
  // text.
  uint64_t remaining = std::min<uint64_t>(n, kMaxLength);
  while (remaining > 0) {
    size_t step = static_cast<size_t>(std::min<uint64_t>(remaining, kStep));
    size_t old = got.size();
    got.resize(old + step);
    is.read(got.data() + old, static_cast<std::streamsize>(step));
    auto read = static_cast<size_t>(is.gcount());
    got.resize(old + read);
    if (read < step) break;
    remaining -= step;
  }
  auto length = static_cast<int32_t>(got.size());
  // Reserve refuses a size below the current length, so the text is emptied first. Assign then
  // finds room for exactly this length and does not call Grow.
  s.SetLengthTerminated(0);
  s.Reserve(length);
  s.Assign(got.data(), 0, length, length);
  return is;
}

bool CQlString::ReadWithLength(std::istream& is, int32_t expected) {
  unsigned char bytes[4] = {0, 0, 0, 0};
  is.read(reinterpret_cast<char*>(bytes), 4);
  const uint32_t n = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (static_cast<uint32_t>(bytes[3]) << 24);
  // The length is compared before anything is allocated for the text. On a mismatch the string
  // keeps its value, but the four length bytes have been consumed.
  if (expected < 0 || n != static_cast<uint32_t>(expected)) return false;
  std::string got(n, '\0');
  is.read(got.data(), static_cast<std::streamsize>(n));
  // A stream that ends early still yields true, with the text holding the characters that arrived.
  auto length = static_cast<int32_t>(is.gcount());
  Assign(got.data(), 0, length, length);
  return true;
}
