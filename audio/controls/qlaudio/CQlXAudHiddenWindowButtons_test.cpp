// The control device's buttons: the event each press gives the clients and
// the action it takes by default, on the simulated drivers in virtual time.
#include <gmock/gmock.h>

#include <algorithm>
#include <string>
#include <vector>

#include "audio/controls/qlaudio/CQlXAudTestSupport.h"

namespace {

using qlaudio_test::ControlWithNewFile;
using qlaudio_test::EventSink;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Access = CQlXAudMainTestAccess;

// Driver button codes (the press; the release is one higher).
constexpr WORD kStop = 2;
constexpr WORD kPlay = 4;
constexpr WORD kRecord = 6;
// Its release, code 9, has a default action only while Insert is mapped to Command.
constexpr WORD kInsert = 8;
constexpr WORD kEndOfLetter = 10;
constexpr WORD kFastForward = 14;
constexpr WORD kCommand = 18;
// Device codes are numbered apart from button codes: kFootControl and kStop are both 2, so the
// order of arguments to Press matters.
constexpr WORD kMicrophone = 1;
constexpr WORD kFootControl = 2;

// Builds the text under which the event sink logs a control-device event, the event's number first
// and then the kind's. The kind defaults to the hand-held microphone, as in Press.
std::string Event(QlXAudioControlDeviceEvent event, QlXAudioControlDevice kind = qlxaudVoxGrip) {
  return "ControlDevice(" + std::to_string(static_cast<int>(event)) + "," +
         std::to_string(static_cast<int>(kind)) + ")";
}

// Gives each test a stopped control with a recorded file, standing at its start, and an active
// control device.
class Buttons : public ControlWithNewFile {
 protected:
  void SetUp() override {
    ControlWithNewFile::SetUp();
    // Three seconds to play and wind through.
    GetAudioDriverSimulation().microphone = {{8000, 60000}};
    ASSERT_EQ(audio_->Record(), qlxaudOK);
    // The recording made here gives the playback and winding tests their length; none of them
    // records its own material first.
    Run(3000);
    ASSERT_EQ(audio_->Stop(), qlxaudOK);
    // Recording leaves the position behind the new sound; without the seek Play and Fast Forward
    // would have nothing ahead of them.
    ASSERT_EQ(main_->file_device().Seek(0), qlxaudOK);
    // While the device is not active, OnControlDeviceEvent drops each press before anyone hears of
    // it.
    ASSERT_EQ(audio_->ActivateControlDevice(), qlxaudOK);
    Connect();
  }
  void Press(WORD code, WORD device = kMicrophone) {
    GetControlDriverSimulation().PressButton(device, code);
    // Lets the window handle the message without moving virtual time on, so tests with a time
    // limit count only their own Run calls.
    Run(0);
  }
  void Release(WORD code, WORD device = kMicrophone) {
    GetControlDriverSimulation().ReleaseButton(device, code);
    Run(0);
  }
  // For Stop, Play and Record the release has no default action, so a click acts once, at the
  // press.
  void Click(WORD code) {
    Press(code);
    Release(code);
  }
  // The control-device events only.
  std::vector<std::string> ButtonEvents() const {
    std::vector<std::string> out;
    // True only if the text starts with the prefix, which leaves out state, mode and error events
    // logged in between.
    for (const std::string& e : events_)
      if (e.rfind("ControlDevice(", 0) == 0) out.push_back(e);
    return out;
  }
  // Record then starts recording at once instead of first going to the standby.
  void WithoutRecordStandby() { main_->SetRecordStandbyMode(0); }
};

// What a sequence of presses leaves the control in, with and without record
// standby.
TEST_F(Buttons, TransportButtonsFollowTheRecordStandbyRule) {
  // The state reached is checked after the last press only, so longer rows pass through the states
  // of the shorter ones.
  struct Case {
    bool standby;
    std::vector<WORD> presses;
    QlXAudioState reached;
  };
  // The fourth row, for example, goes from stop to qlxRecordPause, with Play to qlxRecord, and
  // with Stop back to qlxRecordPause. Without standby the same Stop ends in qlxStop, as the last
  // row shows.
  const Case cases[] = {
      {true, {kRecord}, qlxRecordPause},
      {true, {kRecord, kRecord}, qlxStop},
      {true, {kRecord, kPlay}, qlxRecord},
      {true, {kRecord, kPlay, kStop}, qlxRecordPause},
      {true, {kRecord, kPlay, kPlay}, qlxRecord},  // Play while recording does nothing
      {true, {kPlay}, qlxPlayback},
      {true, {kPlay, kStop}, qlxStop},
      {false, {kRecord}, qlxRecord},
      {false, {kRecord, kRecord}, qlxStop},
      {false, {kPlay}, qlxPlayback},
      {false, {kPlay, kPlay}, qlxStop},
      {false, {kRecord, kStop}, qlxStop},
  };
  for (const Case& c : cases) {
    main_->SetRecordStandbyMode(c.standby ? 1 : 0);
    // The result is not checked, since the control may be stopped already. Stop and seek give each
    // row the same start whatever the row before it left.
    audio_->Stop();
    main_->file_device().Seek(0);
    for (WORD code : c.presses) {
      Click(code);
      Run(100);
    }
    EXPECT_EQ(main_->state(), c.reached) << "standby " << c.standby << ", " << c.presses.size() << " presses";
    audio_->Stop();
  }
}

TEST_F(Buttons, EveryPressIsReportedBeforeItsAction) {
  EventSink* sink = Connect("second:");
  // Starts with a state the test does not expect, so an event that never came would fail the check
  // as well.
  QlXAudioState seen = qlxNoSoundFile;
  // Runs inside the event, before OnControlDeviceEvent goes on to the default action, and so
  // catches the state the client sees at that moment.
  sink->action = [&](EventSink&, DISPID id) {
    if (id == DISPID_EVENT_AUD_CONTROLDEVICE) seen = main_->state();
  };
  Press(kFastForward);
  EXPECT_EQ(seen, qlxStop) << "the client hears the press before the control winds";
  EXPECT_EQ(main_->state(), qlxFastForward);
  // Fast Forward runs only while held: the release stops it because the control is still winding.
  Release(kFastForward);
  EXPECT_EQ(main_->state(), qlxStop);
  EXPECT_THAT(ButtonEvents(), ElementsAre(Event(qlxaudFastForwardPressed), Event(qlxaudFastForwardReleased)));
}

// Hands-free mode puts recording on the foot control's third pedal: after
// the switch the pedal, pressed on the simulated driver, records.
TEST_F(Buttons, AfterTheHandsFreeSwitchTheThirdPedalRecords) {
  WithoutRecordStandby();
  ControlDriverSimulation& sim = GetControlDriverSimulation();
  // Presses by the pedal's number rather than a button code, so that the simulated driver decides
  // which button the pedal stands for.
  const auto pedal = [&](int number) {
    sim.PressPedal(number);
    Run(0);
  };
  pedal(3);
  EXPECT_EQ(main_->state(), qlxFastForward) << "the third pedal winds forward";
  sim.ReleasePedal(3);
  Run(0);
  ASSERT_EQ(audio_->Stop(), qlxaudOK);
  events_.clear();

  ASSERT_EQ(audio_->put_HandsFreeMode(VARIANT_TRUE), qlxaudOK);
  // In insert mode new sound lengthens the file wherever the position is, which the length check
  // below depends on.
  ASSERT_EQ(audio_->put_RecordMode(qlxInsert), qlxaudOK);
  events_.clear();
  LONG before = 0;
  ASSERT_EQ(audio_->get_SoundLength(&before), qlxaudOK);
  // Counted before the press because earlier recordings, such as the one in SetUp, may be in the
  // list already.
  const std::size_t recordings = GetAudioDriverSimulation().recordedOn.size();
  pedal(3);
  EXPECT_THAT(ButtonEvents(), ElementsAre(Event(qlxaudRecordPressed, qlxaudFootControl)));
  EXPECT_EQ(main_->state(), qlxRecord);
  EXPECT_EQ(GetAudioDriverSimulation().recordedOn.size(), recordings + 1) << "the driver records";
  Run(500);
  // No release is needed in between: the release of Record has no default action, and a second
  // press while recording stops.
  pedal(3);
  EXPECT_EQ(main_->state(), qlxStop) << "a second press stops";
  LONG after = 0;
  ASSERT_EQ(audio_->get_SoundLength(&after), qlxaudOK);
  // Half a second was recorded; 400 ms leaves room for what the driver rounds off or has not
  // delivered.
  EXPECT_GE(after, before + 400) << "what the pedal recorded is in the file";

  ASSERT_EQ(audio_->put_HandsFreeMode(VARIANT_FALSE), qlxaudOK);
  // Back to the start, so that there is sound ahead to wind through.
  ASSERT_EQ(main_->file_device().Seek(0), qlxaudOK);
  pedal(3);
  EXPECT_EQ(main_->state(), qlxFastForward) << "switched back, it winds again";
}

TEST_F(Buttons, InsertTogglesTheRecordMode) {
  QlXRecordMode mode{};
  // The control starts in overwrite mode, so the first click gives insert and the second goes
  // back.
  Click(kInsert);
  ASSERT_EQ(audio_->get_RecordMode(&mode), qlxaudOK);
  EXPECT_EQ(mode, qlxInsert);
  Click(kInsert);
  ASSERT_EQ(audio_->get_RecordMode(&mode), qlxaudOK);
  EXPECT_EQ(mode, qlxOverwrite);
  // One event for each mode shows that the release of Insert changes nothing.
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "RecordMode(1)"), 1);
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "RecordMode(2)"), 1);
}

