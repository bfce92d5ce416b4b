/*
 * Turns a registry tree into line-based text and builds it back from such text. SerializeRegistry
 * walks each root depth first, writing a key, then its values, then its sub keys. ParseRegistry
 * checks the header and end line, then hands the lines between them to one Parser, which remembers
 * the key of the latest K line so that the V lines after it know where they belong. Both
 * directions rely on the escaping: an escaped name holds no blank, backslash or line feed, so the
 * text can be split first and unescaped afterwards.
 */
#include "platform/registry/registry_text.h"

#include <charconv>
#include <optional>
#include <vector>

namespace platform {
namespace {

constexpr std::string_view kHeader = "QLREG 1";
constexpr std::string_view kEnd = "END";
constexpr char kHexDigits[] = "0123456789abcdef";

bool NeedsEscape(unsigned char c) {
  return c <= ' ' || c >= 0x7F || c == '%' || c == '\\';
}

// The writers fill reserved space through a pointer: a store is rewritten on
// every change, so this is the hot path of each registry write.
void AppendEscaped(std::string& out, std::string_view name) {
  // Three characters per byte is the worst case, so no write can pass the end. The last resize
  // trims the rest: "a b" gets 9 characters, becomes "a%20b" and is cut to 5.
  const size_t start = out.size();
  out.resize(start + name.size() * 3);
  char* p = out.data() + start;
  for (char ch : name) {
    const auto c = static_cast<unsigned char>(ch);
    if (!NeedsEscape(c)) {
      *p++ = ch;
      continue;
    }
    *p++ = '%';
    *p++ = kHexDigits[c >> 4];
    *p++ = kHexDigits[c & 15];
  }
  out.resize(static_cast<size_t>(p - out.data()));
}

// Each byte takes exactly two digits, so the space fits and no trimming follows.
void AppendHex(std::string& out, const std::vector<BYTE>& data) {
  const size_t start = out.size();
  out.resize(start + data.size() * 2);
  char* p = out.data() + start;
  for (BYTE b : data) {
    *p++ = kHexDigits[b >> 4];
    *p++ = kHexDigits[b & 15];
  }
}

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::optional<std::string> Unescape(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    // Both digits must lie inside the text: "%4" at the end is refused, while "%41" passes and
    // gives 'A'.
    if (i + 2 >= text.size()) return std::nullopt;
    const int hi = HexValue(text[i + 1]);
    const int lo = HexValue(text[i + 2]);
    if (hi < 0 || lo < 0) return std::nullopt;
    out += static_cast<char>(hi * 16 + lo);
    i += 2;
  }
  return out;
}

// Empty text is a valid value of no bytes; an odd number of digits is refused before the loop
// reads them in pairs.
std::optional<std::vector<BYTE>> ParseHex(std::string_view text) {
  if (text.size() % 2 != 0) return std::nullopt;
  std::vector<BYTE> data(text.size() / 2);
  const char* p = text.data();
  for (BYTE& b : data) {
    const int hi = HexValue(*p++);
    const int lo = HexValue(*p++);
    if (hi < 0 || lo < 0) return std::nullopt;
    b = static_cast<BYTE>(hi * 16 + lo);
  }
  return data;
}

template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
  T value{};
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // The number must fill the whole field: "12x" stops early and is refused, as are an empty field
  // and a number too large for T.
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Keeps empty parts and returns at least one part, so callers may read the first without a check.
std::vector<std::string_view> SplitOn(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    const size_t at = text.find(separator, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

// `path` is one buffer shared by the whole recursion. It holds the escaped path of the parent on
// entry and is cut back to that on return, so that siblings start from the same prefix.
void AppendKey(std::string& out, const RegistryKey& key, std::string& path) {
  const size_t mark = path.size();
  if (!path.empty()) path += '\\';
  AppendEscaped(path, key.name);
  out += "K ";
  out += path;
  out += ' ';
  out += std::to_string(key.last_write);
  out += '\n';
  for (const auto& value : key.values) {
    out += "V ";
    out += std::to_string(value.type);
    out += " =";
    AppendEscaped(out, value.name);
    out += " :";
    AppendHex(out, value.data);
    out += '\n';
  }
  // Sub keys come after the values, because a V line read after a sub key's K line would go to
  // that sub key.
  for (const auto& sub : key.sub_keys) AppendKey(out, sub, path);
  path.resize(mark);
}

class Parser {
 public:
  explicit Parser(RegistryTree& tree) : tree_(tree) {}

  bool Line(std::string_view line) {
    if (line.starts_with("K ")) return KeyLine(line.substr(2));
    if (line.starts_with("V ")) return ValueLine(line.substr(2));
    return false;
  }

 private:
  bool KeyLine(std::string_view rest) {
    const auto fields = SplitOn(rest, ' ');
    if (fields.size() != 2) return false;
    const auto time = ParseNumber<std::uint64_t>(fields[1]);
    if (!time) return false;
    const auto parts = SplitOn(fields[0], '\\');
    RegistryKey* key = nullptr;
    for (size_t i = 0; i < kRegistryRootNames.size(); ++i) {
      if (parts[0] == kRegistryRootNames[i]) key = &tree_.roots[i];
    }
    if (!key) return false;
    // A parent not seen before is created on the way; the time goes to the last key of the path
    // only.
    for (size_t i = 1; i < parts.size(); ++i) {
      const auto name = Unescape(parts[i]);
      if (!name || name->empty()) return false;
      bool created = false;
      key = &key->AddSubKey(*name, created);
    }
    key->last_write = *time;
    // The pointer stays good for the V lines that follow: only another K line adds keys, which may
    // move others in memory, and it sets the pointer anew.
    current_ = key;
    return true;
  }

  bool ValueLine(std::string_view rest) {
    // "<type> =<name> :<hex>", taken apart without building a list: a store
    // is parsed again whenever another process changed it.
    const size_t first = rest.find(' ');
    const size_t second = first == std::string_view::npos ? first : rest.find(' ', first + 1);
    if (!current_ || second == std::string_view::npos) return false;
    // For "4 =Size :0a00" the blanks are at 1 and 7, which gives "4", "=Size" and ":0a00". The
    // marks '=' and ':' keep an empty name or empty data visible as a field.
    const std::string_view type_text = rest.substr(0, first);
    const std::string_view name_text = rest.substr(first + 1, second - first - 1);
    const std::string_view data_text = rest.substr(second + 1);
    if (!name_text.starts_with('=') || !data_text.starts_with(':')) return false;
    const auto type = ParseNumber<DWORD>(type_text);
    auto name = Unescape(name_text.substr(1));
    auto data = ParseHex(data_text.substr(1));
    if (!type || !name || !data) return false;
    // The writer never repeats a name, so no lookup is needed: a store of
    // many values loads in linear time.
    current_->values.push_back({std::move(*name), *type, std::move(*data)});
    return true;
  }

  RegistryTree& tree_;
  RegistryKey* current_ = nullptr;
};

}  // namespace

std::string SerializeRegistry(const RegistryTree& tree) {
  std::string out(kHeader);
  out += '\n';
  std::string path;
  for (const auto& root : tree.roots) {
    path.clear();
    AppendKey(out, root, path);
  }
  out += kEnd;
  out += '\n';
  return out;
}

bool ParseRegistry(std::string_view text, RegistryTree& tree) {
  tree = RegistryTree();
  if (text.empty()) return true;
  // A whole store begins with the header line and ends with "END" and its
  // line feed.
  const std::string_view first_line = text.substr(0, text.find('\n'));
  if (first_line != kHeader || !text.ends_with("\nEND\n") || text.size() < kHeader.size() + kEnd.size() + 2) {
    return false;
  }
  Parser parser(tree);
  size_t start = kHeader.size() + 1;
  // This is the position of the 'E' in the end line. The byte before it is a line feed, so the
  // search in the loop finds one for each body line. A store without keys has 12 bytes: start and
  // end are both 8 and no line is parsed.
  const size_t body_end = text.size() - kEnd.size() - 1;
  while (start < body_end) {
    const size_t end = text.find('\n', start);
    if (!parser.Line(text.substr(start, end - start))) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace platform
