// What the control's tests share: a control made as its class factory makes
// it, in a folder of its own whose log goes to out.log, an event sink that
// writes down every event it receives, and an initialised control with a
// new file on the simulated drivers.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "audio/controls/qlaudio/CQlXAudMain.h"
#include "audio/controls/qlaudio/CQlXAudMainTestAccess.h"
#include "audio/controls/qlaudio/CQlXHelper.h"
#include "audio/controls/qlaudio/IQlCorrectionPrivate.h"
#include "platform/audiodev/OrvAudioDevSimulation.h"
#include "platform/audiodrv/AudioDriverSimulation.h"
#include "platform/audiodrv/QlAudioDriver.h"
#include "platform/com/com_ptr.h"
#include "platform/ctrldrv/ControlDriverSimulation.h"
#include "platform/msgloop/clock.h"
#include "platform/msgloop/scheduler.h"
#include "platform/msgloop/win_user.h"
#include "platform/system/win_system.h"

namespace qlaudio_test {

inline const char* EventName(DISPID id) {
  const char* name = CQlXHelper::GetEventName(id);
  return name != nullptr ? name : "?";
}

// The audio driver keeps its global values (tone, playback speed, wave
// volume) for the whole process: every test starts from the driver's own
// start values, whatever the test before it set.
inline void ResetAudioDriverGlobals() {
  const std::unique_ptr<QlAudioDriver> driver(QlAudioDriverCreate());
  MCI_OPEN_PARMS open{};
  open.lpstrDeviceType = "dictaudio";
  ASSERT_EQ(driver->SendControlCommand(0, MCI_OPEN, MCI_OPEN_TYPE | QL_OPEN_GLOBAL_INSTANCE,
                                       reinterpret_cast<DWORD_PTR>(&open)),
            0u);
  QL_GLOBALDATA_PARMS start{};
  start.dwWaveVolume = 100;
  EXPECT_EQ(driver->SendControlCommand(
                open.wDeviceID, MCI_SET_GLOBALDATA,
                QL_GLOBALDATA_TONE | QL_GLOBALDATA_PLAYBACK_SPEED | QL_GLOBALDATA_WAVE_VOLUME,
                reinterpret_cast<DWORD_PTR>(&start)),
            0u);
  EXPECT_EQ(driver->SendControlCommand(open.wDeviceID, MCI_CLOSE, 0, 0), 0u);
}

// Writes each call as "Name" or "Name(a,b)" into a shared list; runs the
// test's action after writing it down, and answers `result`.
class EventSink final : public IDispatch {
 public:
  using Action = std::function<void(EventSink& self, DISPID id)>;
  EventSink(std::vector<std::string>& log, const IID& iid, std::string prefix = {})
      : log_(log), iid_(iid), prefix_(std::move(prefix)) {}

  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (iid != IID_IUnknown && iid != IID_IDispatch && iid != iid_) return E_NOINTERFACE;
    *out = static_cast<IDispatch*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
  ULONG STDMETHODCALLTYPE Release() override {
    const ULONG left = --refs_;
    if (left == 0) delete this;
    return left;
  }
  HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override {
    return E_NOTIMPL;
  }
  HRESULT STDMETHODCALLTYPE Invoke(DISPID id, REFIID, LCID lcid, WORD flags, DISPPARAMS* p, VARIANT* result,
                                   EXCEPINFO*, UINT*) override {
    EXPECT_EQ(lcid, LOCALE_USER_DEFAULT);
    EXPECT_EQ(flags, DISPATCH_METHOD);
    std::string line = prefix_ + EventName(id);
    if (p->cArgs > 0) {
      line += "(";
      // Dispatch order is the last argument first.
      for (UINT i = p->cArgs; i-- > 0;) {
        const VARIANT& v = p->rgvarg[i];
        line += v.vt == VT_BSTR ? platform::Utf8FromBstr(v.bstrVal) : std::to_string(v.lVal);
        if (i > 0) line += ",";
      }
      line += ")";
    }
    log_.push_back(line);
    if (action) action(*this, id);
    if (result != nullptr && answer != 0) {
      result->vt = VT_ERROR;
      result->scode = answer;
    }
    return fail ? E_FAIL : S_OK;
  }

  Action action;
  HRESULT answer = 0;
  bool fail = false;
  DWORD cookie = 0;

