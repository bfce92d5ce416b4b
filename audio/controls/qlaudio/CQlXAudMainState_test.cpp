/*
 * Checks the control's state changes on simulated drivers by comparing the event texts that a
 * connected sink gathers in events_ with the expected lists, in order. A test connects the sink,
 * changes the state through main_ and then reads events_, main_ or the simulation of the audio
 * device. What a change fires can depend on the state before it, as SetState returns early for an
 * unforced repeat, so the order of the cases in a table can matter. The last tests leave the
 * events and look at the VOR level, record standby and the button switches.
 */
#include <gmock/gmock.h>

#include "audio/controls/qlaudio/CQlXAudTestSupport.h"
#include "platform/audiodev/OrvAudioDevSimulation.h"
#include "platform/audiodrv/AudioDriverSimulation.h"
#include "platform/ctrldrv/ControlDriverSimulation.h"
#include "platform/msgloop/clock.h"

namespace {

using qlaudio_test::ControlTest;
using qlaudio_test::EventSink;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class StateMachine : public ControlTest {
 protected:
  void SetUp() override {
    // Done before the base class sets the control up, so that the control does not meet calls
    // recorded by an earlier test.
    GetOrvAudioDevSimulation().Reset();
    ControlTest::SetUp();
  }
};

TEST_F(StateMachine, OnlyAForcedChangeToTheSameStateFires) {
  Connect();
  main_->SetState(qlxNoSoundFile, false);
  EXPECT_THAT(events_, IsEmpty());
  main_->SetState(qlxNoSoundFile, true);
  EXPECT_THAT(events_, ElementsAre("Volume(0)", "SoundLength(0)", "SoundPosition(0)", "State(6)"));
}

TEST_F(StateMachine, EventsThatGoWithEachState) {
  struct Case {
    QlXAudioState state;
    std::vector<std::string> events;
  };
  // Each state differs from the one before it, beginning with qlxNoSoundFile from construction, so
  // the unforced SetState does not return early. The last entry is reached from
  // qlxRecordSpokenInstruction.
  const Case cases[] = {
      {qlxStop, {"Volume(0)", "State(1)"}},
      {qlxPlayback, {"State(2)"}},
      {qlxFastForward, {"Volume(0)", "State(3)"}},
      {qlxRecord, {"State(5)"}},
      {qlxVORStop, {"State(7)"}},
      {qlxRecordPause, {"Volume(0)", "State(8)"}},
      {qlxRecordSpokenInstruction, {"Volume(0)", "State(9)"}},
      {qlxNoSoundFile, {"Volume(0)", "SoundLength(0)", "SoundPosition(0)", "State(6)"}},
  };
  Connect();
  for (const Case& c : cases) {
    events_.clear();
    main_->SetState(c.state, false);
    EXPECT_EQ(events_, c.events) << c.state;
    EXPECT_EQ(main_->state(), c.state);
  }
  EXPECT_EQ(main_->previous_state(), qlxRecordSpokenInstruction);
}

TEST_F(StateMachine, EventsHeldBackFireOnceForTheStateReached) {
  Connect();
  main_->EnableEvents(false);
  main_->SetState(qlxStop, false);
  main_->SetState(qlxRecord, false);
  main_->SetState(qlxRecordPause, false);
  EXPECT_THAT(events_, IsEmpty());
  main_->EnableEvents(true);
  // Switching off noted qlxNoSoundFile, and the state reached after three silent changes is
  // qlxRecordPause, so one forced SetState fires: zero volume, then state 8.
  EXPECT_THAT(events_, ElementsAre("Volume(0)", "State(8)"));
  EXPECT_EQ(main_->previous_state(), qlxRecord) << "the repeat keeps where the state came from";
}

TEST_F(StateMachine, NoEventWhenTheHeldBackStatesEndWhereTheyBegan) {
  main_->SetState(qlxStop, false);
  Connect();
  main_->EnableEvents(false);
  main_->SetState(qlxPlayback, false);
  main_->SetState(qlxStop, false);
  main_->EnableEvents(true);
  EXPECT_THAT(events_, IsEmpty());
}

TEST_F(StateMachine, VolumeIsClippedAndOnlyCarriedWhilePlayingOrRecording) {
  struct Case {
    QlXAudioState state;
    int level;
    const char* fired;
  };
  const Case cases[] = {
      {qlxPlayback, 150, "Volume(100)"}, {qlxPlayback, 42, "Volume(42)"},    {qlxPlayback, -5, "Volume(0)"},
      {qlxStop, 50, "Volume(0)"},        {qlxRecordPause, 30, "Volume(30)"}, {qlxVORStop, 100, "Volume(100)"},
      {qlxFastRewind, 80, "Volume(0)"},
  };
  Connect();
  for (const Case& c : cases) {
    main_->SetState(c.state, false);
    events_.clear();
    // The switch goes off and on around the level without a change of state, so EnableEvents adds
    // no event and the one gathered is FireVolumeEvent's.
    main_->EnableEvents(false);
    main_->FireVolumeEvent(c.level);
    main_->EnableEvents(true);
    EXPECT_THAT(events_, ElementsAre(c.fired))
        << c.state << " " << c.level << ": fired whether events are on or not";
  }
}

TEST_F(StateMachine, MixerLevelsComeBackWhenRecordingEndsOnAChosenDevice) {
  OrvAudioDevSimulation& sim = GetOrvAudioDevSimulation();
  main_->SetState(qlxRecord, false);
  main_->SetState(qlxStop, false);
  EXPECT_THAT(sim.inVolumeChannel, IsEmpty()) << "no device chosen";
  main_->set_device_chosen(true);
  main_->SetState(qlxRecord, false);
  main_->SetState(qlxVORStop, false);
  EXPECT_THAT(sim.inVolumeChannel, IsEmpty()) << "still recording";
  main_->SetState(qlxStop, false);
  EXPECT_THAT(sim.inVolumeChannel, ElementsAre(static_cast<int>(sim.dwMicInVolume)));
  EXPECT_THAT(sim.inVolumeMaster, ElementsAre(static_cast<int>(sim.dwWaveInVolume)));
}

TEST_F(StateMachine, SinkReleasingTheLastReferenceDuringAStateEvent) {
  EventSink* sink = Connect();
  // Detach hands over the reference without releasing it, so the sink's Release inside the State
  // event gives up the last one from outside. SetState still writes m_eLastFiredState after that
  // event, which works because its keep_alive goes only on return.
  IQlAudio* held = audio_.Detach();
  sink->action = [&](EventSink&, DISPID id) {
    if (id != DISPID_EVENT_AUD_STATE || held == nullptr) return;
    IQlAudio* last = held;
    held = nullptr;
    last->Release();
  };
  main_->SetState(qlxStop, false);
  EXPECT_EQ(module_.ObjectCount(), 0);
}

struct VorCase {
  const char* name;
  bool supported;
  LONG level;
  bool set_flags;
  DWORD stored;
  bool automatic_on;
};

TEST_F(StateMachine, VorLevelAndAutomaticAdjustment) {
  // 0x80000064 is 100 with the automatic bit set. 0x00030020 has 32 in its low word, so it is not
  // taken for 100 and is stored whole.
  const VorCase cases[] = {
      {"plain", false, 40, true, 40, false},
      {"automatic unsupported", false, 100, true, 0, false},
      {"automatic, flags kept off", true, 100, false, 100, false},
      {"automatic supported", true, 100, true, 0x80000064, true},
      {"high word kept", true, 0x00030020, true, 0x00030020, false},
  };
  for (const VorCase& c : cases) {
    GetAudioDriverSimulation().Reset();
    GetControlDriverSimulation().Reset();
    // Set before Initialize: ApplyVORLevel goes by the control's m_bAAASupported and does not ask
    // the driver itself.
    GetAudioDriverSimulation().automaticAdjustmentSupported = c.supported;
    platform::VirtualTimeScope time;
    ASSERT_EQ(audio_->Initialize(), qlxaudOK) << c.name;
    EXPECT_EQ(main_->ApplyVORLevel(c.level, c.set_flags), qlxaudOK) << c.name << ": no file is open";
    EXPECT_EQ(main_->settings().oSetEx.dwVorLevel, c.stored) << c.name;
    EXPECT_EQ(main_->settings().oSetEx.dwVorLevelLow, c.stored & 0xFFFF) << c.name;
    EXPECT_EQ(main_->aaa_on(), c.automatic_on) << c.name;
    ASSERT_EQ(audio_->Deinitialize(), qlxaudOK);
  }
}

TEST_F(StateMachine, RecordStandbyAndButtonSwitches) {
  EXPECT_TRUE(main_->IsRecordStandbyEnabled()) << "the mode is on at construction";
  // Kinds without a switch count as enabled; -1 shows that the answer comes before the table is
  // indexed.
  for (int kind : {0, 3, -1}) EXPECT_TRUE(main_->IsControlDeviceButtonsEnabled(kind)) << kind;
  main_->hidden_window().buttons_enabled()[qlxaudFootControl] = FALSE;
  EXPECT_FALSE(main_->IsControlDeviceButtonsEnabled(qlxaudFootControl));
  EXPECT_TRUE(main_->IsControlDeviceButtonsEnabled(qlxaudVoxGrip));
}

}  // namespace
