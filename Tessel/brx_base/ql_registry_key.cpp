#include "Tessel/brx_base/ql_registry_key.h"

#include <cstring>
#include <vector>

#include "Tessel/brx_base/ql_ini_file.h"
#include "Tessel/brx_base/ql_os.h"
#include "platform/system/win_file.h"
#include "platform/system/win_module.h"

namespace {

constexpr REGSAM kDeleteAccess = 0x00010000;
constexpr DWORD kNameBuffer = 1024;
constexpr const char* kRootIni = "qlrgroot.ini";
constexpr const char* kDefaultRoot = "SOFTWARE\\TL";

struct KindEntry {
  DWORD type;
  uint32_t kind;
};
constexpr KindEntry kKinds[] = {
    {REG_BINARY, CQlRegistryKey::kBinary},
    {REG_DWORD, CQlRegistryKey::kDWord},
    {REG_DWORD_BIG_ENDIAN, CQlRegistryKey::kDWordBigEndian},
    {REG_EXPAND_SZ, CQlRegistryKey::kExpandString},
    {REG_LINK, CQlRegistryKey::kLink},
    {REG_MULTI_SZ, CQlRegistryKey::kMultiString},
    {REG_NONE, CQlRegistryKey::kNone},
    {REG_RESOURCE_LIST, CQlRegistryKey::kResourceList},
    {REG_SZ, CQlRegistryKey::kString},
};

uint32_t KindOf(DWORD type) {
  for (const KindEntry& e : kKinds)
    if (e.type == type) return e.kind;
  return CQlRegistryKey::kOther;
}

bool FilterTakes(uint32_t filter, DWORD type) {
  switch (filter) {
    case CQlRegistryKey::kTexts:
      return type == REG_SZ;
    case CQlRegistryKey::kNumbers:
      return type == REG_DWORD;
    case CQlRegistryKey::kByteArrays:
      return type == REG_BINARY;
    case CQlRegistryKey::kAllValues:
      return true;
    default:
      return false;
  }
}

bool IsPredefined(HKEY hive) {
  return hive == HKEY_CLASSES_ROOT || hive == HKEY_CURRENT_USER || hive == HKEY_LOCAL_MACHINE;
}

struct LibraryRoot {
  bool computed = false;
  CQlString text;
  HKEY hive = HKEY_CURRENT_USER;
};

LibraryRoot& Root() {
  static LibraryRoot root;
  return root;
}

// The folder of a module's file, with its separator.
CQlString FolderOf(HMODULE module) {
  char path[4096] = {};
  DWORD n = GetModuleFileNameA(module, path, sizeof path);
  if (n == 0 || n >= sizeof path) return CQlString("");
  CQlString text(path);
  int32_t slash = -1;
  for (int32_t i = 0; i < text.GetLength(); ++i)
    if (text.GetAt(i) == '/' || text.GetAt(i) == '\\') slash = i;
  text.Left(slash + 1);
  return text;
}

CQlString RootIniName() {
  if (GetFileAttributesA(kRootIni) != INVALID_FILE_ATTRIBUTES) return CQlString(kRootIni);
  HMODULE kernel = GetModuleHandleA("qlkrnl.dll");
  return FolderOf(kernel) + kRootIni;
}

void ComputeRoot(LibraryRoot& root) {
  CQlIniFile ini(RootIniName(), "Registry");
  CQlString text;
  ini.GetString("Root", kDefaultRoot, text);
  int32_t n = text.GetLength();
  if (n > 0 && text.GetAt(n - 1) == '\\') text.Left(n - 1);
  root.hive = CQlRegistryKey::ParseRootKey(text);
  root.text = text;
  root.computed = true;
}

}  // namespace

// ---- library root ----

HKEY CQlRegistryKey::ParseRootKey(CQlString& text) {
  struct Prefix {
    const char* name;
    HKEY hive;
  };
  const Prefix prefixes[] = {{"\\\\HKEY_LOCAL_MACHINE\\", HKEY_LOCAL_MACHINE},
                             {"\\\\HKEY_CURRENT_USER\\", HKEY_CURRENT_USER},
                             {"\\\\HKEY_CLASSES_ROOT\\", HKEY_CLASSES_ROOT}};
  LibraryRoot& root = Root();
  if (std::strncmp(text.GetBuffer(), "\\\\", 2) != 0) return root.hive;
  for (const Prefix& p : prefixes) {
    auto n = static_cast<int32_t>(std::strlen(p.name));
    if (std::strncmp(text.GetBuffer(), p.name, static_cast<size_t>(n)) == 0) {
      text.Delete(0, n);
      root.hive = p.hive;
      return p.hive;
    }
  }
  root.hive = HKEY_CURRENT_USER;
  return root.hive;
}

