// Environment variables and the ini-file property store.
#include "signal/runtime/snxsysinfo.h"

#include <cstdlib>
#include <cstring>

#include "platform/profile/win_profile.h"
#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"
#include "platform/system/win_system.h"
#include "signal/runtime/snxerror.h"
#include "signal/runtime/snxprofile_list.h"

namespace Snx {
namespace {

// Handed to the system as the default of every read: a result equal to it
// means the key was not found.
constexpr const char* kMissingKey = "#Snx::GetProperty key was not found#";
// GetProperty treats this as a fixed limit, while GetEnvVariable uses it only as the first size to
// try.
constexpr DWORD kValueBuffer = 1024;
constexpr DWORD kFirstListBuffer = 1024;
// Doubling from 1024 makes the tenth read 1024 * 2^9 = 524288 bytes, the limit that the header
// promises, so this count and kFirstListBuffer belong together.
constexpr int kListReads = 10;

std::string Joined(std::initializer_list<std::string> parts) {
  std::string text;
  for (const auto& part : parts) {
    // Compares addresses, not text, so empty or repeated parts keep their separators: {"a", "",
    // "b"} gives "a||b".
    if (&part != parts.begin()) text += '|';
    text += part;
  }
  return text;
}

}  // namespace

// Each attempt reads the whole list afresh, and parsing starts only after the last one, so a retry
// never appends an entry twice.
void detail::ReadProfileList(std::vector<std::string>& list, const char* function, bool cut_at_equals,
                             const ProfileListRead& read) {
  std::vector<char> buffer;
  DWORD size = kFirstListBuffer;
  bool full = true;
  DWORD length = 0;
  for (int attempt = 0; attempt < kListReads && full; ++attempt, size *= 2) {
    buffer.assign(size, '\0');
    length = read(buffer.data(), size);
    // A cut list is reported as size - 2, because two nulls end the buffer: 1022 from a 1024-byte
    // read leads to a second read with 2048.
    full = length == size - 2;
  }
  // Entries lie one after another, each with its own null, and one more null ends the list, as in
  // "a\0b\0\0". An empty list appends nothing.
  for (const char* entry = buffer.data(); entry < buffer.data() + length && *entry != '\0';
       entry += std::strlen(entry) + 1) {
    std::string text = entry;
    // Without an '=' find gives npos, and substr then keeps the whole entry.
    if (cut_at_equals) text = text.substr(0, text.find('='));
    list.push_back(std::move(text));
  }
  // Thrown only now, so the caller keeps the entries already appended.
  if (full) throw Error(__FILE__, __LINE__, function, TOO_LONG);
}

std::string GetEnvVariable(const std::string& name) {
  std::string value(kValueBuffer, '\0');
  for (int attempt = 0; attempt < 4; ++attempt) {
    // A return of 0 is ambiguous, so the last error decides. Clearing it first keeps a stale code
    // from an earlier call out of that decision.
    SetLastError(ERROR_SUCCESS);
    const DWORD n = ::GetEnvironmentVariableA(name.c_str(), value.data(), static_cast<DWORD>(value.size()));
    if (n == 0) {
      if (GetLastError() == ERROR_ENVVAR_NOT_FOUND) {
        throw Error(__FILE__, __LINE__, "GetEnvVariable", NOT_FOUND) << name;
      }
      break;
    }
    // On success n leaves out the final null; when the buffer is too small it counts it. A value
    // of 1024 characters first returns 1025, and the retry with 1025 bytes returns 1024.
    if (n < value.size()) {
      value.resize(n);
      return value;
    }
    // Longer than the buffer: read it whole rather than cut it.
    value.assign(n, '\0');
  }
  throw Error(__FILE__, __LINE__, "GetEnvVariable", FAIL) << name;
}

void SetEnvVariable(const std::string& value, const std::string& name) {
  // The value pointer is never null here, so an empty value is stored as empty; a null would
  // remove the variable.
  if (!::SetEnvironmentVariableA(name.c_str(), value.c_str())) {
    throw Error(__FILE__, __LINE__, "SetEnvVariable", FAIL) << value << '|' << name;
  }
}

std::string GetProperty(const std::string& file, const std::string& section, const std::string& key) {
  std::vector<char> buffer(kValueBuffer, '\0');
  ::GetPrivateProfileStringA(section.c_str(), key.c_str(), kMissingKey, buffer.data(), kValueBuffer,
                             file.c_str());
  std::string value = buffer.data();
  if (value == kMissingKey)
    throw Error(__FILE__, __LINE__, "GetProperty", NOT_FOUND) << Joined({file, section, key});
  return value;
}

std::int32_t GetPropertyInt(const std::string& file, const std::string& section, const std::string& key) {
  const std::string text = GetProperty(file, section, key);
  std::size_t i = 0;
  while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  long long value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    // The cap is 2^31, one above the largest result, so that "-2147483648" survives the negation
    // below; a positive number is lowered to 2147483647 after it.
    if (value > 0x80000000LL) value = 0x80000000LL;  // saturate rather than wrap
  }
  if (negative) value = -value;
  if (value > 0x7FFFFFFFLL) value = 0x7FFFFFFFLL;
  return static_cast<std::int32_t>(value);
}

void SetProperty(const std::string& value, const std::string& file, const std::string& section,
                 const std::string& key) {
  if (!::WritePrivateProfileStringA(section.c_str(), key.c_str(), value.c_str(), file.c_str())) {
    throw Error(__FILE__, __LINE__, "SetProperty", NOT_FOUND) << Joined({value, file, section, key});
  }
}

void SetPropertyInt(std::int32_t value, const std::string& file, const std::string& section,
                    const std::string& key) {
  SetProperty(std::to_string(value), file, section, key);
}

void DelPropertyKey(const std::string& file, const std::string& section, const std::string& key) {
  // A null value tells the system to remove the key.
  if (!::WritePrivateProfileStringA(section.c_str(), key.c_str(), nullptr, file.c_str())) {
    throw Error(__FILE__, __LINE__, "DelPropertyKey", NOT_FOUND) << Joined({file, section, key});
  }
}

void DelPropertySection(const std::string& file, const std::string& section) {
  // A null key removes the section with all its keys.
  if (!::WritePrivateProfileStringA(section.c_str(), nullptr, nullptr, file.c_str())) {
    throw Error(__FILE__, __LINE__, "DelPropertySection", NOT_FOUND) << Joined({file, section});
  }
}

void GetPropertyKeys(std::vector<std::string>& keys, const std::string& file, const std::string& section) {
  // A null key name asks for the names of all keys in the section.
  detail::ReadProfileList(keys, "GetPropertyKeys", true, [&](char* buffer, DWORD size) {
    return ::GetPrivateProfileStringA(section.c_str(), nullptr, "", buffer, size, file.c_str());
  });
}

void GetPropertySections(std::vector<std::string>& sections, const std::string& file) {
  // Section names are kept whole, since an '=' may be part of one.
  detail::ReadProfileList(sections, "GetPropertySections", false, [&](char* buffer, DWORD size) {
    return ::GetPrivateProfileSectionNamesA(buffer, size, file.c_str());
  });
}

}  // namespace Snx
