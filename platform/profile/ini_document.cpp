/*
 * Splits ini text into classified lines, answers lookups from the parsed names and values, and
 * joins the lines back into text. Key lookups and edits first find a section header, then work on
 * the lines up to the next header. A repeated section is therefore reached through its first
 * header alone, and keys above the first header are not reached. Edits rebuild, insert or erase
 * whole lines, and Text() returns the result.
 */
#include "platform/profile/ini_document.h"

#include <algorithm>

namespace platform {
namespace {

constexpr size_t kNone = static_cast<size_t>(-1);

bool IsBlank(char c) {
  return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view text) {
  while (!text.empty() && IsBlank(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

// Folds ASCII letters only; other bytes must match exactly, whatever the locale.
char Fold(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

void AddOnce(std::vector<std::string>& names, const std::string& name) {
  for (const auto& known : names) {
    if (ProfileNamesEqual(known, name)) return;
  }
  names.push_back(name);
}

}  // namespace

bool ProfileNamesEqual(std::string_view a, std::string_view b) {
  // The size test comes first because this form of std::equal reads as many characters from `b` as
  // `a` has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Fold(x) == Fold(y); });
}

IniDocument::IniDocument(std::string_view text) {
  size_t start = 0;
  // A byte-order mark is kept in the text but not taken as part of a name.
  const bool bom = text.starts_with("\xEF\xBB\xBF");
  while (start < text.size()) {
    // CR-LF, LF and a lone CR each end a line.
    const size_t content_end = std::min(text.find_first_of("\r\n", start), text.size());
    size_t end = content_end;
    // For "a=1\r\nb=2" the first line has content_end 3 and end 5; the second runs to the end of
    // the text and gets an empty ending.
    if (end < text.size()) end += text.compare(end, 2, "\r\n") == 0 ? 2 : 1;
    std::string ending(text.substr(content_end, end - content_end));
    Line line = Classify(std::string(text.substr(start, content_end - start)), ending);
    if (start == 0 && bom) {
      // With the mark in front, `[a]` would not begin with '[' and would be taken for a key. The
      // line is classified without those three bytes, then gets its full text back so that Text()
      // still returns them.
      Line bare = Classify(line.text.substr(3), ending);
      bare.text = line.text;
      line = std::move(bare);
    }
    lines_.push_back(std::move(line));
    start = end;
  }
}

IniDocument::Line IniDocument::Classify(std::string text, std::string ending) {
  Line line{std::move(text), std::move(ending)};
  // Views line.text because `text` has been moved from; name and value are copied out of the view.
  const std::string_view content = Trim(line.text);
  if (content.empty() || content.front() == ';') return line;
  if (content.front() == '[') {
    const size_t close = content.find(']');
    line.kind = Kind::kSection;
    // `[ a ] x` gives "a"; without a ']' the rest of the line is the name.
    line.name = std::string(Trim(content.substr(1, close == std::string_view::npos ? close : close - 1)));
    return line;
  }
  const size_t equals = content.find('=');
  // The first '=' splits: `a = b = c` gives key "a" and value "b = c". A line without '=' is a key
  // with an empty value, and one with nothing before the '=' stays kOther.
  line.name = std::string(Trim(content.substr(0, equals)));
  if (line.name.empty()) return line;
  line.kind = Kind::kKey;
  if (equals != std::string_view::npos) line.value = std::string(Trim(content.substr(equals + 1)));
  return line;
}

std::string IniDocument::Text() const {
  std::string text;
  for (const auto& line : lines_) {
    text += line.text;
    text += line.ending;
  }
  return text;
}

size_t IniDocument::FindSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    if (lines_[i].kind == Kind::kSection && ProfileNamesEqual(lines_[i].name, section)) return i;
  }
  return kNone;
}

size_t IniDocument::SectionEnd(size_t header) const {
  size_t i = header + 1;
  while (i < lines_.size() && lines_[i].kind != Kind::kSection) ++i;
  return i;
}

size_t IniDocument::FindKey(size_t header, std::string_view key) const {
  const size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind == Kind::kKey && ProfileNamesEqual(lines_[i].name, key)) return i;
  }
  return kNone;
}

std::vector<std::string> IniDocument::SectionNames() const {
  std::vector<std::string> names;
  for (const auto& line : lines_) {
    if (line.kind == Kind::kSection) AddOnce(names, line.name);
  }
  return names;
}

std::vector<std::string> IniDocument::KeyNames(std::string_view section) const {
  std::vector<std::string> names;
  const size_t header = FindSection(section);
  if (header == kNone) return names;
  const size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind == Kind::kKey) AddOnce(names, lines_[i].name);
  }
  return names;
}

std::optional<std::string> IniDocument::Value(std::string_view section, std::string_view key) const {
  const size_t header = FindSection(section);
  if (header == kNone) return std::nullopt;
  const size_t at = FindKey(header, key);
  if (at == kNone) return std::nullopt;
  std::string value = lines_[at].value;
  // The size test leaves a lone quote as it is. `" x "` keeps its inner blanks, and `"x'` is
  // returned unchanged because the two ends differ.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return value;
}

// Added lines copy the first ending in the file, so a key added to a CR-LF file ends in CR-LF too.
std::string IniDocument::NewLineEnding() const {
  for (const auto& line : lines_) {
    if (!line.ending.empty()) return line.ending;
  }
  return "\n";
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
  const std::string ending = NewLineEnding();
  size_t header = FindSection(section);
  if (header == kNone) {
    // Without an ending here the new header would run on from the last line's text.
    if (!lines_.empty() && lines_.back().ending.empty()) lines_.back().ending = ending;
    std::string header_text = "[";
    header_text.append(section).append("]");
    lines_.push_back(Classify(std::move(header_text), ending));
    header = lines_.size() - 1;
  }
  const size_t at = FindKey(header, key);
  if (at != kNone) {
    // `Color = red` set to blue becomes `Color=blue`: the blanks around '=' go. Classifying the
    // rebuilt line keeps its name and value in step with its text.
    std::string text = lines_[at].name;
    text.append("=").append(value);
    lines_[at] = Classify(std::move(text), lines_[at].ending);
    return;
  }
  // After the section's last key, so that blank lines and comments that end
  // the section stay where they are.
  size_t insert = header + 1;
  const size_t end = SectionEnd(header);
  // With the lines `[a]`, `x=1`, a blank one and `[b]`, a new key of `a` goes to index 2, ahead of
  // the blank. In a section without keys it directly follows the header.
  for (size_t i = header + 1; i < end; ++i) {
    if (lines_[i].kind == Kind::kKey) insert = i + 1;
  }
  // The line before may be the last of the file and lack an ending, which would join the two.
  if (lines_[insert - 1].ending.empty()) lines_[insert - 1].ending = ending;
  std::string text(key);
  text.append("=").append(value);
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert), Classify(std::move(text), ending));
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
  const size_t header = FindSection(section);
  if (header == kNone) return false;
  const size_t at = FindKey(header, key);
  if (at == kNone) return false;
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(at));
  return true;
}

bool IniDocument::DeleteSection(std::string_view section) {
  const size_t header = FindSection(section);
  if (header == kNone) return false;
  const size_t end = SectionEnd(header);
  // The range stops before `end`, so the next section's header stays.
  lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(header),
               lines_.begin() + static_cast<std::ptrdiff_t>(end));
  return true;
}

}  // namespace platform
