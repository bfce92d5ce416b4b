// The module as a client meets it: registered by its own export, created by
// ProgID through class creation from the registry, unregistered again.
#include <gtest/gtest.h>

#include <atomic>
#include <string>

#include "audio/controls/qlaudio/QlAudioInterfaces.h"
#include "platform/com/com_ptr.h"
#include "platform/com/com_runtime.h"
#include "platform/com/registry_access.h"
#include "platform/com/registry_test_folder.h"
#include "platform/system/win_module.h"

namespace {

using platform::ComPtr;
using platform::ReadRegistryText;

// Relative to HKEY_CLASSES_ROOT, as KeyExists and the reads below expect; the id must match the
// one in the registration script.
constexpr const char* kClassKey = "CLSID\\{9DFE5F02-9428-4D83-9093-35C023144649}";
constexpr const char* kLibraryId = "{C8669524-0C57-4F6D-8C08-F46FDFD3C5FF}";

// Answers true only if the key opens for reading, so a key that exists but refuses access counts
// as absent too.
bool KeyExists(const std::string& path) {
  platform::RegKey key;
  return RegOpenKeyExA(HKEY_CLASSES_ROOT, path.c_str(), 0, KEY_READ, key.Put()) == ERROR_SUCCESS;
}

// Each test loads the DLL itself and reaches it through exports looked up by name, not by linking.
// The interface pointers are locals of the test bodies, so they are released before TearDown
// closes COM and then drops the module whose code they call.
class QlXAudioServer : public ::testing::Test {
 protected:
  void SetUp() override {
    module_ = LoadLibraryA("QlXAudio.dll");
    ASSERT_NE(module_, nullptr);
    register_ = reinterpret_cast<DllRegisterServerFunction>(GetProcAddress(module_, "DllRegisterServer"));
    unregister_ = reinterpret_cast<DllRegisterServerFunction>(GetProcAddress(module_, "DllUnregisterServer"));
    can_unload_ = reinterpret_cast<DllCanUnloadNowFunction>(GetProcAddress(module_, "DllCanUnloadNow"));
    get_class_ = reinterpret_cast<DllGetClassObjectFunction>(GetProcAddress(module_, "DllGetClassObject"));
    ASSERT_TRUE(register_ && unregister_ && can_unload_ && get_class_);
    // S_OK exactly: S_FALSE would mean that COM was already initialised on this thread.
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
  }
  void TearDown() override {
    CoUninitialize();
    // TearDown also runs after a failed SetUp, when the module may not have been loaded.
    if (module_) FreeLibrary(module_);
  }
  // Takes the two steps of a client: the ProgID is looked up in the registry first, and only a
  // CLSID found there goes on to class creation. A failed lookup is returned as it is, with `out`
  // untouched.
  static HRESULT Create(const char16_t* progid, ComPtr<IQlAudio>& out) {
    CLSID clsid{};
    HRESULT hr = CLSIDFromProgID(progid, &clsid);
    if (FAILED(hr)) return hr;
    return CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IQlAudio, out.PutVoid());
  }

  // As a member it is constructed before SetUp and destroyed after TearDown, so it encloses every
  // registration a test makes.
  platform::RegistryTestFolder registry_;
  HMODULE module_ = nullptr;
  DllRegisterServerFunction register_ = nullptr;
  DllRegisterServerFunction unregister_ = nullptr;
  DllCanUnloadNowFunction can_unload_ = nullptr;
  DllGetClassObjectFunction get_class_ = nullptr;
};

// The module is an in-process server: the library inside it is its own and
// is not offered to whoever loads it.
TEST_F(QlXAudioServer, ExportsOnlyTheServerEntryPoints) {
  // Functions of the library linked into the module; finding one by name would mean that its
  // symbols leak out of the DLL.
  for (const char* inside : {"QLSNXSecureCopyFile", "QLSNXReadSpokenInstructionMarkers", "AFC_streamOpen",
                             "AcmSyncStreamOpen", "SNXWAVSetFilterConfiguration"})
    EXPECT_EQ(GetProcAddress(module_, inside), nullptr) << inside;
  EXPECT_NE(GetProcAddress(module_, "QlModuleResources"), nullptr);
}