TEST_F(Buttons, SwitchedOffDefaultHandlingOnlyReports) {
  // The setting belongs to a pair of event and kind. The press is still reported, because the
  // clients are told before the setting is looked up.
  ASSERT_TRUE(main_->SetDefaultControlDeviceHandling(qlxaudPlayPressed, qlxaudFootControl, FALSE));
  Press(kPlay, kFootControl);
  EXPECT_EQ(main_->state(), qlxStop);
  EXPECT_THAT(ButtonEvents(), ElementsAre(Event(qlxaudPlayPressed, qlxaudFootControl)));
  Press(kPlay, kMicrophone);
  EXPECT_EQ(main_->state(), qlxPlayback) << "the switch is per kind";
}

TEST_F(Buttons, IgnoredWhileDeactivatedOrDisabledAndOnlyReportedWithoutFile) {
  // The switches are indexed by kind; only the foot control is turned off here.
  main_->hidden_window().buttons_enabled()[qlxaudFootControl] = 0;
  Press(kPlay, kFootControl);
  EXPECT_THAT(ButtonEvents(), IsEmpty()) << "buttons of a disabled kind";
  main_->hidden_window().set_control_device_active(false);
  // Comes from the microphone, whose buttons are still enabled, so the silence is due to the
  // deactivation alone.
  Press(kPlay);
  EXPECT_THAT(ButtonEvents(), IsEmpty()) << "deactivated";
  main_->hidden_window().set_control_device_active(true);
  ASSERT_EQ(audio_->CloseFile(), qlxaudOK);
  events_.clear();
  // Without a file the event still goes out, but the handler returns before it looks for an
  // action.
  Press(kPlay);
  EXPECT_THAT(ButtonEvents(), ElementsAre(Event(qlxaudPlayPressed)));
  EXPECT_EQ(main_->state(), qlxNoSoundFile);
}

