// The control's properties on the simulated drivers: their ranges, where
// their values go, and the file-related ones.
#include <gmock/gmock.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "audio/controls/qlaudio/CQlXAudTestSupport.h"
#include "audio/controls/qlaudio/IQlCorrectionPrivate.h"

namespace {

using qlaudio_test::ControlWithNewFile;
using ::testing::HasSubstr;
using ::testing::Not;
using PropertiesWithFile = ControlWithNewFile;

TEST_F(PropertiesWithFile, RangesOfTheNumericSettings) {
  struct Case {
    const char* name;
    std::function<HRESULT(IQlAudio*, LONG)> put;
    LONG value;
    HRESULT expected;
  };
  const auto backspace = [](IQlAudio* a, LONG v) { return a->put_AutoBackspaceInterval(v); };
  const auto audio = [](IQlAudio* a, LONG v) { return a->put_NotificationIntervalAudio(v); };
  const auto poslen = [](IQlAudio* a, LONG v) { return a->put_NotificationIntervalPosLen(v); };
  const auto download = [](IQlAudio* a, LONG v) { return a->put_NotificationIntervalDownloadLen(v); };
  const auto winding = [](IQlAudio* a, LONG v) { return a->put_WindingSpeed(v); };
  const auto tone = [](IQlAudio* a, LONG v) { return a->put_GlobalTone(v); };
  const auto speed = [](IQlAudio* a, LONG v) { return a->put_GlobalPlaybackSpeed(v); };
  const auto volume = [](IQlAudio* a, LONG v) { return a->put_GlobalWaveVolume(v); };
  const Case cases[] = {
      {"backspace", backspace, 60000, qlxaudOK},
      {"backspace", backspace, 0, qlxaudOK},
      {"backspace", backspace, 60001, qlxaudINVALIDARG},
      {"backspace", backspace, -1, qlxaudINVALIDARG},
      {"audio", audio, 49, qlxaudINVALIDARG},
      {"audio", audio, 0, qlxaudOK},
      {"audio", audio, 50, qlxaudOK},
      {"audio", audio, 5001, qlxaudINVALIDARG},
      {"poslen", poslen, 5000, qlxaudOK},
      {"poslen", poslen, 1, qlxaudINVALIDARG},
      {"download", download, 50, qlxaudOK},
      {"download", download, 5001, qlxaudINVALIDARG},
      {"winding", winding, 4, qlxaudINVALIDARG},
      {"winding", winding, 31, qlxaudINVALIDARG},
      {"winding", winding, 30, qlxaudOK},
      {"tone", tone, -1, qlxaudINVALIDARG},
      {"tone", tone, 100, qlxaudOK},
      {"speed", speed, 101, qlxaudINVALIDARG},
      {"speed", speed, 40, qlxaudOK},
      {"volume", volume, 101, qlxaudINVALIDARG},
      {"volume", volume, 70, qlxaudOK},
  };
  for (const Case& c : cases) EXPECT_EQ(c.put(audio_.get(), c.value), c.expected) << c.name << " " << c.value;
}

TEST_F(PropertiesWithFile, StoredValuesAreReadBack) {
  LONG value = 0;
  ASSERT_EQ(audio_->put_WindingSpeed(12), qlxaudOK);
  ASSERT_EQ(audio_->get_WindingSpeed(&value), qlxaudOK);
  EXPECT_EQ(value, 12);
  ASSERT_EQ(audio_->put_AutoBackspaceInterval(1500), qlxaudOK);
  ASSERT_EQ(audio_->get_AutoBackspaceInterval(&value), qlxaudOK);
  EXPECT_EQ(value, 1500);
  ASSERT_EQ(audio_->put_NotificationIntervalAudio(200), qlxaudOK);
  ASSERT_EQ(audio_->get_NotificationIntervalAudio(&value), qlxaudOK);
  EXPECT_EQ(value, 200);
  EXPECT_EQ(main_->settings().oSetEx.dwInputLevelInterval, 200u) << "input and output together";
  ASSERT_EQ(audio_->put_GlobalTone(30), qlxaudOK);
  ASSERT_EQ(audio_->get_GlobalTone(&value), qlxaudOK);
  EXPECT_EQ(value, 30) << "the driver's global value";
  ASSERT_EQ(audio_->put_GlobalPlaybackSpeed(60), qlxaudOK);
  ASSERT_EQ(audio_->get_GlobalPlaybackSpeed(&value), qlxaudOK);
  EXPECT_EQ(value, 60);
  VARIANT_BOOL on = VARIANT_FALSE;
  ASSERT_EQ(audio_->put_AudioFeedback(VARIANT_TRUE), qlxaudOK);
  ASSERT_EQ(audio_->get_AudioFeedback(&on), qlxaudOK);
  EXPECT_EQ(on, VARIANT_TRUE) << "the open file's driver answers what it was told";
}

TEST_F(PropertiesWithFile, GlobalValuesNeedTheDriver) {
  audio_->Deinitialize();
  LONG value = 5;
  EXPECT_EQ(audio_->get_GlobalTone(&value), qlxaudNotInitialized);
  EXPECT_EQ(audio_->put_GlobalPlaybackSpeed(10), qlxaudNotInitialized);
  EXPECT_EQ(audio_->get_GlobalWaveVolume(&value), qlxaudNotInitialized);
  EXPECT_THAT(Log(), HasSubstr("Error: Audio MCI driver is not initialized."));
}

TEST_F(PropertiesWithFile, NoPositionEventsWithThePositionIntervalOff) {
  ASSERT_EQ(audio_->put_NotificationIntervalPosLen(0), qlxaudOK);
  GetAudioDriverSimulation().microphone = {{8000, 1000}};
  Connect();
  ASSERT_EQ(audio_->Record(), qlxaudOK);
  Run(600);
  ASSERT_EQ(audio_->Stop(), qlxaudOK);
  Run(0);
  EXPECT_THAT(events_, Not(::testing::Contains(::testing::StartsWith("SoundPosition"))));
}

TEST_F(PropertiesWithFile, FileNameModifiedAndUndo) {
  BSTR name = nullptr;
  ASSERT_EQ(audio_->get_FileName(&name), qlxaudOK);
  EXPECT_EQ(SysStringLen(name), 0u) << "a new dictation has no name yet";
  SysFreeString(name);
  VARIANT_BOOL flag = VARIANT_TRUE;
  ASSERT_EQ(audio_->get_FileModified(&flag), qlxaudOK);
  EXPECT_EQ(flag, VARIANT_FALSE);
  GetAudioDriverSimulation().microphone = {{8000, 1000}};
  ASSERT_EQ(audio_->Record(), qlxaudOK);
  Run(1000);
  ASSERT_EQ(audio_->Stop(), qlxaudOK);
  ASSERT_EQ(audio_->get_FileModified(&flag), qlxaudOK);
  EXPECT_EQ(flag, VARIANT_TRUE);
  ASSERT_EQ(audio_->get_IsSomethingToUndo(&flag), qlxaudOK);
  EXPECT_EQ(flag, VARIANT_FALSE);
  ASSERT_EQ(audio_->DeleteFromTo(0, 100), qlxaudOK);
  ASSERT_EQ(audio_->get_IsSomethingToUndo(&flag), qlxaudOK);
  EXPECT_EQ(flag, VARIANT_TRUE);

  const std::string saved = (folder_ / "letter.wav").string();
  ASSERT_EQ(audio_->SaveFileAs(platform::BStr::FromUtf8(saved).get()), qlxaudOK);
  ASSERT_EQ(audio_->get_FileName(&name), qlxaudOK);
  EXPECT_EQ(platform::Utf8FromBstr(name), saved);
  SysFreeString(name);
  EXPECT_EQ(audio_->put_OpenReadOnly(VARIANT_TRUE), qlxaudIncorrectState) << "only for the next file";
  ASSERT_EQ(audio_->CloseFile(), qlxaudOK);
  ASSERT_EQ(audio_->get_FileModified(&flag), qlxaudOK);
  EXPECT_EQ(flag, VARIANT_FALSE);
  ASSERT_EQ(audio_->put_OpenReadOnly(VARIANT_TRUE), qlxaudOK);
  ASSERT_EQ(audio_->OpenFile(platform::BStr::FromUtf8(saved).get()), qlxaudOK);
  EXPECT_EQ(audio_->Record(), qlxaudFileReadOnly);
}

TEST_F(PropertiesWithFile, SoundPositionSeeksAndRefusesNegative) {
  GetAudioDriverSimulation().microphone = {{8000, 2000}};
  ASSERT_EQ(audio_->Record(), qlxaudOK);
  Run(2000);
  ASSERT_EQ(audio_->Stop(), qlxaudOK);
  ASSERT_EQ(audio_->put_SoundPosition(700), qlxaudOK);
  LONG position = 0;
  ASSERT_EQ(audio_->get_SoundPosition(&position), qlxaudOK);
  EXPECT_EQ(position, 700);
  EXPECT_EQ(audio_->put_SoundPosition(-1), qlxaudINVALIDARG);
  ASSERT_EQ(audio_->CloseFile(), qlxaudOK);
  EXPECT_EQ(audio_->put_SoundPosition(5), qlxaudOK) << "nothing open: nothing to do";
  ASSERT_EQ(audio_->get_SoundPosition(&position), qlxaudOK);
  EXPECT_EQ(position, 0);
}

TEST_F(PropertiesWithFile, PasswordChecksAndNeverReachesTheLog) {
  struct Case {
    const char* text;
    HRESULT expected;
  };
  const Case with_wav_open[] = {
      {"", qlxaudINVALIDARG},
      {"1234567890123456", qlxaudINVALIDARG},
      {"secret", qlxaudIncorrectUsage},  // a WAV file takes no password
  };
  for (const Case& c : with_wav_open)
    EXPECT_EQ(audio_->put_Password(platform::BStr::FromUtf8(c.text).get()), c.expected) << c.text;
  ASSERT_EQ(audio_->CloseFile(), qlxaudOK);
  EXPECT_EQ(audio_->put_Password(platform::BStr::FromUtf8("123456789012345").get()), qlxaudOK)
      << "15 characters are stored for the next file";
  EXPECT_THAT(Log(), HasSubstr("IQlAudio::put_Password(***)"));
  EXPECT_THAT(Log(), Not(HasSubstr("secret")));
  EXPECT_THAT(Log(), Not(HasSubstr("123456789012345")));
  audio_->Deinitialize();
  EXPECT_EQ(audio_->put_Password(platform::BStr::FromUtf8("x").get()), qlxaudNotInitialized);
}

TEST_F(PropertiesWithFile, FileEncryptedOnlyForDictationFiles) {
  VARIANT_BOOL encrypted = VARIANT_TRUE;
  ASSERT_EQ(audio_->get_FileEncrypted(&encrypted), qlxaudOK);
  EXPECT_EQ(encrypted, VARIANT_FALSE);
  ASSERT_EQ(audio_->CloseFile(), qlxaudOK);
  EXPECT_EQ(audio_->get_FileEncrypted(&encrypted), qlxaudIncorrectUsage);
}

TEST_F(PropertiesWithFile, NewFileTypeAndButtonSwitches) {
  EXPECT_EQ(audio_->put_NewFileType(static_cast<QlXFileType>(2)), qlxaudINVALIDARG);
  ASSERT_EQ(audio_->put_NewFileType(qlxaudSpecialInstruction), qlxaudOK);
  QlXFileType type{};
  ASSERT_EQ(audio_->get_NewFileType(&type), qlxaudOK);
  EXPECT_EQ(type, qlxaudSpecialInstruction);
  VARIANT_BOOL on = VARIANT_FALSE;
  ASSERT_EQ(audio_->get_ControlDeviceButtons(qlxaudFootControl, &on), qlxaudOK);
  EXPECT_EQ(on, VARIANT_TRUE);
  ASSERT_EQ(audio_->put_ControlDeviceButtons(qlxaudFootControl, VARIANT_FALSE), qlxaudOK);
  ASSERT_EQ(audio_->get_ControlDeviceButtons(qlxaudFootControl, &on), qlxaudOK);
  EXPECT_EQ(on, VARIANT_FALSE);
  EXPECT_FALSE(main_->IsControlDeviceButtonsEnabled(qlxaudFootControl));
  EXPECT_EQ(audio_->put_ControlDeviceButtons(static_cast<QlXAudioControlDevice>(3), VARIANT_TRUE),
            qlxaudINVALIDARG);
  EXPECT_EQ(audio_->get_OpenTempCopy(&on), qlxaudNOTIMPL);
}

// A correction object hears the control when it is set and a null pointer
// when it is replaced.
class AttachingCorrection : public qlaudio_test::CorrectionStub {
 public:
  HRESULT STDMETHODCALLTYPE Attach(IUnknown* control) override {
    attached.push_back(control);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE put_SoundPosition(LONG position) override {
    positions.push_back(position);
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE get_SoundPosition(LONG* position) override {
    *position = 4242;
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE CloseFile() override {
    ++closes;
    return E_NOTIMPL;
  }

  std::vector<IUnknown*> attached;
  std::vector<LONG> positions;
  int closes = 0;
};

TEST_F(PropertiesWithFile, CorrectionObjectIsAttachedDetachedAndGetsThePosition) {
  AttachingCorrection first, second;
  ASSERT_EQ(audio_->put_IQlCorrection(reinterpret_cast<IDispatch*>(&first)), qlxaudOK);
  EXPECT_FALSE(main_->file_device().is_open()) << "setting a correction object closes the file";
  ASSERT_EQ(first.attached.size(), 1u);
  EXPECT_NE(first.attached[0], nullptr);
  LONG position = 0;
  ASSERT_EQ(audio_->get_SoundPosition(&position), qlxaudOK);
  EXPECT_EQ(position, 4242) << "forwarded";
  ASSERT_EQ(audio_->put_SoundPosition(77), qlxaudOK);
  EXPECT_THAT(first.positions, ::testing::ElementsAre(77));
  IDispatch* dispatch = reinterpret_cast<IDispatch*>(0x1);
  EXPECT_EQ(audio_->get_IQlCorrection(&dispatch), qlxaudInternal) << "the object has no IDispatch";
  EXPECT_EQ(dispatch, nullptr);

  ASSERT_EQ(audio_->put_IQlCorrection(reinterpret_cast<IDispatch*>(&second)), qlxaudOK);
  ASSERT_EQ(first.attached.size(), 2u);
  EXPECT_EQ(first.attached[1], nullptr) << "the old object is let go";
  EXPECT_EQ(first.refs, 1u) << "and released";
  ASSERT_EQ(audio_->put_IQlCorrection(nullptr), qlxaudOK);
  EXPECT_EQ(second.attached.back(), nullptr);
  EXPECT_EQ(second.refs, 1u);
  ASSERT_EQ(audio_->get_IQlCorrection(&dispatch), qlxaudOK);
  EXPECT_EQ(dispatch, nullptr);
}

// Letting a correction object go closes the open file with the control's own
// close, not through the object that is leaving.
TEST_F(PropertiesWithFile, LettingTheCorrectionObjectGoClosesTheFileHere) {
  AttachingCorrection correction;
  ASSERT_EQ(audio_->put_IQlCorrection(reinterpret_cast<IDispatch*>(&correction)), qlxaudOK);
  ASSERT_EQ(audio_->NewFile(), qlxaudOK);
  const std::string temporary = main_->file_device().file_name();
  ASSERT_EQ(audio_->put_IQlCorrection(nullptr), qlxaudOK);
  EXPECT_EQ(correction.closes, 0) << "the leaving object is not asked to close";
  EXPECT_FALSE(main_->file_device().is_open());
  EXPECT_EQ(main_->state(), qlxNoSoundFile);
  EXPECT_FALSE(std::filesystem::exists(temporary)) << "a temporary file goes with it";
  EXPECT_EQ(audio_->NewFile(), qlxaudOK);
}

// The password lives until CloseFile, which overwrites it and lets it go; a
// new password leaves nothing of the old one behind.
TEST_F(PropertiesWithFile, ThePasswordIsWipedWhenTheFileIsClosed) {
  using Access = CQlXAudMainTestAccess;
  ASSERT_EQ(audio_->CloseFile(), qlxaudOK);
  ASSERT_EQ(audio_->put_Password(platform::BStr::FromUtf8("longerpassword1").get()), qlxaudOK);
  ASSERT_EQ(audio_->put_Password(platform::BStr::FromUtf8("s3cret").get()), qlxaudOK);
  EXPECT_EQ(Access::Password(*main_), "s3cret");
  EXPECT_EQ(Access::PasswordBytesLeft(*main_), 6u) << "nothing of the longer one is left";
  EXPECT_TRUE(Access::PasswordSet(*main_)) << "kept for the files to come";
  // The simulated driver makes no DS2 files: the new file stays in the driver
  // without the password taken, until CloseFile closes it.
  EXPECT_EQ(audio_->NewFile(), qlxaudIncorrectUsage);
  EXPECT_TRUE(Access::PasswordSet(*main_));
  ASSERT_EQ(audio_->CloseFile(), qlxaudOK);
  EXPECT_FALSE(Access::PasswordSet(*main_));
  EXPECT_EQ(Access::Password(*main_), "");
  EXPECT_EQ(Access::PasswordBytesLeft(*main_), 0u) << "overwritten, not only forgotten";
  EXPECT_THAT(Log(), Not(HasSubstr("s3cret")));
}

}  // namespace