TEST_F(QlXAudioServer, RegistrationWritesTheClassProgIdsAndLibrary) {
  ASSERT_EQ(register_(), S_OK);
  char path[4096];
  // The module's own path is the expected value wherever registration writes a file name, such as
  // the script's %MODULE%.
  ASSERT_GT(GetModuleFileNameA(module_, path, sizeof path), 0u);
  const std::string cls = kClassKey;
  EXPECT_EQ(ReadRegistryText(HKEY_CLASSES_ROOT, cls), "Quillon QlAudio Class");
  EXPECT_EQ(ReadRegistryText(HKEY_CLASSES_ROOT, cls + "\\InprocServer32"), path);
  EXPECT_EQ(ReadRegistryText(HKEY_CLASSES_ROOT, cls + "\\InprocServer32", "ThreadingModel"), "Apartment");
  EXPECT_EQ(ReadRegistryText(HKEY_CLASSES_ROOT, cls + "\\ProgID"), "QLAUDIOLib.QlAudio.1");
  EXPECT_EQ(ReadRegistryText(HKEY_CLASSES_ROOT, cls + "\\VersionIndependentProgID"), "QLAUDIOLib.QlAudio");
  EXPECT_EQ(ReadRegistryText(HKEY_CLASSES_ROOT, cls + "\\TypeLib"), kLibraryId);
  EXPECT_TRUE(KeyExists(cls + "\\Programmable"));
  EXPECT_EQ(ReadRegistryText(HKEY_CLASSES_ROOT, "QLAUDIOLib.QlAudio.1"), "Quillon QlAudio Class");
  EXPECT_EQ(ReadRegistryText(HKEY_CLASSES_ROOT, "QLAUDIOLib.QlAudio"), "Quillon.QlAudio Class");
  EXPECT_EQ(ReadRegistryText(HKEY_CLASSES_ROOT, "QLAUDIOLib.QlAudio\\CurVer"), "QLAUDIOLib.QlAudio.1");
  EXPECT_EQ(ReadRegistryText(HKEY_CLASSES_ROOT, std::string("TypeLib\\") + kLibraryId + "\\1.0"),
            "Quillon Audio Type Library");
  EXPECT_EQ(ReadRegistryText(HKEY_CLASSES_ROOT, std::string("TypeLib\\") + kLibraryId + "\\1.0\\409\\win64"),
            path);
  EXPECT_EQ(ReadRegistryText(HKEY_CLASSES_ROOT, "Interface\\{A4E2966E-B841-47C4-8B11-857766FEA67E}"),
            "IQlAudio");
  EXPECT_EQ(ReadRegistryText(HKEY_CLASSES_ROOT, "Interface\\{3A987FD3-8825-4981-8AF2-71CC19224EC2}"),
            "_DQlAudioEvents");
  // Registering again rewrites the same entries.
  EXPECT_EQ(register_(), S_OK);
  // The second registration has to leave the path as it was, not merely report success.
  EXPECT_EQ(ReadRegistryText(HKEY_CLASSES_ROOT, cls + "\\InprocServer32"), path);
}

TEST_F(QlXAudioServer, CreateByProgIdThenUnregister) {
  ASSERT_EQ(register_(), S_OK);
  // Both ProgIDs must lead to the class. `audio` is local to the loop body, so each object is
  // released before the next is created, and none is left when the unload check after the loop
  // expects S_OK.
  for (const char16_t* progid : {u"QLAUDIOLib.QlAudio.1", u"QLAUDIOLib.QlAudio"}) {
    ComPtr<IQlAudio> audio;
    ASSERT_EQ(Create(progid, audio), S_OK);
    EXPECT_EQ(can_unload_(), S_FALSE);
    // Starts from a value other than the expected one, so the comparison fails if get_State
    // reports success without writing.
    QlXAudioState state = qlxStop;
    EXPECT_EQ(audio->get_State(&state), S_OK);
    EXPECT_EQ(state, qlxNoSoundFile);
  }
  EXPECT_EQ(can_unload_(), S_OK);

  ASSERT_EQ(unregister_(), S_OK);
  EXPECT_FALSE(KeyExists(kClassKey));
  EXPECT_FALSE(KeyExists("QLAUDIOLib.QlAudio.1"));
  EXPECT_FALSE(KeyExists("QLAUDIOLib.QlAudio"));
  EXPECT_FALSE(KeyExists(std::string("TypeLib\\") + kLibraryId));
  EXPECT_TRUE(KeyExists("CLSID")) << "the CLSID key is never removed";
  CLSID clsid{};
  EXPECT_EQ(CLSIDFromProgID(u"QLAUDIOLib.QlAudio.1", &clsid), CO_E_CLASSSTRING);
  // Creation by CLSID skips the ProgID lookup, so this failure shows that the class key itself is
  // gone.
  ComPtr<IQlAudio> audio;
  EXPECT_EQ(CoCreateInstance(CLSID_QlAudio, nullptr, CLSCTX_INPROC_SERVER, IID_IQlAudio, audio.PutVoid()),
            REGDB_E_CLASSNOTREG);
}

