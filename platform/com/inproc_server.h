// The four exports of an in-process server, from one description of the
// module's classes, registration script and type library:
//
//   platform::InprocServer& Server() {
//     static platform::InprocServer server(g_module, {{CLSID_Thing, CreateThing, true}}, kScript,
//                                          &kTypeLibrary, reinterpret_cast<const void*>(&Server));
//     return server;
//   }
//   extern "C" QL_MODULE_EXPORT HRESULT DllGetClassObject(REFCLSID c, REFIID i, LPVOID* o) {
//     return Server().GetClassObject(c, i, o);
//   }
//   ... DllCanUnloadNow, DllRegisterServer, DllUnregisterServer likewise.
#pragma once

#include <string>
#include <vector>

#include "platform/com/com_object.h"
#include "platform/com/type_library.h"

namespace platform {

struct ServerClass {
  CLSID clsid;
  ClassFactory::Creator create;
  bool aggregatable;
};

class InprocServer {
 public:
  // `address_in_module` is any function or object of the server module; it
  // finds the module's path for %MODULE%. `type_library` may be null.
  InprocServer(ComModule& module, std::vector<ServerClass> classes, std::string registration_script,
               const TypeLibraryInfo* type_library, const void* address_in_module);

  // CLASS_E_CLASSNOTAVAILABLE for a class the module does not serve.
  HRESULT GetClassObject(REFCLSID clsid, REFIID iid, void** out);
  HRESULT CanUnloadNow() const { return module_.CanUnloadNow(); }
  // Runs the script with %MODULE% = the module's path, then registers the
  // type library; the first failure is answered.
  HRESULT RegisterServer();
  // Removes both; a type library that is not registered is no failure.
  HRESULT UnregisterServer();
  // The module's path; empty when it cannot be found.
  std::string ModulePath() const;

 private:
  ComModule& module_;
  std::vector<ServerClass> classes_;
  std::string script_;
  const TypeLibraryInfo* type_library_;
  const void* address_;
};

}  // namespace platform
