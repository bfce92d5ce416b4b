/*
 * Drives the control through GetIDsOfNames and Invoke, as a scripting client does, and checks
 * which virtual member each call ends in. The fixture creates one RecordingControl and holds three
 * interface pointers to that same object, so calls through different interfaces land in one shared
 * list in the order they were made. Tests compare that list as a whole, which also catches extra
 * calls. The test of the tables needs no object and looks the DISPIDs up directly.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "audio/controls/qlaudio/CQlXAudMain.h"
#include "platform/com/com_ptr.h"

namespace {

using platform::ComPtr;

// Records what reaches the vtable members, to show that automation calls
// land on them with their arguments in order.
class RecordingControl : public CQlXAudMain {
 public:
  HRESULT STDMETHODCALLTYPE PlayFromTo(LONG From, LONG To) override {
    calls.push_back("PlayFromTo " + std::to_string(From) + " " + std::to_string(To));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_DefaultControlDeviceHandling(QlXAudioControlDeviceEvent event,
                                                             QlXAudioControlDevice kind,
                                                             VARIANT_BOOL* value) override {
    calls.push_back("getDefault " + std::to_string(event) + " " + std::to_string(kind));
    *value = VARIANT_TRUE;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_DefaultControlDeviceHandling(QlXAudioControlDeviceEvent event,
                                                             QlXAudioControlDevice kind,
                                                             VARIANT_BOOL value) override {
    // VARIANT_TRUE is -1, so a true value is recorded as "-1".
    calls.push_back("putDefault " + std::to_string(event) + " " + std::to_string(kind) + " " +
                    std::to_string(value));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE AddTone(BSTR name, LONG* id) override {
    calls.push_back("AddTone " + platform::Utf8FromBstr(name));
    *id = 7;
    return S_OK;
  }
  // Leaves no entry in the list, so a round trip of the format shows the put alone.
  HRESULT STDMETHODCALLTYPE get_CustomAudioFormat(QlXAudioWAVEFORMATEX* format) override {
    std::memset(format, 0, sizeof *format);
    format->wFormatTag = 1;
    format->nSamplesPerSec = 22050;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_CustomAudioFormat(QlXAudioWAVEFORMATEX* format) override {
    calls.push_back("putFormat " + std::to_string(format->nSamplesPerSec));
    return S_OK;
  }
  std::vector<std::string> calls;
};

class ControlDispatch : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(
        platform::CreateComObject<RecordingControl>(module_, nullptr, IID_IDispatch, dispatch_.PutVoid()),
        S_OK);
    // IDispatch is a base of each of the three dual interfaces, so a direct downcast would be
    // ambiguous and the way leads through IQlAudio. This relies on the object answering
    // IID_IDispatch with the IDispatch of IQlAudio. The pointer holds no reference; dispatch_
    // keeps the object alive.
    control_ = static_cast<RecordingControl*>(static_cast<IQlAudio*>(dispatch_.get()));
    ASSERT_EQ(dispatch_->QueryInterface(IID_ITonePlayer, tones_.PutVoid()), S_OK);
    ASSERT_EQ(dispatch_->QueryInterface(IID_IAudioDevice, devices_.PutVoid()), S_OK);
  }
  // Expects the arguments last first, as Invoke takes them, and for a put the new value in front.
  // The VARIANTs are copied shallowly and not cleared, so their contents still belong to the test.
  static HRESULT Call(IDispatch* target, DISPID id, WORD flags, std::vector<VARIANT> args, VARIANT* result) {
    DISPID named = DISPID_PROPERTYPUT;
    DISPPARAMS params{args.empty() ? nullptr : args.data(), nullptr, static_cast<UINT>(args.size()), 0};
    // By the rules of IDispatch, the value of a property put is a named argument with the id
    // DISPID_PROPERTYPUT. Only the first argument is named; any index arguments after it stay
    // positional.
    if (flags == DISPATCH_PROPERTYPUT) {
      params.rgdispidNamedArgs = &named;
      params.cNamedArgs = 1;
    }
    return target->Invoke(id, IID_NULL, LOCALE_USER_DEFAULT, flags, &params, result, nullptr, nullptr);
  }
  static VARIANT I4(LONG value) {
    VARIANT v;
    VariantInit(&v);
    v.vt = VT_I4;
    v.lVal = value;
    return v;
  }
  // Copies the name because LPOLESTR points to writable text. The result code is dropped: an
  // unknown name shows as DISPID_UNKNOWN.
  static DISPID IdOf(IDispatch* target, const char16_t* name) {
    std::u16string text(name);
    LPOLESTR names[] = {text.data()};
    DISPID id = DISPID_UNKNOWN;
    target->GetIDsOfNames(IID_NULL, names, 1, LOCALE_USER_DEFAULT, &id);
    return id;
  }

  // Declared first and so destroyed last, after the interface pointers below have released the
  // object.
  platform::ComModule module_;
  ComPtr<IDispatch> dispatch_;
  ComPtr<ITonePlayer> tones_;
  ComPtr<IAudioDevice> devices_;
  RecordingControl* control_ = nullptr;
};

// Walks the whole range of numbers, so an entry forgotten in a table fails with its DISPID. Number
// 12 is a gap in IQlAudio and must stay unassigned.
TEST(ControlDispatchTables, EveryDispidOfEachInterfaceHasItsMember) {
  const auto& audio = CQlXAudMain::DispatchTableOf(static_cast<const IQlAudio*>(nullptr));
  for (DISPID id = DISPID_FUNC_AUD_INITIALIZE; id <= DISPID_PROP_AUD_STATUSCHANGEINFO; ++id)
    EXPECT_EQ(audio.Find(id) != nullptr, id != 12) << "DISPID " << id;
  EXPECT_EQ(audio.Find(DISPID_FUNC_TONE_INITIALIZE), nullptr);
  const auto& devices = CQlXAudMain::DispatchTableOf(static_cast<const IAudioDevice*>(nullptr));
  for (DISPID id = 1; id <= 8; ++id) EXPECT_NE(devices.Find(id), nullptr) << "DISPID " << id;
  EXPECT_EQ(devices.Find(9), nullptr);
  const auto& tones = CQlXAudMain::DispatchTableOf(static_cast<const ITonePlayer*>(nullptr));
  for (DISPID id = DISPID_FUNC_TONE_INITIALIZE; id <= DISPID_FUNC_TONE_PLAYTONE; ++id)
    EXPECT_NE(tones.Find(id), nullptr) << "DISPID " << id;
}

TEST_F(ControlDispatch, NamesGiveTheirDispids) {
  EXPECT_EQ(IdOf(dispatch_.get(), u"State"), DISPID_PROP_AUD_STATE);
  // Names are matched without regard to case, as automation clients expect.
  EXPECT_EQ(IdOf(dispatch_.get(), u"audiodevicestate"), DISPID_PROP_AUD_STATUSCHANGEINFO);
  EXPECT_EQ(IdOf(dispatch_.get(), u"AudioFormat"), DISPID_PROP_AUD_AUDIOFORMAT);
  EXPECT_EQ(IdOf(dispatch_.get(), u"PlayTone"), DISPID_UNKNOWN);
  EXPECT_EQ(IdOf(tones_.get(), u"PlayTone"), DISPID_FUNC_TONE_PLAYTONE);
  EXPECT_EQ(IdOf(devices_.get(), u"PlaybackDeviceSettings"), 8);
}

TEST_F(ControlDispatch, PropertyGetReturnsTheValue) {
  platform::Variant result;
  ASSERT_EQ(Call(dispatch_.get(), DISPID_PROP_AUD_STATE, DISPATCH_PROPERTYGET, {}, result.get()), S_OK);
  EXPECT_EQ(result.get()->vt, VT_I4);
  // No file has been opened on the new control, and the enum arrives as a plain VT_I4.
  EXPECT_EQ(result.get()->lVal, qlxNoSoundFile);
}

TEST_F(ControlDispatch, ArgumentsArriveInDeclarationOrder) {
  // Dispatch arguments come last first.
  ASSERT_EQ(Call(dispatch_.get(), DISPID_FUNC_AUD_PLAYFROMTO, DISPATCH_METHOD, {I4(200), I4(100)}, nullptr),
            S_OK);
  platform::Variant result;
  ASSERT_EQ(Call(dispatch_.get(), DISPID_PROP_AUD_DEFAULTCONTROLDEVICEHANDLING, DISPATCH_PROPERTYGET,
                 {I4(qlxaudFootControl), I4(qlxaudEOLPressed)}, result.get()),
            S_OK);
  EXPECT_EQ(result.get()->vt, VT_BOOL);
  EXPECT_EQ(result.get()->boolVal, VARIANT_TRUE);
  VARIANT on;
  VariantInit(&on);
  on.vt = VT_BOOL;
  on.boolVal = VARIANT_TRUE;
  ASSERT_EQ(Call(dispatch_.get(), DISPID_PROP_AUD_DEFAULTCONTROLDEVICEHANDLING, DISPATCH_PROPERTYPUT,
                 {on, I4(qlxaudVoxGrip), I4(qlxaudStopPressed)}, nullptr),
            S_OK);
  // The arguments 200, 100 arrive as 100, 200. The get is recorded as event 9, kind 2, and the put
  // as event 1, kind 1 with -1 for true, although its value was passed first.
  EXPECT_EQ(control_->calls,
            (std::vector<std::string>{"PlayFromTo 100 200", "getDefault 9 2", "putDefault 1 1 -1"}));
}

TEST_F(ControlDispatch, EachInterfaceAnswersOnlyItsOwnDispids) {
  EXPECT_EQ(Call(dispatch_.get(), DISPID_FUNC_TONE_PLAYTONE, DISPATCH_METHOD, {I4(1)}, nullptr),
            DISP_E_MEMBERNOTFOUND);
  platform::Variant result;
  EXPECT_EQ(Call(tones_.get(), DISPID_PROP_AUD_STATE, DISPATCH_PROPERTYGET, {}, result.get()),
            DISP_E_MEMBERNOTFOUND);
  // DISPID 1 of IAudioDevice is RecordingDeviceName, not Initialize.
  EXPECT_EQ(Call(devices_.get(), 1, DISPATCH_METHOD, {}, nullptr), DISP_E_MEMBERNOTFOUND);
}

TEST_F(ControlDispatch, AddToneGivesTheToneIdAsResult) {
  platform::BStr name = platform::BStr::FromUtf8("beep.wav");
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_BSTR;
  // Only borrowed: the BStr frees the text, so the VARIANT must not be cleared.
  arg.bstrVal = name.get();
  platform::Variant result;
  ASSERT_EQ(Call(tones_.get(), DISPID_FUNC_TONE_ADDTONE, DISPATCH_METHOD, {arg}, result.get()), S_OK);
  EXPECT_EQ(result.get()->vt, VT_I4);
  EXPECT_EQ(result.get()->lVal, 7);
  EXPECT_EQ(control_->calls, std::vector<std::string>{"AddTone beep.wav"});
}

TEST_F(ControlDispatch, CustomFormatTravelsAsItsBytes) {
  platform::Variant result;
  ASSERT_EQ(Call(dispatch_.get(), DISPID_PROP_AUD_CUSTOMAUDIOFORMAT, DISPATCH_PROPERTYGET, {}, result.get()),
            S_OK);
  ASSERT_EQ(result.get()->vt, VT_ARRAY | VT_UI1);
  SAFEARRAY* bytes = result.get()->parray;
  ASSERT_EQ(bytes->rgsabound[0].cElements, sizeof(QlXAudioWAVEFORMATEX));
  QlXAudioWAVEFORMATEX format{};
  std::memcpy(&format, bytes->pvData, sizeof format);
  EXPECT_EQ(format.nSamplesPerSec, 22050u);

  // Put back: the record arrives; a short or non-array value is refused.
  ASSERT_EQ(Call(dispatch_.get(), DISPID_PROP_AUD_CUSTOMAUDIOFORMAT, DISPATCH_PROPERTYPUT, {*result.get()},
                 nullptr),
            S_OK);
  EXPECT_EQ(control_->calls, std::vector<std::string>{"putFormat 22050"});
  // Ten bytes end before cbExtra, so the array has the right type but fails the length check.
  SAFEARRAY* shortBytes = SafeArrayCreateVector(VT_UI1, 0, 10);
  VARIANT tooShort;
  VariantInit(&tooShort);
  tooShort.vt = VT_ARRAY | VT_UI1;
  tooShort.parray = shortBytes;
  EXPECT_EQ(
      Call(dispatch_.get(), DISPID_PROP_AUD_CUSTOMAUDIOFORMAT, DISPATCH_PROPERTYPUT, {tooShort}, nullptr),
      qlxaudINVALIDARG);
  // Frees the array as well, since the VARIANT owns it and the refused put did not take it over.
  VariantClear(&tooShort);
  EXPECT_EQ(Call(dispatch_.get(), DISPID_PROP_AUD_CUSTOMAUDIOFORMAT, DISPATCH_PROPERTYPUT, {I4(3)}, nullptr),
            DISP_E_TYPEMISMATCH);
}

}  // namespace
