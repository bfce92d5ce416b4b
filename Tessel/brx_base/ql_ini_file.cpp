#include "Tessel/brx_base/ql_ini_file.h"

#include <vector>

#include "platform/profile/win_profile.h"

namespace {
constexpr DWORD kSearchBuffer = 2048;
constexpr DWORD kValueBuffer = 1024;
constexpr DWORD kNamesStep = 1024;
}  // namespace

CQlIniFile::CQlIniFile(const CQlString& fileName, const CQlString& section) : section_(section) {
  SetFileName(fileName);
}

void CQlIniFile::SetFileName(const CQlString& fileName) {
  fileName_ = fileName;
  char found[kSearchBuffer] = {};
  DWORD n = SearchPathA(nullptr, fileName.GetBuffer(), nullptr, kSearchBuffer, found, nullptr);
  if (n > 0 && n < kSearchBuffer) fileName_ = found;
}

bool CQlIniFile::ReadNames(const char* section, Names& out) const {
  out.RemoveAll();
  std::vector<char> buffer(kNamesStep);
  DWORD n = 0;
  for (;;) {
    auto size = static_cast<DWORD>(buffer.size());
    n = GetPrivateProfileStringA(section, nullptr, "", buffer.data(), size, fileName_.GetBuffer());
    if (n != size - 2) break;
    buffer.assign(buffer.size() + kNamesStep, 0);
  }
  for (DWORD at = 0; at < n && buffer[at] != 0;) {
    CQlString name(&buffer[at]);
    at += static_cast<DWORD>(name.GetLength()) + 1;
    out.Append(&name, 1);
  }
  return true;
}

bool CQlIniFile::GetSectionNames(Names& out) const {
  return ReadNames(nullptr, out);
}

bool CQlIniFile::GetKeyNames(Names& out) const {
  return ReadNames(section_.GetBuffer(), out);
}

int32_t CQlIniFile::GetString(const CQlString& key, const CQlString& defaultValue, CQlString& out) const {
  char buffer[kValueBuffer] = {};
  DWORD n = GetPrivateProfileStringA(section_.GetBuffer(), key.GetBuffer(), defaultValue.GetBuffer(), buffer,
                                     kValueBuffer, fileName_.GetBuffer());
  out.Assign(buffer, 0, static_cast<int32_t>(n));
  return static_cast<int32_t>(n);
}

int32_t CQlIniFile::GetInt(const CQlString& key, int32_t defaultValue) const {
  return static_cast<int32_t>(
      GetPrivateProfileIntA(section_.GetBuffer(), key.GetBuffer(), defaultValue, fileName_.GetBuffer()));
}

int32_t CQlIniFile::GetInt(const CQlString& key, int16_t defaultValue) const {
  return GetInt(key, static_cast<int32_t>(defaultValue));
}

bool CQlIniFile::WriteString(const CQlString& key, const CQlString& value) const {
  return WritePrivateProfileStringA(section_.GetBuffer(), key.GetBuffer(), value.GetBuffer(),
                                    fileName_.GetBuffer()) != FALSE;
}

bool CQlIniFile::WriteInt(const CQlString& key, int32_t value) const {
  return WriteString(key, CQlString(value));
}

bool CQlIniFile::WriteInt(const CQlString& key, int16_t value) const {
  return WriteInt(key, static_cast<int32_t>(value));
}

bool CQlIniFile::DeleteKey(const CQlString& key) const {
  return WritePrivateProfileStringA(section_.GetBuffer(), key.GetBuffer(), nullptr, fileName_.GetBuffer()) !=
         FALSE;
}

bool CQlIniFile::DeleteSection() const {
  return WritePrivateProfileStringA(section_.GetBuffer(), nullptr, nullptr, fileName_.GetBuffer()) != FALSE;
}