TEST_F(Buttons, ASliderStandingAtStartDoesNotRepeatPlay) {
  // Places the slider without any event. The Play press that follows matches its position and is
  // dropped before the clients are told.
  Access::SetSlider(*main_, true, qlxaudPlayPressed);
  Press(kPlay);
  EXPECT_THAT(ButtonEvents(), IsEmpty());
  // Sets the state directly, so the slider still stands at Play and only the state differs from
  // the first press.
  Access::SetState(*main_, qlxRecordPause);
  Press(kPlay);
  EXPECT_THAT(ButtonEvents(), ElementsAre(Event(qlxaudPlayPressed))) << "the record standby listens";
  EXPECT_EQ(main_->state(), qlxRecord);
  Press(kStop);
  // The position follows the reported transport event, so a later Play would be heard again.
  EXPECT_EQ(main_->slider_position(), qlxaudStopPressed);
}

TEST_F(Buttons, CommandRecordsASpokenInstructionWhileRecording) {
  Press(kCommand);
  EXPECT_THAT(ButtonEvents(), ElementsAre(Event(qlxaudCommandPressed)));
  // The hand-held microphone's Command button only reports unless the
  // client asks for its default action.
  ASSERT_TRUE(main_->SetDefaultControlDeviceHandling(qlxaudCommandPressed, qlxaudVoxGrip, TRUE));
  WithoutRecordStandby();
  // With the standby off this one click is enough to be recording when Command is pressed.
  Click(kRecord);
  Run(500);
  Press(kCommand);
  EXPECT_EQ(main_->state(), qlxRecordSpokenInstruction);
  Run(500);
  Release(kCommand);
  EXPECT_EQ(main_->state(), qlxRecord);
  // Below the VOR level the release resumes recording even without a press.
  Access::SetState(*main_, qlxVORStop);
  Release(kCommand);
  EXPECT_EQ(main_->state(), qlxRecord);
  audio_->Stop();
  Run(0);
  VARIANT list;
  VariantInit(&list);
  ASSERT_EQ(audio_->get_SpokenInstructionList(&list), qlxaudOK);
  // Stays -1 if the bound cannot be read, so the check for 0 fails in that case too.
  LONG high = -1;
  SafeArrayGetUBound(list.parray, 2, &high);
  EXPECT_EQ(high, 0) << "one instruction";
  // Frees the array that the list was returned in.
  VariantClear(&list);
}

