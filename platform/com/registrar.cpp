#include "platform/com/registrar.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <stdexcept>

#include "platform/com/registry_access.h"

namespace platform {
namespace {

struct ScriptValue {
  std::string name;
  DWORD type = REG_SZ;
  std::vector<BYTE> data;
};

struct ScriptKey {
  enum class Mode { kNormal, kForceRemove, kNoRemove, kDelete };
  Mode mode = Mode::kNormal;
  std::string name;
  std::optional<ScriptValue> default_value;
  std::vector<ScriptValue> values;
  std::vector<ScriptKey> keys;
};

struct ScriptRoot {
  HKEY root;
  std::vector<ScriptKey> keys;
};

class ScriptError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

std::string Replace(std::string_view script, const RegistrarReplacements& replacements) {
  std::string out;
  for (std::size_t i = 0; i < script.size(); ++i) {
    if (script[i] != '%') {
      out.push_back(script[i]);
      continue;
    }
    std::size_t end = script.find('%', i + 1);
    if (end == std::string_view::npos) throw ScriptError("unterminated %");
    std::string_view name = script.substr(i + 1, end - i - 1);
    if (name.empty()) {
      out.push_back('%');
    } else {
      auto it = std::find_if(replacements.begin(), replacements.end(),
                             [name](const auto& r) { return EqualsIgnoringCase(r.first, name); });
      if (it == replacements.end()) throw ScriptError("unknown replacement");
      out += it->second;
    }
    i = end;
  }
  return out;
}

struct Token {
  std::string text;
  bool quoted = false;
  bool Is(std::string_view word) const { return !quoted && EqualsIgnoringCase(text, word); }
};

std::vector<Token> Tokenize(const std::string& text) {
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < text.size()) {
    if (std::isspace(static_cast<unsigned char>(text[i]))) {
      ++i;
      continue;
    }
    Token token;
    if (text[i] == '\'') {
      token.quoted = true;
      for (++i;; ++i) {
        if (i >= text.size()) throw ScriptError("unterminated text");
        if (text[i] == '\'') {
          if (i + 1 < text.size() && text[i + 1] == '\'') {
            token.text.push_back('\'');
            ++i;
            continue;
          }
          ++i;
          break;
        }
        token.text.push_back(text[i]);
      }
    } else {
      while (i < text.size() && !std::isspace(static_cast<unsigned char>(text[i])))
        token.text.push_back(text[i++]);
    }
    tokens.push_back(std::move(token));
  }
  return tokens;
}

class Parser {
 public:
  explicit Parser(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

  std::vector<ScriptRoot> Script() {
    std::vector<ScriptRoot> roots;
    while (!AtEnd()) {
      ScriptRoot root{Root(Next()), {}};
      Expect("{");
      while (!Peek().Is("}")) root.keys.push_back(Key());
      Expect("}");
      roots.push_back(std::move(root));
    }
    return roots;
  }

 private:
  bool AtEnd() const { return at_ >= tokens_.size(); }
  const Token& Peek() const {
    if (AtEnd()) throw ScriptError("unexpected end of script");
    return tokens_[at_];
  }
  const Token& Next() {
    const Token& token = Peek();
    ++at_;
    return token;
  }
  void Expect(std::string_view word) {
    if (!Next().Is(word)) throw ScriptError("expected " + std::string(word));
  }

  static HKEY Root(const Token& token) {
    if (token.Is("HKCR") || token.Is("HKEY_CLASSES_ROOT")) return HKEY_CLASSES_ROOT;
    if (token.Is("HKCU") || token.Is("HKEY_CURRENT_USER")) return HKEY_CURRENT_USER;
    if (token.Is("HKLM") || token.Is("HKEY_LOCAL_MACHINE")) return HKEY_LOCAL_MACHINE;
    throw ScriptError("unknown root key");
  }

  std::string Name() {
    const Token& token = Next();
    if (!token.quoted && (token.text == "{" || token.text == "}" || token.text == "="))
      throw ScriptError("name expected");
    // A zero byte would cut the name short in every registry call.
    if (token.text.empty() || token.text.find_first_of(std::string_view("\\\0", 2)) != std::string::npos)
      throw ScriptError("bad key name");
    return token.text;
  }

  ScriptValue Value() {
    ScriptValue value;
    const Token& type = Next();
    const Token& text = Next();
    if (type.Is("s")) {
      value.type = REG_SZ;
      value.data.assign(text.text.begin(), text.text.end());
      value.data.push_back(0);
    } else if (type.Is("d")) {
      value.type = REG_DWORD;
      char* end = nullptr;
      unsigned long long number = std::strtoull(text.text.c_str(), &end, 0);
      if (text.text.empty() || *end || number > 0xFFFFFFFFull) throw ScriptError("bad number");
      for (int i = 0; i < 4; ++i) value.data.push_back(static_cast<BYTE>(number >> (8 * i)));
    } else if (type.Is("b")) {
      value.type = REG_BINARY;
      if (text.text.size() % 2) throw ScriptError("odd hex digits");
      for (std::size_t i = 0; i < text.text.size(); i += 2) {
        std::string pair = text.text.substr(i, 2);
        char* end = nullptr;
        unsigned long byte = std::strtoul(pair.c_str(), &end, 16);
        if (*end || !std::isxdigit(static_cast<unsigned char>(pair[0]))) throw ScriptError("bad hex");
        value.data.push_back(static_cast<BYTE>(byte));
      }
    } else {
      throw ScriptError("unknown value type");
    }
    return value;
  }

  ScriptKey Key() {
    ScriptKey key;
    const Token& first = Peek();
    if (first.Is("ForceRemove")) {
      key.mode = ScriptKey::Mode::kForceRemove;
      ++at_;
    } else if (first.Is("NoRemove")) {
      key.mode = ScriptKey::Mode::kNoRemove;
      ++at_;
    } else if (first.Is("Delete")) {
      key.mode = ScriptKey::Mode::kDelete;
      ++at_;
    }
    key.name = Name();
    if (!AtEnd() && Peek().Is("=")) {
      ++at_;
      key.default_value = Value();
    }
    if (AtEnd() || !Peek().Is("{")) return key;
    ++at_;
    while (!Peek().Is("}")) {
      if (Peek().Is("val")) {
        ++at_;
        std::string name = Name();
        Expect("=");
        ScriptValue value = Value();
        value.name = std::move(name);
        key.values.push_back(std::move(value));
      } else {
        key.keys.push_back(Key());
      }
    }
    ++at_;
    return key;
  }

  std::vector<Token> tokens_;
  std::size_t at_ = 0;
};

std::vector<ScriptRoot> Parse(std::string_view script, const RegistrarReplacements& replacements) {
  return Parser(Tokenize(Replace(script, replacements))).Script();
}

std::string Join(const std::string& parent, const std::string& name) {
  return parent.empty() ? name : parent + "\\" + name;
}

LSTATUS SetValue(HKEY key, const ScriptValue& value) {
  return RegSetValueExA(key, value.name.c_str(), 0, value.type, value.data.data(),
                        static_cast<DWORD>(value.data.size()));
}

LSTATUS RegisterKey(HKEY root, const ScriptKey& key, const std::string& parent) {
  const std::string path = Join(parent, key.name);
  if (key.mode == ScriptKey::Mode::kDelete) return DeleteRegistryTree(root, path);
  if (key.mode == ScriptKey::Mode::kForceRemove) {
    LSTATUS status = DeleteRegistryTree(root, path);
    if (status != ERROR_SUCCESS) return status;
  }
  RegKey handle;
  LSTATUS status = RegCreateKeyExA(root, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS,
                                   nullptr, handle.Put(), nullptr);
  if (status != ERROR_SUCCESS) return status;
  if (key.default_value && (status = SetValue(handle.get(), *key.default_value)) != ERROR_SUCCESS)
    return status;
  for (const auto& value : key.values)
    if ((status = SetValue(handle.get(), value)) != ERROR_SUCCESS) return status;
  for (const auto& child : key.keys)
    if ((status = RegisterKey(root, child, path)) != ERROR_SUCCESS) return status;
  return ERROR_SUCCESS;
}

LSTATUS UnregisterKey(HKEY root, const ScriptKey& key, const std::string& parent) {
  const std::string path = Join(parent, key.name);
  if (key.mode == ScriptKey::Mode::kForceRemove || key.mode == ScriptKey::Mode::kDelete)
    return DeleteRegistryTree(root, path);
  RegKey handle;
  LSTATUS status = RegOpenKeyExA(root, path.c_str(), 0, KEY_ALL_ACCESS, handle.Put());
  if (status == ERROR_FILE_NOT_FOUND) return ERROR_SUCCESS;
  if (status != ERROR_SUCCESS) return status;
  for (auto it = key.keys.rbegin(); it != key.keys.rend(); ++it)
    if ((status = UnregisterKey(root, *it, path)) != ERROR_SUCCESS) return status;
  for (const auto& value : key.values) {
    status = RegDeleteValueA(handle.get(), value.name.c_str());
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND) return status;
  }
  handle = RegKey();
  if (key.mode == ScriptKey::Mode::kNoRemove || RegistryKeyHasSubKeys(root, path)) return ERROR_SUCCESS;
  status = RegDeleteKeyA(root, path.c_str());
  return status == ERROR_FILE_NOT_FOUND ? ERROR_SUCCESS : status;
}

template <typename Action>
HRESULT Run(std::string_view script, const RegistrarReplacements& replacements, Action action) {
  std::vector<ScriptRoot> roots;
  try {
    roots = Parse(script, replacements);
  } catch (const ScriptError&) {
    return DISP_E_EXCEPTION;
  }
  for (const auto& root : roots)
    for (const auto& key : root.keys) {
      LSTATUS status = action(root.root, key);
      if (status != ERROR_SUCCESS) return HRESULT_FROM_WIN32(static_cast<DWORD>(status));
    }
  return S_OK;
}

}  // namespace

HRESULT RegisterScript(std::string_view script, const RegistrarReplacements& replacements) {
  return Run(script, replacements,
             [](HKEY root, const ScriptKey& key) { return RegisterKey(root, key, ""); });
}

HRESULT UnregisterScript(std::string_view script, const RegistrarReplacements& replacements) {
  return Run(script, replacements,
             [](HKEY root, const ScriptKey& key) { return UnregisterKey(root, key, ""); });
}

}  // namespace platform