// `factory` is still held when can_unload_ must answer S_OK, so a reference to the factory alone
// does not keep the module loaded; only LockServer(TRUE) does, until the matching FALSE.
TEST_F(QlXAudioServer, FactoryLocksTheModule) {
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(get_class_(CLSID_QlAudio, IID_IClassFactory, factory.PutVoid()), S_OK);
  EXPECT_EQ(factory->LockServer(TRUE), S_OK);
  EXPECT_EQ(can_unload_(), S_FALSE);
  EXPECT_EQ(factory->LockServer(FALSE), S_OK);
  EXPECT_EQ(can_unload_(), S_OK);
  ComPtr<IUnknown> other;
  // An interface id stands in as a class id the server does not list.
  EXPECT_EQ(get_class_(IID_IQlAudio, IID_IClassFactory, other.PutVoid()), CLASS_E_CLASSNOTAVAILABLE);
}

// An outer object that aggregates the control and counts its own references.
class Outer final : public IUnknown {
 public:
  // Answers IUnknown with itself, which keeps one identity for the whole aggregate, and sends
  // every other interface to the control's inner IUnknown. `inner` must therefore be set before
  // anything but IUnknown is asked for.
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    if (iid == IID_IUnknown) {
      *out = this;
      AddRef();
      return S_OK;
    }
    return inner->QueryInterface(iid, out);
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  // Only counts and never deletes, because the object lives on the test's stack.
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  // Starts at 1 for the test's own hold, so a balanced run ends at 1 again.
  std::atomic<ULONG> refs{1};
  IUnknown* inner = nullptr;
};

TEST_F(QlXAudioServer, AggregatedControlDelegatesToItsOuterObject) {
  ComPtr<IClassFactory> factory;
  ASSERT_EQ(get_class_(CLSID_QlAudio, IID_IClassFactory, factory.PutVoid()), S_OK);
  Outer outer;
  void* wrong = nullptr;
  // With an outer object only IUnknown may be requested at creation; any other interface is
  // refused and the out pointer stays null.
  EXPECT_EQ(factory->CreateInstance(&outer, IID_IQlAudio, &wrong), CLASS_E_NOAGGREGATION);
  EXPECT_EQ(wrong, nullptr);

  // This is the control's own IUnknown, whose references are separate from the outer count. The
  // test holds it until the end, since it is what keeps the control alive.
  ASSERT_EQ(factory->CreateInstance(&outer, IID_IUnknown, reinterpret_cast<void**>(&outer.inner)), S_OK);
  {
    IQlAudio* audio = nullptr;
    ASSERT_EQ(outer.QueryInterface(IID_IQlAudio, reinterpret_cast<void**>(&audio)), S_OK);
    EXPECT_EQ(outer.refs, 2u) << "the control's references are the outer object's";
    IUnknown* identity = nullptr;
    // Asking the control for IUnknown must lead back to the outer object. The count runs 1, 2 with
    // `audio`, 3 with `identity`, then back to 2 and 1 as they are released.
    ASSERT_EQ(audio->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&identity)), S_OK);
    EXPECT_EQ(identity, &outer);
    identity->Release();
    QlXAudioState state = qlxStop;
    EXPECT_EQ(audio->get_State(&state), S_OK);
    EXPECT_EQ(state, qlxNoSoundFile);
    audio->Release();
  }
  EXPECT_EQ(outer.refs, 1u);
  EXPECT_EQ(can_unload_(), S_FALSE);
  // Gives up the last reference to the control itself. Until then the module counts a live object,
  // although the outer count is already back at 1.
  outer.inner->Release();
  EXPECT_EQ(can_unload_(), S_OK);
}

}  // namespace
