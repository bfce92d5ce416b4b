/*
 * Drives the control's hidden notification window against simulated audio and control drivers and
 * checks what a client sees: the event texts gathered in events_, the control's state and its last
 * error. Input comes either from real transport calls, whose driver notifications are pumped by
 * Run, or from window messages sent directly with the file's id as lParam. A test that calls
 * Connect late finds none of the earlier events in events_, and one that needs a clean slate later
 * clears the list itself. Faults are set on the global simulations just before the call they are
 * to hit.
 */
#include "audio/controls/qlaudio/CQlXAudHiddenWindow.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "audio/controls/qlaudio/CQlXAudMainTestAccess.h"
#include "audio/controls/qlaudio/CQlXAudTestSupport.h"
#include "platform/audiodev/OrvAudioDevSimulation.h"
#include "platform/audiodrv/AudioDriverSimulation.h"
#include "platform/com/com_ptr.h"
#include "platform/ctrldrv/ControlDriverSimulation.h"
#include "platform/msgloop/clock.h"
#include "platform/msgloop/scheduler.h"
#include "platform/msgloop/win_user.h"

namespace {

using qlaudio_test::ControlTest;
using qlaudio_test::EventSink;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;

// Value of MM_MCINOTIFY, the message Windows multimedia sends when an MCI command given with the
// notify flag has ended.
constexpr UINT kMciNotify = 0x3B9;

// The number is printed as a signed decimal, so a failure code with the top bit set reads as
// negative: 0x80004005 becomes "Error(-2147467259)".
std::string ErrorEvent(HRESULT error) {
  return "Error(" + std::to_string(static_cast<LONG>(error)) + ")";
}

using NotificationWindow = qlaudio_test::ControlWithNewFile;

TEST_F(NotificationWindow, RecordingReportsPositionLengthAndVolumeThenPlaybackEndsInStop) {
  GetAudioDriverSimulation().microphone = {{16000, 2000}};
  Connect();
  ASSERT_EQ(audio_->Record(), qlxaudOK);
  Run(1000);
  ASSERT_EQ(audio_->Stop(), qlxaudOK);
  ASSERT_FALSE(events_.empty());
  EXPECT_EQ(events_.front(), "State(5)");
  EXPECT_THAT(events_, Contains(HasSubstr("SoundPosition(")));
  EXPECT_THAT(events_, Contains(HasSubstr("SoundLength(")));
  // rfind with position 0 is a prefix test. Volume(0) alone proves nothing, since the control also
  // fires it outside the playing and recording states.
  EXPECT_TRUE(std::any_of(events_.begin(), events_.end(), [](const std::string& e) {
    return e.rfind("Volume(", 0) == 0 && e != "Volume(0)";
  })) << "a loud microphone shows";
  // Without this the front() check below would still see the recording's first event.
  events_.clear();
  ASSERT_EQ(audio_->PlayFromTo(0, 500), qlxaudOK);
  // Runs beyond the 500 that were asked for, so the end of the action is delivered while pumping
  // and no Stop call is needed.
  Run(1000);
  EXPECT_EQ(main_->state(), qlxStop) << "the driver's end of action stops the control";
  // Two events at least, so that front() and back() are not the same entry.
  ASSERT_GE(events_.size(), 2u);
  EXPECT_EQ(events_.front(), "State(2)");
  EXPECT_EQ(events_.back(), "State(1)");
}

TEST_F(NotificationWindow, RecordingOutOfDiskSpaceFiresStateStopBeforeTheError) {
  AudioDriverSimulation& sim = GetAudioDriverSimulation();
  sim.microphone = {{8000, 5000}};
  sim.freeDiskBytes = 32 * 1000;  // one second at 16-bit 16 kHz
  Connect();
  ASSERT_EQ(audio_->Record(), qlxaudOK);
  Run(3000);
  EXPECT_EQ(main_->state(), qlxStop);
  const auto stop = std::find(events_.begin(), events_.end(), "State(1)");
  ASSERT_NE(stop, events_.end());
  // Forming stop + 1 is defined only because the line before has ruled out end().
  ASSERT_NE(stop + 1, events_.end()) << "an Error follows the State";
  EXPECT_EQ(stop[1], ErrorEvent(qlxaudFailureStop)) << "the driver's error at the end of the action";
  const auto warning = std::find(events_.begin(), events_.end(), ErrorEvent(qlxaudDiskspaceWarning));
  const auto out = std::find(events_.begin(), events_.end(), ErrorEvent(qlxaudOutOfDiskspace));
  // The two order checks also prove presence: stop is a real entry, so out < stop means that out
  // was found, and warning < out the same for the warning.
  EXPECT_LT(warning, out);
  EXPECT_LT(out, stop);
  EXPECT_EQ(main_->last_error(), static_cast<HRESULT>(qlxaudFailureStop)) << "the notification's error";
}

// One step of the voice switch: the state the control is in, the state it came from, the wParam of
// message 0x600 and the state expected afterwards.
struct VorCase {
  QlXAudioState before;
  QlXAudioState previous;
  WPARAM signal;
  QlXAudioState after;
};

// While recording, signal 2 changes nothing and signal 1 or 0 moves to qlxVORStop. Signal 2 in
// qlxVORStop resumes what ran before: a previous qlxRecordSpokenInstruction is taken up again,
// while a previous qlxStop gives qlxRecord. Playback is not touched.
TEST_F(NotificationWindow, VoiceOperatedRecordingSwitch) {
  const VorCase cases[] = {
      {qlxRecord, qlxStop, 2, qlxRecord},
      {qlxRecord, qlxStop, 1, qlxVORStop},
      {qlxRecordSpokenInstruction, qlxRecord, 0, qlxVORStop},
      {qlxVORStop, qlxRecordSpokenInstruction, 2, qlxRecordSpokenInstruction},
      {qlxVORStop, qlxStop, 2, qlxRecord},
      {qlxVORStop, qlxRecord, 1, qlxVORStop},
      {qlxPlayback, qlxStop, 1, qlxPlayback},
  };
  for (const VorCase& c : cases) {
    // The order matters: the second call makes c.before the current state and leaves c.previous as
    // the one before it, which decides what is resumed.
    CQlXAudMainTestAccess::SetState(*main_, c.previous);
    CQlXAudMainTestAccess::SetState(*main_, c.before);
    EXPECT_EQ(SendToFile(0x600, c.signal), 1);
    EXPECT_EQ(main_->state(), c.after) << c.before << " " << c.previous << " " << c.signal;
  }
}

// The scale is not a plain percentage: 3641 is about 11 percent of 32767 and yet gives 30. Signals
// above 32767, even beyond 16 bits, still end at 100.
TEST_F(NotificationWindow, SignalLevelBecomesAVolumeOfAtMostAHundred) {
  const std::pair<WPARAM, const char*> cases[] = {
      {0, "Volume(0)"},     {32767, "Volume(100)"},           {65535, "Volume(100)"},
      {3641, "Volume(30)"}, {0x10000 + 32767, "Volume(100)"},
  };
  // The level counts only in a playing or recording state. The state is set before Connect so that
  // its State event does not reach the sink.
  CQlXAudMainTestAccess::SetState(*main_, qlxRecord);
  Connect();
  for (const auto& [signal, fired] : cases) {
    events_.clear();
    EXPECT_EQ(Send(0x602, signal, 0), 1) << "no instance id needed";
    EXPECT_THAT(events_, ElementsAre(fired)) << signal;
  }
  CQlXAudMainTestAccess::SetState(*main_, qlxStop);
  events_.clear();
  // A full signal still gives 0 here, because FireVolumeEvent replaces the level by 0 when the
  // control is stopped.
  Send(0x603, 32767, 0);
  EXPECT_THAT(events_, ElementsAre("Volume(0)"));
}

TEST_F(NotificationWindow, MessagesOfAnotherInstanceOrIgnoredNumbersDoNothing) {
  CQlXAudMainTestAccess::SetState(*main_, qlxRecord);
  Connect();
  const LPARAM other = static_cast<LPARAM>(File() + 1);
  // 0x602 is left out because it is obeyed without an instance id. A foreign id is still answered
  // with 1, as a handled message is; only the effect is missing.
  for (UINT message : {0x600u, 0x601u, 0x604u, 0x606u, 0x607u, 0x608u, 0x609u, 0x60Au, kMciNotify}) {
    EXPECT_EQ(Send(message, 1, other), 1) << message;
  }
  // These two numbers are answered with 0 even when the id is the file's own.
  EXPECT_EQ(SendToFile(0x605, 1), 0);
  EXPECT_EQ(SendToFile(0x60B, 1), 0);
  EXPECT_THAT(events_, IsEmpty());
  // Signal 1 of message 0x600 would have moved qlxRecord to qlxVORStop, so the unchanged state
  // shows that the id was compared first.
  EXPECT_EQ(main_->state(), qlxRecord);
}

TEST_F(NotificationWindow, DriverReportsBecomeEvents) {
  Connect();
  SendToFile(0x601, 1);
  // wParam 0 fires nothing, which is why eight messages give seven events below.
  SendToFile(0x601, 0);
  SendToFile(0x604, 1200);
  SendToFile(0x606, 3400);
  SendToFile(0x60A, 560);
  SendToFile(0x607);
  SendToFile(0x608);
  SendToFile(0x609);
  EXPECT_THAT(events_, ElementsAre("EOS", "SoundPosition(1200)", "SoundLength(3400)", "DownloadLength(560)",
                                   ErrorEvent(qlxaudDiskspaceWarning), ErrorEvent(qlxaudOutOfDiskspace),
                                   ErrorEvent(qlxaudRealtimeViolation)));
  // Each fired error overwrites the one before, so the last of the three remains.
  EXPECT_EQ(main_->last_error(), static_cast<HRESULT>(qlxaudRealtimeViolation));
  EXPECT_EQ(main_->state(), qlxStop) << "no report changes the state";
}

TEST_F(NotificationWindow, VorLevelGoesToTheOpenFile) {
  EXPECT_EQ(main_->ApplyVORLevel(35, true), qlxaudOK);
  EXPECT_EQ(main_->last_vor_level(), 35);
  // Fails a single driver command; the one after it works again.
  GetAudioDriverSimulation().failNextCommand = MCIERR_INTERNAL;
  EXPECT_NE(main_->ApplyVORLevel(36, true), qlxaudOK) << "the device's failure comes back";
}

// Pausing passes through a stop. State events are held back meanwhile, and switching them on again
// fires one State for the state reached, hence exactly one State(8).
TEST_F(NotificationWindow, RecordPauseShowsOnlyTheStateItReaches) {
  GetAudioDriverSimulation().microphone = {{8000, 2000}};
  ASSERT_EQ(audio_->Record(), qlxaudOK);
  Run(500);
  // Connected only now, so that the events of the running recording stay out of the list.
  Connect();
  ASSERT_EQ(audio_->RecordPause(), qlxaudOK);
  EXPECT_THAT(events_, Not(Contains("State(1)"))) << "the stop on the way is held back";
  EXPECT_THAT(events_, Contains("State(8)"));
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "State(8)"), 1);
}