CQlString CQlRegistryKey::GetLibraryRoot(HKEY& hive) {
  LibraryRoot& root = Root();
  if (!root.computed) ComputeRoot(root);
  hive = root.hive;
  return root.text;
}

CQlString CQlRegistryKey::GetLibraryRootHive(HKEY& hive) {
  CQlString text = GetLibraryRoot(hive);
  if (hive != HKEY_CLASSES_ROOT && hive != HKEY_LOCAL_MACHINE) hive = HKEY_CURRENT_USER;
  return text;
}

HKEY CQlRegistryKey::SetLibraryRoot(const CQlString& text) {
  LibraryRoot& root = Root();
  CQlString parsed(text);
  root.hive = ParseRootKey(parsed);
  root.text = text;
  root.computed = true;
  return root.hive;
}

void CQlRegistryKey::ForgetLibraryRoot() {
  Root() = LibraryRoot();
}

// ---- opening ----

CQlRegistryKey::CQlRegistryKey(bool writable) : writable_(writable), record_(std::make_unique<Record>()) {}

CQlRegistryKey::~CQlRegistryKey() {
  Close();
}

bool CQlRegistryKey::Close() {
  bool ok = true;
  if (record_->handle != nullptr) {
    record_->result = RegCloseKey(record_->handle);
    ok = record_->result == ERROR_SUCCESS;
    record_->handle = nullptr;
  }
  record_->path = "";
  record_->hive = HKEY_CURRENT_USER;
  parent_ = nullptr;
  belowParent_ = false;
  return ok;
}

