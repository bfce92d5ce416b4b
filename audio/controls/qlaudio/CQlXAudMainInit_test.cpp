/*
 * Runs the control's start-up, shutdown and button activation against simulated audio, control and
 * mixer libraries. Tests prepare the simulations, call the interface through audio_, and then read
 * the outcome from main_, from the log and from the commands the simulations recorded. Events
 * reach events_ only after Connect, so its place before or after Initialize decides whether the
 * initial events are seen. The simulations and the driver library name outlive a single test,
 * which is why the fixture puts them back. Two parameterized suites cover which drivers are
 * present and which device is connected.
 */
#include <gmock/gmock.h>

#include <optional>

#include "audio/controls/qlaudio/CQlXAudAudioDevice.h"
#include "audio/controls/qlaudio/CQlXAudHelper.h"
#include "audio/controls/qlaudio/CQlXAudMainTestAccess.h"
#include "audio/controls/qlaudio/CQlXAudTestSupport.h"
#include "platform/audiodev/OrvAudioDevSimulation.h"
#include "platform/audiodrv/AudioDriverSimulation.h"
#include "platform/ctrldrv/ControlDriverSimulation.h"
#include "platform/msgloop/clock.h"
#include "platform/msgloop/win_user.h"

namespace {

using qlaudio_test::ControlTest;
using qlaudio_test::EventSink;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

// The simulations are reset before ControlTest::SetUp runs, so the control starts from their
// default state.
class Initialisation : public ControlTest {
 protected:
  void SetUp() override {
    GetAudioDriverSimulation().Reset();
    GetControlDriverSimulation().Reset();
    GetOrvAudioDevSimulation().Reset();
    CQlXAudAudioDevice::SetDriverLibrary("QlAudioDrv.dll");
    ControlTest::SetUp();
  }
  void TearDown() override {
    ControlTest::TearDown();
    // The library name is set through the class and not through an object, so a test that chose
    // "Missing.dll" would pass it on to the next one.
    CQlXAudAudioDevice::SetDriverLibrary("QlAudioDrv.dll");
    GetControlDriverSimulation().Reset();
    GetOrvAudioDevSimulation().Reset();
  }

