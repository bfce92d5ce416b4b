/*
 * Tries the whole pattern as a plain glob first and, when that fails, tries again with a trailing
 * ".*" or "." cut off.
 */
#include "platform/system/wildcard.h"

namespace platform {
namespace {

char Fold(char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

// Glob matching with one back-tracking point: the last '*' seen.
bool Glob(std::string_view name, std::string_view pattern) {
  std::size_t n = 0;
  std::size_t p = 0;
  std::size_t star = std::string_view::npos;
  std::size_t resume = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      resume = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || Fold(pattern[p]) == Fold(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      // Lets the last star take one more character and retries from there. For "aab" against
      // "*ab", the first try fails at n = 1; resume becomes 1 and "ab" then matches.
      p = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // Pattern text left over after the stars means that the name ended too early.
  return p == pattern.size();
}

bool EndsWith(std::string_view text, std::string_view tail) {
  return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

}  // namespace

bool MatchesWildcard(std::string_view name, std::string_view pattern) {
  if (Glob(name, pattern)) return true;
  if (EndsWith(pattern, ".*")) return Glob(name, pattern.substr(0, pattern.size() - 2));
  if (EndsWith(pattern, ".") && name.find('.') == std::string_view::npos) {
    return Glob(name, pattern.substr(0, pattern.size() - 1));
  }
  return false;
}

}  // namespace platform
