// The record-standby beep and the screen saver's keep-alive, in virtual
// time.
#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/controls/qlaudio/CQlXAudTestSupport.h"
#include "platform/msgloop/play_sound.h"
#include "platform/msgloop/send_input.h"
#include "platform/system/win_module.h"
#include "platform/system/win_path.h"

namespace {

using qlaudio_test::ControlWithNewFile;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class Timers : public ControlWithNewFile {
 protected:
  void SetUp() override {
    ControlWithNewFile::SetUp();
    // The requests and inputs are kept outside the fixture, so those of an earlier test would
    // otherwise be counted here.
    platform::ClearSoundRequests();
    platform::ClearSentInputs();
    GetAudioDriverSimulation().microphone = {{8000, 600000}};
  }
  // What was asked of the sound player: "#<id>" for the module's beeps, the
  // file name for a beep file, "" for a stop.
  static std::vector<std::string> Sounds() {
    std::vector<std::string> out;
    for (const platform::SoundRequest& r : platform::SoundRequests()) out.push_back(r.sound);
    return out;
  }
  // A failed ASSERT leaves only this helper; the calling test goes on.
  void Indication(bool on) {
    ASSERT_EQ(audio_->put_AcousticRecordStandbyIndication(on ? VARIANT_TRUE : VARIANT_FALSE), qlxaudOK);
  }
};

TEST_F(Timers, BeepsWhileWaitingInRecordStandby) {
  Indication(true);
  ASSERT_EQ(audio_->RecordPause(), qlxaudOK);
  // The wait is 400 ms: nothing at 399, the first beep by 401, and one repeat within the next two
  // seconds.
  Run(399);
  EXPECT_THAT(Sounds(), IsEmpty());
  Run(2);
  EXPECT_THAT(Sounds(), ElementsAre("#202")) << "overwrite beep after 400 ms";
  Run(2000);
  EXPECT_THAT(Sounds(), ElementsAre("#202", "#202"));
  ASSERT_EQ(platform::SoundRequests()[0].flags, SND_RESOURCE | SND_NOWAIT | SND_NOSTOP | SND_ASYNC);
  // The change of state away from qlxRecordPause ends both beep timers and asks the player to
  // stop, which is the empty entry checked below.
  ASSERT_EQ(audio_->Record(), qlxaudOK);
  Run(5000);
  const std::vector<std::string> sounds = Sounds();
  EXPECT_EQ(std::count(sounds.begin(), sounds.end(), "#202"), 2) << "no beep after the standby";
  EXPECT_EQ(sounds.back(), "") << "leaving the standby stops the beep";
}

TEST_F(Timers, NoBeepWhenTheStandbyEndsWithinTheFirstWait) {
  Indication(true);
  ASSERT_EQ(audio_->RecordPause(), qlxaudOK);
  Run(300);
  // At 300 ms the first-beep timer is still waiting and is killed. The stop request goes to the
  // player even though nothing was played.
  ASSERT_EQ(audio_->Stop(), qlxaudOK);
  Run(5000);
  EXPECT_THAT(Sounds(), ElementsAre("")) << "only the stop";
}

TEST_F(Timers, SwitchingTheIndicationDuringTheStandby) {
  ASSERT_EQ(audio_->RecordPause(), qlxaudOK);
  Run(3000);
  EXPECT_THAT(Sounds(), IsEmpty()) << "switched off";
  // Switching on during the standby starts the wait at once, since no change of state would follow
  // to start it.
  Indication(true);
  Run(401);
  EXPECT_THAT(Sounds(), ElementsAre("#202")) << "the wait starts when it is switched on";
  Indication(false);
  Run(5000);
  EXPECT_THAT(Sounds(), ElementsAre("#202", ""));
}

TEST_F(Timers, RecordModeChoosesTheBeepAndABeepFileWins) {
  // The beep files are looked for beside the module when the indication is
  // switched on; here the module is the test program. No other test plays
  // the insert beep.
  char program[260] = {};
  ASSERT_GT(GetModuleFileNameA(nullptr, program, sizeof program), 0u);
  std::string native;
  // The module's name comes in Windows form and has to be converted before std::filesystem can use
  // it on the host.
  ASSERT_EQ(platform::ToNativePath(program, &native), 0u);
  const std::filesystem::path beep = std::filesystem::path(native).parent_path() / "recstby_ins.wav";
  // Only the file's existence is looked at, so the content need not be a playable sound.
  std::ofstream(beep) << "RIFF";
  ASSERT_EQ(audio_->put_RecordMode(qlxInsert), qlxaudOK);
  Indication(true);
  Indication(true);  // already on: the files are not looked for again
  ASSERT_EQ(audio_->RecordPause(), qlxaudOK);
  Run(401);
  ASSERT_EQ(Sounds().size(), 1u);
  EXPECT_NE(Sounds()[0].find("recstby_ins.wav"), std::string::npos);
  EXPECT_EQ(platform::SoundRequests()[0].flags, SND_FILENAME | SND_ASYNC);
  // The mode is read anew at each beep, so the next repeat already follows the change without
  // leaving the standby.
  ASSERT_EQ(audio_->put_RecordMode(qlxOverwrite), qlxaudOK);
  Run(2000);
  EXPECT_EQ(Sounds().back(), "#202") << "no overwrite file: the module's beep";
  std::filesystem::remove(beep);
}

TEST_F(Timers, ScreenSaverIsKeptAwayFromRecordUntilStop) {
  ASSERT_EQ(audio_->Record(), qlxaudOK);
  // Just past one period of 55 seconds, so exactly one input has been sent.
  Run(55001);
  ASSERT_EQ(platform::SentInputs().size(), 1u);
  const INPUT input = platform::SentInputs()[0].input;
  EXPECT_EQ(input.type, INPUT_MOUSE);
  // A move by zero counts as input but leaves the pointer where it is.
  EXPECT_EQ(input.mi.dx, 0);
  EXPECT_EQ(input.mi.dy, 0);
  EXPECT_EQ(input.mi.dwFlags, MOUSEEVENTF_MOVE);
  ASSERT_EQ(audio_->RecordPause(), qlxaudOK);
  // Ends at 110001 ms, just past the second period, so the pause has neither stopped the timer nor
  // restarted it.
  Run(55000);
  EXPECT_EQ(platform::SentInputs().size(), 2u) << "a pause keeps it going";
  ASSERT_EQ(audio_->Stop(), qlxaudOK);
  // More than two periods, so a timer that outlived the stop would have shown.
  Run(120000);
  EXPECT_EQ(platform::SentInputs().size(), 2u);
}

TEST_F(Timers, ASecondRecordRestartsTheScreenSaverPeriod) {
  ASSERT_EQ(audio_->Record(), qlxaudOK);
  Run(30000);
  ASSERT_EQ(audio_->RecordPause(), qlxaudOK);
  ASSERT_EQ(audio_->Record(), qlxaudOK);
  // Ends at 60 seconds. The period of the first Record would have run out at 55, but the second
  // Record at 30 seconds started it again, so the input is due at 85.
  Run(30000);
  EXPECT_THAT(platform::SentInputs(), IsEmpty());
  Run(25001);
  EXPECT_EQ(platform::SentInputs().size(), 1u);
  ASSERT_EQ(audio_->Stop(), qlxaudOK);
}

}  // namespace
