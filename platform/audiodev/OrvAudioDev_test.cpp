/*
 * Tests the simulated library by setting fields of the shared simulation, calling the public
 * classes, and checking both the answers and what was recorded. TranslatingDevice and
 * RecordingLogger stand in for the library's user: one maps result codes and collects error texts,
 * the other collects the severities it is sent.
 */
#include "platform/audiodev/OrvAudioDev.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/audiodev/OrvAudioDevSimulation.h"

namespace {

using Orvane::Capture::Internal::_SSysInfo;
using Orvane::Capture::Internal::ILogger;
using Orvane::Capture::Internal::OrvSessionMixer;

class OrvAudioDev : public ::testing::Test {
 protected:
  // The simulation outlives each test, so it is reset before every one; the reference below stays
  // valid because Reset assigns in place.
  void SetUp() override { GetOrvAudioDevSimulation().Reset(); }
  OrvAudioDevSimulation& sim = GetOrvAudioDevSimulation();
};

// A user of the library that translates its codes, as the control does.
class TranslatingDevice : public CAudioDevice {
 public:
  // Success stays 0; code 5 becomes -1005 and code 4 becomes -1004.
  std::int32_t MapResult(std::int32_t code) override { return code == 0 ? 0 : -1000 - code; }
  void LogErrorText(std::string text) override { errors.push_back(std::move(text)); }
  std::vector<std::string> errors;
};

class RecordingLogger : public ILogger {
 public:
  explicit RecordingLogger(int level) : level_(level) {}
  void Log(int severity, const char16_t*, const char16_t*, const char16_t*, const char16_t*, int) override {
    severities.push_back(severity);
  }
  int GetLevel() const override { return level_; }
  std::vector<int> severities;

 private:
  int level_;
};

TEST_F(OrvAudioDev, LinesAboveTheLoggersLevelAreNotSent) {
  _SSysInfo info{};
  // A successful read logs at severity 3, which level 0 drops and level 3 accepts. The failure at
  // severity 0 therefore is the only line the quiet logger sees.
  RecordingLogger quiet(0), chatty(3);
  OrvSessionMixer::GetSysInfo(&info, &quiet);
  OrvSessionMixer::GetSysInfo(&info, &chatty);
  sim.bSysInfoFails = true;
  OrvSessionMixer::GetSysInfo(&info, &quiet);
  EXPECT_EQ(quiet.severities, std::vector<int>{0});
  EXPECT_EQ(chatty.severities, std::vector<int>{3});
}

TEST_F(OrvAudioDev, SessionInformationComesFromTheSimulation) {
  sim.nCurrentSession = 1;
  sim.nAudioSession = 2;
  sim.nMicrophoneSession = -1;
  _SSysInfo info{};
  ASSERT_TRUE(OrvSessionMixer::GetSysInfo(&info, nullptr));
  EXPECT_EQ(info.nCurrentSession, 1);
  EXPECT_EQ(info.nAudioSession, 2);
  EXPECT_EQ(info.nMicrophoneSession, -1);

  sim.bSysInfoFails = true;
  _SSysInfo untouched;
  // A fill pattern makes any write visible: each untouched 32-bit field still reads 0x5A5A5A5A
  // after the failed call.
  std::memset(&untouched, 0x5A, sizeof untouched);
  EXPECT_FALSE(OrvSessionMixer::GetSysInfo(&untouched, nullptr));
  EXPECT_EQ(untouched.nCurrentSession, 0x5A5A5A5A);
  EXPECT_FALSE(OrvSessionMixer::GetSysInfo(nullptr, nullptr));
}

TEST_F(OrvAudioDev, SettingsChooseTheDeviceAndMalformedTextIsRefusedThroughMapResult) {
  TranslatingDevice device;
  EXPECT_EQ(device.SetRecordSettings("device=Headset;gain=3", true), 0);
  EXPECT_EQ(device.m_strRecordingDeviceName, "Headset");
  std::string read;
  EXPECT_EQ(device.GetRecordSettings(read), 0);
  EXPECT_EQ(read, "device=Headset;gain=3");

  // The entry has no '=', so parsing fails with code 5 and one error text.
  EXPECT_EQ(device.SetPlaybackSettings("no equals sign", true), -1005);
  EXPECT_EQ(device.errors.size(), 1u);
  EXPECT_EQ(device.m_strPlaybackDeviceName, "Speakers") << "a refused text changes nothing";
  EXPECT_EQ(device.SetRecordSettings("", true), 0) << "an empty text is valid";

  sim.nSettingsResult = 4;
  // The text is well formed; the injected code 4 alone causes the refusal.
  EXPECT_EQ(device.SetRecordSettings("device=X", true), -1004);
}

TEST_F(OrvAudioDev, MixerAndVolumeCallsAreRecorded) {
  CQlBrxMixer mixer;
  EXPECT_EQ(mixer.GetMixerName(0), "unknown") << "no device before Init";
  CAudioDevice device;
  // The two-argument Init is enough for the mixer to report its name.
  mixer.Init(&device, 0);
  EXPECT_EQ(mixer.GetMixerName(0), "Simulated mixer");
  DWORD mic = 0, wave = 0;
  mixer.GetMicInVolume(mic);
  mixer.GetWaveInVolume(wave);
  // The simulation's default levels, 50 and 60, are passed on here and should turn up unchanged in
  // the recorded lists.
  device.SetInVolumeChannel(static_cast<int>(mic));
  device.SetInVolumeMaster(static_cast<int>(wave));
  mixer.SetWaveOutVolume(77);
  EXPECT_EQ(sim.inVolumeChannel, std::vector<int>{50});
  EXPECT_EQ(sim.inVolumeMaster, std::vector<int>{60});
  EXPECT_EQ(sim.waveOutVolume, std::vector<DWORD>{77});
}

}  // namespace
