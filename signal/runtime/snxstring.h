// Text helpers of the Snx runtime on standard strings: trimming, cutting,
// whole-word search, search and replace, splitting, tokenising and reading a
// counted text of a known length.
#pragma once

#include <cstdint>
#include <istream>
#include <memory>
#include <string>

#include "signal/runtime/snxlocale.h"

namespace Snx {

// Removes from both ends every character of `set`; a null set means blank,
// tab, line feed and carriage return. Returns the text.
std::string& Trim(std::string& text, const char* set = nullptr);
std::string Trimmed(const std::string& text, const char* set = nullptr);

// The first `n` characters (all when n is larger).
std::string Left(const std::string& text, std::size_t n);
std::string& Left(std::string& text, std::size_t n, bool in_place);
// The last `n` characters; throws std::out_of_range when n passes the length.
std::string Right(const std::string& text, std::size_t n);
std::string& Right(std::string& text, std::size_t n, bool in_place);

// Looks for `delimiter` in the first `max_length` characters of `text`
// (never past its terminator): when found at i, `result` becomes the first i
// characters and i + 1 is returned; otherwise `result` is emptied and 0 is
// returned.
std::size_t Tokenize(std::string& result, const char* text, std::size_t max_length, char delimiter);

// The first position at or after `start` where `word` stands as a whole word
// (no letter of the locale on either side), or -1.
long long FindWord(const std::string& text, const std::string& word, const Locale& locale,
                   std::size_t start = 0);

// Replaces up to `max_count` occurrences of `what`, from the left; returns
// how many. 0 for an empty text or `what`, or a max_count of 0 or less.
int ReplaceAll(std::string& text, const std::string& what, const std::string& by, int max_count);
// Replaces every whole-word occurrence; returns how many.
int ReplaceWords(std::string& text, const std::string& what, const std::string& by, const Locale& locale);

// Splits at every separator: pieces = separators + 1. An empty text or
// separator gives no array and 0.
int Split(std::unique_ptr<std::string[]>& pieces, const std::string& text, const std::string& separator);

// Reads a 32-bit length; when it is not `expected_length` answers false with
// only the length consumed; otherwise reads that many characters. Stream
// failures throw as Snx::Read does.
bool ReadCountedText(std::istream& in, std::string& text, std::uint32_t expected_length);

}  // namespace Snx