bool CQlRegistryKey::OpenFrom(HKEY base, const CQlString& path, HKEY hive, bool belowParent) {
  if (record_->handle != nullptr) {
    record_->result = RegCloseKey(record_->handle);
    if (record_->result != ERROR_SUCCESS) return false;
    record_->handle = nullptr;
    if (!belowParent) {
      record_->path = "";
      record_->hive = HKEY_CURRENT_USER;
    }
  }
  HKEY opened = nullptr;
  if (writable_) {
    record_->result = RegCreateKeyExA(base, path.GetBuffer(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                      KEY_READ | KEY_WRITE | kDeleteAccess, nullptr, &opened, nullptr);
  } else {
    record_->result = RegOpenKeyExA(base, path.GetBuffer(), 0, KEY_READ, &opened);
  }
  if (record_->result != ERROR_SUCCESS) return false;
  record_->handle = opened;
  if (!record_->path.IsEmpty()) record_->path += "\\";
  record_->path += path;
  record_->hive = hive;
  belowParent_ = belowParent;
  parent_ = belowParent ? base : nullptr;
  return true;
}

void CQlRegistryKey::OpenLike(const CQlRegistryKey& other) {
  if (other.belowParent_) {
    OpenFrom(other.parent_, other.record_->path, other.record_->hive, true);
  } else {
    OpenFrom(other.record_->hive, other.record_->path, other.record_->hive, false);
  }
}

void CQlRegistryKey::OpenRelative(const CQlString& path, HKEY hive, bool relative) {
  HKEY rootHive = HKEY_CURRENT_USER;
  CQlString rootText = GetLibraryRoot(rootHive);
  CQlString full(path);
  if (relative) {
    full = rootText;
    if (path.GetAt(0) != '\\') full += "\\";
    full += path;
  }
  HKEY use = IsPredefined(hive) ? hive : rootHive;
  OpenFrom(use, full, use, false);
}

void CQlRegistryKey::OpenRoot() {
  HKEY hive = HKEY_CURRENT_USER;
  CQlString text = GetLibraryRoot(hive);
  OpenFrom(hive, text, hive, false);
}

bool CQlRegistryKey::OpenSubKey(const CQlString& name, CQlReadRegistryKey& out) const {
  if (record_->handle == nullptr) return false;
  out.Close();
  return out.OpenFrom(record_->handle, name, record_->hive, true);
}

bool CQlRegistryKey::CreateSubKey(const CQlString& name, CQlWriteRegistryKey& out) const {
  if (record_->handle == nullptr) return false;
  out.Close();
  return out.OpenFrom(record_->handle, name, record_->hive, true);
}

// ---- values ----

bool CQlRegistryKey::QueryValue(const CQlString& name, DWORD& type, uint8_t* data, DWORD& size) {
  record_->result = RegQueryValueExA(record_->handle, name.GetBuffer(), nullptr, &type, data, &size);
  return record_->result == ERROR_SUCCESS;
}

bool CQlRegistryKey::GetDWordValue(const CQlString& name, uint32_t& out) {
  DWORD type = 0;
  DWORD value = 0;
  DWORD size = sizeof value;
  if (!QueryValue(name, type, reinterpret_cast<uint8_t*>(&value), size) || size != sizeof value) return false;
  out = value;
  return true;
}

bool CQlRegistryKey::GetStringValue(const CQlString& name, CQlString& out) {
  DWORD type = 0;
  DWORD size = 0;
  if (!QueryValue(name, type, nullptr, size)) return false;
  std::vector<uint8_t> data(size + 1, 0);
  if (!QueryValue(name, type, data.data(), size)) return false;
  size_t n = 0;
  while (n < size && data[n] != 0) ++n;
  out.Assign(reinterpret_cast<const char*>(data.data()), 0, static_cast<int32_t>(n), static_cast<int32_t>(n));
  return true;
}

bool CQlRegistryKey::GetMultiStringValue(const CQlString& name, Names& out) {
  out.RemoveAll();
  DWORD type = 0;
  DWORD size = 0;
  if (!QueryValue(name, type, nullptr, size)) return false;
  std::vector<uint8_t> data(size + 2, 0);
  if (!QueryValue(name, type, data.data(), size)) return false;
  for (size_t at = 0; at < size && data[at] != 0;) {
    size_t end = at;
    while (end < size && data[end] != 0) ++end;
    auto n = static_cast<int32_t>(end - at);
    CQlString item;
    item.Assign(reinterpret_cast<const char*>(&data[at]), 0, n, n);
    out.Append(&item, 1);
    at = end + 1;
  }
  return true;
}

bool CQlRegistryKey::GetBinaryValue(const CQlString& name, uint8_t* out, uint32_t& size) {
  DWORD type = 0;
  DWORD n = size;
  bool ok = QueryValue(name, type, out, n);
  size = n;
  return ok;
}

bool CQlRegistryKey::GetValueInfo(const CQlString& name, uint8_t* out, uint32_t& size, uint32_t& kind) {
  DWORD type = REG_NONE;
  DWORD n = size;
  bool ok = QueryValue(name, type, out, n);
  size = n;
  kind = KindOf(type);
  return ok;
}

bool CQlRegistryKey::GetValue(const CQlString& name, uint32_t& type, Bytes& out) {
  DWORD longest = 0;
  record_->result = RegQueryInfoKeyA(record_->handle, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                                     nullptr, nullptr, &longest, nullptr, nullptr);
  if (record_->result != ERROR_SUCCESS) {
    out.RemoveAll();
    return false;
  }
  out.SetCount(longest);
  DWORD size = longest;
  DWORD t = 0;
  if (!QueryValue(name, t, longest == 0 ? nullptr : out.GetData(), size)) {
    out.RemoveAll();
    return false;
  }
  out.SetCount(size);
  type = t;
  return true;
}

bool CQlRegistryKey::SetValue(const CQlString& name, DWORD type, const uint8_t* data, size_t size) {
  record_->result =
      RegSetValueExA(record_->handle, name.GetBuffer(), 0, type, data, static_cast<DWORD>(size));
  return record_->result == ERROR_SUCCESS;
}

bool CQlRegistryKey::SetStringValue(const CQlString& name, const CQlString& value) {
  return SetValue(name, REG_SZ, reinterpret_cast<const uint8_t*>(value.GetBuffer()),
                  static_cast<size_t>(value.GetLength()) + 1);
}

bool CQlRegistryKey::SetMultiStringValue(const CQlString& name, const Names& values) {
  std::vector<uint8_t> data;
  for (uint32_t i = 0; i < values.GetCount(); ++i) {
    const CQlString& s = values.GetAt(static_cast<int32_t>(i));
    data.insert(data.end(), s.GetBuffer(), s.GetBuffer() + s.GetLength());
    data.push_back(0);
  }
  data.push_back(0);
  return SetValue(name, REG_MULTI_SZ, data.data(), data.size());
}

bool CQlRegistryKey::SetDWordValue(const CQlString& name, uint32_t value) {
  DWORD v = value;
  return SetValue(name, REG_DWORD, reinterpret_cast<const uint8_t*>(&v), sizeof v);
}

bool CQlRegistryKey::SetBinaryValue(const CQlString& name, const uint8_t* bytes, uint32_t size) {
  return SetValue(name, REG_BINARY, bytes, size);
}

bool CQlRegistryKey::DeleteValue(const CQlString& name) {
  record_->result = RegDeleteValueA(record_->handle, name.GetBuffer());
  return record_->result == ERROR_SUCCESS;
}

// ---- sub keys ----

bool CQlRegistryKey::DeleteTree(HKEY key) {
  for (;;) {
    char name[kNameBuffer] = {};
    DWORD size = kNameBuffer;
    LONG rc = RegEnumKeyExA(key, 0, name, &size, nullptr, nullptr, nullptr, nullptr);
    if (rc == ERROR_NO_MORE_ITEMS) return true;
    if (rc != ERROR_SUCCESS) {
      record_->result = rc;
      return false;
    }
    HKEY child = nullptr;
    record_->result = RegOpenKeyExA(key, name, 0, KEY_READ | KEY_WRITE | kDeleteAccess, &child);
    if (record_->result != ERROR_SUCCESS) return false;
    bool emptied = DeleteTree(child);
    RegCloseKey(child);
    if (!emptied) return false;
    record_->result = RegDeleteKeyA(key, name);
    if (record_->result != ERROR_SUCCESS) return false;
  }
}

bool CQlRegistryKey::DeleteSubKey(const CQlString& name) {
  uint32_t version = CQlOS::Instance().GetOSVersion();
  if (version == CQlOS::kWin32s) return false;
  bool ninetyFive =
      version == CQlOS::kWindows95 || version == CQlOS::kWindows98 || version == CQlOS::kWindowsMe;
  if (!ninetyFive) {
    HKEY sub = nullptr;
    record_->result =
        RegOpenKeyExA(record_->handle, name.GetBuffer(), 0, KEY_READ | KEY_WRITE | kDeleteAccess, &sub);
    if (record_->result != ERROR_SUCCESS) return false;
    bool emptied = DeleteTree(sub);
    RegCloseKey(sub);
    if (!emptied) return false;
  }
  // The 95 family deletes a key with its sub keys in this one call.
  record_->result = RegDeleteKeyA(record_->handle, name.GetBuffer());
  return record_->result == ERROR_SUCCESS;
}

bool CQlRegistryKey::GetSubKeyNames(Names& out) {
  if (record_->handle == nullptr) return false;
  out.RemoveAll();
  for (DWORD i = 0;; ++i) {
    char name[kNameBuffer] = {};
    DWORD size = kNameBuffer;
    if (RegEnumKeyExA(record_->handle, i, name, &size, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    CQlString item(name);
    out.Append(&item, 1);
  }
  return true;
}

bool CQlRegistryKey::GetValueNames(Names& out, uint32_t filter) {
  if (record_->handle == nullptr) return false;
  out.RemoveAll();
  for (DWORD i = 0;; ++i) {
    char name[kNameBuffer] = {};
    DWORD size = kNameBuffer;
    DWORD type = 0;
    if (RegEnumValueA(record_->handle, i, name, &size, nullptr, &type, nullptr, nullptr) != ERROR_SUCCESS)
      break;
    if (!FilterTakes(filter, type)) continue;
    CQlString item(name);
    out.Append(&item, 1);
  }
  return true;
}

// ---- the two kinds ----

CQlReadRegistryKey::CQlReadRegistryKey(bool openRoot) : CQlRegistryKey(false) {
  if (openRoot) OpenRoot();
}

CQlReadRegistryKey::CQlReadRegistryKey(const CQlString& path, HKEY hive, bool relative)
    : CQlRegistryKey(false) {
  OpenRelative(path, hive, relative);
}

CQlReadRegistryKey::CQlReadRegistryKey(const CQlReadRegistryKey& other) : CQlRegistryKey(false) {
  OpenLike(other);
}

CQlReadRegistryKey& CQlReadRegistryKey::operator=(const CQlReadRegistryKey& other) {
  if (this != &other) {
    Close();
    OpenLike(other);
  }
  return *this;
}

CQlWriteRegistryKey::CQlWriteRegistryKey(bool openRoot) : CQlRegistryKey(true) {
  if (openRoot) OpenRoot();
}

CQlWriteRegistryKey::CQlWriteRegistryKey(const CQlString& path, HKEY hive, bool relative)
    : CQlRegistryKey(true) {
  OpenRelative(path, hive, relative);
}

CQlWriteRegistryKey::CQlWriteRegistryKey(const CQlWriteRegistryKey& other) : CQlRegistryKey(true) {
  OpenLike(other);
}

CQlWriteRegistryKey& CQlWriteRegistryKey::operator=(const CQlWriteRegistryKey& other) {
  if (this != &other) {
    Close();
    OpenLike(other);
  }
  return *this;
}
