/*
 * Checks PlaySoundA through the requests it records and a virtual clock, with WAV images built in
 * memory at a byte rate that turns byte counts into round lengths. The fixture gives a test its
 * own directory and an emptied player, and the tests move time with RunFor or a synchronous play.
 * The tests without the fixture feed WaveDurationMicros images with single fields spoiled, and
 * check SendInput and GetSystemMetrics against the records and settings behind them.
 */
#include "platform/msgloop/play_sound.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/msgloop/clock.h"
#include "platform/msgloop/scheduler.h"
#include "platform/msgloop/send_input.h"
#include "platform/msgloop/system_metrics.h"
#include "platform/system/kernel_object.h"
#include "platform/system/win_error.h"

namespace {

namespace fs = std::filesystem;
using platform::SoundOutcome;

// Low byte first, the order in which ReadLe32 puts the bytes together.
void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void Put16(std::vector<std::uint8_t>& b, std::uint16_t v) {
  b.push_back(static_cast<std::uint8_t>(v));
  b.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutId(std::vector<std::uint8_t>& b, const char* id) {
  b.insert(b.end(), id, id + 4);
}

// 16-bit mono PCM at 22050 Hz: 44100 bytes a second.
std::vector<std::uint8_t> Wave(std::uint32_t data_bytes) {
  std::vector<std::uint8_t> b;
  PutId(b, "RIFF");
  // The RIFF size counts what follows its own field: 4 for WAVE, 24 for the fmt chunk, 8 for the
  // data header, then the data.
  Put32(b, 36 + data_bytes);
  PutId(b, "WAVE");
  PutId(b, "fmt ");
  Put32(b, 16);
  Put16(b, 1);
  Put16(b, 1);
  Put32(b, 22050);
  // 22,050 samples of 2 bytes each. This field lands at offset 28 and is the one
  // WaveDurationMicros divides by.
  Put32(b, 44100);
  Put16(b, 2);
  Put16(b, 16);
  PutId(b, "data");
  Put32(b, data_bytes);
  // The samples are zero bytes; only their number matters to the length.
  b.resize(b.size() + data_bytes);
  return b;
}

class PlaySoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* root = std::getenv("QL_TEST_ROOT");
    // Test name and process id keep runs that go on side by side out of each other's files.
    dir_ = fs::path(root ? root : fs::temp_directory_path().string()) /
           ("play_sound_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
            "_" + std::to_string(getpid()));
    fs::create_directories(dir_);
    // The player is shared by the whole process, so an end time left by an earlier test could make
    // SND_NOSTOP refuse a first sound.
    platform::ClearSoundRequests();
  }
  void TearDown() override {
    std::error_code ec;
    // With an error_code the removal reports a failure instead of throwing out of the tear-down.
    fs::remove_all(dir_, ec);
  }
  std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    std::string path = (dir_ / name).string();
    // The temporary stream is closed at the end of this statement, so the file is complete when
    // PlaySoundA opens it.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  // Needs at least one recorded request, since back() of an empty vector is undefined.
  platform::SoundOutcome LastOutcome() { return platform::SoundRequests().back().outcome; }

  platform::VirtualTimeScope time_;
  fs::path dir_;
};

