// Choosing the recording and playback devices through their settings texts.
#include <gmock/gmock.h>

#include <string>

#include "audio/controls/qlaudio/CQlXAudTestSupport.h"

namespace {

using qlaudio_test::ControlWithNewFile;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using DeviceChoice = ControlWithNewFile;

std::string Text(BSTR text) {
  std::string out = platform::Utf8FromBstr(text);
  SysFreeString(text);
  return out;
}

IAudioDevice* DevicesOf(IQlAudio* audio, platform::ComPtr<IAudioDevice>& holder) {
  EXPECT_EQ(audio->QueryInterface(IID_IAudioDevice, holder.PutVoid()), S_OK);
  return holder.get();
}

TEST(CAudioDeviceEx, LibraryCodesBecomeControlResults) {
  CAudioDeviceEx device(nullptr);
  const std::int32_t expected[] = {qlxaudOK,           qlxaudNotInitialized,     qlxaudINVALIDARG,
                                   qlxaudNotSupported, qlxaudDeviceNotAvailable, qlxaudINVALIDARG,
                                   qlxaudFAIL};
  for (std::int32_t code = 0; code < 7; ++code) EXPECT_EQ(device.MapResult(code), expected[code]) << code;
  EXPECT_EQ(device.MapResult(-1), static_cast<std::int32_t>(qlxaudFAIL));
}

TEST_F(DeviceChoice, ConfiguredRecordingDeviceIsUsedFromThenOn) {
  platform::ComPtr<IAudioDevice> holder;
  IAudioDevice* devices = DevicesOf(audio_.get(), holder);
  GetOrvAudioDevSimulation().nRecordingDeviceId = 0;
  ASSERT_EQ(devices->ConfigureRecordingDevice(platform::BStr::FromUtf8("device=Headset;gain=5").get()),
            qlxaudOK);
  BSTR text = nullptr;
  ASSERT_EQ(devices->get_RecordingDeviceName(&text), qlxaudOK);
  EXPECT_EQ(Text(text), "Headset");
  ASSERT_EQ(devices->get_RecordingDeviceSettings(&text), qlxaudOK);
  EXPECT_EQ(Text(text), "device=Headset;gain=5");
  GetAudioDriverSimulation().microphone = {{8000, 500}};
  ASSERT_EQ(audio_->Record(), qlxaudOK);
  Run(200);
  ASSERT_EQ(audio_->Stop(), qlxaudOK);
  EXPECT_THAT(GetAudioDriverSimulation().recordedOn, ElementsAre(0)) << "the chosen device records";
  EXPECT_THAT(Log(), HasSubstr("recording settings applied")) << "the library's lines reach the log";
}

TEST_F(DeviceChoice, RefusedSettingsChooseNothing) {
  platform::ComPtr<IAudioDevice> holder;
  IAudioDevice* devices = DevicesOf(audio_.get(), holder);
  GetOrvAudioDevSimulation().nRecordingDeviceId = 0;
  EXPECT_EQ(devices->ConfigureRecordingDevice(platform::BStr::FromUtf8("no equals sign").get()),
            qlxaudINVALIDARG);
  EXPECT_THAT(Log(), HasSubstr("invalid device settings"));
  GetAudioDriverSimulation().microphone = {{8000, 500}};
  ASSERT_EQ(audio_->Record(), qlxaudOK);
  Run(200);
  ASSERT_EQ(audio_->Stop(), qlxaudOK);
  EXPECT_THAT(GetAudioDriverSimulation().recordedOn, ElementsAre(-1)) << "still the default device";
  EXPECT_EQ(devices->SetRecordingDevice(nullptr, platform::BStr::FromUtf8("Headset").get()), qlxaudNOTIMPL);
  EXPECT_EQ(devices->SetPlaybackDevice(nullptr, nullptr), qlxaudNOTIMPL);
  EXPECT_EQ(devices->ConfigureRecordingDevice(nullptr), qlxaudOK) << "a null text is an empty one";
}

TEST_F(DeviceChoice, ConfiguredPlaybackDevice) {
  platform::ComPtr<IAudioDevice> holder;
  IAudioDevice* devices = DevicesOf(audio_.get(), holder);
  GetOrvAudioDevSimulation().mixerInits.clear();
  ASSERT_EQ(devices->ConfigurePlaybackDevice(platform::BStr::FromUtf8("device=Speakers 2").get()), qlxaudOK);
  EXPECT_THAT(GetOrvAudioDevSimulation().mixerInits, ElementsAre(0u));
  BSTR text = nullptr;
  ASSERT_EQ(devices->get_PlaybackDeviceName(&text), qlxaudOK);
  EXPECT_EQ(Text(text), "Speakers 2");
  ASSERT_EQ(devices->get_PlaybackDeviceSettings(&text), qlxaudOK);
  EXPECT_EQ(Text(text), "device=Speakers 2");
  EXPECT_EQ(devices->get_PlaybackDeviceSettings(nullptr), qlxaudPOINTER);
}

// A library that cannot read its settings answers its failure, mapped, and
// the client's value stays as it was.
TEST_F(DeviceChoice, SettingsTheLibraryCannotReadAreItsFailure) {
  platform::ComPtr<IAudioDevice> holder;
  IAudioDevice* devices = DevicesOf(audio_.get(), holder);
  GetOrvAudioDevSimulation().nSettingsReadResult = 4;
  BSTR text = nullptr;
  EXPECT_EQ(devices->get_RecordingDeviceSettings(&text), qlxaudDeviceNotAvailable);
  EXPECT_EQ(text, nullptr);
  EXPECT_EQ(main_->last_error(), qlxaudDeviceNotAvailable);
  EXPECT_EQ(devices->get_PlaybackDeviceSettings(&text), qlxaudDeviceNotAvailable);
  EXPECT_EQ(text, nullptr);
  GetOrvAudioDevSimulation().nSettingsReadResult = 0;
  ASSERT_EQ(devices->get_PlaybackDeviceSettings(&text), qlxaudOK);
  EXPECT_NE(text, nullptr);
  SysFreeString(text);
}

// The wave volume goes to the library and to the mixer; the first that
// refuses it gives the answer, mapped as the library's codes are.
TEST_F(DeviceChoice, WaveVolumeTheLibraryOrTheMixerRefusesIsTheirFailure) {
  OrvAudioDevSimulation& sim = GetOrvAudioDevSimulation();
  sim.nSettingsResult = 4;
  EXPECT_EQ(audio_->put_GlobalWaveVolume(70), qlxaudDeviceNotAvailable);
  EXPECT_EQ(main_->last_error(), qlxaudDeviceNotAvailable);
  LONG volume = 0;
  ASSERT_EQ(audio_->get_GlobalWaveVolume(&volume), qlxaudOK);
  EXPECT_EQ(volume, 100) << "the library kept its volume";
  sim.nSettingsResult = 0;
  sim.nWaveOutVolumeResult = 1;
  EXPECT_EQ(audio_->put_GlobalWaveVolume(60), qlxaudNotInitialized);
  EXPECT_THAT(sim.waveOutVolume, ElementsAre(70u, 60u)) << "the mixer is told either way";
  sim.nWaveOutVolumeResult = 0;
  EXPECT_EQ(audio_->put_GlobalWaveVolume(50), qlxaudOK);
  ASSERT_EQ(audio_->get_GlobalWaveVolume(&volume), qlxaudOK);
  EXPECT_EQ(volume, 50);
}

}  // namespace