  // As a member it is built before SetUp and destroyed after TearDown, so virtual time covers the
  // whole test.
  platform::VirtualTimeScope time_;
};

// One combination of drivers. result is what Initialize has to return and also what last_error()
// must hold afterwards.
struct DriverCase {
  const char* name;
  bool audio_present;
  bool control_present;
  HRESULT result;
  const char* error_line;  // null: none of the two
};

class DriverPresence : public Initialisation, public ::testing::WithParamInterface<DriverCase> {};

// Walks through a full Initialize and Deinitialize for each combination. A driver counts as absent
// when its library cannot be loaded (audio) or when opening it throws (control).
TEST_P(DriverPresence, EitherDriverAloneIsEnough) {
  const DriverCase& c = GetParam();
  if (!c.audio_present) CQlXAudAudioDevice::SetDriverLibrary("Missing.dll");
  if (!c.control_present) GetControlDriverSimulation().openThrows = true;
  Connect();
  EXPECT_EQ(audio_->Initialize(), c.result);
  EXPECT_EQ(main_->global_device().is_open(), c.audio_present);
  EXPECT_EQ(main_->control_device().is_open(), c.control_present);
  EXPECT_NE(main_->hidden_window().window(), nullptr) << "the window stays until Deinitialize";
  // Both initial events are fired before the result is worked out, so they arrive even in the case
  // without any driver, where Initialize fails.
  EXPECT_THAT(events_, ElementsAre("State(6)", "Volume(0)"));
  const std::string log = Log();
  if (c.error_line != nullptr) {
    EXPECT_THAT(log, HasSubstr(c.error_line));
  }
  if (c.audio_present) {
    EXPECT_THAT(log, Not(HasSubstr("Error Initializing the Quillon MCI audio driver")));
  }
  if (c.control_present) {
    EXPECT_THAT(log, Not(HasSubstr("Error Initializing the Quillon MCI control driver")));
  }
  EXPECT_EQ(main_->last_error(), c.result);
  // Closing succeeds in all four cases, even with no device open, and the window and its stored
  // handle go too.
  EXPECT_EQ(audio_->Deinitialize(), qlxaudOK);
  EXPECT_FALSE(main_->global_device().is_open());
  EXPECT_FALSE(main_->control_device().is_open());
  EXPECT_EQ(main_->hidden_window().window(), nullptr);
  EXPECT_EQ(main_->settings().oSetEx.dwCallback, 0u);
}

// In "None" both error lines are logged; the case names only the control driver's. The
// audio_present and control_present checks cover the opposite direction, that a driver which
// opened leaves no error line.
INSTANTIATE_TEST_SUITE_P(, DriverPresence,
                         ::testing::Values(DriverCase{"Both", true, true, qlxaudOK, nullptr},
                                           DriverCase{"OnlyControl", false, true, qlxaudOK,
                                                      "Error Initializing the Quillon MCI audio driver"},
                                           DriverCase{"OnlyAudio", true, false, qlxaudOK,
                                                      "Error Initializing the Quillon MCI control driver"},
                                           DriverCase{"None", false, false, qlxaudNotInitialized,
                                                      "Error Initializing the Quillon MCI control driver"}),
                         [](const ::testing::TestParamInfo<DriverCase>& param) {
                           return std::string(param.param.name);
                         });

// The command count and the window are noted after the first call and compared after the second.
// Connect stands between the two, so events_ would show only what the second call fires, which is
// nothing.
TEST_F(Initialisation, SecondInitializeTouchesNoDevice) {
  ASSERT_EQ(audio_->Initialize(), qlxaudOK);
  const HWND window = main_->hidden_window().window();
  const std::size_t commands = GetControlDriverSimulation().commands.size();
  Connect();
  EXPECT_EQ(audio_->Initialize(), qlxaudOK);
  EXPECT_THAT(Log(), HasSubstr("Already initialized"));
  EXPECT_EQ(GetControlDriverSimulation().commands.size(), commands);
  EXPECT_EQ(main_->hidden_window().window(), window);
  EXPECT_TRUE(events_.empty()) << "nothing is fired again";
}

// Initialize returns before the window, the drivers and the events, so none of them may show a
// trace.
TEST_F(Initialisation, FailingSessionInformationSilencesTheControl) {
  GetOrvAudioDevSimulation().bSysInfoFails = true;
  Connect();
  EXPECT_EQ(audio_->Initialize(), qlxaudNotInitialized);
  EXPECT_EQ(main_->last_error(), qlxaudNotInitialized);
  EXPECT_FALSE(main_->global_device().is_open());
  EXPECT_FALSE(main_->control_device().is_open());
  EXPECT_EQ(main_->hidden_window().window(), nullptr);
  EXPECT_TRUE(events_.empty());
  const std::string log = Log();
  EXPECT_THAT(log, HasSubstr("Error: OrvSessionMixer::UpdateClients failed."));
  QlXAudioState state;
  // Any interface method would normally log its entry. An unchanged log after this call shows that
  // logging was shut down by the failure.
  audio_->get_State(&state);
  EXPECT_EQ(Log(), log) << "nothing more is logged";
}

// Audio session 2 is printed as "RDS", microphone session 7 falls into the default case as
// "Unknown", and the current session stays at 0, "Local". Since 2 is not 0, SetupAudioDriver calls
// UpdateClients, once.
TEST_F(Initialisation, SessionKindsAndTheLibraryLinesAreLogged) {
  GetOrvAudioDevSimulation().nAudioSession = 2;
  GetOrvAudioDevSimulation().nMicrophoneSession = 7;
  ASSERT_EQ(audio_->Initialize(), qlxaudOK);
  const std::string log = Log();
  EXPECT_THAT(log, HasSubstr("Current Session = Local"));
  EXPECT_THAT(log, HasSubstr("Audio Session = RDS"));
  EXPECT_THAT(log, HasSubstr("Talonex Session = Unknown"));
  EXPECT_THAT(log, HasSubstr("Simulated audio device library"));
  EXPECT_EQ(GetOrvAudioDevSimulation().nUpdateClientsCalls, 1) << "only a remote audio session updates";
}

TEST_F(Initialisation, AutomaticAdjustmentSupportComesFromTheAudioDriver) {
  GetAudioDriverSimulation().automaticAdjustmentSupported = true;
  ASSERT_EQ(audio_->Initialize(), qlxaudOK);
  EXPECT_TRUE(main_->aaa_supported());
}

// What is plugged in and what Initialize must conclude from it. An identity of 0 means that
// nothing is connected; configuration_codes is the exact sequence the simulation received.
struct DeviceCase {
  const char* name;
  DWORD identity;
  DWORD vendor;
  DWORD resource;
  bool slider;
  bool slider_mic;
  bool no_record_standby;
  std::vector<DWORD> configuration_codes;
};

class ConnectedDevice : public Initialisation, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(ConnectedDevice, IdentityDecidesSliderAndRecordStandby) {
  const DeviceCase& c = GetParam();
  ControlDriverSimulation& sim = GetControlDriverSimulation();
  // The group list in the middle is empty, so these cases do not trigger direct recording.
  if (c.identity != 0) sim.connected.push_back({c.identity, {}, 1});
  sim.vendorId = c.vendor;
  sim.resource = c.resource;
  ASSERT_EQ(audio_->Initialize(), qlxaudOK);
  EXPECT_EQ(main_->has_slider(), c.slider);
  EXPECT_EQ(main_->slider_mic_connected(), c.slider_mic);
  EXPECT_EQ(main_->no_record_standby(), c.no_record_standby);
  EXPECT_EQ(main_->vendor_id(), c.vendor);
  // Compares order as well as content. 202 is recorded when standby is switched on and 203 when it
  // is switched off, so {202, 203} is the pattern of a device whose standby was taken back.
  EXPECT_EQ(sim.configurationCodes, c.configuration_codes);
}

// Mic02 is in the slider list, Mic03 only sets the microphone flag. Vendor 5592 is not 1972, so
// the resource is not looked at and a single 202 remains. For vendor 1972 the resource decides:
// Rec05 keeps standby, Rec02 gets the additional 203.
INSTANTIATE_TEST_SUITE_P(
    , ConnectedDevice,
    ::testing::Values(
        DeviceCase{"Nothing", 0, 0, 0, false, false, false, {202}},
        DeviceCase{"SliderMic", qlxaudVendorB_Mic02, 5592, qlxaudVendorB_Mic02, true, false, false, {202}},
        DeviceCase{"Mic03", qlxaudVendorB_Mic03, 5592, qlxaudVendorB_Mic03, false, true, false, {202}},
        DeviceCase{"VendorARecorderWithStandby",
                   qlxaudVendorA_Rec05,
                   1972,
                   qlxaudVendorA_Rec05,
                   false,
                   false,
                   false,
                   {202}},
        DeviceCase{"VendorAOtherRecorder",
                   qlxaudVendorA_Rec02,
                   1972,
                   qlxaudVendorA_Rec02,
                   false,
                   false,
                   true,
                   {202, 203}}),
    [](const ::testing::TestParamInfo<DeviceCase>& param) { return std::string(param.param.name); });

TEST_F(Initialisation, DirectRecordingForEitherGroup) {
  for (DWORD group : {0x400000u, 0x8000000u}) {
    // Without the reset directMode would still be true from the first group, and the second round
    // would prove nothing.
    GetControlDriverSimulation().Reset();
    GetControlDriverSimulation().connected.push_back({0x1234, {group}, 1});
    ASSERT_EQ(audio_->Initialize(), qlxaudOK);
    EXPECT_TRUE(GetControlDriverSimulation().directMode) << group;
    // Needed inside the loop: on a control that is still open the next Initialize would stop at
    // "Already initialized" and not look at the group.
    ASSERT_EQ(audio_->Deinitialize(), qlxaudOK);
  }
}

// Covers a client that lets go of the control without calling Deinitialize; its destruction has to
// close the driver and the window.
TEST_F(Initialisation, ReleasingAnInitialisedControlDeinitialisesIt) {
  ASSERT_EQ(audio_->Initialize(), qlxaudOK);
  ASSERT_TRUE(GetControlDriverSimulation().open);
  // The handle is fetched now because main_ must not be used once the last reference is dropped.
  const HWND window = main_->hidden_window().window();
  audio_ = nullptr;
  EXPECT_FALSE(GetControlDriverSimulation().open);
  EXPECT_FALSE(IsWindow(window));
  EXPECT_THAT(Log(), HasSubstr("Warning: IQlAudio still initialized at time of destruction."));
}

// Follows the display words: 1 on activation, 2 for playback, 7 for recording. VORStop and the
// return to recording add none, so the list stays at three; deactivation sends a final 1, which
// makes four.
TEST_F(Initialisation, ActivationDrivesTheLeds) {
  ASSERT_EQ(audio_->Initialize(), qlxaudOK);
  ControlDriverSimulation& sim = GetControlDriverSimulation();
  EXPECT_EQ(audio_->ActivateControlDevice(), qlxaudOK);
  EXPECT_TRUE(sim.activated);
  EXPECT_TRUE(main_->hidden_window().control_device_active());
  EXPECT_THAT(sim.displayWords, ElementsAre(1u)) << "no sound file shows as stop";
  main_->SetState(qlxPlayback, false);
  main_->SetState(qlxRecord, false);
  main_->SetState(qlxVORStop, false);
  main_->SetState(qlxRecord, false);
  EXPECT_THAT(sim.displayWords, ElementsAre(1u, 2u, 7u)) << "the VOR switch leaves the LEDs alone";
  EXPECT_EQ(audio_->DeactivateControlDevice(), qlxaudOK);
  EXPECT_FALSE(main_->hidden_window().control_device_active());
  EXPECT_EQ(sim.displayWords.back(), 1u);
  main_->SetState(qlxStop, false);
  // Stop would normally send a word of its own; the count staying at 4 shows that nothing is sent
  // after deactivation.
  EXPECT_EQ(sim.displayWords.size(), 4u) << "a deactivated device shows nothing";
}

// Deinitialize shows stop in place of the client's state and then restores it, so the last word is
// the one for stop while led_state() still answers qlxaudRecordInsert.
TEST_F(Initialisation, ClientLedStateIsShownOnceAsStopOnDeinitialize) {
  ASSERT_EQ(audio_->Initialize(), qlxaudOK);
  main_->set_led_state(qlxaudRecordInsert);
  ASSERT_EQ(audio_->Deinitialize(), qlxaudOK);
  ASSERT_FALSE(GetControlDriverSimulation().displayWords.empty());
  DWORD stop_word = 0;
  ASSERT_TRUE(CQlXAudHelper::MapLEDState(qlxaudStop, stop_word));
  EXPECT_EQ(GetControlDriverSimulation().displayWords.back(), stop_word);
  EXPECT_EQ(main_->led_state(), qlxaudRecordInsert);
}

// Initialize succeeds here on the audio driver alone, so the failure belongs to
// ActivateControlDevice itself.
TEST_F(Initialisation, ActivatingWithoutTheControlDriverReportsIt) {
  GetControlDriverSimulation().openThrows = true;
  ASSERT_EQ(audio_->Initialize(), qlxaudOK);
  EXPECT_NE(audio_->ActivateControlDevice(), qlxaudOK);
  EXPECT_FALSE(main_->hidden_window().control_device_active());
  EXPECT_THAT(Log(), HasSubstr("Error: Control MCI driver is not initialized."));
}

// The State event is fired when both drivers are already open. The sink closes them and the window
// from inside it, Initialize then finds neither driver open and returns qlxaudNotInitialized.
TEST_F(Initialisation, SinkDeinitialisingDuringTheInitialStateEvent) {
  EventSink* sink = Connect();
  sink->action = [&](EventSink&, DISPID id) {
    if (id == DISPID_EVENT_AUD_STATE) audio_->Deinitialize();
  };
  EXPECT_EQ(audio_->Initialize(), qlxaudNotInitialized) << "both drivers were closed meanwhile";
  EXPECT_FALSE(GetControlDriverSimulation().open);
  EXPECT_EQ(main_->hidden_window().window(), nullptr);
}

TEST_F(Initialisation, SinkReleasingTheLastReferenceDuringTheInitialEvents) {
  EventSink* sink = Connect();
  // Detach hands the reference over without releasing it, so from here on held stands for the only
  // outside reference.
  IQlAudio* raw = audio_.Detach();
  IQlAudio* held = raw;
  sink->action = [&](EventSink&, DISPID) {
    if (held == nullptr) return;
    IQlAudio* last = held;
    // Cleared before Release because the sink runs again for the following event; the check above
    // then keeps it from releasing twice.
    held = nullptr;
    last->Release();
  };
  // The sink drops the last outside reference during this call, and Initialize's own keep_alive
  // holds the object until it returns. raw points to a destroyed object afterwards and must not be
  // used.
  EXPECT_EQ(raw->Initialize(), qlxaudOK);
  EXPECT_EQ(module_.ObjectCount(), 0) << "the control went once Initialize let go of it";
  EXPECT_FALSE(GetControlDriverSimulation().open) << "its destruction deinitialised it";
}

// A refused Deinitialize has to leave both drivers open, and the same call has to succeed once the
// correction object is taken away.
TEST_F(Initialisation, DeinitializeRefusesWhileACorrectionObjectIsSet) {
  ASSERT_EQ(audio_->Initialize(), qlxaudOK);
  qlaudio_test::CorrectionStub correction;  // Deinitialize only looks at whether one is set
  CQlXAudMainTestAccess::SetCorrection(*main_, &correction);
  EXPECT_EQ(audio_->Deinitialize(), qlxaudIncorrectState);
  EXPECT_TRUE(main_->control_device().is_open());
  EXPECT_TRUE(main_->global_device().is_open());
  // Also has to happen before the stub, a local of this test, goes out of scope while main_ still
  // points to it.
  CQlXAudMainTestAccess::SetCorrection(*main_, nullptr);
  EXPECT_EQ(audio_->Deinitialize(), qlxaudOK);
  EXPECT_FALSE(main_->control_device().is_open());
}

// Needs no Initialize. With a remote session simulated, the answer depends on the mixer's name and
// not on the argument: "Session mixer" gives true for both values, "unknown" gives false for both.
TEST_F(Initialisation, AudioResourcesInARemoteSessionAreTheMixersName) {
  OrvAudioDevSimulation& sim = GetOrvAudioDevSimulation();
  sim.bRemoteSession = true;
  for (const char* name : {"Session mixer", "", "unknown"}) {
    sim.strMixerName = name;
    const bool expected = std::string(name) == "Session mixer";
    EXPECT_EQ(main_->QueryRemoteSession(true), expected) << name;
    EXPECT_EQ(main_->QueryRemoteSession(false), expected) << name;
  }
}

}  // namespace
