/*
 * Reads the list from left to right and cuts each number off the front, so a text is accepted only
 * if it ends exactly behind a ';'.
 */
#include "platform/audiodrv/PlayList.h"

#include <charconv>
#include <string_view>

namespace qlaudiodrv {

bool ParsePlayList(const char* text, std::vector<std::pair<DWORD, DWORD>>& groups) {
  if (text == nullptr) return false;
  std::string_view rest(text);
  while (!rest.empty()) {
    DWORD values[2];
    for (int i = 0; i < 2; ++i) {
      const char stop = i == 0 ? ',' : ';';
      const auto end = rest.find(stop);
      if (end == std::string_view::npos || end == 0) return false;
      const auto field = rest.substr(0, end);
      auto [ptr, ec] = std::from_chars(field.data(), field.data() + field.size(), values[i]);
      // Comparing the end pointer refuses "1x"; the error code refuses signs, blanks and numbers
      // too large for a DWORD.
      if (ec != std::errc() || ptr != field.data() + field.size()) return false;
      rest.remove_prefix(end + 1);
    }
    // Groups before a faulty one stay appended although the answer is false.
    groups.emplace_back(values[0], values[1]);
  }
  return !groups.empty();
}

}  // namespace qlaudiodrv
