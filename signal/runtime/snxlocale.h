// Locales of the Snx runtime: case mapping and case-insensitive comparison by
// a locale, the ANSI and OEM code pages, and number conversions that always
// use the classic locale (a decimal point is a point whatever the user set).
//
// A locale is made from one of the runtime's locale names (those of the
// product languages, "C" and "" for the user's default) or from a product
// language id. Every named locale and the user's default classify and map
// case by the Windows-1252 table; "C" knows the ASCII letters only.
#pragma once

#include <cstdint>
#include <locale>
#include <string>

namespace Snx {

class Locale {
 public:
  // A copy of UserLocale().
  Locale();
  // Throws BAD_PARAMETER "Locale::Locale" with the name for an unknown name.
  explicit Locale(const std::string& name);
  explicit Locale(const char* name) : Locale(std::string(name == nullptr ? "" : name)) {}
  // The locale of the product language's name (GetLocaleName); throws
  // NOT_FOUND "GetLocaleName" for a language without a name.
  explicit Locale(std::uint32_t language_id);
  explicit Locale(int language_id) : Locale(static_cast<std::uint32_t>(language_id)) {}
  Locale(const Locale&) = default;
  Locale& operator=(const Locale&) = default;
  virtual ~Locale();

  const std::locale& GetLocale() const { return locale_; }
  // The product language it was made from; 0 otherwise.
  std::uint32_t GetLanguageId() const { return language_id_; }

 private:
  std::locale locale_;
  std::uint32_t language_id_ = 0;
};

// The classic "C" locale and the user's default, made on first use.
const Locale& ClassicLocale();
const Locale& UserLocale();

// The locale name of a product language ("english-us" for 54, "" for 0);
// throws NOT_FOUND "GetLocaleName" with the id for a language without one.
std::string GetLocaleName(std::uint32_t language_id);

// Kept for callers that switch locales per thread around a locale's making;
// the runtime's locales never touch the C library's settings, so there is
// nothing to switch.
class ThreadLocaleGuard {
 public:
  ThreadLocaleGuard() = default;
  ThreadLocaleGuard(const ThreadLocaleGuard&) = delete;
  ThreadLocaleGuard& operator=(const ThreadLocaleGuard&) = delete;
  ~ThreadLocaleGuard() = default;
};

// Windows-1252 to code page 850 and back, character by character; the
// result has the same length. A character without a counterpart becomes the
// code page's substitute.
std::string AnsiToOem(const std::string& text);
std::string OemToAnsi(const std::string& text);

// Case mapping by the locale, in place; the range form maps at most `count`
// characters from `position` (nothing beyond the end).
std::string& ToLower(std::string& text, const Locale& locale);
std::string& ToLower(std::string& text, std::size_t position, std::size_t count, const Locale& locale);
char ToLower(char c, const Locale& locale);
std::string& ToUpper(std::string& text, const Locale& locale);
std::string& ToUpper(std::string& text, std::size_t position, std::size_t count, const Locale& locale);
char ToUpper(char c, const Locale& locale);

bool IsAlpha(char c, const Locale& locale);

// -1, 0 or 1, comparing bytes as unsigned characters (a shorter text that is
// a prefix is the smaller); not case-sensitive compares lower-case copies.
// The character-string form takes a null string as empty.
int Compare(const std::string& a, const std::string& b, bool case_sensitive, const Locale& locale);
int Compare(const char* a, const char* b, bool case_sensitive, const Locale& locale);
bool IsEqual(const std::string& a, const std::string& b, bool case_sensitive, const Locale& locale);
bool IsEqual(const char* a, const char* b, bool case_sensitive, const Locale& locale);

// The leading value of the text in the classic locale (leading white space
// skipped); 0 when there is none. Never throws.
void FromString(const std::string& text, int& value);
void FromString(const std::string& text, unsigned int& value);
void FromString(const std::string& text, long& value);
void FromString(const std::string& text, unsigned long& value);
void FromString(const std::string& text, float& value);
void FromString(const std::string& text, double& value);

// 8-bit characters are written as numbers (signed: 255 gives -1).
std::string ToString(signed char value);
std::string ToString(unsigned char value);
std::string ToString(const char* value);  // null gives ""
std::string ToString(const std::string& value);

}  // namespace Snx