// Saving under a new name closes the old file and opens the new one; the
// client sees neither the closed state nor a second stop, only the state the
// control is in with the new file.
TEST_F(NotificationWindow, SaveFileAsShowsOnlyTheStateWithTheNewFile) {
  GetAudioDriverSimulation().microphone = {{8000, 500}};
  ASSERT_EQ(audio_->Record(), qlxaudOK);
  Run(500);
  ASSERT_EQ(audio_->Stop(), qlxaudOK);
  // Delivers what the stop has left waiting, so that it cannot reach the sink connected next.
  Run(0);
  Connect();
  const std::string saved = (folder_ / "letter.wav").string();
  ASSERT_EQ(audio_->SaveFileAs(platform::BStr::FromUtf8(saved).get()), qlxaudOK);
  std::vector<std::string> states;
  std::copy_if(events_.begin(), events_.end(), std::back_inserter(states),
               [](const std::string& e) { return e.rfind("State(", 0) == 0; });
  EXPECT_THAT(states, ElementsAre("State(1)"));
  // Were events left off after the save, later State events would be held back as well.
  EXPECT_TRUE(main_->events_on());
  EXPECT_EQ(main_->file_device().file_name(), saved);
}

// Devices chosen through the audio-device library go with every playing and
// recording command; a device the system does not have is only logged.
TEST_F(NotificationWindow, ChosenDevicesGoWithEveryTransportCommand) {
  // Three recording and four playback devices: ids count from 0, so 2 and 3 are the last valid
  // ones and 9 names none.
  SetEnvironmentVariableA("QL_WAVEIN_DEVICES", "3");
  SetEnvironmentVariableA("QL_WAVEOUT_DEVICES", "4");
  AudioDriverSimulation& sim = GetAudioDriverSimulation();
  OrvAudioDevSimulation& library = GetOrvAudioDevSimulation();
  sim.microphone = {{8000, 2000}};
  ASSERT_EQ(audio_->Record(), qlxaudOK);
  Run(200);
  ASSERT_EQ(audio_->Stop(), qlxaudOK);
  EXPECT_THAT(sim.recordedOn, ElementsAre(-1)) << "nothing chosen: the default device";

  library.nRecordingDeviceId = 2;
  library.nPlaybackDeviceId = 3;
  // Drops earlier set-ups, so that the check below counts only the recording and the playback that
  // follow.
  library.mixerInits.clear();
  main_->set_device_chosen(true);
  ASSERT_EQ(audio_->Record(), qlxaudOK);
  Run(200);
  ASSERT_EQ(audio_->Stop(), qlxaudOK);
  ASSERT_EQ(audio_->PlayFromTo(0, 100), qlxaudOK);
  Run(200);
  // The list grows by one entry for each recording: -1 from the first, 2 from this one.
  EXPECT_THAT(sim.recordedOn, ElementsAre(-1, 2));
  ASSERT_FALSE(sim.played.empty());
  EXPECT_EQ(sim.played.back().device, 3);
  EXPECT_THAT(library.mixerInits, ElementsAre(1u, 0u)) << "recording, then playing";

  library.nRecordingDeviceId = 9;
  ASSERT_EQ(audio_->Record(), qlxaudOK) << "a failed choice does not stop the recording";
  Run(200);
  ASSERT_EQ(audio_->Stop(), qlxaudOK);
  EXPECT_EQ(sim.recordedOn.size(), 3u);
  EXPECT_EQ(library.mixerInits.size(), 2u) << "no new mixer set-up after a failed choice";
  EXPECT_THAT(Log(), HasSubstr("failed to set audio device"));

  // Opening a file on a device the system does not have fails and leaves
  // nothing open.
  library.nRecordingDeviceId = 2;
  // The valid id is back while the file is saved and closed, so the refusal of OpenFile further
  // down can only come from the device.
  const std::string saved = (folder_ / "kept.wav").string();
  ASSERT_EQ(audio_->SaveFileAs(platform::BStr::FromUtf8(saved).get()), qlxaudOK);
  ASSERT_EQ(audio_->CloseFile(), qlxaudOK);
  library.nRecordingDeviceId = 9;
  EXPECT_NE(audio_->OpenFile(platform::BStr::FromUtf8(saved).get()), qlxaudOK);
  EXPECT_FALSE(main_->file_device().is_open());
  EXPECT_EQ(main_->state(), qlxNoSoundFile);
  EXPECT_NE(audio_->NewFile(), qlxaudOK);
  // is_empty throws when the folder does not exist, so the folder itself has to remain.
  EXPECT_TRUE(std::filesystem::is_empty(folder_ / "tmp")) << "the temporary file went with the failure";
  // The environment belongs to the whole process, so the counts would otherwise carry over into
  // later tests.
  SetEnvironmentVariableA("QL_WAVEIN_DEVICES", nullptr);
  SetEnvironmentVariableA("QL_WAVEOUT_DEVICES", nullptr);
}

