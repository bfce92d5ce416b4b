#include "platform/com/com_runtime.h"

#include <map>
#include <mutex>
#include <string>

#include "platform/com/registry_access.h"
#include "platform/system/win_module.h"

namespace platform {
namespace {

struct ThreadState {
  int count = 0;
  DWORD model = COINIT_APARTMENTTHREADED;
};

thread_local ThreadState t_state;

// The servers loaded by class creation, by path.
class ServerModules {
 public:
  static ServerModules& Instance() {
    static ServerModules* modules = new ServerModules;  // outlives every static destructor
    return *modules;
  }

  HMODULE Load(const std::string& path) {
    std::lock_guard lock(mutex_);
    auto it = modules_.find(path);
    if (it != modules_.end()) return it->second;
    HMODULE module = LoadLibraryA(path.c_str());
    if (module) modules_.emplace(path, module);
    return module;
  }

  void FreeUnused() {
    std::lock_guard lock(mutex_);
    for (auto it = modules_.begin(); it != modules_.end();) {
      auto can_unload =
          reinterpret_cast<DllCanUnloadNowFunction>(GetProcAddress(it->second, "DllCanUnloadNow"));
      if (can_unload && can_unload() == S_OK) {
        FreeLibrary(it->second);
        it = modules_.erase(it);
      } else {
        ++it;
      }
    }
  }

 private:
  std::mutex mutex_;
  std::map<std::string, HMODULE> modules_;
};

std::optional<std::string> Narrow(LPCOLESTR text) {
  std::u16string_view view(text);
  for (char16_t c : view)
    if (c == u'\\') return std::nullopt;  // a ProgID is one key name
  return Utf8FromUtf16(view);
}

}  // namespace
}  // namespace platform

extern "C" {

HRESULT CoInitializeEx(LPVOID, DWORD model) {
  auto& state = platform::t_state;
  if (state.count > 0) {
    if (state.model != model) return RPC_E_CHANGED_MODE;
    ++state.count;
    return S_FALSE;
  }
  state.model = model;
  state.count = 1;
  return S_OK;
}

HRESULT CoInitialize(LPVOID reserved) {
  return CoInitializeEx(reserved, COINIT_APARTMENTTHREADED);
}

void CoUninitialize() {
  auto& state = platform::t_state;
  if (state.count == 0) return;
  if (--state.count == 0) CoFreeUnusedLibraries();
}

void CoFreeUnusedLibraries() {
  platform::ServerModules::Instance().FreeUnused();
}

HRESULT CoGetClassObject(REFCLSID clsid, DWORD context, LPVOID, REFIID iid, LPVOID* out) {
  if (!out) return E_INVALIDARG;
  *out = nullptr;
  if (platform::t_state.count == 0) return CO_E_NOTINITIALIZED;
  if (!(context & CLSCTX_INPROC_SERVER)) return REGDB_E_CLASSNOTREG;
  auto path = platform::ReadRegistryText(HKEY_CLASSES_ROOT,
                                         "CLSID\\" + platform::GuidToString(clsid) + "\\InprocServer32");
  if (!path || path->empty()) return REGDB_E_CLASSNOTREG;
  HMODULE module = platform::ServerModules::Instance().Load(*path);
  if (!module) return CO_E_DLLNOTFOUND;
  auto get_class_object =
      reinterpret_cast<DllGetClassObjectFunction>(GetProcAddress(module, "DllGetClassObject"));
  if (!get_class_object) return CO_E_ERRORINDLL;
  return get_class_object(clsid, iid, out);
}

HRESULT CoCreateInstance(REFCLSID clsid, IUnknown* outer, DWORD context, REFIID iid, LPVOID* out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  IClassFactory* factory = nullptr;
  HRESULT hr =
      CoGetClassObject(clsid, context, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&factory));
  if (FAILED(hr)) return hr;
  if (!factory) return E_UNEXPECTED;
  hr = factory->CreateInstance(outer, iid, out);
  factory->Release();
  return hr;
}

HRESULT CLSIDFromProgID(LPCOLESTR progid, LPCLSID clsid) {
  if (!progid || !clsid) return E_INVALIDARG;
  auto name = platform::Narrow(progid);
  if (!name || name->empty()) return CO_E_CLASSSTRING;
  auto text = platform::ReadRegistryText(HKEY_CLASSES_ROOT, *name + "\\CLSID");
  if (!text) {
    auto current = platform::ReadRegistryText(HKEY_CLASSES_ROOT, *name + "\\CurVer");
    if (current && !current->empty() && current->find('\\') == std::string::npos)
      text = platform::ReadRegistryText(HKEY_CLASSES_ROOT, *current + "\\CLSID");
  }
  auto guid = text ? platform::GuidFromString(*text) : std::nullopt;
  if (!guid) return CO_E_CLASSSTRING;
  *clsid = *guid;
  return S_OK;
}

}  // extern "C"