TEST_F(PlaySoundTest, AsyncFilePlaysForItsLengthOnTheClock) {
  std::string path = Write("beep.wav", Wave(44100 / 2));
  ASSERT_TRUE(PlaySoundA(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
  EXPECT_TRUE(platform::IsSoundPlaying());
  // 22,050 bytes last 500 ms. At 499 the sound still plays; at 500 the clock equals the end time,
  // which no longer counts as playing.
  platform::Scheduler::Current().RunFor(499);
  EXPECT_TRUE(platform::IsSoundPlaying());
  platform::Scheduler::Current().RunFor(1);
  EXPECT_FALSE(platform::IsSoundPlaying());
  auto requests = platform::SoundRequests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].sound, path);
  EXPECT_EQ(requests[0].duration_micros, 500'000u);
  EXPECT_EQ(requests[0].outcome, SoundOutcome::kPlayed);
}

TEST_F(PlaySoundTest, SyncPlayReturnsWhenTheSoundHasEnded) {
  std::string path = Write("one.wav", Wave(44100));
  std::uint64_t before = time_.clock().NowMicros();
  ASSERT_TRUE(PlaySoundA(path.c_str(), nullptr, SND_FILENAME));
  // The whole second comes from the Sleep inside PlaySoundA; the test itself does not move the
  // clock.
  EXPECT_EQ(time_.clock().NowMicros() - before, 1'000'000u);
}

TEST_F(PlaySoundTest, MissingFilePlaysTheDefaultUnlessForbidden) {
  std::string missing = (dir_ / "absent.wav").string();
  EXPECT_TRUE(PlaySoundA(missing.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
  EXPECT_EQ(LastOutcome(), SoundOutcome::kPlayedDefault);
  EXPECT_EQ(platform::SoundRequests().back().duration_micros, platform::kDefaultSoundMicros);
  EXPECT_FALSE(PlaySoundA(missing.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NODEFAULT));
  EXPECT_EQ(LastOutcome(), SoundOutcome::kFailed);
}

TEST_F(PlaySoundTest, NoStopKeepsAPlayingSoundAndNullStopsIt) {
  std::string path = Write("long.wav", Wave(44100 * 2));
  ASSERT_TRUE(PlaySoundA(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC));
  EXPECT_FALSE(PlaySoundA(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NOSTOP));
  EXPECT_EQ(LastOutcome(), SoundOutcome::kRefusedBusy);
  EXPECT_TRUE(PlaySoundA(nullptr, nullptr, 0));
  EXPECT_FALSE(platform::IsSoundPlaying());
  // The stop set the end time back to 0, so SND_NOSTOP finds nothing to protect although the two
  // seconds have not passed.
  EXPECT_TRUE(PlaySoundA(path.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NOSTOP));
}

TEST_F(PlaySoundTest, ResourceComesFromTheModuleTable) {
  HMODULE module = LoadLibraryA("QlSoundTestModule.dll");
  ASSERT_NE(module, nullptr);
  ASSERT_TRUE(PlaySoundA(MAKEINTRESOURCEA(201), module, SND_RESOURCE | SND_NOWAIT | SND_NOSTOP | SND_ASYNC));
  auto request = platform::SoundRequests().back();
  EXPECT_EQ(request.sound, "#201");
  EXPECT_EQ(request.outcome, SoundOutcome::kPlayed);
  EXPECT_EQ(request.duration_micros, 250'000u);
  // A resource beep does not cut the one that plays.
  EXPECT_FALSE(PlaySoundA(MAKEINTRESOURCEA(201), module, SND_RESOURCE | SND_NOWAIT | SND_NOSTOP | SND_ASYNC));
  platform::Scheduler::Current().RunFor(250);
  ASSERT_TRUE(PlaySoundA(MAKEINTRESOURCEA(202), module, SND_RESOURCE | SND_ASYNC));
  // Resource 202 yields no duration, and without SND_NODEFAULT the default sound takes its place,
  // so the call still answers TRUE.
  EXPECT_EQ(LastOutcome(), SoundOutcome::kPlayedDefault);
  EXPECT_TRUE(FreeLibrary(module));
}

TEST(WaveDurationTest, MalformedImagesHaveNoDuration) {
  struct Case {
    const char* what;
    std::vector<std::uint8_t> image;
    std::optional<std::uint64_t> duration;
  };
  auto good = Wave(4410);
  auto truncated = good;
  // The header still claims 4,410 data bytes, but half are left: 2,205 bytes last 50,000
  // microseconds.
  truncated.resize(good.size() - 2205);
  auto no_rate = good;
  // Offsets 28 to 31 hold the byte rate: 12 for the RIFF header, 8 for the fmt chunk's header, 8
  // into its body.
  no_rate[28] = no_rate[29] = no_rate[30] = no_rate[31] = 0;
  auto not_wave = good;
  not_wave[8] = 'X';
  auto huge_fmt = good;
  // Offsets 16 to 19 hold the fmt size, which becomes 0x7FFFFFFF. It passes the minimum of 16 and
  // is then refused as larger than what remains.
  huge_fmt[16] = 0xFF;
  huge_fmt[17] = 0xFF;
  huge_fmt[18] = 0xFF;
  huge_fmt[19] = 0x7F;
  const Case cases[] = {
      {"good", good, 100'000},
      {"truncated data plays what is there", truncated, 50'000},
      {"zero byte rate", no_rate, std::nullopt},
      {"not WAVE", not_wave, std::nullopt},
      {"fmt larger than file", huge_fmt, std::nullopt},
      {"empty", {}, std::nullopt},
      {"header only", std::vector<std::uint8_t>(good.begin(), good.begin() + 12), std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::WaveDurationMicros(c.image), c.duration) << c.what;
}

TEST(SendInputTest, RecordsZeroMouseMoveAndRefusesWrongSize) {
  platform::ClearSentInputs();
  INPUT input{};
  input.type = INPUT_MOUSE;
  input.mi.dwFlags = MOUSEEVENTF_MOVE;
  EXPECT_EQ(SendInput(1, &input, sizeof(INPUT)), 1u);
  auto sent = platform::SentInputs();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].input.type, INPUT_MOUSE);
  EXPECT_EQ(sent[0].input.mi.dwFlags, MOUSEEVENTF_MOVE);
  EXPECT_EQ(sent[0].input.mi.dx, 0);
  // Refused calls answer 0 and, as the last check shows, leave no record.
  EXPECT_EQ(SendInput(1, &input, sizeof(INPUT) - 8), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(SendInput(2, nullptr, sizeof(INPUT)), 0u);
  EXPECT_EQ(platform::SentInputs().size(), 1u);
}

TEST(SystemMetricsTest, RemoteSessionFollowsTheSetting) {
  platform::SetRemoteSession(true);
  EXPECT_NE(GetSystemMetrics(SM_REMOTESESSION), 0);
  // Going back to false shows that the metric is not kept from the first call.
  platform::SetRemoteSession(false);
  EXPECT_EQ(GetSystemMetrics(SM_REMOTESESSION), 0);
}

}  // namespace