 private:
  ~EventSink() = default;
  std::vector<std::string>& log_;
  const IID& iid_;
  std::string prefix_;
  ULONG refs_ = 1;
};

// A correction object that answers E_NOTIMPL to everything and counts its
// references; tests override what they watch.
class CorrectionStub : public IQlCorrectionPrivate {
 public:
  virtual ~CorrectionStub() = default;
  HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** out) override {
    *out = nullptr;
    if (iid != IID_IQlCorrectionPrivate && iid != IID_IUnknown) return E_NOINTERFACE;
    *out = static_cast<IQlCorrectionPrivate*>(this);
    AddRef();
    return S_OK;
  }
  ULONG STDMETHODCALLTYPE AddRef() override { return ++refs; }
  ULONG STDMETHODCALLTYPE Release() override { return --refs; }
  HRESULT STDMETHODCALLTYPE Reserved3() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Play() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Reserved5() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Attach(IUnknown*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE PlayFromTo(LONG, LONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE PlayList(VARIANT) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE CloseFile() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE Record() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE DeleteFromTo(LONG, LONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SaveFile() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE SaveFileAs(BSTR) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE FastForward() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE FastRewind() override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE put_SoundPosition(LONG) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE get_SoundPosition(LONG*) override { return E_NOTIMPL; }
  HRESULT STDMETHODCALLTYPE WindFromTo(LONG, LONG) override { return E_NOTIMPL; }

  ULONG refs = 1;
};

class ControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetAudioDriverGlobals();
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    for (char& c : name)
      if (c == '/') c = '_';
    folder_ = std::filesystem::temp_directory_path() /
              ("qlaudio-ctl-" + std::to_string(std::random_device{}()) + "-" + name);
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_ / "tmp");
    // Temporary sound files are named by the clock: tests running at once
    // must not share a temporary folder.
    SetEnvironmentVariableA("TMPDIR", (folder_ / "tmp").c_str());
    // The control device keeps its pedal assignment in the user's registry.
    SetEnvironmentVariableA("QL_REGISTRY_DIR", folder_.c_str());
    previous_ = std::filesystem::current_path();
    std::filesystem::current_path(folder_);
    std::ofstream("QlXLog.ini") << "[QlXLog]\nLevel=3\nFile=out.log\n";
    ASSERT_EQ(platform::CreateComObject<CQlXAudMain>(module_, nullptr, IID_IQlAudio, audio_.PutVoid()), S_OK);
    main_ = static_cast<CQlXAudMain*>(audio_.get());
  }
  void TearDown() override {
    audio_ = nullptr;
    SetEnvironmentVariableA("TMPDIR", nullptr);
    SetEnvironmentVariableA("QL_REGISTRY_DIR", nullptr);
    std::filesystem::current_path(previous_);
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }
  std::string Log() const {
    std::ifstream in(folder_ / "out.log");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // Connects a new sink to the audio events; the point holds its only
  // reference afterwards.
  EventSink* Connect(const std::string& prefix = {}) { return ConnectTo(main_->AudioEventsPoint(), prefix); }
  EventSink* ConnectTo(platform::ConnectionPoint& point, const std::string& prefix = {}) {
    auto* sink = new EventSink(events_, point.iid(), prefix);
    EXPECT_EQ(point.Advise(sink, &sink->cookie), S_OK);
    sink->Release();
    return sink;
  }

  platform::ComModule module_;
  platform::ComPtr<IQlAudio> audio_;
  CQlXAudMain* main_ = nullptr;
  std::vector<std::string> events_;
  std::filesystem::path folder_, previous_;
};

// An initialised control on the simulated drivers, in virtual time, whose
// new files start in stop, not in the record standby they go into by
// default.
class InitializedControl : public ControlTest {
 protected:
  void SetUp() override {
    GetAudioDriverSimulation().Reset();
    GetControlDriverSimulation().Reset();
    GetOrvAudioDevSimulation().Reset();
    ControlTest::SetUp();
    ASSERT_EQ(audio_->Initialize(), qlxaudOK);
    ASSERT_EQ(audio_->put_RecordStandbyAfterNewFile(VARIANT_FALSE), qlxaudOK);
  }
  void TearDown() override {
    if (audio_) {
      if (main_->state() != qlxNoSoundFile) CQlXAudMainTestAccess::SetState(*main_, qlxStop);
      audio_->Deinitialize();
    }
    platform::Scheduler::Current().DiscardPending();
    ControlTest::TearDown();
  }
  void Run(DWORD ms) { platform::Scheduler::Current().RunFor(ms); }
  // Records `ms` of a loud tone at the position, stops and takes the last
  // notifications.
  void RecordFor(DWORD ms) {
    GetAudioDriverSimulation().microphone = {{8000, 60000}};
    ASSERT_EQ(audio_->Record(), qlxaudOK);
    Run(ms);
    ASSERT_EQ(audio_->Stop(), qlxaudOK);
    Run(0);
  }

  platform::VirtualTimeScope time_;
};

// An initialised control with a new 16-bit PCM file open, in virtual time.
class ControlWithNewFile : public InitializedControl {
 protected:
  void SetUp() override {
    InitializedControl::SetUp();
    CQlXAudMainTestAccess::SetAudioFormat(*main_, qlxPCM16Bit16kHzMono);
    ASSERT_EQ(audio_->NewFile(), qlxaudOK);
    ASSERT_NE(File(), 0u);
  }
  UINT File() { return main_->file_device().device_id(); }
  HWND Window() { return main_->hidden_window().window(); }
  LRESULT Send(UINT message, WPARAM wparam, LPARAM lparam) {
    return SendMessageA(Window(), message, wparam, lparam);
  }
  LRESULT SendToFile(UINT message, WPARAM wparam = 0) {
    return Send(message, wparam, static_cast<LPARAM>(File()));
  }
};

}  // namespace qlaudio_test
