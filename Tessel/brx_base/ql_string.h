// The library's owned, NUL-terminated 8-bit string.
//
// A string without storage reads as the shared empty text. Index, position
// and count arguments are clamped, never refused. Lengths are 32-bit, as the
// counted-text form stores them; a text that would outgrow that raises
// std::length_error, and a failed allocation std::bad_alloc.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string>

#include "Tessel/brx_base/ql_object.h"
#include "platform/system/win_types.h"
#include "signal/runtime/snxcodes.h"

template <typename T>
class CQlChunkScalarValueList;

class CQlString : public CQlObject {
 public:
  using CompareFunction = int (*)(const char*, const char*);
  static constexpr int32_t kAll = 2147483647;

  CQlString() = default;
  CQlString(const CQlString& s, int32_t start = 0, int32_t count = kAll);
  CQlString(const char* s, int32_t start = 0, int32_t count = kAll);  // NOLINT: texts convert
  explicit CQlString(const std::string& s);
  CQlString(char c, int32_t n);
  explicit CQlString(short v);
  explicit CQlString(unsigned short v);
  explicit CQlString(int v);
  explicit CQlString(unsigned int v);
  explicit CQlString(long v);
  explicit CQlString(unsigned long v);
  explicit CQlString(long long v);
  explicit CQlString(unsigned long long v);
  explicit CQlString(const void* p);
  CQlString(float v, const char* format);
  CQlString(double v, const char* format);
  CQlString(CQlString&& s) noexcept;
  ~CQlString() override;

  // Process-wide settings (unguarded).
  static void SetMinCapacity(int32_t n);
  static void SetCaseSensitive(bool caseSensitive);
  static void SetCompareFunction(CompareFunction f);
  static CompareFunction GetCompareFunction();
  // Accepts only a format with exactly one floating conversion ("%0.4f",
  // "%g", ...); anything else, and the empty text, is ignored.
  static void SetNumberFormat(const char* format);
  static const CQlString& GetNumberFormat();

  // Copying: a null text or a negative count empties the string (storage
  // kept); a start beyond the source changes nothing.
  void Assign(const char* s, int32_t start, int32_t count, int32_t sourceLength);
  void Assign(const char* s, int32_t start = 0, int32_t count = kAll);
  void Assign(const CQlString& s, int32_t start = 0, int32_t count = kAll);

  CQlString& operator=(const CQlString& s);
  CQlString& operator=(CQlString&& s) noexcept;
  CQlString& operator=(const char* s);
  CQlString& operator=(char c);
  CQlString& operator=(short v);
  CQlString& operator=(unsigned short v);
  CQlString& operator=(int v);
  CQlString& operator=(unsigned int v);
  CQlString& operator=(long v);
  CQlString& operator=(unsigned long v);
  CQlString& operator=(long long v);
  CQlString& operator=(unsigned long long v);
  CQlString& operator=(float v);
  CQlString& operator=(double v);

