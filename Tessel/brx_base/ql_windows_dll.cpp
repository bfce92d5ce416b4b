#include "Tessel/brx_base/ql_windows_dll.h"

#include <vector>

#include "Tessel/brx_base/ql_registry_key.h"
#include "platform/system/win_module.h"
#include "platform/system/win_path.h"
#include "platform/system/win_system.h"

namespace {

// Parts of a path handed in natively or in the library's form.
CQlFileName Parsed(const CQlString& path) {
  return CQlFileName(CQlString(platform::ToWindowsPath(path.GetBuffer()).c_str()));
}

// This system separates the folders of "PATH" with ':'.
constexpr char kPathListSeparator = ':';

bool EndsWithSeparator(const CQlString& text) {
  if (text.IsEmpty()) return false;
  char last = text.GetAt(text.GetLength() - 1);
  return last == '\\' || last == '/';
}

CQlString BareName(const CQlFileName& name) {
  CQlString bare(name.GetName());
  if (!name.GetExtension().IsEmpty()) {
    bare += ".";
    bare += name.GetExtension();
  }
  return bare;
}

bool ReadPath(CQlString& out) {
  DWORD needed = GetEnvironmentVariableA("PATH", nullptr, 0);
  if (needed == 0) return false;
  std::vector<char> buffer(needed, 0);
  DWORD got = GetEnvironmentVariableA("PATH", buffer.data(), needed);
  if (got + 1 != needed) return false;  // changed between the two calls
  out = buffer.data();
  return true;
}

// Sets "PATH" for the time of one load and puts the old value back on every path out.
class PathExtension {
 public:
  explicit PathExtension(const CQlString& old) : old_(old) {}
  ~PathExtension() { SetEnvironmentVariableA("PATH", old_.GetBuffer()); }
  PathExtension(const PathExtension&) = delete;
  PathExtension& operator=(const PathExtension&) = delete;
  bool Set(const CQlString& value) { return SetEnvironmentVariableA("PATH", value.GetBuffer()) != FALSE; }

 private:
  CQlString old_;
};

}  // namespace

CQlWindowsDLL::CQlWindowsDLL(const CQlFileName& name, bool loadNow)
    : name_(name), handle_(std::make_unique<HMODULE>(nullptr)) {
  if (loadNow) Load("");
}

CQlWindowsDLL::~CQlWindowsDLL() {
  if (keepLoaded_ == 0) Unload();
}

bool CQlWindowsDLL::Load(const CQlString& name) {
  if (!name.IsEmpty()) name_ = Parsed(name);
  if (count_ > 0) {
    ++count_;
    return true;
  }
  *handle_ = LoadModule(name_.GetFullName());
  count_ = *handle_ != nullptr ? 1 : 0;
  return IsLoaded();
}

bool CQlWindowsDLL::Unload() {
  if (count_ == 0) return false;
  if (count_ > 1) {
    --count_;
    return true;
  }
  if (!FreeLibrary(*handle_)) return false;
  count_ = 0;
  *handle_ = nullptr;
  return true;
}

FARPROC CQlWindowsDLL::GetProcAddress(const CQlString& name) const {
  if (!IsLoaded()) return nullptr;
  return GetProcAddress(*handle_, name);
}

FARPROC CQlWindowsDLL::GetProcAddress(HMODULE module, const CQlString& name) {
  if (module == nullptr) return nullptr;
  return ::GetProcAddress(module, name.GetBuffer());
}

void CQlWindowsDLL::FreeModule(HMODULE module) {
  if (module != nullptr) FreeLibrary(module);
}

HMODULE CQlWindowsDLL::LoadModule(const CQlString& path) {
  if (HMODULE found = LoadLibraryA(path.GetBuffer())) return found;

  CQlReadRegistryKey root(true);
  CQlString location;
  if (!root.IsOpen() || !root.GetStringValue("TL Location", location)) return nullptr;
  CQlFileName name = Parsed(path);
  CQlString candidate(location);
  if (!EndsWithSeparator(candidate)) candidate += "\\";
  candidate += BareName(name);
  if (HMODULE found = LoadLibraryA(candidate.GetBuffer())) return found;

  CQlString old;
  if (!ReadPath(old)) return nullptr;
  CQlString extended(old);
  if (!extended.IsEmpty() && extended.GetAt(extended.GetLength() - 1) != kPathListSeparator)
    extended += kPathListSeparator;
  extended += location;
  extended += kPathListSeparator;
  PathExtension guard(old);
  if (!guard.Set(extended)) return nullptr;
  return LoadLibraryA(BareName(name).GetBuffer());
}
