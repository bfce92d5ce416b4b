// The path-text functions of the file system, which need no system call.
#include "signal/runtime/snxfile.h"

#include <algorithm>

namespace Snx {

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

std::string& ConvertSeparators(std::string& text, char separator) {
  std::replace_if(text.begin(), text.end(), IsSeparator, separator);
  return text;
}

std::string JoinPath(const std::string& first, const std::string& second, char separator) {
  if (first.empty()) return second;
  if (second.empty()) return first;
  std::string joined = first;
  if (joined.back() == separator) joined.pop_back();
  if (second.front() != separator) joined += separator;
  return joined + second;
}

void SplitPath(std::string& folder, std::string& name, std::string& extension, const std::string& path) {
  const std::size_t last_separator = path.find_last_of("/\\");
  const std::size_t name_start = last_separator == std::string::npos ? 0 : last_separator + 1;
  // A drive alone ("D:name") ends the folder as well.
  const std::size_t folder_end = (name_start == 0 && path.size() >= 2 && path[1] == ':') ? 2 : name_start;
  folder = path.substr(0, folder_end);
  const std::string rest = path.substr(folder_end);
  const std::size_t dot = rest.rfind('.');
  if (dot == std::string::npos) {
    name = rest;
    extension.clear();
    return;
  }
  name = rest.substr(0, dot);
  extension = rest.substr(dot);
}

}  // namespace Snx