  void Fill(char c, int32_t n);
  // Renders with the process-wide number format; a non-empty, valid format
  // replaces that format first. Never cut, whatever the value's size.
  void SetNumber(double value, const char* format);
  // printf-style; a result longer than 32767 characters is cut there; an
  // encoding error gives the empty string.
  CQlString& Format(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void SetBuffer(const char* p, int32_t n);
  int32_t Reserve(int32_t n);
  int32_t FreeExtra();

  void Append(const CQlString& s);
  void Append(char c);
  void Append(const char* s);
  CQlString& operator+=(const CQlString& s);
  CQlString& operator+=(char c);
  CQlString& operator+=(const char* s);
  CQlString& operator+=(short v);
  CQlString& operator+=(unsigned short v);
  CQlString& operator+=(int v);
  CQlString& operator+=(unsigned int v);
  CQlString& operator+=(long v);
  CQlString& operator+=(unsigned long v);
  CQlString& operator+=(long long v);
  CQlString& operator+=(unsigned long long v);
  CQlString& operator+=(float v);
  CQlString& operator+=(double v);
  // Repeats the text n times; n 0 or below empties the string.
  CQlString& operator*=(int32_t n);

  int32_t GetLength() const { return length_; }
  static int32_t GetLength(const CQlString& s) { return s.length_; }
  static int32_t GetLength(const char* s);
  int32_t GetCapacity() const { return capacity_; }
  bool HasStorage() const { return buffer_ != nullptr; }
  bool IsEmpty() const { return length_ == 0; }
  const char* GetBuffer() const;
  operator const char*() const { return GetBuffer(); }  // NOLINT: reads as a text
  const char* GetPointer(int32_t offset) const;
  // An index beyond the length selects the terminator, a negative one the
  // first character. A string without storage gains one to hand out.
  char& GetAt(int32_t index);
  char GetAt(int32_t index) const;
  char* Duplicate(char** out) const;

  int Compare(const CQlString& other, bool caseSensitive) const;

  int32_t Find(const CQlString& what) const;
  int32_t Find(const char* what) const;
  int32_t FindNext(const CQlString& what, int32_t pos) const;
  int32_t ReverseFind(const CQlString& what) const;
  int32_t ReverseFind(const CQlString& what, int32_t pos) const;

  void Left(int32_t n);
  void Mid(int32_t start, int32_t n);
  void Right(int32_t n);
  CQlString Mid(int32_t start, int32_t n) const;
  static CQlString Left(const char* s, int32_t n);
  static CQlString Mid(const char* s, int32_t start, int32_t n);
  static CQlString Right(const char* s, int32_t n);

  // A negative start or count removes nothing.
  void Delete(int32_t start, int32_t count);
  void Insert(int32_t pos, const CQlString& s);
  void Replace(int32_t pos, int32_t count, const CQlString& s);
  // maxCount 0 replaces every occurrence; an empty search text replaces nothing.
  int32_t ReplaceAll(const CQlString& what, const CQlString& by, int32_t maxCount = 0);
  int32_t ReplaceFirst(const CQlString& what, const CQlString& by);
  static int32_t ReplaceAll(CQlString& target, const CQlString& what, const CQlString& by, int32_t maxCount);
  // Pieces in a new[] array the caller deletes; 0 and no array when the
  // separator (or the text) is empty or absent.
  int32_t Split(CQlString** pieces, const CQlString& separator) const;
  int32_t Tokenize(const char* text, int32_t maxLength, char delimiter);
  // Mode 0 start, 1 both ends, 2 end; c 0 means white space.
  void Trim(int32_t mode, char c = 0);
  static CQlString Trim(const char* s, int32_t mode);
  // Mode 0 left, 1 centre, 2 right; flag 1 allows cutting, 2 trims first.
  void Justify(int32_t mode, int32_t width, int32_t flags);
  static CQlString Justify(const char* s, int32_t mode, int32_t width, int32_t flags);

  // Case mapping in the system's 8-bit code page. The range forms swap
  // reversed bounds and end at the last character.
  void MakeLower();
  void MakeUpper();
  void MakeLower(int32_t from, int32_t to);
  void MakeUpper(int32_t from, int32_t to);
  static CQlString ToLower(const CQlString& s);
  static CQlString ToUpper(const CQlString& s);

  // The language forms: the locale of a product language code. Collation
  // answers -1, 0 or 1, and 0 when the system cannot compare.
  int Collate(const CQlString& other, Snx::ProductLanguageId language, const int& caseSensitive) const;
  static int Collate(const char* a, const char* b, Snx::ProductLanguageId language, const int& caseSensitive);
  static int Collate(const char* a, const char* b, uint32_t locale, const int& caseSensitive);
  // Maps from..to (to -1: the last character) in place; true for an empty
  // string, false when the range is not inside the string or the system fails.
  bool MakeLower(Snx::ProductLanguageId language, int32_t from, int32_t to);
  bool MakeUpper(Snx::ProductLanguageId language, int32_t from, int32_t to);
  // Empties the lists, then adds the position of every letter, digit and
  // punctuation character (a character may land in several lists).
  bool ClassifyCharacters(Snx::ProductLanguageId language, CQlChunkScalarValueList<uint32_t>& letters,
                          CQlChunkScalarValueList<uint32_t>& digits,
                          CQlChunkScalarValueList<uint32_t>& punctuation) const;

  int32_t& ToInt(int32_t& out) const;
  int32_t& ToLong(int32_t& out) const;
  float& ToFloat(float& out) const;
  double& ToDouble(double& out) const;

  // Counted-text form: a 4-byte little-endian length, then the characters.
  // Reading takes no more than the stream holds: a short read leaves the
  // characters really read.
  friend std::ostream& operator<<(std::ostream& os, const CQlString& s);
  friend std::istream& operator>>(std::istream& is, CQlString& s);
  // A counted text that must have `expected` characters: false, with only the
  // length consumed, when the stored length differs; the stream state is not
  // looked at.
  bool ReadWithLength(std::istream& is, int32_t expected);

 private:
  friend class CQlStringEditor;
  void Grow(int64_t newLength, bool keep);
  void SetLengthTerminated(int32_t n);
  void AppendChars(const char* s, int64_t n);
  bool MapCase(Snx::ProductLanguageId language, int32_t from, int32_t to, DWORD flags);

  int32_t length_ = 0;
  char* buffer_ = nullptr;
  int32_t capacity_ = 0;
};

CQlString operator+(const CQlString& a, const CQlString& b);
CQlString operator+(const CQlString& a, const char* b);
CQlString operator+(const char* a, const CQlString& b);
CQlString operator*(const CQlString& s, int32_t n);
CQlString operator*(int32_t n, const CQlString& s);

bool operator==(const CQlString& a, const CQlString& b);
bool operator==(const CQlString& a, const char* b);
bool operator==(const char* a, const CQlString& b);
bool operator!=(const CQlString& a, const CQlString& b);
bool operator!=(const CQlString& a, const char* b);
bool operator!=(const char* a, const CQlString& b);
bool operator<(const CQlString& a, const CQlString& b);
bool operator<(const CQlString& a, const char* b);
bool operator<(const char* a, const CQlString& b);
bool operator<=(const CQlString& a, const CQlString& b);
bool operator<=(const CQlString& a, const char* b);
bool operator<=(const char* a, const CQlString& b);
bool operator>(const CQlString& a, const CQlString& b);
bool operator>(const CQlString& a, const char* b);
bool operator>(const char* a, const CQlString& b);
bool operator>=(const CQlString& a, const CQlString& b);
bool operator>=(const CQlString& a, const char* b);
bool operator>=(const char* a, const CQlString& b);

// Byte-wise comparison ignoring ASCII letter case, as the C runtime's.
int QlStricmp(const char* a, const char* b);
