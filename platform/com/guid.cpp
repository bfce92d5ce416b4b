#include "platform/com/guid.h"

#include <cstdio>

namespace platform {
namespace {

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads `digits` hex digits at `at`; false on a non-hex character.
bool ReadHex(std::string_view text, std::size_t at, int digits, std::uint64_t& value) {
  value = 0;
  for (int i = 0; i < digits; ++i) {
    int v = HexValue(text[at + static_cast<std::size_t>(i)]);
    if (v < 0) return false;
    value = value << 4 | static_cast<std::uint64_t>(v);
  }
  return true;
}

std::optional<std::string> Narrow(LPCOLESTR text) {
  std::string out;
  for (std::size_t i = 0; text[i]; ++i) {
    if (text[i] > 0x7F || i > 64) return std::nullopt;
    out.push_back(static_cast<char>(text[i]));
  }
  return out;
}

}  // namespace

std::string GuidToString(const GUID& guid) {
  char text[40];
  std::snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", guid.Data1,
                guid.Data2, guid.Data3, guid.Data4[0], guid.Data4[1], guid.Data4[2], guid.Data4[3],
                guid.Data4[4], guid.Data4[5], guid.Data4[6], guid.Data4[7]);
  return text;
}

std::optional<GUID> GuidFromString(std::string_view text) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}
  if (text.size() != 38 || text[0] != '{' || text[37] != '}' || text[9] != '-' || text[14] != '-' ||
      text[19] != '-' || text[24] != '-')
    return std::nullopt;
  GUID guid{};
  std::uint64_t v = 0;
  if (!ReadHex(text, 1, 8, v)) return std::nullopt;
  guid.Data1 = static_cast<DWORD>(v);
  if (!ReadHex(text, 10, 4, v)) return std::nullopt;
  guid.Data2 = static_cast<WORD>(v);
  if (!ReadHex(text, 15, 4, v)) return std::nullopt;
  guid.Data3 = static_cast<WORD>(v);
  const std::size_t byte_at[8] = {20, 22, 25, 27, 29, 31, 33, 35};
  for (int i = 0; i < 8; ++i) {
    if (!ReadHex(text, byte_at[i], 2, v)) return std::nullopt;
    guid.Data4[i] = static_cast<BYTE>(v);
  }
  return guid;
}

}  // namespace platform

extern "C" {

int StringFromGUID2(REFGUID guid, LPOLESTR out, int max) {
  if (!out || max < 39) return 0;
  std::string text = platform::GuidToString(guid);
  for (std::size_t i = 0; i < text.size(); ++i) out[i] = static_cast<OLECHAR>(text[i]);
  out[text.size()] = 0;
  return 39;
}

HRESULT CLSIDFromString(LPCOLESTR text, LPCLSID clsid) {
  if (!text || !clsid) return E_INVALIDARG;
  auto narrow = platform::Narrow(text);
  auto guid = narrow ? platform::GuidFromString(*narrow) : std::nullopt;
  if (!guid) return CO_E_CLASSSTRING;
  *clsid = *guid;
  return S_OK;
}

HRESULT IIDFromString(LPCOLESTR text, LPIID iid) {
  HRESULT hr = CLSIDFromString(text, iid);
  return hr == CO_E_CLASSSTRING ? E_INVALIDARG : hr;
}

}  // extern "C"
