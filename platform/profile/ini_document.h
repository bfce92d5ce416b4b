// An ini file's text as lines, read and edited the way the profile functions
// do: every line keeps its bytes and its line ending unless an edit replaces
// or removes it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

class IniDocument {
 public:
  explicit IniDocument(std::string_view text);

  // The whole text, with the lines that no edit touched unchanged.
  std::string Text() const;

  // Section names in file order, each once (the first spelling).
  std::vector<std::string> SectionNames() const;
  // Keys of the first section named `section`, each once; empty when missing.
  std::vector<std::string> KeyNames(std::string_view section) const;
  // The value of the first `key` in the first `section`, trimmed and with one
  // pair of surrounding quotes taken off; nullopt when missing.
  std::optional<std::string> Value(std::string_view section, std::string_view key) const;

  // Replaces the key's line (keeping its spelling and line ending), or adds
  // one after the section's last key, or appends the section.
  void Set(std::string_view section, std::string_view key, std::string_view value);
  // Removes the key's line; false when there was none.
  bool DeleteKey(std::string_view section, std::string_view key);
  // Removes the section's header and every line up to the next section;
  // false when there was none.
  bool DeleteSection(std::string_view section);

 private:
  enum class Kind { kOther, kSection, kKey };
  struct Line {
    std::string text;    // without the line ending
    std::string ending;  // "\r\n", "\n", "\r" or "" for a last line without one
    Kind kind = Kind::kOther;
    std::string name;   // section name or key, trimmed
    std::string value;  // a key's value, trimmed, quotes kept
  };

  static Line Classify(std::string text, std::string ending);
  // Index of the first section header named `section`, or npos.
  size_t FindSection(std::string_view section) const;
  // One past the last line of the section whose header is at `header`.
  size_t SectionEnd(size_t header) const;
  size_t FindKey(size_t header, std::string_view key) const;
  std::string NewLineEnding() const;

  std::vector<Line> lines_;
};

bool ProfileNamesEqual(std::string_view a, std::string_view b);

}  // namespace platform
