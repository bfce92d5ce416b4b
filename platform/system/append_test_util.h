// Two processes appending long lines to one file at once, and the check that
// no line of theirs was broken up.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>
#include <sstream>
#include <string>

namespace platform::testing {

// The marks the two writers fill their lines with; log decorations hold
// neither.
inline constexpr char kAppendMarks[2] = {'<', '>'};

// Starts two processes that each call `write(text)` `count` times, every
// text `length` copies of its own mark, and waits for both; false when one
// of them failed or did not end normally. `write` answers true on success.
template <typename Write>
bool AppendFromTwoProcesses(int count, std::size_t length, Write&& write) {
  pid_t children[2];
  for (int i = 0; i < 2; ++i) {
    children[i] = ::fork();
    if (children[i] == 0) {
      const std::string text(length, kAppendMarks[i]);
      for (int n = 0; n < count; ++n) {
        if (!write(text)) ::_exit(1);
      }
      ::_exit(0);
    }
  }
  bool ok = true;
  for (pid_t child : children) {
    int status = 0;
    ok = ok && child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) &&
         WEXITSTATUS(status) == 0;
  }
  return ok;
}

// How many lines of `text` are not whole: a whole line holds `length` copies
// of one mark and none of the other. Fewer or more lines than `lines` count
// as broken too.
inline int BrokenLines(const std::string& text, int lines, std::size_t length) {
  std::istringstream in(text);
  int broken = 0;
  int seen = 0;
  for (std::string line; std::getline(in, line); ++seen) {
    const auto first = static_cast<std::size_t>(std::count(line.begin(), line.end(), kAppendMarks[0]));
    const auto second = static_cast<std::size_t>(std::count(line.begin(), line.end(), kAppendMarks[1]));
    if (!((first == length && second == 0) || (first == 0 && second == length))) ++broken;
  }
  return broken + (seen > lines ? seen - lines : lines - seen);
}

}  // namespace platform::testing
