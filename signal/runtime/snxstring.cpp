#include "signal/runtime/snxstring.h"

#include <cstring>
#include <vector>

#include "signal/runtime/snxio.h"

namespace Snx {
namespace {

constexpr const char* kWhiteSpace = " \t\n\r";

bool IsWordAt(const std::string& text, std::size_t position, std::size_t length, const Locale& locale) {
  const char before = position == 0 ? ' ' : text[position - 1];
  const char after = position + length >= text.size() ? ' ' : text[position + length];
  return !IsAlpha(before, locale) && !IsAlpha(after, locale);
}

}  // namespace

std::string& Trim(std::string& text, const char* set) {
  const char* chars = set == nullptr ? kWhiteSpace : set;
  const auto in_set = [&](char c) { return c != '\0' && std::strchr(chars, c) != nullptr; };
  std::size_t i = 0;
  std::size_t j = text.size();
  while (i < j && in_set(text[i])) ++i;
  while (j > i && in_set(text[j - 1])) --j;
  text = text.substr(i, j - i);
  return text;
}

std::string Trimmed(const std::string& text, const char* set) {
  std::string copy = text;
  return Trim(copy, set);
}

std::string Left(const std::string& text, std::size_t n) {
  return text.substr(0, n);
}

std::string& Left(std::string& text, std::size_t n, bool) {
  text = Left(static_cast<const std::string&>(text), n);
  return text;
}

std::string Right(const std::string& text, std::size_t n) {
  if (n > text.size()) throw std::out_of_range("Snx::Right: more characters than the text holds");
  return text.substr(text.size() - n);
}

std::string& Right(std::string& text, std::size_t n, bool) {
  text = Right(static_cast<const std::string&>(text), n);
  return text;
}

std::size_t Tokenize(std::string& result, const char* text, std::size_t max_length, char delimiter) {
  result.clear();
  if (text == nullptr) return 0;
  for (std::size_t i = 0; i < max_length && text[i] != '\0'; ++i) {
    if (text[i] == delimiter) {
      result.assign(text, i);
      return i + 1;
    }
  }
  return 0;
}

long long FindWord(const std::string& text, const std::string& word, const Locale& locale,
                   std::size_t start) {
  if (word.empty()) return -1;
  for (std::size_t at = text.find(word, start); at != std::string::npos; at = text.find(word, at + 1)) {
    if (IsWordAt(text, at, word.size(), locale)) return static_cast<long long>(at);
  }
  return -1;
}

int ReplaceAll(std::string& text, const std::string& what, const std::string& by, int max_count) {
  if (text.empty() || what.empty() || max_count <= 0) return 0;
  std::string result;
  int count = 0;
  std::size_t start = 0;
  for (std::size_t at = text.find(what); at != std::string::npos && count < max_count;
       at = text.find(what, start)) {
    result.append(text, start, at - start).append(by);
    ++count;
    start = at + what.size();
  }
  result.append(text, start, std::string::npos);
  text = std::move(result);
  return count;
}

int ReplaceWords(std::string& text, const std::string& what, const std::string& by, const Locale& locale) {
  if (text.empty() || what.empty()) return 0;
  std::string result;
  int count = 0;
  std::size_t start = 0;
  for (long long at = FindWord(text, what, locale, 0); at >= 0; at = FindWord(text, what, locale, start)) {
    const auto position = static_cast<std::size_t>(at);
    result.append(text, start, position - start).append(by);
    ++count;
    start = position + what.size();
  }
  result.append(text, start, std::string::npos);
  text = std::move(result);
  return count;
}

int Split(std::unique_ptr<std::string[]>& pieces, const std::string& text, const std::string& separator) {
  pieces.reset();
  if (text.empty() || separator.empty()) return 0;
  std::vector<std::string> found;
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != std::string::npos; at = text.find(separator, start)) {
    found.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  found.push_back(text.substr(start));
  pieces = std::make_unique<std::string[]>(found.size());
  for (std::size_t i = 0; i < found.size(); ++i) pieces[i] = std::move(found[i]);
  return static_cast<int>(found.size());
}

bool ReadCountedText(std::istream& in, std::string& text, std::uint32_t expected_length) {
  std::uint32_t length = 0;
  Read(in, length);
  if (length != expected_length) return false;
  // The length is the caller's, so it bounds what is taken; each character
  // is checked as it comes.
  text.clear();
  for (std::uint32_t i = 0; i < length; ++i) {
    char c = 0;
    Read(in, c);
    text += c;
  }
  return true;
}

}  // namespace Snx