// The one interval governs both position and length reports; the download length has its own and
// still comes through.
TEST_F(NotificationWindow, NoPositionOrLengthEventsWhileTheirIntervalIsZero) {
  ASSERT_EQ(main_->file_device().SetPositionInterval(0), qlxaudOK);
  Connect();
  SendToFile(0x604, 100);
  SendToFile(0x606, 200);
  SendToFile(0x60A, 300);
  EXPECT_THAT(events_, ElementsAre("DownloadLength(300)"));
}

TEST_F(NotificationWindow, EndOfActionIsIgnoredWhenAlreadyStoppedOrWhenTheModeCannotBeRead) {
  Connect();
  // In these two states there is no action left to end, so a late notification must neither fire
  // an event nor move the control.
  for (QlXAudioState state : {qlxStop, qlxRecordPause}) {
    CQlXAudMainTestAccess::SetState(*main_, state);
    events_.clear();
    SendToFile(kMciNotify);
    EXPECT_THAT(events_, IsEmpty()) << state;
    EXPECT_EQ(main_->state(), state);
  }
  CQlXAudMainTestAccess::SetState(*main_, qlxPlayback);
  events_.clear();
  // Makes the window's query of the device mode fail. Without a mode it cannot tell how the action
  // ended, so it logs and keeps the state.
  GetAudioDriverSimulation().failNextCommand = MCIERR_INTERNAL;
  SendToFile(kMciNotify);
  EXPECT_THAT(events_, IsEmpty());
  EXPECT_EQ(main_->state(), qlxPlayback);
  EXPECT_THAT(Log(), HasSubstr("MCI GetMode failed in MCI_NOTIFY"));
  // The failure is used up, so the same notification now completes the stop that the first one
  // left undone.
  SendToFile(kMciNotify);
  EXPECT_THAT(events_, ElementsAre("Volume(0)", "State(1)")) << "a stopped device without error: only State";
}

