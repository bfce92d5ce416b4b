/*
 * Drives a real in-process server through its exported functions and the COM runtime: register,
 * create by ProgID or CLSID, call, unload check, unregister. The fixture loads the module, fetches
 * its exports and initialises COM on the thread; each test then registers the server itself and
 * checks the registry or the creation results. Tests that change the thread's COM state have to
 * leave one initialisation open, because the teardown closes one.
 */
#include "platform/com/inproc_server.h"

#include <gtest/gtest.h>

#include "platform/com/com_ptr.h"
#include "platform/com/com_runtime.h"
#include "platform/com/registry_access.h"
#include "platform/com/registry_test_folder.h"
#include "platform/system/win_module.h"

namespace {

using platform::ComPtr;
using platform::ReadRegistryText;

// Must stay the same identifier as the text in kClassKey: the tests create by this value and
// inspect the registry by that text. The interface and library keys differ from it only in the end
// of the first group (10, 11 and 12).
constexpr CLSID CLSID_Greeter{0x3F2A6C10, 0x9B4D, 0x4E21, {0xA0, 0x51, 0x6D, 0x27, 0x11, 0xC4, 0x8E, 0x03}};
constexpr const char* kClassKey = "CLSID\\{3F2A6C10-9B4D-4E21-A051-6D2711C48E03}";
constexpr const char* kLibraryKey = "TypeLib\\{3F2A6C12-9B4D-4E21-A051-6D2711C48E03}";
constexpr const char* kInterfaceKey = "Interface\\{3F2A6C11-9B4D-4E21-A051-6D2711C48E03}";

bool KeyExists(const std::string& path) {
  platform::RegKey key;
  // Any failure to open counts as absent, not just a missing key.
  return RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

class InprocServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA("QlComTestServer.dll");
    // A fatal failure here skips the test body, but TearDown still runs, which is why it checks
    // module_ before freeing it.
    ASSERT_NE(module_, nullptr);
    register_ = reinterpret_cast<DllRegisterServerFunction>(GetProcAddress(module_, "DllRegisterServer"));
    unregister_ = reinterpret_cast<DllRegisterServerFunction>(GetProcAddress(module_, "DllUnregisterServer"));
    can_unload_ = reinterpret_cast<DllCanUnloadNowFunction>(GetProcAddress(module_, "DllCanUnloadNow"));
    ASSERT_TRUE(register_ && unregister_ && can_unload_);
    // S_OK, not S_FALSE, is demanded: the thread must not be initialised already, so an earlier
    // test that left COM open on this thread shows up here.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    // COM is shut down while the module is still loaded, so that code of the server can still run
    // during the shutdown.
    CoUninitialize();
    if (module_) FreeLibrary(module_);
  }

  ComPtr<IDispatch> CreateByProgId(const char16_t* progid, HRESULT* result) {
    CLSID clsid{};
    ComPtr<IDispatch> out;
    *result = CLSIDFromProgID(progid, &clsid);
    // The lookup's failure is handed back in result with an empty pointer; creation with a zero
    // CLSID is not tried.
    if (FAILED(*result)) return out;
    *result = CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, out.PutVoid());
    return out;
  }

  // Being a member, it is constructed before SetUp and destroyed after TearDown, so it spans all
  // registry work of a test.
  platform::RegistryTestFolder registry_;
  HMODULE module_ = nullptr;
  DllRegisterServerFunction register_ = nullptr;
  DllRegisterServerFunction unregister_ = nullptr;
  DllCanUnloadNowFunction can_unload_ = nullptr;
};

TEST_F(InprocServerTest, RegisterCreateByProgIdUnregister) {
  ASSERT_EQ(register_(), S_OK);
  char path[4096];
  // The expected path comes from the loaded module itself, so the comparisons hold wherever the
  // module lies.
  ASSERT_GT(GetModuleFileNameA(module_, path, sizeof path), 0u);
  EXPECT_EQ(ReadRegistryText(HKEY_CLASSES_ROOT, std::string(kClassKey) + "\\InprocServer32"), path);
  EXPECT_EQ(
      ReadRegistryText(HKEY_CLASSES_ROOT, std::string(kClassKey) + "\\InprocServer32", "ThreadingModel"),
      "Apartment");
  EXPECT_EQ(ReadRegistryText(HKEY_CLASSES_ROOT, "QLCOMTEST.Greeter\\CurVer"), "QLCOMTEST.Greeter.1");
  EXPECT_EQ(ReadRegistryText(HKEY_CLASSES_ROOT, std::string(kLibraryKey) + "\\1.0"),
            "Test Greeter Type Library");
  EXPECT_EQ(ReadRegistryText(HKEY_CLASSES_ROOT, std::string(kLibraryKey) + "\\1.0\\409\\win64"), path);
  EXPECT_EQ(ReadRegistryText(HKEY_CLASSES_ROOT, std::string(kInterfaceKey) + "\\TypeLib"),
            "{3F2A6C12-9B4D-4E21-A051-6D2711C48E03}");

  // Both the version-independent and the versioned ProgID must lead to the same working class.
  for (const char16_t* progid : {u"QLCOMTEST.Greeter", u"QLCOMTEST.Greeter.1"}) {
    HRESULT hr = E_FAIL;
    ComPtr<IDispatch> greeter = CreateByProgId(progid, &hr);
    ASSERT_EQ(hr, S_OK);
    // The live object keeps the module in use. It is released at the end of each pass, which is
    // why the check after the loop expects S_OK.
    EXPECT_EQ(can_unload_(), S_FALSE);
    OLECHAR name[] = u"greet";
    LPOLESTR names[] = {name};
    DISPID id = 0;
    ASSERT_EQ(greeter->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id), S_OK);
    platform::BStr who(u"World");
    VARIANT arg;
    VariantInit(&arg);
    arg.vt = VT_BSTR;
    // The argument only borrows the string that who owns, so arg must not be cleared; that would
    // free the string twice.
    arg.bstrVal = who.get();
    DISPPARAMS params{&arg, nullptr, 1, 0};
    platform::Variant result;
    ASSERT_EQ(greeter->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, DISPATCH_METHOD, &params, result.get(),
                              nullptr, nullptr),
              S_OK);
    EXPECT_EQ(platform::Utf8FromBstr(result->bstrVal), "Hello, World");
  }
  EXPECT_EQ(can_unload_(), S_OK);

  ASSERT_EQ(unregister_(), S_OK);
  EXPECT_FALSE(KeyExists(kClassKey));
  // Removal must take away the class's own key but leave the shared parent.
  EXPECT_TRUE(KeyExists("CLSID"));
  EXPECT_FALSE(KeyExists("QLCOMTEST.Greeter"));
  EXPECT_FALSE(KeyExists(kLibraryKey));
  EXPECT_FALSE(KeyExists(kInterfaceKey));
  ComPtr<IDispatch> none;
  EXPECT_EQ(CoCreateInstance(CLSID_Greeter, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, none.PutVoid()),
            REGDB_E_CLASSNOTREG);
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(u"QLCOMTEST.Greeter", &clsid), CO_E_CLASSSTRING);
}

