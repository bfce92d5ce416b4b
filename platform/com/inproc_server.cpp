/*
 * Serves class objects and registration for one module from the description given at construction.
 * Registration finds the module's path, runs the script with it and then registers the type
 * library; removal follows the same order.
 */
#include "platform/com/inproc_server.h"

#include <new>

#include "platform/com/com_ptr.h"
#include "platform/com/registrar.h"
#include "platform/system/win_module.h"

namespace platform {

InprocServer::InprocServer(ComModule& module, std::vector<ServerClass> classes,
                           std::string registration_script, const TypeLibraryInfo* type_library,
                           const void* address_in_module)
    : module_(module),
      classes_(std::move(classes)),
      script_(std::move(registration_script)),
      type_library_(type_library),
      address_(address_in_module) {}

std::string InprocServer::ModulePath() const {
  HMODULE module = ModuleFromAddress(address_);
  if (!module) return {};
  std::string path(4096, '\0');
  DWORD length = GetModuleFileNameA(module, path.data(), static_cast<DWORD>(path.size()));
  // A length equal to the buffer size means the path was cut off, and a cut path must not reach
  // the registry.
  if (length == 0 || length >= path.size()) return {};
  path.resize(length);
  return path;
}

HRESULT InprocServer::GetClassObject(REFCLSID clsid, REFIID iid, void** out) {
  if (!out) return E_POINTER;
  *out = nullptr;
  for (const auto& entry : classes_) {
    if (entry.clsid != clsid) continue;
    // This local reference ends on return; the caller keeps the one that QueryInterface adds.
    auto factory =
        ComPtr<IClassFactory>::Attach(ClassFactory::Create(module_, entry.create, entry.aggregatable));
    if (!factory) return E_OUTOFMEMORY;
    return factory->QueryInterface(iid, out);
  }
  return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT InprocServer::RegisterServer() {
  return GuardedHresult([&]() -> HRESULT {
    std::string path = ModulePath();
    // Stops before the script could write an empty server path.
    if (path.empty()) return E_UNEXPECTED;
    HRESULT hr = RegisterScript(script_, {{"MODULE", path}});
    if (FAILED(hr) || !type_library_) return hr;
    return RegisterTypeLibrary(*type_library_, path);
  });
}

HRESULT InprocServer::UnregisterServer() {
  return GuardedHresult([&]() -> HRESULT {
    HRESULT hr = UnregisterScript(script_, {{"MODULE", ModulePath()}});
    if (FAILED(hr) || !type_library_) return hr;
    hr = UnregisterTypeLibrary(*type_library_);
    // Makes removal repeatable for the type library.
    return hr == TYPE_E_LIBNOTREGISTERED ? S_OK : hr;
  });
}

}  // namespace platform
