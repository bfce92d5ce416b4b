/*
 * Drives the audio control through its IQlAudio interface on a simulated sound driver and checks
 * return codes, states, recorded and played sound, and the files left on disk. A fixture builds a
 * fresh control for a test, opens the global device, gives it a folder of its own and runs it in
 * virtual time, so recording and playback advance only when the test runs the scheduler. The usual
 * path is NewFile, record, then play, edit, save or close, with the test access class reaching
 * what the interface does not show. The simulation is shared by the whole process, so it is reset
 * before the control is created. Later tests pass malformed playlists and put a counting
 * correction object behind the control to see which calls are forwarded.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "audio/controls/qlaudio/CQlXAudMain.h"
#include "audio/controls/qlaudio/CQlXAudMainTestAccess.h"
#include "audio/controls/qlaudio/CQlXAudTestSupport.h"
#include "platform/audiodrv/AudioDriverSimulation.h"
#include "platform/com/com_ptr.h"
#include "platform/msgloop/clock.h"
#include "platform/msgloop/scheduler.h"
#include "platform/system/win_system.h"

namespace {

namespace fs = std::filesystem;
using platform::BStr;
using platform::ComPtr;
using Access = CQlXAudMainTestAccess;

// 16000 samples a second at 2 bytes each make 32000 bytes a second, or 32 a millisecond. The size
// checks rest on it: 3000 ms saved under a new name is 44 + 96000 + 300 = 96344 bytes.
constexpr DWORD kBytesPerMs = 32;  // 16-bit mono at 16000 Hz
// Also the offset of the first sample, from which the dictation test reads the saved sound back.
constexpr DWORD kWavHeader = 44;
// Every file saved under a new name carries the spoken-instruction markers
// after its data: a LIST/INFO chunk with one IKEY subchunk of 280 bytes.
constexpr DWORD kMarkerChunk = 300;

// A control on the simulated drivers with its global device open, recording
// 16-bit PCM, in a folder of its own and in virtual time.
class ControlOnSimulatedDriver : public ::testing::Test {
 protected:
  // The order matters: the simulation is reset before the control exists, the temporary folder is
  // in place before a test can call NewFile, and the audio format is chosen before the global
  // device opens. A failed ASSERT here makes gtest skip the test body but still run TearDown.
  void SetUp() override {
    GetAudioDriverSimulation().Reset();
    qlaudio_test::ResetAudioDriverGlobals();
    std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // gtest puts slashes into the names of parameterised tests; left in, one would add a directory
    // level to the folder path.
    for (char& c : name)
      if (c == '/') c = '_';
    // The random number keeps processes running the same test apart, and the test name keeps tests
    // apart and makes a leftover folder easy to place.
    folder_ =
        fs::temp_directory_path() / ("qlaudio-file-" + std::to_string(std::random_device{}()) + "-" + name);
    fs::remove_all(folder_);
    fs::create_directories(folder_ / "tmp");
    // Temporary sound files are named by the clock: tests running at once
    // must not share a temporary folder.
    SetEnvironmentVariableA("TMPDIR", (folder_ / "tmp").c_str());
    ASSERT_EQ(platform::CreateComObject<CQlXAudMain>(module_, nullptr, IID_IQlAudio, audio_.PutVoid()), S_OK);
    // A borrowed pointer to the same object: audio_ holds the reference, so main_ must not be used
    // once audio_ is released.
    main_ = static_cast<CQlXAudMain*>(audio_.get());
    Access::SetAudioFormat(*main_, qlxPCM16Bit16kHzMono);
    ASSERT_EQ(Access::GlobalDevice(*main_).OpenGlobalDevice(), qlxaudOK);
  }
  // Goes backwards through SetUp: the file is closed before the device it was opened on, and all
  // use of main_ comes before audio_ is released. Tasks still queued are dropped after that, so
  // they do not run in a later test. The folder is removed with an error code, because a throwing
  // removal would fail a test that had passed.
  void TearDown() override {
    if (Access::FileDevice(*main_).is_open()) Access::FileDevice(*main_).Close();
    Access::GlobalDevice(*main_).Close();
    Access::SetCorrection(*main_, nullptr);
    audio_ = nullptr;
    platform::Scheduler::Current().DiscardPending();
    SetEnvironmentVariableA("TMPDIR", nullptr);
    std::error_code ec;
    fs::remove_all(folder_, ec);
  }
  // The length is in milliseconds: RecordFor(3000) on a new file gives 3000. If the device
  // refuses, the EXPECT records the failure and the caller gets 0.
  DWORD Length() {
    DWORD length = 0;
    EXPECT_EQ(Access::FileDevice(*main_).GetLength(length), qlxaudOK);
    return length;
  }
  // Recording lasts exactly the given virtual time, which is why callers can compare lengths for
  // equality. The ASSERTs leave only this helper, not the calling test, so a test goes on after a
  // failed recording and its next checks fail as well.
  void RecordFor(DWORD milliseconds) {
    ASSERT_EQ(audio_->Record(), qlxaudOK);
    EXPECT_EQ(main_->state(), qlxRecord);
    platform::Scheduler::Current().RunFor(milliseconds);
    ASSERT_EQ(audio_->Stop(), qlxaudOK);
    EXPECT_EQ(main_->state(), qlxStop);
  }

  // Members are destroyed in reverse order, so the clock, declared first, outlives the module, and
  // the module outlives the control's last reference.
  platform::VirtualTimeScope time_;
  platform::ComModule module_;
  ComPtr<IQlAudio> audio_;
  CQlXAudMain* main_ = nullptr;
  fs::path folder_;
};

// A 2×n playlist array of `type` holding the given (start, end) pairs.
struct Playlist {
  // Row 0 takes the starts and row 1 the ends: {0, 500} and {2000, 2500} give 0, 2000 in the first
  // row and 500, 2500 in the second. Other row counts and element types exist to build arrays that
  // PlayList must refuse; a third row repeats the ends.
  explicit Playlist(const std::vector<std::pair<LONG, LONG>>& selections, VARTYPE type = VT_I4,
                    ULONG rows = 2) {
    SAFEARRAYBOUND bounds[2] = {{rows, 0}, {static_cast<ULONG>(selections.size()), 0}};
    array = SafeArrayCreate(type, 2, bounds);
    for (LONG j = 0; j < static_cast<LONG>(selections.size()); ++j) {
      for (LONG i = 0; i < static_cast<LONG>(rows); ++i) {
        LONG indices[2] = {i, j};
        LONG value = i == 0 ? selections[static_cast<std::size_t>(j)].first
                            : selections[static_cast<std::size_t>(j)].second;
        // SafeArrayPutElement copies as many bytes as the element type has, so a VT_R8 array needs
        // a pointer to a real double; the address of a 4-byte LONG would be read past its end.
        double real = value;
        SafeArrayPutElement(array, indices, type == VT_R8 ? static_cast<void*>(&real) : &value);
      }
    }
  }
  ~Playlist() { SafeArrayDestroy(array); }
  // The VARIANT only borrows the array, which the destructor frees. It must not be passed to
  // VariantClear, nor used after the Playlist is gone.
  VARIANT Variant() const {
    VARIANT v;
    VariantInit(&v);
    // The tag says VT_I4 even when the array holds doubles, so in that case the mismatch can be
    // found only by asking the array for its own element type.
    v.vt = static_cast<VARTYPE>(VT_ARRAY | VT_I4);
    v.parray = array;
    return v;
  }
  SAFEARRAY* array = nullptr;
};

// One recording is taken through its whole life, and the steps build on each other: the count in
// sim.played grows from 1 to 3 to 4, and the file must be back at 3000 ms before the closing
// checks. A step added in between has to restore both.
TEST_F(ControlOnSimulatedDriver, DictationFromNewFileToReopenedFile) {
  AudioDriverSimulation& sim = GetAudioDriverSimulation();
  // The first number is the peak level, which the test looks for again in what the loudspeaker
  // played and in the saved file.
  sim.microphone = {{5000, 3000}};
  ASSERT_EQ(audio_->NewFile(), qlxaudOK);
  EXPECT_EQ(main_->state(), qlxRecordPause) << "a new dictation waits in record standby";
  const std::string temp = Access::FileDevice(*main_).file_name();
  EXPECT_TRUE(fs::exists(temp)) << temp;
  EXPECT_EQ(audio_->SaveFile(), qlxaudIncorrectState) << "a new file has no name yet";
  EXPECT_EQ(audio_->NewFile(), qlxaudIncorrectState);

  RecordFor(3000);
  EXPECT_EQ(Length(), 3000u);

  ASSERT_EQ(audio_->PlayFromTo(0, 3000), qlxaudOK);
  EXPECT_EQ(main_->state(), qlxPlayback);
  // The extra 100 ms lets the 3000 ms selection play to its end before Stop, so that all 3000 * 16
  // = 48000 samples are heard.
  platform::Scheduler::Current().RunFor(3100);
  ASSERT_EQ(audio_->Stop(), qlxaudOK);
  ASSERT_EQ(sim.played.size(), 1u);
  EXPECT_EQ(sim.played[0].from, 0u);
  EXPECT_EQ(sim.played[0].to, 3000u);
  ASSERT_FALSE(sim.heard.empty());
  EXPECT_EQ(sim.heard.size(), 3000u * 16u);
  int loudest = 0;
  for (std::int16_t sample : sim.heard) loudest = std::max(loudest, std::abs(static_cast<int>(sample)));
  EXPECT_EQ(loudest, 5000) << "the loudspeaker played what the microphone heard";

  Playlist list({{0, 500}, {2000, 2500}});
  ASSERT_EQ(audio_->PlayList(list.Variant()), qlxaudOK);
  EXPECT_EQ(main_->state(), qlxPlayback);
  platform::Scheduler::Current().RunFor(1100);
  ASSERT_EQ(audio_->Stop(), qlxaudOK);
  // A list reaches the driver as one play command for each selection: the earlier PlayFromTo plus
  // two selections make three. The 1100 ms above cover the two halves of 500 ms with 100 to spare.
  ASSERT_EQ(sim.played.size(), 3u);
  EXPECT_EQ(sim.played[1].from, 0u);
  EXPECT_EQ(sim.played[1].to, 500u);
  EXPECT_EQ(sim.played[2].from, 2000u);
  EXPECT_EQ(sim.played[2].to, 2500u);

  // Cutting 1000 to 2000 leaves 2000 of the 3000 ms, and the undo brings the length back to 3000.
  ASSERT_EQ(audio_->DeleteFromTo(1000, 2000), qlxaudOK);
  EXPECT_EQ(Length(), 2000u);
  EXPECT_EQ(main_->state(), qlxStop);
  ASSERT_EQ(audio_->UndoLastDelete(), qlxaudOK);
  EXPECT_EQ(Length(), 3000u);
  // An empty range inside the file succeeds and removes nothing. A negative start, a start after
  // the end and an end past the length are refused; an end equal to the length is allowed, so 3001
  // is the first one too large here.
  EXPECT_EQ(audio_->DeleteFromTo(5, 5), qlxaudOK);
  EXPECT_EQ(audio_->DeleteFromTo(-1, 5), qlxaudINVALIDARG);
  EXPECT_EQ(audio_->DeleteFromTo(2000, 1000), qlxaudINVALIDARG);
  EXPECT_EQ(audio_->DeleteFromTo(0, 3001), qlxaudINVALIDARG);
  EXPECT_EQ(Length(), 3000u);

  const fs::path saved = folder_ / "letter";
  // The name has no extension, so the save completes it to letter.wav. The control then goes on
  // with the saved file as its open file, and the temporary one is removed.
  ASSERT_EQ(audio_->SaveFileAs(BStr::FromUtf8(saved.string()).get()), qlxaudOK);
  const std::string saved_wav = saved.string() + ".wav";
  EXPECT_EQ(Access::FileDevice(*main_).file_name(), saved_wav);
  EXPECT_EQ(main_->state(), qlxStop);
  EXPECT_FALSE(fs::exists(temp)) << "the temporary file went with its closing";
  ASSERT_TRUE(fs::exists(saved_wav));
  EXPECT_EQ(fs::file_size(saved_wav), kWavHeader + 3000u * kBytesPerMs + kMarkerChunk);
  {
    std::ifstream in(saved_wav, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    int loudest_on_disk = 0;
    ASSERT_GE(bytes.size(), kWavHeader + 3000u * kBytesPerMs);
    for (std::size_t at = kWavHeader; at < kWavHeader + 3000u * kBytesPerMs; at += 2) {
      // Samples are stored low byte first. Without the cast to unsigned char, a low byte of 0x80
      // or more would be sign-extended over the high byte: 5000 is 0x1388, stored as 88 13, and
      // would come out as -120.
      const auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[at]) |
                                                    (static_cast<unsigned char>(bytes[at + 1]) << 8));
      loudest_on_disk = std::max(loudest_on_disk, std::abs(static_cast<int>(sample)));
    }
    EXPECT_EQ(loudest_on_disk, 5000) << "the recorded tone is in the saved file";
  }
  EXPECT_EQ(audio_->SaveFileAs(BStr::FromUtf8(saved_wav).get()), qlxaudIncorrectUsage);
  // The same file spelled with an extra "." in its path: comparing the two names as text would not
  // catch it.
  const std::string other_spelling = (folder_ / "." / "letter.wav").string();
  EXPECT_EQ(audio_->SaveFileAs(BStr::FromUtf8(other_spelling).get()), qlxaudIncorrectUsage);
  EXPECT_EQ(audio_->SaveFile(), qlxaudOK) << "a saved file saves under its name";
  // Only the low word of a driver's answer tells failure.
  ASSERT_EQ(audio_->put_RecordMode(qlxInsert), qlxaudOK);
  // In insert mode the recording adds its full 100 ms wherever the position stands, giving 3100.
  RecordFor(100);
  ASSERT_EQ(Length(), 3100u);
  // 0x10000 has a low word of 0, so the save must take this answer as success.
  GetAudioDriverSimulation().failNextCommand = 0x10000;
  ASSERT_EQ(audio_->SaveFile(), qlxaudOK);
  // 44 + 99200 + 300 = 99544 bytes: saving under the same name leaves one marker chunk in the
  // file, not a second one.
  EXPECT_EQ(fs::file_size(saved_wav), kWavHeader + 3100u * kBytesPerMs + kMarkerChunk)
      << "the file was saved";
  // Takes the added 100 ms off again and saves, so that the file on disk holds 3000 ms for the
  // checks after closing.
  ASSERT_EQ(audio_->DeleteFromTo(3000, 3100), qlxaudOK);
  ASSERT_EQ(audio_->SaveFile(), qlxaudOK);
  ASSERT_EQ(audio_->put_RecordMode(qlxOverwrite), qlxaudOK);

  // A change that is not saved is gone after closing.
  ASSERT_EQ(audio_->DeleteFromTo(0, 1000), qlxaudOK);
  ASSERT_EQ(audio_->CloseFile(), qlxaudOK);
  EXPECT_EQ(main_->state(), qlxNoSoundFile);
  EXPECT_FALSE(Access::FileDevice(*main_).is_open());
  EXPECT_EQ(audio_->CloseFile(), qlxaudOK) << "nothing to close";
  EXPECT_EQ(fs::file_size(saved_wav), kWavHeader + 3000u * kBytesPerMs + kMarkerChunk);

  ASSERT_EQ(audio_->OpenFile(BStr::FromUtf8(saved_wav).get()), qlxaudOK);
  EXPECT_EQ(main_->state(), qlxStop);
  EXPECT_EQ(Length(), 3000u);
  EXPECT_EQ(audio_->OpenFile(BStr::FromUtf8(saved_wav).get()), qlxaudIncorrectState);
  // The file is closed after playback without a Stop in between, and CloseFile must accept that.
  // This is the fourth play command.
  ASSERT_EQ(audio_->PlayFromTo(0, 100), qlxaudOK);
  platform::Scheduler::Current().RunFor(200);
  EXPECT_EQ(audio_->CloseFile(), qlxaudOK);
  EXPECT_EQ(sim.played.size(), 4u);
}

TEST_F(ControlOnSimulatedDriver, NewFileWaitsInRecordStandbyUnlessSwitchedOff) {
  // Starts with the opposite of the expected default, so a getter that returned success without
  // writing would be noticed.
  VARIANT_BOOL standby = VARIANT_FALSE;
  ASSERT_EQ(audio_->get_RecordStandbyAfterNewFile(&standby), qlxaudOK);
  EXPECT_EQ(standby, VARIANT_TRUE);
  ASSERT_EQ(audio_->NewFile(), qlxaudOK);
  EXPECT_EQ(main_->state(), qlxRecordPause);
  // The file has to be closed first, since NewFile is refused while one is open; the changed
  // setting takes effect with the next NewFile.
  ASSERT_EQ(audio_->CloseFile(), qlxaudOK);

  ASSERT_EQ(audio_->put_RecordStandbyAfterNewFile(VARIANT_FALSE), qlxaudOK);
  ASSERT_EQ(audio_->get_RecordStandbyAfterNewFile(&standby), qlxaudOK);
  EXPECT_EQ(standby, VARIANT_FALSE);
  ASSERT_EQ(audio_->NewFile(), qlxaudOK);
  EXPECT_EQ(main_->state(), qlxStop);
  EXPECT_EQ(audio_->get_RecordStandbyAfterNewFile(nullptr), qlxaudPOINTER);
}

TEST_F(ControlOnSimulatedDriver, WindingAndRecordPause) {
  GetAudioDriverSimulation().microphone = {{3000, 2000}};
  ASSERT_EQ(audio_->NewFile(), qlxaudOK);
  RecordFor(2000);
  ASSERT_EQ(audio_->FastRewind(), qlxaudOK);
  EXPECT_EQ(main_->state(), qlxFastRewind);
  platform::Scheduler::Current().RunFor(3000);
  ASSERT_EQ(audio_->Stop(), qlxaudOK);
  ASSERT_EQ(audio_->FastForward(), qlxaudOK);
  EXPECT_EQ(main_->state(), qlxFastForward);
  ASSERT_EQ(audio_->Stop(), qlxaudOK);
  // The two positions choose the direction: 0 to 1000 winds forward, while 1000 to 1000 counts as
  // a rewind.
  ASSERT_EQ(audio_->WindFromTo(0, 1000), qlxaudOK);
  EXPECT_EQ(main_->state(), qlxFastForward);
  ASSERT_EQ(audio_->Stop(), qlxaudOK);
  ASSERT_EQ(audio_->WindFromTo(1000, 1000), qlxaudOK);
  EXPECT_EQ(main_->state(), qlxFastRewind) << "no way forward is a rewind";
  ASSERT_EQ(audio_->Stop(), qlxaudOK);

  ASSERT_EQ(audio_->Record(), qlxaudOK);
  platform::Scheduler::Current().RunFor(500);
  ASSERT_EQ(audio_->RecordPause(), qlxaudOK);
  EXPECT_EQ(main_->state(), qlxRecordPause);
  // The previous state is qlxStop and not qlxRecord, so going from recording to pause passes
  // through a stop.
  EXPECT_EQ(main_->previous_state(), qlxStop);
  EXPECT_TRUE(main_->events_on());
  EXPECT_EQ(audio_->RecordPause(), qlxaudOK) << "already pausing";
  EXPECT_EQ(main_->state(), qlxRecordPause);
  EXPECT_GE(Length(), 2000u);
  EXPECT_TRUE(GetAudioDriverSimulation().played.empty()) << "winding plays nothing";
  // The name is read while the file is open, because it is needed after closing to check that the
  // file is gone.
  const std::string temp = Access::FileDevice(*main_).file_name();
  ASSERT_TRUE(fs::exists(temp));
  ASSERT_EQ(audio_->CloseFile(), qlxaudOK);
  EXPECT_FALSE(fs::exists(temp)) << "a temporary file is deleted when closed";
  EXPECT_EQ(main_->state(), qlxNoSoundFile);
}

TEST_F(ControlOnSimulatedDriver, ExtensionOfNewFilesFollowsFormatAndPassword) {
  struct Case {
    QlXAudioFormat format;
    WORD custom_tag;
    DWORD custom_rate;
    bool password;
    const char* extension;
  };
  // A password turns dss into ds2 for qlxSTANDARDPLAY, but PCM stays wav with one. For the custom
  // tag 0x0121 the rate counts too: 16000 gives ds2 without a password, and with one 8000 gives
  // ds2 while 11025 stays dss.
  const Case cases[] = {
      {qlxSTANDARDPLAY, 0, 0, false, "dss"},
      {qlxSTANDARDPLAY, 0, 0, true, "ds2"},
      {qlxLONGPLAYmobile, 0, 0, false, "dss"},
      {qlxQUALITYPLAY, 0, 0, false, "ds2"},
      {qlxPCM16Bit16kHzMono, 0, 0, true, "wav"},
      {qlxCustomAudioFormat, 0x0121, 16000, false, "ds2"},
      {qlxCustomAudioFormat, 0x0121, 12000, false, "dss"},
      {qlxCustomAudioFormat, 0x0121, 8000, true, "ds2"},
      {qlxCustomAudioFormat, 0x0121, 11025, true, "dss"},
      {qlxCustomAudioFormat, 1, 16000, true, "wav"},
  };
  for (const Case& c : cases) {
    // A tag of 0 marks the rows with a built-in format, which leave the converter alone. The
    // custom rows each set their own format before asking for the extension.
    if (c.custom_tag != 0) {
      QlXAudioWAVEFORMATEX custom{};
      custom.wFormatTag = c.custom_tag;
      custom.nChannels = 1;
      custom.nSamplesPerSec = c.custom_rate;
      ASSERT_TRUE(Access::FileDevice(*main_).converter().SetCustomFormat(custom));
    }
    EXPECT_EQ(Access::NewFileExtension(*main_, c.format, c.password), c.extension)
        << c.format << " " << c.custom_rate << " " << c.password;
  }
}

// A name without extension means the name the save would complete it to:
// the open file's own name is refused however it is written, and the file
// stays as it was.
TEST_F(ControlOnSimulatedDriver, SaveFileAsOntoTheOpenFileWithoutItsExtensionIsRefused) {
  GetAudioDriverSimulation().microphone = {{5000, 3000}};
  ASSERT_EQ(audio_->put_RecordStandbyAfterNewFile(VARIANT_FALSE), qlxaudOK);
  ASSERT_EQ(audio_->NewFile(), qlxaudOK);
  RecordFor(1000);
  const fs::path letter = folder_ / "letter";
  ASSERT_EQ(audio_->SaveFileAs(BStr::FromUtf8(letter.string()).get()), qlxaudOK);
  const std::string saved = letter.string() + ".wav";
  ASSERT_EQ(Access::FileDevice(*main_).file_name(), saved);
  // Taken before the second recording, so a refused save that wrote anyway would show up as a
  // larger file.
  const auto size = fs::file_size(saved);
  // Insert mode makes the next 500 ms lengthen the file from 1000 to 1500, which tells the open
  // recording from the saved one.
  ASSERT_EQ(audio_->put_RecordMode(qlxInsert), qlxaudOK);
  RecordFor(500);
  for (const fs::path& name : {letter, folder_ / "." / "letter"}) {
    EXPECT_EQ(audio_->SaveFileAs(BStr::FromUtf8(name.string()).get()), qlxaudIncorrectUsage) << name;
    EXPECT_EQ(main_->last_error(), qlxaudIncorrectUsage);
  }
  EXPECT_EQ(fs::file_size(saved), size) << "nothing was saved over the open file";
  EXPECT_EQ(Access::FileDevice(*main_).file_name(), saved);
  EXPECT_EQ(Length(), 1500u) << "the open file keeps what was recorded since";
  // A name that merely begins like the open one is a different file and must be accepted.
  const fs::path other = folder_ / "letter2";
  EXPECT_EQ(audio_->SaveFileAs(BStr::FromUtf8(other.string()).get()), qlxaudOK);
  EXPECT_EQ(Access::FileDevice(*main_).file_name(), other.string() + ".wav");
}

TEST_F(ControlOnSimulatedDriver, SaveFileAsWhoseReopeningFailsLeavesNoFileAndEventsOn) {
  GetAudioDriverSimulation().microphone = {{3000, 500}};
  ASSERT_EQ(audio_->NewFile(), qlxaudOK);
  RecordFor(500);
  // Set only now, when the temporary file, itself a wav, is already open. The save can then write
  // its data, and just the opening of the saved file fails.
  GetAudioDriverSimulation().unopenableExtension = "wav";
  const fs::path saved = folder_ / "kept.wav";
  EXPECT_NE(audio_->SaveFileAs(BStr::FromUtf8(saved.string()).get()), qlxaudOK);
  // A save that fails halfway must still leave events switched on, or the control would stay
  // silent afterwards.
  EXPECT_TRUE(main_->events_on());
  EXPECT_FALSE(Access::FileDevice(*main_).is_open());
  EXPECT_EQ(main_->state(), qlxNoSoundFile);
  ASSERT_TRUE(fs::exists(saved)) << "the saved data stays on disk";
  EXPECT_EQ(fs::file_size(saved), kWavHeader + 500u * kBytesPerMs + kMarkerChunk);
}

// A name reaches the disk in UTF-8, the name every other program opens; a
// name the ANSI code page cannot hold is refused at once, and the recording
// stays open to be saved under another.
TEST_F(ControlOnSimulatedDriver, NamesReachTheDiskInUtf8AndUnrepresentableOnesAreRefused) {
  GetAudioDriverSimulation().microphone = {{3000, 500}};
  ASSERT_EQ(audio_->NewFile(), qlxaudOK);
  RecordFor(500);
  const std::string japanese = (folder_ / "\xE6\x97\xA5\xE6\x9C\xAC.wav").string();
  EXPECT_EQ(audio_->SaveFileAs(BStr::FromUtf8(japanese).get()), qlxaudINVALIDARG);
  EXPECT_TRUE(Access::FileDevice(*main_).is_open());
  EXPECT_EQ(Length(), 500u);
  const std::string cafe = (folder_ / "caf\xC3\xA9.wav").string();
  ASSERT_EQ(audio_->SaveFileAs(BStr::FromUtf8(cafe).get()), qlxaudOK);
  ASSERT_TRUE(fs::exists(cafe));
  EXPECT_EQ(fs::file_size(cafe), kWavHeader + 500u * kBytesPerMs + kMarkerChunk);
  ASSERT_EQ(audio_->CloseFile(), qlxaudOK);
  ASSERT_EQ(audio_->OpenFile(BStr::FromUtf8(cafe).get()), qlxaudOK);
  EXPECT_EQ(Length(), 500u);
  ASSERT_EQ(audio_->CloseFile(), qlxaudOK);
  EXPECT_EQ(audio_->OpenFile(BStr::FromUtf8(japanese).get()), qlxaudINVALIDARG);
  // The listing shows more than the return codes: a refused name must not leave a file under some
  // substitute spelling. Only the saved file and the temporary folder may be there.
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"caf\xC3\xA9.wav", "tmp"}));
}

// Files that already carry the temporary names are never taken over, and
// when every name is taken no file is opened.
TEST_F(ControlOnSimulatedDriver, TemporaryFilesNeverTakeOverAnExistingName) {
  const char* old = std::getenv("TMPDIR");
  // Copied into a string at once, since changing the environment may invalidate the pointer that
  // getenv returned.
  const std::string previous = old != nullptr ? old : "";
  ASSERT_TRUE(SetEnvironmentVariableA("TMPDIR", folder_.string().c_str()));
  const long now = static_cast<long>(std::time(nullptr));
  // Both ends are included, so now to now + 5 makes six files. Names written by an earlier call
  // simply get the same text again.
  const auto occupy = [&](long from, long to) {
    for (long t = from; t <= to; ++t)
      std::ofstream(folder_ / ("QlXAd" + std::to_string(t) + ".wav")) << "somebody else's";
  };
  // The names carry the clock's seconds, so taking a few seconds ahead keeps the name taken even
  // if the clock ticks before NewFile runs. NewFile then has to move on to a number above now + 5.
  occupy(now, now + 5);
  ASSERT_EQ(audio_->NewFile(), qlxaudOK);
  const fs::path temp = Access::FileDevice(*main_).file_name();
  EXPECT_EQ(temp.parent_path(), folder_);
  // The digits start after the five letters of QlXAd, hence substr(5).
  EXPECT_GT(std::stol(temp.stem().string().substr(5)), now + 5);
  ASSERT_EQ(audio_->CloseFile(), qlxaudOK);
  EXPECT_FALSE(fs::exists(temp));
  for (long t = now; t <= now + 5; ++t) {
    std::ifstream in(folder_ / ("QlXAd" + std::to_string(t) + ".wav"));
    std::string text;
    std::getline(in, text);
    EXPECT_EQ(text, "somebody else's") << t;
  }

  // 111 names in a row are more than the search tries, so NewFile gives up and leaves no file
  // open.
  occupy(now, now + 110);
  EXPECT_EQ(audio_->NewFile(), qlxaudFileExists) << "the system's reason, mapped";
  EXPECT_FALSE(Access::FileDevice(*main_).is_open());
  EXPECT_EQ(main_->state(), qlxNoSoundFile);
  SetEnvironmentVariableA("TMPDIR", previous.empty() ? nullptr : previous.c_str());
}

TEST_F(ControlOnSimulatedDriver, RecordChecksTheSliderAndEndsASpokenInstructionInPlace) {
  ASSERT_EQ(audio_->NewFile(), qlxaudOK);
  // With the slider in use, Record is refused while it stands at stop; the play position below
  // lets it through.
  Access::SetSlider(*main_, true, qlxaudStopPressed);
  EXPECT_EQ(audio_->Record(), qlxaudIncorrectState);
  EXPECT_EQ(main_->state(), qlxRecordPause) << "a refused Record changes nothing";
  Access::SetSlider(*main_, true, qlxaudPlayPressed);

  // Inside a spoken instruction the recording is already running: Record
  // only ends the instruction and the driver hears nothing new.
  Access::SetState(*main_, qlxRecordSpokenInstruction);
  EXPECT_EQ(audio_->Record(), qlxaudOK);
  EXPECT_EQ(main_->state(), qlxRecord);
  // Two states in a row make the spoken instruction the previous state and qlxVORStop the current
  // one. Record then leaves the current state alone and replaces the previous one with qlxRecord.
  Access::SetState(*main_, qlxRecordSpokenInstruction);
  Access::SetState(*main_, qlxVORStop);
  EXPECT_EQ(audio_->Record(), qlxaudOK);
  EXPECT_EQ(main_->state(), qlxVORStop);
  EXPECT_EQ(main_->previous_state(), qlxRecord);
  EXPECT_EQ(Length(), 0u) << "no recording was started";
  // The states were set by hand with no recording behind them, so the control is put back to a
  // stop before TearDown closes the file.
  Access::SetState(*main_, qlxStop);
}

TEST_F(ControlOnSimulatedDriver, FileMethodsRefuseWithoutFileOrDriver) {
  EXPECT_EQ(audio_->Play(), qlxaudIncorrectState);
  EXPECT_EQ(audio_->Record(), qlxaudIncorrectState);
  EXPECT_EQ(audio_->Stop(), qlxaudIncorrectState);
  EXPECT_EQ(audio_->SaveFile(), qlxaudIncorrectState);
  EXPECT_EQ(audio_->SaveFileAs(BStr::FromUtf8("x.wav").get()), qlxaudIncorrectState);
  EXPECT_EQ(audio_->OpenFile(nullptr), qlxaudINVALIDARG);
  EXPECT_EQ(audio_->OpenFile(BStr::FromUtf8((folder_ / "missing.wav").string()).get()), qlxaudFileNotFound)
      << "a specific failure comes back unchanged";
  EXPECT_FALSE(Access::FileDevice(*main_).is_open());
  // Without the global device the answer is qlxaudNotInitialized, even for DeleteFromTo with no
  // file open. TearDown closes the device once more, so a second Close has to be harmless.
  Access::GlobalDevice(*main_).Close();
  EXPECT_EQ(audio_->NewFile(), qlxaudNotInitialized);
  EXPECT_EQ(audio_->OpenFile(BStr::FromUtf8("x.wav").get()), qlxaudNotInitialized);
  EXPECT_EQ(audio_->DeleteFromTo(0, 0), qlxaudNotInitialized);
}

TEST_F(ControlOnSimulatedDriver, PlayListRefusalsSendNothing) {
  GetAudioDriverSimulation().microphone = {{4000, 1000}};
  ASSERT_EQ(audio_->NewFile(), qlxaudOK);
  RecordFor(1000);
  struct Case {
    const char* what;
    std::vector<std::pair<LONG, LONG>> selections;
    VARTYPE type;
    ULONG rows;
    HRESULT expected;
  };
  // The recording is 1000 ms long, so 1001 is one past the end. In that row the first selection is
  // valid, which shows that the whole list is checked before anything is played.
  const Case cases[] = {
      {"three rows", {{0, 100}}, VT_I4, 3, qlxaudINVALIDARG},
      {"one row", {{0, 100}}, VT_I4, 1, qlxaudINVALIDARG},
      {"doubles", {{0, 100}}, VT_R8, 2, qlxaudINVALIDARG},
      {"end beyond the length", {{0, 100}, {500, 1001}}, VT_I4, 2, qlxaudINVALIDARG},
      {"start after end", {{300, 200}}, VT_I4, 2, qlxaudINVALIDARG},
      {"negative start", {{-1, 200}}, VT_I4, 2, qlxaudINVALIDARG},
  };
  for (const Case& c : cases) {
    Playlist list(c.selections, c.type, c.rows);
    EXPECT_EQ(audio_->PlayList(list.Variant()), c.expected) << c.what;
  }
  VARIANT not_array;
  VariantInit(&not_array);
  not_array.vt = VT_I4;
  EXPECT_EQ(audio_->PlayList(not_array), qlxaudINVALIDARG);
  VARIANT null_array;
  VariantInit(&null_array);
  null_array.vt = static_cast<VARTYPE>(VT_ARRAY | VT_I4);
  EXPECT_EQ(audio_->PlayList(null_array), qlxaudPOINTER);
  // The right element type but a single dimension: the number of dimensions is checked as well as
  // the type.
  SAFEARRAY* vector = SafeArrayCreateVector(VT_I4, 0, 2);
  VARIANT one_dimension;
  VariantInit(&one_dimension);
  one_dimension.vt = static_cast<VARTYPE>(VT_ARRAY | VT_I4);
  one_dimension.parray = vector;
  EXPECT_EQ(audio_->PlayList(one_dimension), qlxaudINVALIDARG);
  SafeArrayDestroy(vector);

  EXPECT_TRUE(GetAudioDriverSimulation().played.empty()) << "no refused list reached the driver";
  EXPECT_EQ(main_->state(), qlxStop);
}

// A correction object that counts what it is handed and, for Play, calls
// the control back (twice nested) from inside the forwarded call.
class FakeCorrection : public qlaudio_test::CorrectionStub {
 public:
  // The state is noted between the two calls back, when the first has already started playback.
  // The second shows that the control keeps running calls itself until the forwarded call returns;
  // if it forwarded again, Play would appear twice in calls.
  HRESULT STDMETHODCALLTYPE Play() override {
    calls.push_back("Play");
    back_results.push_back(control->Play());
    back_states.push_back(main->state());
    back_results.push_back(control->Play());
    // An unusual success code, so the test can tell that the control hands the answer through and
    // does not replace it with its own.
    return 0x1234;
  }
  HRESULT STDMETHODCALLTYPE PlayFromTo(LONG from, LONG to) override {
    calls.push_back("PlayFromTo " + std::to_string(from) + " " + std::to_string(to));
    return S_OK;
  }
  HRESULT STDMETHODCALLTYPE PlayList(VARIANT) override { return Note("PlayList"); }
  HRESULT STDMETHODCALLTYPE CloseFile() override { return Note("CloseFile"); }
  HRESULT STDMETHODCALLTYPE Record() override { return Note("Record"); }
  HRESULT STDMETHODCALLTYPE DeleteFromTo(LONG, LONG) override { return Note("DeleteFromTo"); }
  HRESULT STDMETHODCALLTYPE SaveFile() override { return Note("SaveFile"); }
  HRESULT STDMETHODCALLTYPE SaveFileAs(BSTR) override { return Note("SaveFileAs"); }
  HRESULT STDMETHODCALLTYPE FastForward() override { return Note("FastForward"); }
  HRESULT STDMETHODCALLTYPE FastRewind() override { return Note("FastRewind"); }
  // The test expects no sound position calls, so one forwarded by the way would break its exact
  // comparison of calls.
  HRESULT STDMETHODCALLTYPE put_SoundPosition(LONG) override { return Note("put_SoundPosition"); }
  HRESULT STDMETHODCALLTYPE get_SoundPosition(LONG*) override { return Note("get_SoundPosition"); }
  HRESULT STDMETHODCALLTYPE WindFromTo(LONG, LONG) override { return Note("WindFromTo"); }

  // Answers with a failure that the control has no reason to give itself here, so getting it back
  // proves that the call was forwarded and not run by the control.
  HRESULT Note(const char* name) {
    calls.push_back(name);
    return qlxaudFileReadOnly;
  }

  // Both pointers are borrowed and must be set before Play is forwarded, which uses them without a
  // check.
  IQlAudio* control = nullptr;
  CQlXAudMain* main = nullptr;
  std::vector<std::string> calls;
  std::vector<HRESULT> back_results;
  std::vector<QlXAudioState> back_states;
};

TEST_F(ControlOnSimulatedDriver, ForwardedCallsRunHereWhenTheCorrectionObjectCallsBack) {
  GetAudioDriverSimulation().microphone = {{4000, 1000}};
  ASSERT_EQ(audio_->NewFile(), qlxaudOK);
  RecordFor(1000);
  // Lives on the stack, so it must be detached from the control before the test ends.
  FakeCorrection correction;
  correction.control = audio_.get();
  correction.main = main_;
  Access::SetCorrection(*main_, &correction);

  EXPECT_EQ(audio_->Play(), 0x1234) << "the object's answer comes back unchanged";
  // Both inner calls ran in the control and succeeded, the second while playback was already under
  // way.
  EXPECT_EQ(correction.back_results, (std::vector<HRESULT>{qlxaudOK, qlxaudOK}));
  EXPECT_EQ(correction.back_states, (std::vector<QlXAudioState>{qlxPlayback}));
  EXPECT_EQ(audio_->Stop(), qlxaudOK) << "Stop is never forwarded";
  EXPECT_EQ(main_->state(), qlxStop);
  EXPECT_EQ(audio_->UndoLastDelete(), qlxaudNothingToUndo) << "UndoLastDelete is never forwarded";

  Playlist list({{0, 100}});
  EXPECT_EQ(audio_->PlayFromTo(10, 20), S_OK);
  EXPECT_EQ(audio_->PlayList(list.Variant()), qlxaudFileReadOnly);
  EXPECT_EQ(audio_->Record(), qlxaudFileReadOnly);
  EXPECT_EQ(audio_->DeleteFromTo(0, 10), qlxaudFileReadOnly);
  EXPECT_EQ(audio_->SaveFile(), qlxaudFileReadOnly);
  EXPECT_EQ(audio_->SaveFileAs(BStr::FromUtf8((folder_ / "x.wav").string()).get()), qlxaudFileReadOnly);
  EXPECT_EQ(audio_->FastForward(), qlxaudFileReadOnly);
  EXPECT_EQ(audio_->FastRewind(), qlxaudFileReadOnly);
  EXPECT_EQ(audio_->WindFromTo(0, 10), qlxaudFileReadOnly);
  EXPECT_EQ(audio_->CloseFile(), qlxaudFileReadOnly);
  // The comparison is exact, in order as well as content, so a call forwarded twice or not at all
  // fails here, and so would a forwarded Stop that was noted.
  EXPECT_EQ(
      correction.calls,
      (std::vector<std::string>{"Play", "PlayFromTo 10 20", "PlayList", "Record", "DeleteFromTo", "SaveFile",
                                "SaveFileAs", "FastForward", "FastRewind", "WindFromTo", "CloseFile"}));
  EXPECT_EQ(main_->state(), qlxStop) << "a forwarded call changes no state";
  EXPECT_TRUE(Access::FileDevice(*main_).is_open());
  EXPECT_EQ(GetAudioDriverSimulation().played.size(), 2u) << "only the two calls back played";
  Access::SetCorrection(*main_, nullptr);
  // Read after detaching, so a reference the control had failed to give back would show in the
  // count.
  EXPECT_EQ(correction.refs, 1u);
}

}  // namespace