// The lParam of 0x60C is the recording device's id, not the file's instance id. A null text marks
// a command that fires nothing.
TEST_F(NotificationWindow, StatusChangeOfTheRecordingDevice) {
  const std::pair<WPARAM, const char*> cases[] = {
      {0x806, "AudioDeviceStateChanged(1)"}, {0xC17, "AudioDeviceStateChanged(1)"},
      {0x808, "AudioDeviceStateChanged(0)"}, {0x809, "AudioDeviceStateChanged(0)"},
      {0x80F, "AudioDeviceStateChanged(2)"}, {0x807, nullptr},
  };
  Connect();
  const LPARAM device = static_cast<LPARAM>(main_->file_device().recording_device_id());
  for (const auto& [command, fired] : cases) {
    events_.clear();
    Send(0x60C, command, device);
    if (fired == nullptr) {
      EXPECT_THAT(events_, IsEmpty()) << command;
    } else {
      EXPECT_THAT(events_, ElementsAre(fired)) << command;
    }
  }
  events_.clear();
  Send(0x60C, 0x806, device + 5);
  EXPECT_THAT(events_, IsEmpty()) << "another device";
}

// The driver's text is in the ANSI code page (1252 here) and keeps at most
// 255 characters.
TEST_F(NotificationWindow, ScannedBarcodeArrivesAsText) {
  struct Case {
    std::string scanned, fired;
  };
  // In code page 1252 the byte 0xFC is u with diaeresis and 0x80 the euro sign. The hex escape
  // ends at the letter l only because l is no hex digit; before a letter from a to f it would
  // swallow that letter.
  const Case cases[] = {{"PAT-0042", "PAT-0042"},
                        {"M\xFCller \x80", "M\u00FCller \u20AC"},
                        {std::string(300, '7'), std::string(255, '7')}};
  ASSERT_EQ(audio_->ActivateControlDevice(), qlxaudOK);
  Connect();
  for (const Case& c : cases) {
    events_.clear();
    GetControlDriverSimulation().ScanBarcode(c.scanned);
    Run(10);
    EXPECT_THAT(events_, ElementsAre("Barcode(" + c.fired + ")"));
  }
}

