// The control's audio formats on the road of a dictation: a new file in the
// format, recorded, played, edited, saved in its own coding, closed and
// opened again, on the simulated audio driver in virtual time.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "audio/controls/qlaudio/CQlXAudMain.h"
#include "audio/controls/qlaudio/CQlXAudMainTestAccess.h"
#include "audio/controls/qlaudio/CQlXAudTestSupport.h"
#include "platform/audiodrv/AudioDriverSimulation.h"
#include "platform/audiodrv/WaveChunksTestSupport.h"
#include "platform/com/com_ptr.h"
#include "platform/msgloop/clock.h"
#include "platform/msgloop/scheduler.h"
#include "platform/system/win_file.h"
#include "snxapi/dss_file.h"
#include "snxapi/snx_result.h"

namespace {

namespace fs = std::filesystem;
using platform::BStr;
using Access = CQlXAudMainTestAccess;

// One case of the parameterised test. The name becomes part of the test's name, so it may hold
// just letters, digits and underscores.
struct FormatRow {
  const char* name;
  QlXAudioFormat format;
  QlXAudioFormat reported;  // what the file says it is
  // Compared with the format tag in the header of the saved wave file.
  WORD tag;
  // Samples per second after decoding; the test works out from it how many samples the simulated
  // device must have heard.
  DWORD rate;
};

// Test results name a case by its name.
void PrintTo(const FormatRow& c, std::ostream* out) {
  *out << c.name;
}

// The first row is the one whose requested and reported formats differ: the default turns into
// qlxCELP once a file exists.
const FormatRow kRows[] = {
    {"QuillonDefault", qlxQuillonDefault, qlxCELP, 0x0120, 16000},
    {"CELP", qlxCELP, qlxCELP, 0x0120, 16000},
    {"CELP8kHzMono", qlxCELP8kHzMono, qlxCELP8kHzMono, 0x0120, 8000},
    {"CELPFB", qlxCELPFB, qlxCELPFB, 0x0120, 16000},
    {"LPCBB", qlxLPCBB, qlxLPCBB, 0x0098, 16000},
    {"PCM16Bit16kHzMono", qlxPCM16Bit16kHzMono, qlxPCM16Bit16kHzMono, 1, 16000},
    {"PCM16Bit11025HzMono", qlxPCM16Bit11025HzMono, qlxPCM16Bit11025HzMono, 1, 11025},
    {"PCM16Bit8kHzMono", qlxPCM16Bit8kHzMono, qlxPCM16Bit8kHzMono, 1, 8000},
    {"PCM16Bit22050HzMono", qlxPCM16Bit22050HzMono, qlxPCM16Bit22050HzMono, 1, 22050},
    {"GSM610_11025HzMono", qlxGSM610_11025HzMono, qlxGSM610_11025HzMono, 49, 11025},
    {"GSM610_8kHzMono", qlxGSM610_8kHzMono, qlxGSM610_8kHzMono, 49, 8000},
    {"IMAADPCM4Bit8kHzMono", qlxIMAADPCM4Bit8kHzMono, qlxIMAADPCM4Bit8kHzMono, 17, 8000},
    {"CCITTALaw8Bit8kHzMono", qlxCCITTALaw8Bit8kHzMono, qlxCCITTALaw8Bit8kHzMono, 6, 8000},
    {"CCITTuLaw8Bit8kHzMono", qlxCCITTuLaw8Bit8kHzMono, qlxCCITTuLaw8Bit8kHzMono, 7, 8000},
    {"Speex", qlxSpeex, qlxSpeex, 0x5700, 16000},
};

// Reads properties through the public interface and checks each call, so a test can compare the
// value directly.
class ControlInFormats : public qlaudio_test::InitializedControl {
 protected:
  LONG Length() {
    LONG length = 0;
    EXPECT_EQ(audio_->get_SoundLength(&length), qlxaudOK);
    return length;
  }
  QlXAudioFormat Format() {
    QlXAudioFormat format = qlxUnspecified;
    EXPECT_EQ(audio_->get_AudioFormat(&format), qlxaudOK);
    return format;
  }
};

class ControlFormatRoad : public ControlInFormats, public ::testing::WithParamInterface<FormatRow> {};

// Takes one file through its whole life, each step starting from what the one before left behind.
// ASSERT guards the steps without which the rest would make no sense.
TEST_P(ControlFormatRoad, NewFileRecordPlayEditSaveCloseAndOpen) {
  const FormatRow& row = GetParam();
  AudioDriverSimulation& sim = GetAudioDriverSimulation();
  ASSERT_EQ(audio_->put_AudioFormat(row.format), qlxaudOK);
  ASSERT_EQ(audio_->NewFile(), qlxaudOK);
  EXPECT_EQ(main_->state(), qlxStop);
  EXPECT_EQ(Format(), row.reported);

  RecordFor(2000);
  EXPECT_EQ(Length(), 2000);
  // Drops what was heard before, so the count below covers this playback alone.
  sim.heard.clear();
  ASSERT_EQ(audio_->PlayFromTo(0, 2000), qlxaudOK);
  EXPECT_EQ(main_->state(), qlxPlayback);
  // 100 ms more than the sound lasts, which gives the control time to notice the end and stop by
  // itself.
  Run(2100);
  EXPECT_EQ(main_->state(), qlxStop) << "the end of the sound ends playback";
  // Two seconds of sound: 32000 samples in a row with 16000 Hz, 16000 in one with 8000 Hz.
  EXPECT_EQ(sim.heard.size(), 2 * row.rate);
  // Removes the 500 ms between the two positions, 2000 down to 1500, and the undo brings them
  // back.
  ASSERT_EQ(audio_->DeleteFromTo(500, 1000), qlxaudOK);
  EXPECT_EQ(Length(), 1500);
  ASSERT_EQ(audio_->UndoLastDelete(), qlxaudOK);
  EXPECT_EQ(Length(), 2000);

  const std::string saved = (folder_ / "letter").string();
  // Given without an extension, so that the control has to add the one for the file's kind.
  ASSERT_EQ(audio_->SaveFileAs(BStr::FromUtf8(saved).get()), qlxaudOK);
  const std::string wav = saved + ".wav";
  ASSERT_TRUE(fs::exists(wav));
  EXPECT_EQ(audiodrv_test::ReadWaveChunks(wav).tag(), row.tag) << "saved in its own coding";
  // Goes on in letter.wav, which the control opened in place of the temporary file. With the 2000
  // ms already there this makes the 2500 expected after reopening.
  RecordFor(500);
  // Allowed now that the file has a name; on the temporary file SaveFile would answer
  // qlxaudIncorrectState.
  ASSERT_EQ(audio_->SaveFile(), qlxaudOK);
  ASSERT_EQ(audio_->CloseFile(), qlxaudOK);
  EXPECT_EQ(main_->state(), qlxNoSoundFile);

  ASSERT_EQ(audio_->OpenFile(BStr::FromUtf8(wav).get()), qlxaudOK);
  EXPECT_EQ(main_->state(), qlxStop);
  EXPECT_EQ(Format(), row.reported);
  // A range and not one value, because a block coding stores whole blocks and may round the length
  // up.
  EXPECT_GE(Length(), 2500);
  EXPECT_LT(Length(), 2600) << "at most a block of padding";
  VARIANT_BOOL read_only = VARIANT_TRUE;
  ASSERT_EQ(audio_->get_OpenReadOnly(&read_only), qlxaudOK);
  RecordFor(100);
  EXPECT_EQ(audio_->CloseFile(), qlxaudOK);
}

INSTANTIATE_TEST_SUITE_P(Formats, ControlFormatRoad, ::testing::ValuesIn(kRows),
                         [](const auto& test) { return std::string(test.param.name); });

// A new file in a format the driver cannot code is no file at all: the next
// new file in another format is made.
TEST_F(ControlInFormats, ANewFileTheDriverCannotCodeIsRefusedAndLeavesNothingOpen) {
  QlXAudioWAVEFORMATEX custom{};
  custom.wFormatTag = 0x7777;  // no codec knows it
  custom.nChannels = 1;
  custom.nSamplesPerSec = 8000;
  custom.nAvgBytesPerSec = 1000;
  custom.nBlockAlign = 10;
  // Setting the format succeeds although no codec knows the tag; the refusal comes when NewFile
  // tries to open a file in it.
  ASSERT_EQ(audio_->put_CustomAudioFormat(&custom), qlxaudOK);
  for (QlXAudioFormat refused : {qlxCustomAudioFormat, qlxSTANDARDPLAY, qlxLONGPLAYmobile, qlxQUALITYPLAY}) {
    ASSERT_EQ(audio_->put_AudioFormat(refused), qlxaudOK);
    EXPECT_EQ(audio_->NewFile(), qlxaudUnsupportedWaveFormat) << refused;
    // State and device are checked separately, since a failed opening could leave one of them
    // behind the other.
    EXPECT_EQ(main_->state(), qlxNoSoundFile) << refused;
    EXPECT_FALSE(Access::FileDevice(*main_).is_open()) << refused;
  }
  // Shows that the refusals have not spoiled the control for a format the driver does code.
  ASSERT_EQ(audio_->put_AudioFormat(qlxPCM16Bit8kHzMono), qlxaudOK);
  EXPECT_EQ(audio_->NewFile(), qlxaudOK);
  EXPECT_EQ(audio_->CloseFile(), qlxaudOK);
  // NewFile creates its temporary file before the driver refuses the format, so each of the four
  // refusals has to delete one, and the last CloseFile deletes its own.
  EXPECT_TRUE(std::filesystem::is_empty(folder_ / "tmp")) << "no temporary file is left behind";
}

TEST_F(ControlInFormats, ADssDictationPlaysAndRefusesRecording) {
  const std::string path = (folder_ / "letter.dss").string();
  {
    // Built with the file class directly, as the control is not to record in this format here. The
    // inner block ends the writer's life before the control opens the file.
    CDssFile dss;
    dss.set_compression_id(0);
    dss.set_nr_of_fileheaders(3);
    ASSERT_EQ(dss.create_file(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, FALSE),
              SNX_OK);
    // 125 units of 42 bytes, which the control reports as 3000 ms, so 24 ms each.
    std::vector<BYTE> units(125 * 42, 0x35);
    ASSERT_EQ(dss.write_frames(units.data(), static_cast<DWORD>(units.size())), SNX_OK);
    ASSERT_EQ(dss.write_datablock(), SNX_OK);
    ASSERT_EQ(dss.update_length_fields(), SNX_OK);
    ASSERT_EQ(dss.cleanup(), 0u);
  }
  ASSERT_EQ(audio_->OpenFile(BStr::FromUtf8(path).get()), qlxaudOK);
  EXPECT_EQ(main_->state(), qlxStop);
  EXPECT_EQ(Format(), qlxSTANDARDPLAY);
  EXPECT_EQ(Length(), 3000);
  GetAudioDriverSimulation().heard.clear();
  ASSERT_EQ(audio_->Play(), qlxaudOK);
  Run(3100);
  EXPECT_EQ(main_->state(), qlxStop);
  // Three seconds at 12000 samples each, 36000 in all.
  EXPECT_EQ(GetAudioDriverSimulation().heard.size(), 3u * 12000);
  // The client did not ask for read-only. Recording, deleting and saving must each be refused with
  // the same result, and closing must still work.
  EXPECT_EQ(audio_->Record(), qlxaudFileReadOnly);
  EXPECT_EQ(main_->state(), qlxStop);
  EXPECT_EQ(audio_->DeleteFromTo(0, 1000), qlxaudFileReadOnly);
  EXPECT_EQ(audio_->SaveFile(), qlxaudFileReadOnly);
  EXPECT_EQ(audio_->CloseFile(), qlxaudOK);
}

// A file the driver may not write is read-only to the control too, though
// the client did not ask for it: nothing records into it or replaces it.
TEST_F(ControlInFormats, AFileTheDriverMayNotWriteCannotBeChanged) {
  ASSERT_EQ(audio_->put_AudioFormat(qlxPCM16Bit16kHzMono), qlxaudOK);
  ASSERT_EQ(audio_->NewFile(), qlxaudOK);
  RecordFor(1000);
  const std::string path = (folder_ / "locked.wav").string();
  ASSERT_EQ(audio_->SaveFileAs(BStr::FromUtf8(path).get()), qlxaudOK);
  ASSERT_EQ(audio_->CloseFile(), qlxaudOK);
  // Taken away after the control has closed the file, so its own saving is not hindered.
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const auto size = fs::file_size(path);

  ASSERT_EQ(audio_->OpenFile(BStr::FromUtf8(path).get()), qlxaudOK);
  EXPECT_EQ(audio_->Record(), qlxaudFileReadOnly);
  EXPECT_EQ(main_->state(), qlxStop);
  EXPECT_EQ(audio_->DeleteFromTo(0, 500), qlxaudFileReadOnly);
  EXPECT_EQ(audio_->SaveFile(), qlxaudFileReadOnly);
  EXPECT_EQ(audio_->CloseFile(), qlxaudOK);
  // Size and permissions together show that the file was neither written nor replaced by a fresh
  // one.
  EXPECT_EQ(fs::file_size(path), size);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::mask,
            fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

// The control falls back to stop when the driver refuses a transport
// command; the driver must then be stopped too.
TEST_F(ControlInFormats, ARefusedPlayFromToDuringPlaybackLeavesControlAndDriverStopped) {
  ASSERT_EQ(audio_->put_AudioFormat(qlxPCM16Bit16kHzMono), qlxaudOK);
  ASSERT_EQ(audio_->NewFile(), qlxaudOK);
  RecordFor(2000);
  ASSERT_EQ(audio_->PlayFromTo(0, 2000), qlxaudOK);
  // Stays well inside the 2000 ms, so the next command meets a running playback.
  Run(200);
  ASSERT_EQ(main_->state(), qlxPlayback);
  // The end lies far beyond the 2000 ms recorded, which makes the driver refuse the range.
  EXPECT_EQ(audio_->PlayFromTo(500, 99999), qlxaudOutOfRange);
  EXPECT_EQ(main_->state(), qlxStop);
  DWORD mode = 0;
  // Asks the driver itself; the control's own state could say stop while the sound went on.
  ASSERT_EQ(Access::FileDevice(*main_).GetMode(mode), qlxaudOK);
  EXPECT_EQ(mode, static_cast<DWORD>(MCI_MODE_STOP));
  // Taken after the refusal and compared a second of virtual time later: a playback still running
  // would have added samples.
  const std::size_t heard = GetAudioDriverSimulation().heard.size();
  Run(1000);
  EXPECT_EQ(GetAudioDriverSimulation().heard.size(), heard) << "nothing plays on";
  EXPECT_EQ(main_->state(), qlxStop);
}

}  // namespace
