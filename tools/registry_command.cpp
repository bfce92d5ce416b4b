// qlx registry: prints the registry store as text, for people who need to see
// what the control and the libraries registered.
//
//   [HKEY_CURRENT_USER\Quillon\Audio\4715\default\ButtonAssignment]
//   "1"=dword:00000004
//   @="the default value"
//   "Path"=expand:"%TEMP%\\x"
//   "List"=multi:"one","two"
//   "Blob"=hex:01,02,ff
//   "Odd"=hex(12345):01
#include <cctype>
#include <cstdio>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/win_registry.h"
#include "tools/commands.h"

namespace qlx {
namespace {

// The keys are predefined handles, so they are not closed, unlike those held by Key.
struct Root {
  std::string_view name;
  std::string_view short_name;
  HKEY key;
};

// Made on first use: the root handles are set up at start-up too, and the
// order of the two is not the same with every compiler.
std::span<const Root> Roots() {
  static const Root kRoots[] = {
      {"HKEY_CLASSES_ROOT", "HKCR", HKEY_CLASSES_ROOT},
      {"HKEY_CURRENT_USER", "HKCU", HKEY_CURRENT_USER},
      {"HKEY_LOCAL_MACHINE", "HKLM", HKEY_LOCAL_MACHINE},
  };
  return kRoots;
}

// Closes a key handle when it goes out of scope.
class Key {
 public:
  explicit Key(HKEY key) : key_(key) {}
  // A copy would close the same handle twice.
  Key(const Key&) = delete;
  Key& operator=(const Key&) = delete;
  ~Key() { RegCloseKey(key_); }
  HKEY get() const { return key_; }