TEST_F(Buttons, InsertMappedDuringPlaybackMarksAnInstruction) {
  // Besides allowing the default action, this is the only step in the test that makes Insert
  // arrive as qlxaudInsertRecordPressed.
  main_->SetDefaultControlDeviceHandling(qlxaudInsertRecordPressed, qlxaudVoxGrip, TRUE);
  WithoutRecordStandby();
  // Two seconds cover both the press at 500 ms and the release at 1000 ms, so each finds the
  // control still playing.
  ASSERT_EQ(audio_->PlayFromTo(0, 2000), qlxaudOK);
  Run(500);
  events_.clear();
  Press(kInsert);
  EXPECT_THAT(ButtonEvents(), ElementsAre(Event(qlxaudInsertRecordPressed)));
  Run(500);
  Release(kInsert);
  QlXRecordMode mode{};
  ASSERT_EQ(audio_->get_RecordMode(&mode), qlxaudOK);
  EXPECT_EQ(mode, qlxOverwrite) << "the record mode stays";
  EXPECT_TRUE(main_->file_device().is_modified());
  audio_->Stop();
  // Stop is not among the states in which Insert is mapped, so the same button keeps its own event
  // and action.
  Click(kInsert);
  ASSERT_EQ(audio_->get_RecordMode(&mode), qlxaudOK);
  EXPECT_EQ(mode, qlxInsert) << "in stop Insert toggles the mode";
}

// With the end-of-letter double press on, a single press reaches the
// clients late, a quick second one at once as priority.
TEST_F(Buttons, EndOfLetterDoublePress) {
  // Asking for the default action of qlxaudPriorityPressed is all this test does to turn the
  // double press on.
  main_->SetDefaultControlDeviceHandling(qlxaudPriorityPressed, qlxaudVoxGrip, TRUE);
  Click(kEndOfLetter);
  EXPECT_THAT(ButtonEvents(), IsEmpty());
  // Together with the next Run this sets the window at 500 ms: silent at 499, reported by 501.
  Run(499);
  EXPECT_THAT(ButtonEvents(), IsEmpty());
  Run(2);
  EXPECT_THAT(ButtonEvents(), ElementsAre(Event(qlxaudEOLPressed), Event(qlxaudEOLReleased)));

  events_.clear();
  Click(kEndOfLetter);
  Run(300);
  // First press and release count are kept for the window, not for each device, so a press on
  // another device 300 ms later completes the pair.
  Press(kEndOfLetter, kFootControl);
  EXPECT_THAT(ButtonEvents(), ElementsAre(Event(qlxaudPriorityPressed), Event(qlxaudPriorityReleased),
                                          Event(qlxaudEOLPressed)))
      << "always named after the hand-held microphone";
  Release(kEndOfLetter, kFootControl);
  // Twice the window, so a timer left over from the first release would have added a single press
  // to the list.
  Run(1000);
  EXPECT_THAT(ButtonEvents(), ElementsAre(Event(qlxaudPriorityPressed), Event(qlxaudPriorityReleased),
                                          Event(qlxaudEOLPressed), Event(qlxaudEOLReleased)))
      << "the timer fires nothing afterwards";

  // The double press stays on, but the filter applies it only with a file open.
  ASSERT_EQ(audio_->CloseFile(), qlxaudOK);
  events_.clear();
  Click(kEndOfLetter);
  EXPECT_THAT(ButtonEvents(), ElementsAre(Event(qlxaudEOLPressed), Event(qlxaudEOLReleased)))
      << "without a file at once";
}

TEST_F(Buttons, FailedActionsAreReportedButRefusalsInTheWrongStateAreNot) {
  WithoutRecordStandby();
  // With the slider at Stop the Record press is refused, which leaves the control stopped without
  // an error event.
  Access::SetSlider(*main_, true, qlxaudStopPressed);
  Press(kRecord);
  EXPECT_EQ(main_->state(), qlxStop);
  EXPECT_EQ(std::count_if(events_.begin(), events_.end(),
                          [](const std::string& e) { return e.rfind("Error(", 0) == 0; }),
            0);
  // The position is set to Play, but without a slider the repeat check does not apply and the
  // press below gets through.
  Access::SetSlider(*main_, false, qlxaudPlayPressed);
  // Affects one driver command only; the failure is not a refusal for the state, so it must reach
  // the clients.
  GetAudioDriverSimulation().failNextCommand = 275;  // MCIERR_FILE_NOT_FOUND
  Press(kPlay);
  EXPECT_EQ(std::count_if(events_.begin(), events_.end(),
                          [](const std::string& e) { return e.rfind("Error(", 0) == 0; }),
            1);
}

}  // namespace
