// An in-process server for the tests of class creation through the
// registry: one aggregatable class "QLCOMTEST.Greeter" with a dispatch
// interface, a registration script and a type library.
#include "platform/com/dispatch_table.h"
#include "platform/com/inproc_server.h"
#include "platform/system/module_resources.h"

namespace {

// The class, interface and library ids differ only in the last digit of their first field (10, 11
// and 12), so a mixed-up pair is easy to overlook. The script below repeats the class and library
// ids as text; a change here must be made there as well.
constexpr CLSID CLSID_Greeter{0x3F2A6C10, 0x9B4D, 0x4E21, {0xA0, 0x51, 0x6D, 0x27, 0x11, 0xC4, 0x8E, 0x03}};
constexpr IID IID_IGreeter{0x3F2A6C11, 0x9B4D, 0x4E21, {0xA0, 0x51, 0x6D, 0x27, 0x11, 0xC4, 0x8E, 0x03}};
constexpr GUID LIBID_Greeter{0x3F2A6C12, 0x9B4D, 0x4E21, {0xA0, 0x51, 0x6D, 0x27, 0x11, 0xC4, 0x8E, 0x03}};

// In registrar script syntax NoRemove keeps the shared CLSID key when the server is unregistered,
// while ForceRemove replaces the class's own key with everything below it. Dropping NoRemove would
// put the registrations of other classes at risk.
constexpr const char* kScript = R"(HKCR
{
  QLCOMTEST.Greeter.1 = s 'Test Greeter'
  {
    CLSID = s '{3F2A6C10-9B4D-4E21-A051-6D2711C48E03}'
  }
  QLCOMTEST.Greeter = s 'Test Greeter'
  {
    CLSID = s '{3F2A6C10-9B4D-4E21-A051-6D2711C48E03}'
    CurVer = s 'QLCOMTEST.Greeter.1'
  }
  NoRemove CLSID
  {
    ForceRemove {3F2A6C10-9B4D-4E21-A051-6D2711C48E03} = s 'Test Greeter'
    {
      ProgID = s 'QLCOMTEST.Greeter.1'
      VersionIndependentProgID = s 'QLCOMTEST.Greeter'
      ForceRemove 'Programmable'
      InprocServer32 = s '%MODULE%'
      {
        val ThreadingModel = s 'Apartment'
      }
      'TypeLib' = s '{3F2A6C12-9B4D-4E21-A051-6D2711C48E03}'
    }
  }
})";

platform::ComModule g_module;

class Greeter : public platform::DispatchImpl<IDispatch, Greeter>, public platform::ComObjectRoot {
 public:
  // The table is built on the first call and shared by all Greeter objects, so its handlers
  // capture nothing and receive the object as a parameter.
  static const platform::DispatchTable<Greeter>& DispatchMembers() {
    using M = platform::DispatchMember<Greeter>;
    static const platform::DispatchTable<Greeter> table({
        M{"Greet",
          1,
          {VT_BSTR},
          VT_EMPTY,
          [](Greeter&, VARIANT* a, VARIANT* r) {
            // The argument "Ann" gives "Hello, Ann". A null string from the conversion is reported
            // as E_OUTOFMEMORY.
            r->vt = VT_BSTR;
            r->bstrVal = platform::BstrFromUtf8("Hello, " + platform::Utf8FromBstr(a[0].bstrVal));
            return r->bstrVal ? S_OK : E_OUTOFMEMORY;
          }},
    });
    return table;
  }

 protected:
  void* GetInterface(REFIID iid) override {
    // Both ids get the same IDispatch pointer. The cast matters because the result is a void*: it
    // fixes which base's address the caller receives, and a bare `this` need not be that address.
    if (iid == IID_IDispatch || iid == IID_IGreeter) return static_cast<IDispatch*>(this);
    return nullptr;
  }
};

const TypeLibraryInfo kTypeLibrary{
    LIBID_Greeter, "QLCOMTESTLib", "Test Greeter Type Library", 1, 0, 1033, {{"IGreeter", IID_IGreeter}}};

platform::InprocServer& Server() {
  // Built when an exported function is first called, then shared by the four of them.
  static platform::InprocServer server(g_module,
                                       {{CLSID_Greeter,
                                         [](IUnknown* outer, REFIID iid, void** out) {
                                           return platform::CreateComObject<Greeter>(g_module, outer, iid,
                                                                                     out);
                                         },
                                         true}},
                                       kScript, &kTypeLibrary, reinterpret_cast<const void*>(&g_module));
  return server;
}

}  // namespace

extern "C" QL_MODULE_EXPORT HRESULT DllGetClassObject(REFCLSID clsid, REFIID iid, LPVOID* out) {
  return Server().GetClassObject(clsid, iid, out);
}
extern "C" QL_MODULE_EXPORT HRESULT DllCanUnloadNow() {
  return Server().CanUnloadNow();
}
extern "C" QL_MODULE_EXPORT HRESULT DllRegisterServer() {
  return Server().RegisterServer();
}
extern "C" QL_MODULE_EXPORT HRESULT DllUnregisterServer() {
  return Server().UnregisterServer();
}