 private:
  HKEY key_;
};

// Keeps any text on one line: quote and backslash get a backslash, control bytes become \x and two
// hex digits, so a tab is \x09. Bytes from 0x80 up pass unchanged; compared as a signed char they
// would be negative and count as control bytes.
std::string Quoted(std::string_view text) {
  std::string out = "\"";
  for (char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20 || c == 0x7F) {
      char escape[8];
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      out += escape;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

std::string Hex(const std::vector<BYTE>& data) {
  std::string out;
  for (size_t i = 0; i < data.size(); ++i) {
    char byte[4];
    std::snprintf(byte, sizeof byte, "%02x", data[i]);
    if (i) out += ',';
    out += byte;
  }
  return out;
}

// A text value's characters: up to its first zero, or all of it when the
// writer left the terminator out.
std::string_view Text(const std::vector<BYTE>& data) {
  // The view points into data and must not outlive it. With no zero, find gives npos and substr
  // takes everything.
  std::string_view text(reinterpret_cast<const char*>(data.data()), data.size());
  return text.substr(0, text.find('\0'));
}

// Lists strings that each end in a zero, up to an empty one: one, 0, two, 0, 0 gives
// multi:"one","two". Data without the closing zeros still yields its last string.
std::string MultiText(const std::vector<BYTE>& data) {
  std::string out = "multi:";
  std::string_view rest(reinterpret_cast<const char*>(data.data()), data.size());
  bool first = true;
  while (!rest.empty() && rest.front() != '\0') {
    const size_t end = rest.find('\0');
    if (!first) out += ',';
    out += Quoted(rest.substr(0, end));
    first = false;
    // Must come before the prefix is removed: npos + 1 wraps to 0, so nothing would go and the
    // loop would never end.
    if (end == std::string_view::npos) break;
    rest.remove_prefix(end + 1);
  }
  return out;
}

std::string Rendered(DWORD type, const std::vector<BYTE>& data) {
  switch (type) {
    case REG_SZ:
      return Quoted(Text(data));
    case REG_EXPAND_SZ:
      return "expand:" + Quoted(Text(data));
    case REG_MULTI_SZ:
      return MultiText(data);
    case REG_DWORD:
      // A number of another size falls through to the tagged form: bytes 01 02 print as
      // hex(4):01,02.
      if (data.size() == 4) {
        char number[16];
        // Lowest byte first, whatever the machine's order. The casts come before the shifts so
        // that a top byte of 0x80 or more does not overflow an int.
        const DWORD v = static_cast<DWORD>(data[0]) | (static_cast<DWORD>(data[1]) << 8) |
                        (static_cast<DWORD>(data[2]) << 16) | (static_cast<DWORD>(data[3]) << 24);
        std::snprintf(number, sizeof number, "%08x", v);
        return std::string("dword:") + number;
      }
      break;
    case REG_BINARY:
      return "hex:" + Hex(data);
    default:
      break;
  }
  char tag[24];
  std::snprintf(tag, sizeof tag, "hex(%x):", type);
  return tag + Hex(data);
}

// Prints the key's values, then each sub key below it; answers the first
// registry error.
LSTATUS PrintKey(std::ostream& out, HKEY key, const std::string& path, bool header) {
  DWORD sub_keys = 0, values = 0, longest_name = 0, longest_data = 0;
  LSTATUS r = RegQueryInfoKeyA(key, nullptr, nullptr, nullptr, &sub_keys, nullptr, nullptr, &values,
                               &longest_name, &longest_data, nullptr, nullptr);
  if (r != ERROR_SUCCESS) return r;
  // With header false a key without values gets no line, which keeps empty roots out of the full
  // listing.
  if (header || values) out << '[' << path << "]\n";
  // The reported longest name leaves out the closing zero, hence the one more.
  std::vector<char> name(longest_name + 1);
  std::vector<BYTE> data(longest_data);
  for (DWORD i = 0; i < values; ++i) {
    // Both sizes go in as room and come back as length, so they are set anew for each value;
    // otherwise a short value would leave too little room for a longer one after it.
    DWORD name_size = static_cast<DWORD>(name.size());
    DWORD data_size = static_cast<DWORD>(data.size());
    DWORD type = 0;
    r = RegEnumValueA(key, i, name.data(), &name_size, nullptr, &type, data.data(), &data_size);
    if (r != ERROR_SUCCESS) return r;
    const std::string value_name(name.data(), name_size);
    // The nameless value is the key's default. Only data_size bytes are taken, as the buffer may
    // still hold the end of an earlier, longer value.
    out << (value_name.empty() ? std::string("@") : Quoted(value_name)) << '='
        << Rendered(type, std::vector<BYTE>(data.begin(), data.begin() + data_size)) << '\n';
  }
  for (DWORD i = 0; i < sub_keys; ++i) {
    // Key names have at most 255 characters, plus the closing zero.
    char sub_name[256];
    DWORD size = sizeof sub_name;
    r = RegEnumKeyExA(key, i, sub_name, &size, nullptr, nullptr, nullptr, nullptr);
    if (r != ERROR_SUCCESS) return r;
    HKEY sub = nullptr;
    r = RegOpenKeyExA(key, sub_name, 0, KEY_READ, &sub);
    if (r != ERROR_SUCCESS) return r;
    // Closes the sub key at the end of each pass and on an early return, so only the keys along
    // the current path are open.
    Key guard(sub);
    r = PrintKey(out, sub, path + "\\" + sub_name, true);
    if (r != ERROR_SUCCESS) return r;
  }
  return ERROR_SUCCESS;
}

std::string Describe(LSTATUS r) {
  const auto error = static_cast<DWORD>(r);
  if (error == ERROR_BADDB) return "the registry store is damaged; it was left as it is (ERROR_BADDB)";
  return "the registry store cannot be read: " + Win32ErrorText(error);
}

// Splits "ROOT\path" (a root's full or short name, any case) into the root
// and the path below it.
const Root* FindRoot(const std::string& text, std::string& below) {
  const size_t slash = text.find_first_of("\\/");
  // hkcu/Quillon\Audio gives the head HKCU and Quillon\Audio below it. Text without a slash is all
  // head and leaves below empty.
  std::string head = text.substr(0, slash);
  for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  below = slash == std::string::npos ? "" : text.substr(slash + 1);
  for (char& c : below) {
    if (c == '/') c = '\\';
  }
  for (const Root& root : Roots()) {
    if (head == root.name || head == root.short_name) return &root;
  }
  return nullptr;
}

}  // namespace

int RunRegistry(Context& ctx, const Arguments& args) {
  const std::span<const std::string> keys = args.operands();
  const std::string folder = platform::RegistryFolder();
  if (keys.empty()) {
    for (const Root& root : Roots()) {
      const LSTATUS r = PrintKey(ctx.out(), root.key, std::string(root.name), false);
      if (r != ERROR_SUCCESS) return ctx.Fail(folder, Describe(r));
    }
    return kExitOk;
  }
  std::string below;
  const Root* root = FindRoot(keys[0], below);
  if (!root)
    return ctx.Usage(
        "registry: a key begins with HKEY_CLASSES_ROOT, HKEY_CURRENT_USER or HKEY_LOCAL_MACHINE");
  HKEY key = nullptr;
  const LSTATUS r = RegOpenKeyExA(root->key, below.c_str(), 0, KEY_READ, &key);
  // A missing key is blamed on the operand, other errors on the store's folder.
  if (r == static_cast<LSTATUS>(ERROR_FILE_NOT_FOUND)) return ctx.Fail(keys[0], "no such key");
  if (r != ERROR_SUCCESS) return ctx.Fail(folder, Describe(r));
  Key guard(key);
  // Starts from the full root name even if the short one was typed.
  std::string path(root->name);
  if (!below.empty()) path += "\\" + below;
  // With header true a key that was asked for shows its line even when it has no values.
  const LSTATUS printed = PrintKey(ctx.out(), key, path, true);
  return printed == ERROR_SUCCESS ? kExitOk : ctx.Fail(folder, Describe(printed));
}

}  // namespace qlx
