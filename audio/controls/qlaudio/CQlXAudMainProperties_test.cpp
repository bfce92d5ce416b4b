/*
 * Checks the control's properties, first on a control that was not initialized and then in
 * complete recordings with a scripted microphone. The short tests set a property, read it back and
 * try values just outside the allowed range. The longer ones reset the simulations, run in virtual
 * time and let the scheduler deliver what the driver reports, so the order Initialize, NewFile,
 * Record, Stop matters. They end by discarding pending work, which would otherwise be left for a
 * later test.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "audio/controls/qlaudio/CQlXAudTestSupport.h"
#include "platform/audiodev/OrvAudioDevSimulation.h"
#include "platform/audiodrv/AudioDriverSimulation.h"
#include "platform/ctrldrv/ControlDriverSimulation.h"
#include "platform/msgloop/clock.h"
#include "platform/msgloop/scheduler.h"

namespace qlaudio_test {
namespace {

using ::testing::Contains;

using Properties = ControlTest;

// Initialize is not called, so this also shows that the format can be chosen beforehand. The
// rejected qlxUnspecified must not disturb the later calls.
TEST_F(Properties, FormatForNewFilesWithNothingOpen) {
  QlXAudioFormat format{};
  ASSERT_EQ(audio_->get_AudioFormat(&format), qlxaudOK);
  EXPECT_EQ(format, qlxQuillonDefault);
  EXPECT_EQ(audio_->put_AudioFormat(qlxUnspecified), qlxaudINVALIDARG);
  EXPECT_EQ(audio_->put_AudioFormat(qlxPCM16Bit16kHzMono), qlxaudOK);
  ASSERT_EQ(audio_->get_AudioFormat(&format), qlxaudOK);
  EXPECT_EQ(format, qlxPCM16Bit16kHzMono);
  EXPECT_EQ(audio_->put_AudioFormat(qlxQUALITYPLAY), qlxaudOK)
      << "with nothing open only the new-file format changes";
  EXPECT_EQ(audio_->get_AudioFormat(nullptr), qlxaudPOINTER);
}

TEST_F(Properties, RecordModeIsCheckedStoredAndAnnounced) {
  Connect();
  QlXRecordMode mode{};
  ASSERT_EQ(audio_->get_RecordMode(&mode), qlxaudOK);
  EXPECT_EQ(mode, qlxOverwrite) << "the insert flag starts at 0";
  // 3 is neither of the two modes, so it must be refused without changing the flag.
  EXPECT_EQ(audio_->put_RecordMode(static_cast<QlXRecordMode>(3)), qlxaudINVALIDARG);
  EXPECT_EQ(audio_->put_RecordMode(qlxInsert), qlxaudOK);
  ASSERT_EQ(audio_->get_RecordMode(&mode), qlxaudOK);
  EXPECT_EQ(mode, qlxInsert);
  EXPECT_THAT(events_, Contains("RecordMode(1)"));
  QlXAudioError last{};
  audio_->get_LastError(&last);
  // The error from the rejected 3 does not linger; the successful calls after it have replaced it.
  EXPECT_EQ(last, qlxaudOK);
}

TEST_F(Properties, SoundLengthWithoutFileIsZero) {
  // Starts at a value other than 0 to prove that the getter writes the result itself.
  LONG length = 77;
  EXPECT_EQ(audio_->get_SoundLength(&length), qlxaudOK);
  EXPECT_EQ(length, 0);
  EXPECT_EQ(audio_->get_SoundLength(nullptr), qlxaudPOINTER);
}

TEST_F(Properties, LampsOfADeviceWithoutSliderGetTheirDisplayWord) {
  platform::VirtualTimeScope time;
  GetAudioDriverSimulation().Reset();
  GetControlDriverSimulation().Reset();
  GetOrvAudioDevSimulation().Reset();
  ASSERT_EQ(audio_->Initialize(), qlxaudOK);
  // Drops whatever Initialize sent, so that the word found below comes from SetLED.
  GetControlDriverSimulation().displayWords.clear();
  EXPECT_EQ(audio_->SetLED(2, qlxaudColorRed, qlxaudLEDBlinkFast), qlxaudOK);
  EXPECT_THAT(GetControlDriverSimulation().displayWords, Contains(0x01020102u));
  EXPECT_EQ(audio_->put_LEDState(qlxaudPlay), qlxaudOK);
  QlXAudioLEDState state{};
  ASSERT_EQ(audio_->get_LEDState(&state), qlxaudOK);
  EXPECT_EQ(state, qlxaudPlay);
  audio_->Deinitialize();
  platform::Scheduler::Current().DiscardPending();
}

// End of sentence end to end: the microphone pauses, the driver notices the
// silence, the hidden window fires EOS, once per pause.
TEST_F(Properties, EndOfSentenceFromAScriptedMicrophone) {
  platform::VirtualTimeScope time;
  GetAudioDriverSimulation().Reset();
  GetControlDriverSimulation().Reset();
  GetOrvAudioDevSimulation().Reset();
  // Pairs of level and duration in milliseconds. The two pauses last 600 each, longer than the 300
  // set below, so each one should give an EOS: they run from 800 to 1400 and from 2200 to 2800.
  GetAudioDriverSimulation().microphone = {{9000, 800}, {0, 600}, {9000, 800}, {0, 600}, {9000, 800}};
  ASSERT_EQ(audio_->Initialize(), qlxaudOK);
  ASSERT_EQ(audio_->put_AudioFormat(qlxPCM16Bit16kHzMono), qlxaudOK);
  ASSERT_EQ(audio_->NewFile(), qlxaudOK);
  // Set after NewFile so that the open file passes it to the driver, which get_EOSTime then asks.
  ASSERT_EQ(audio_->put_EOSTime(300), qlxaudOK);
  LONG eos = 0;
  ASSERT_EQ(audio_->get_EOSTime(&eos), qlxaudOK);
  EXPECT_EQ(eos, 300) << "the driver answers what it was told";
  Connect();
  ASSERT_EQ(audio_->Record(), qlxaudOK);
  // 3400 of the script's 3600 ms: recording stops inside the last stretch of speech, so no third
  // silence can add an event.
  platform::Scheduler::Current().RunFor(3400);
  ASSERT_EQ(audio_->Stop(), qlxaudOK);
  // Delivers events that are still queued after Stop, before they are counted.
  platform::Scheduler::Current().RunPending();
  EXPECT_EQ(std::count(events_.begin(), events_.end(), "EOS"), 2);
  audio_->CloseFile();
  audio_->Deinitialize();
  platform::Scheduler::Current().DiscardPending();
}

// 101 and -1 lie just outside the range and 0 to 100 is accepted. 35 reads back unchanged, while
// 100 asks for automatic adjustment and reads back as 0 here.
TEST_F(Properties, VorLevelIsCheckedAndKeptWithItsAutomaticBit) {
  LONG level = -1;
  ASSERT_EQ(audio_->get_VORLevel(&level), qlxaudOK);
  EXPECT_EQ(level, 0);
  EXPECT_EQ(audio_->put_VORLevel(101), qlxaudINVALIDARG);
  EXPECT_EQ(audio_->put_VORLevel(-1), qlxaudINVALIDARG);
  ASSERT_EQ(audio_->put_VORLevel(35), qlxaudOK);
  ASSERT_EQ(audio_->get_VORLevel(&level), qlxaudOK);
  EXPECT_EQ(level, 35);
  ASSERT_EQ(audio_->put_VORLevel(100), qlxaudOK) << "100 is accepted";
  ASSERT_EQ(audio_->get_VORLevel(&level), qlxaudOK);
  EXPECT_EQ(level, 0) << "automatic adjustment is not supported before Initialize: 0 is sent";
  EXPECT_EQ(audio_->get_VORLevel(nullptr), qlxaudPOINTER);
}

// Voice-operated recording end to end: the microphone pauses below the VOR
// level, the driver stops storing and says so, the control shows VORStop
// until the voice comes back; the pause is not in the file.
TEST_F(Properties, VoiceOperatedRecordingFromAScriptedMicrophone) {
  platform::VirtualTimeScope time;
  GetAudioDriverSimulation().Reset();
  GetControlDriverSimulation().Reset();
  GetOrvAudioDevSimulation().Reset();
  // The middle second at level 300 is below the VOR level of 20 set further down, the two halves
  // at 8000 are above it.
  GetAudioDriverSimulation().microphone = {{8000, 500}, {300, 1000}, {8000, 500}};
  ASSERT_EQ(audio_->Initialize(), qlxaudOK);
  ASSERT_EQ(audio_->put_AudioFormat(qlxPCM16Bit16kHzMono), qlxaudOK);
  ASSERT_EQ(audio_->NewFile(), qlxaudOK);
  ASSERT_EQ(audio_->put_VORLevel(20), qlxaudOK);
  Connect();
  ASSERT_EQ(audio_->Record(), qlxaudOK);
  platform::Scheduler::Current().RunFor(2000);
  ASSERT_EQ(audio_->Stop(), qlxaudOK);
  platform::Scheduler::Current().RunPending();
  std::vector<std::string> states;
  // Only the State events are kept, because the exact sequence is compared and other events may
  // come in between: record, VOR stop, record again, stop.
  std::copy_if(events_.begin(), events_.end(), std::back_inserter(states),
               [](const std::string& e) { return e.rfind("State(", 0) == 0; });
  EXPECT_THAT(states, ::testing::ElementsAre("State(5)", "State(7)", "State(5)", "State(1)"));
  LONG length = 0;
  ASSERT_EQ(audio_->get_SoundLength(&length), qlxaudOK);
  // 2000 ms pass, but only 500 + 500 of them are stored. The tolerance of 20 allows for the moment
  // it takes to notice the change in level.
  EXPECT_NEAR(length, 1000, 20) << "the pause below the VOR level is not recorded";
  audio_->CloseFile();
  audio_->Deinitialize();
  platform::Scheduler::Current().DiscardPending();
}

}  // namespace
}  // namespace qlaudio_test