TEST_F(InprocServerTest, AggregationThroughCreationFollowsTheRules) {
  ASSERT_EQ(register_(), S_OK);
  struct Outer final : IUnknown {
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    // The object lives on the stack, so the counts are fixed numbers and a release never deletes
    // it.
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
  } outer;
  ComPtr<IUnknown> inner;
  // An aggregated object may only be asked for IUnknown at creation, so a request for IDispatch is
  // refused even though the class supports aggregation.
  EXPECT_EQ(CoCreateInstance(CLSID_Greeter, &outer, CLSCTX_INPROC_SERVER, IID_IDispatch, inner.PutVoid()),
            CLASS_E_NOAGGREGATION);
  ASSERT_EQ(CoCreateInstance(CLSID_Greeter, &outer, CLSCTX_INPROC_SERVER, IID_IUnknown, inner.PutVoid()),
            S_OK);
  // Releases the inner object while outer still exists, and before the server is unregistered.
  inner.Reset();
  ComPtr<IClassFactory> factory;
  // IID_IDispatch serves here as a CLSID under which no class is registered.
  EXPECT_EQ(
      CoGetClassObject(IID_IDispatch, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, factory.PutVoid()),
      REGDB_E_CLASSNOTREG);
  // The class is registered as an in-process server only, so asking for a local server finds
  // nothing.
  EXPECT_EQ(
      CoGetClassObject(CLSID_Greeter, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory, factory.PutVoid()),
      REGDB_E_CLASSNOTREG);
  ASSERT_EQ(unregister_(), S_OK);
}

TEST_F(InprocServerTest, MissingModuleAndUninitialisedThread) {
  ASSERT_EQ(register_(), S_OK);
  {
    platform::RegKey key;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CLASSES_ROOT, (std::string(kClassKey) + "\\InprocServer32").c_str(), 0,
                            KEY_ALL_ACCESS, key.Put()),
              ERROR_SUCCESS);
    const char gone[] = "/nonexistent/QlGone.so";
    // The size counts the terminating 0, which REG_SZ data is expected to include.
    ASSERT_EQ(RegSetValueExA(key.get(), "", 0, REG_SZ, reinterpret_cast<const BYTE*>(gone), sizeof gone),
              ERROR_SUCCESS);
  }
  ComPtr<IUnknown> made;
  EXPECT_EQ(CoCreateInstance(CLSID_Greeter, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, made.PutVoid()),
            CO_E_DLLNOTFOUND);
  // Closes the initialisation from SetUp, leaving the thread without COM for the next check.
  CoUninitialize();
  EXPECT_EQ(CoCreateInstance(CLSID_Greeter, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, made.PutVoid()),
            CO_E_NOTINITIALIZED);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
  // A refused mode change does not count as an initialisation and needs no matching
  // CoUninitialize.
  EXPECT_EQ(CoInitialize(nullptr), RPC_E_CHANGED_MODE);
  EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_FALSE);
  // S_FALSE above did count, so two initialisations are open: this call closes one and TearDown
  // the other.
  CoUninitialize();
  ASSERT_EQ(unregister_(), S_OK);
}

TEST_F(InprocServerTest, ProgIdsThatAreNoKeyNames) {
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(u"", &clsid), CO_E_CLASSSTRING);
  // The text would name a nested registry path, and a ProgID with a backslash must not be followed
  // there.
  EXPECT_EQ(CLSIDFromProgID(u"CLSID\\{3F2A6C10-9B4D-4E21-A051-6D2711C48E03}", &clsid), CO_E_CLASSSTRING);
  // A null pointer is an argument error, distinct from text that names no class.
  EXPECT_EQ(CLSIDFromProgID(nullptr, &clsid), E_INVALIDARG);
}

}  // namespace