TEST_F(NotificationWindow, SinkDeinitialisingDuringAWindowEvent) {
  EventSink* sink = Connect();
  sink->action = [&](EventSink&, DISPID id) {
    if (id == DISPID_EVENT_AUD_EOS) audio_->Deinitialize();
  };
  // Posted, not sent, so that the second message is already queued when the sink tears the control
  // down inside the first.
  PostMessageA(Window(), 0x601, 1, static_cast<LPARAM>(File()));
  PostMessageA(Window(), 0x604, 10, static_cast<LPARAM>(File()));
  Run(10);
  EXPECT_THAT(events_, Contains("EOS"));
  EXPECT_EQ(main_->hidden_window().window(), nullptr);
  EXPECT_FALSE(main_->file_device().is_open());
  EXPECT_FALSE(GetControlDriverSimulation().open);
}

TEST_F(NotificationWindow, SinkReleasingTheLastReferenceDuringAWindowEvent) {
  EventSink* sink = Connect();
  // Detach hands over the reference without releasing it, so the Release in the sink drops the
  // last one.
  IQlAudio* held = audio_.Detach();
  sink->action = [&](EventSink&, DISPID) {
    if (held == nullptr) return;
    IQlAudio* last = held;
    // Cleared before Release, because closing the file fires further events that enter this action
    // again; with held already null they return at once and nothing is released twice.
    held = nullptr;
    last->Release();
  };
  PostMessageA(Window(), 0x604, 10, static_cast<LPARAM>(File()));
  PostMessageA(Window(), 0x606, 10, static_cast<LPARAM>(File()));
  Run(10);
  EXPECT_THAT(events_,
              ElementsAre("SoundPosition(10)", "Volume(0)", "SoundLength(0)", "SoundPosition(0)", "State(6)"))
      << "the position, then the closing of the file as the control went; the length message died with the "
         "window";
  // The control is gone by now, so main_ must not be used; only the module's object count and the
  // simulation can still be asked.
  EXPECT_EQ(module_.ObjectCount(), 0);
  EXPECT_FALSE(GetControlDriverSimulation().open);
}

}  // namespace
