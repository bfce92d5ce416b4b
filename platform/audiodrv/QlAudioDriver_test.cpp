/*
 * Tests the driver from the client's side: commands go in through the fixture, and the results are
 * read from status items, posted notes, the simulation's records and the files on disk. Time is
 * virtual, so intervals and lengths can be compared exactly and a minute of sound costs no
 * waiting. A typical test scripts the microphone, records, and then plays, edits or saves the
 * result. A few tests call LoadSoundFile and SaveSoundFile directly to look at files without an
 * instance.
 */
#include "platform/audiodrv/QlAudioDriver.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "platform/audiodrv/AudioDriverSimulation.h"
#include "platform/audiodrv/AudioDriverTestSupport.h"
#include "platform/audiodrv/WaveStore.h"
#include "platform/msgloop/clock.h"
#include "platform/msgloop/scheduler.h"
#include "platform/msgloop/win_user.h"
#include "platform/system/win_time.h"

namespace {

using audiodrv_test::AudioDriver;
using audiodrv_test::g_notes;
using ::testing::ElementsAre;
namespace fs = std::filesystem;

TEST_F(AudioDriver, InstancesCountFromOneAndAliasesAreUnique) {
  MCI_OPEN_PARMS global{};
  global.lpstrDeviceType = "dictaudio";
  global.lpstrAlias = "global";
  ASSERT_EQ(Send(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ALIAS | QL_OPEN_GLOBAL_INSTANCE, &global), 0u);
  // Id 0 is what an open is sent to, so it can never name an instance.
  EXPECT_GE(global.wDeviceID, 1u);
  // This open bypasses the fixture's Open, so the id has to be noted by hand for TearDown.
  opened_.push_back(global.wDeviceID);
  // A copy with the same type and alias, so the alias is the only thing that can be refused.
  MCI_OPEN_PARMS again = global;
  EXPECT_EQ(Send(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ALIAS | QL_OPEN_GLOBAL_INSTANCE, &again),
            MCIERR_DUPLICATE_ALIAS);
  MCI_OPEN_PARMS wrong = global;
  wrong.lpstrDeviceType = "waveaudio";
  // The alias is a fresh one, so the refusal can come only from the device type.
  wrong.lpstrAlias = "other";
  EXPECT_EQ(Send(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ALIAS | QL_OPEN_GLOBAL_INSTANCE, &wrong),
            MCIERR_INVALID_DEVICE_NAME);
  MCI_PLAY_PARMS play{};
  EXPECT_EQ(Send(global.wDeviceID, MCI_PLAY, 0, &play), MCIERR_UNSUPPORTED_FUNCTION) << "no file to play";
  EXPECT_EQ(Send(999, MCI_STOP, 0, nullptr), MCIERR_INVALID_DEVICE_ID);
}

TEST_F(AudioDriver, NewFilesAcceptAnEmptyFileButNeverAFullOneOrALink) {
  // A file of zero length counts as new; one with content is refused.
  std::ofstream(PathOf("empty.wav")).close();
  EXPECT_NE(Open(PathOf("empty.wav"), QL_OPEN_NEW_FILE | QL_OPEN_FORMAT_PCM16K), 0u);
  std::ofstream(PathOf("full.wav")) << "data";
  DWORD error = 0;
  EXPECT_EQ(Open(PathOf("full.wav"), QL_OPEN_NEW_FILE, &error), 0u);
  EXPECT_EQ(error, QLERR_FILE_EXISTS);
  // The link points to nothing, so a check that follows links would take the name for free and
  // create the file at the other end. The EXPECT_FALSE below shows that this did not happen.
  fs::create_symlink(PathOf("elsewhere.wav"), PathOf("link.wav"));
  EXPECT_EQ(Open(PathOf("link.wav"), QL_OPEN_NEW_FILE, &error), 0u);
  EXPECT_EQ(error, QLERR_FILE_EXISTS);
  EXPECT_FALSE(fs::exists(PathOf("elsewhere.wav")));
  EXPECT_EQ(Open(PathOf("new.dss"), QL_OPEN_NEW_FILE | QL_OPEN_FORMAT_CELPFB, &error), 0u);
  EXPECT_EQ(error, QLERR_UNSUPPORTED_WAVE_FORMAT) << "DSS cannot be coded here";
  EXPECT_FALSE(fs::exists(PathOf("new.dss")));
  EXPECT_EQ(Open(PathOf("missing.wav"), 0, &error), 0u);
  EXPECT_EQ(error, MCIERR_FILE_NOT_FOUND);
}

TEST_F(AudioDriver, RecordingPostsPositionLengthAndLevelAtTheIntervals) {
  const UINT id = NewFile();
  // The tone outlasts the recording, so no silence gets into the levels.
  sim.microphone = {{10000, 60000}};
  // Virtual time stands still between the commands, so this is also the tick at which the
  // recording starts.
  const DWORD start = GetTickCount();
  Record(id, 1000);
  EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), 1000u);
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 1000u);
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);

  const auto positions = NotesOf(QL_MSG_POSITION);
  // One note every 120 ms gives 8 within 1000 ms, the last of them at 960.
  ASSERT_GE(positions.size(), 8u);
  EXPECT_EQ(positions[0].tick - start, 120u);
  EXPECT_EQ(positions[0].wparam, 120u);
  EXPECT_EQ(positions[1].tick - start, 240u);
  EXPECT_EQ(positions[0].lparam, static_cast<LPARAM>(id));
  const auto levels = NotesOf(QL_MSG_INPUT_LEVEL);
  ASSERT_FALSE(levels.empty());
  // The message carries the plain peak of the samples, not the meter scale on which the VOR level
  // is set.
  EXPECT_NEAR(static_cast<double>(levels[0].wparam), 10000, 10);
  // The recording answers its MCI_NOTIFY once, when it is stopped.
  EXPECT_EQ(NotesOf(MM_MCINOTIFY).size(), 1u);
  EXPECT_EQ(NotesOf(QL_MSG_STATUS_CHANGE).front().wparam, MCI_RECORD);
  EXPECT_EQ(NotesOf(QL_MSG_STATUS_CHANGE).back().wparam, MCI_STOP);
  _ShAudioData change{};
  EXPECT_EQ(driver_->GetStatusChangeInfo(change), 0u);
  EXPECT_EQ(change.dwCommand, MCI_STOP);
  EXPECT_STREQ(change.szElementName, "-1");
}

TEST_F(AudioDriver, InsertAndOverwriteRecording) {
  const UINT id = NewFile();
  // One segment for each recording below: the script runs on from one to the next and does not
  // start again.
  sim.microphone = {{1000, 1000}, {2000, 1000}, {3000, 1000}};
  Record(id, 1000);  // level 1000
  Seek(id, 0);
  Record(id, 1000);  // level 2000 inserted before it
  EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), 2000u);
  // Before this seek the file holds level 2000 in 0..1000 and level 1000 in 1000..2000.
  // Overwriting 500..1500 leaves 2000 up to 500, 3000 up to 1500 and 1000 up to the end, and the
  // length stays at 2000.
  Seek(id, 500);
  Record(id, 1000, MCI_RECORD_OVERWRITE);  // level 3000 over 500..1500
  EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), 2000u);

  MCI_SAVE_PARMS save{reinterpret_cast<DWORD_PTR>(window_), nullptr};
  const std::string path = PathOf("new.wav");
  save.lpfilename = path.c_str();
  ASSERT_EQ(Send(id, MCI_SAVE, MCI_SAVE_FILE, &save), 0u);
  qlaudiodrv::SoundFile file;
  // The saved file is loaded without the driver, so the peaks are those on disk and not those in
  // the instance's memory.
  ASSERT_EQ(qlaudiodrv::LoadSoundFile(path, file), 0u);
  const auto samples = file.sound.ReadAll();
  ASSERT_EQ(samples.size(), 32000u);
  auto peak = [&](std::size_t from_ms) {
    int p = 0;
    // At 16000 Hz a millisecond is 16 samples, and 1600 samples are 100 ms. The windows at 100,
    // 800 and 1800 each lie wholly inside one of the three levels.
    for (std::size_t i = from_ms * 16; i < from_ms * 16 + 1600; ++i) p = std::max(p, std::abs(samples[i]));
    return p;
  };
  EXPECT_NEAR(peak(100), 2000, 5);
  EXPECT_NEAR(peak(800), 3000, 5);
  EXPECT_NEAR(peak(1800), 1000, 5);
}

TEST_F(AudioDriver, PlayListPlaysTheGroupsInOrderAndDeleteUndo) {
  const UINT id = NewFile();
  sim.microphone = {{1000, 1000}, {2000, 1000}};
  Record(id, 2000);
  // The later range comes first, so playing in file order instead of list order would be noticed.
  QL_PLAY_LIST_PARMS list{reinterpret_cast<DWORD_PTR>(window_), "1500,1700;200,300;"};
  ASSERT_EQ(Send(id, MCI_PLAY_LIST, MCI_NOTIFY | QL_PLAY_LIST, &list), 0u);
  Run(1000);
  ASSERT_EQ(sim.played.size(), 2u);
  EXPECT_EQ(sim.played[0].from, 1500u);
  EXPECT_EQ(sim.played[0].to, 1700u);
  EXPECT_EQ(sim.played[1].from, 200u);
  EXPECT_EQ(sim.played[1].to, 300u);
  // 200 ms and 100 ms make 300 ms, at 16 samples each 4800 samples.
  EXPECT_EQ(sim.heard.size(), 300u * 16);
  EXPECT_EQ(NotesOf(MM_MCINOTIFY).back().wparam, MCI_NOTIFY_SUCCESSFUL);

  // An empty text, a group without ';', a letter and a broken last group fail in the parser.
  // "5,1;" and "0,99999;" parse well and are refused for their values: an end before its start and
  // an end beyond the 2000 ms.
  for (const char* bad : {"", "1,2", "a,2;", "5,1;", "0,99999;", "1,2;3"}) {
    QL_PLAY_LIST_PARMS refused{0, bad};
    EXPECT_NE(Send(id, MCI_PLAY_LIST, QL_PLAY_LIST, &refused), 0u) << bad;
  }

  MCI_WAVE_DELETE_PARMS range{0, 0, 1000};
  // Neither the recording nor the refused lists leave anything to undo; here it is the delete that
  // does.
  EXPECT_EQ(Send(id, MCI_UNDO, 0, nullptr), QLERR_NOTHING_TO_UNDO);
  ASSERT_EQ(Send(id, MCI_DELETE, MCI_FROM | MCI_TO, &range), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), 1000u);
  // Only 1000 ms are left, so 5000 is out of range. The refused delete must not replace the undo
  // state of the first one, which the next undo still needs.
  range.dwTo = 5000;
  EXPECT_EQ(Send(id, MCI_DELETE, MCI_FROM | MCI_TO, &range), MCIERR_OUTOFRANGE);
  ASSERT_EQ(Send(id, MCI_UNDO, 0, nullptr), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), 2000u);
  // Undo goes back one step only and is then used up.
  EXPECT_EQ(Send(id, MCI_UNDO, 0, nullptr), QLERR_NOTHING_TO_UNDO);
}

TEST_F(AudioDriver, StoreAndRestoreTheFileStatus) {
  const UINT id = NewFile();
  sim.microphone = {{1000, 5000}};
  Record(id, 500);
  ASSERT_EQ(Send(id, MCI_STORE_FILESTATUS, 0, nullptr), 0u);
  // Goes on at 500, where the first recording ended, and so makes 1200 ms. Restoring brings back
  // the 500 ms of the stored state.
  Record(id, 700);
  EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), 1200u);
  ASSERT_EQ(Send(id, MCI_RESTORE_FILESTATUS, 0, nullptr), 0u);
  EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), 500u);
}

TEST_F(AudioDriver, VoiceOperatedRecordingAndEndOfSentence) {
  const UINT id = NewFile();
  sim.microphone = {{8000, 500}, {0, 1000}, {8000, 500}};
  QL_SETEX_PARMS settings{};
  settings.dwVorLevelLow = 20;  // meter scale: a peak of about 2100
  settings.dwEosTime = 300;
  // The flags say which fields of the block count; the others are zero here and are not meant as
  // settings.
  ASSERT_EQ(Send(id, MCI_SETEX, QL_SETEX_VOR_LEVEL_LOW | QL_SETEX_EOS_TIME, &settings), 0u);
  // The script lasts 2000 ms, so the recording ends with 500 ms of silence. That gives two
  // silences, 500..1500 and 2000..2500, both longer than the 300 ms that end a sentence.
  Record(id, 2500);
  const auto vor = NotesOf(QL_MSG_VOR);
  ASSERT_EQ(vor.size(), 3u);
  EXPECT_EQ(vor[0].wparam, 0u) << "fell below";
  EXPECT_EQ(vor[1].wparam, 2u) << "above again";
  EXPECT_EQ(vor[2].wparam, 0u);
  EXPECT_EQ(NotesOf(QL_MSG_EOS).size(), 2u) << "once per silence: the gap and the end";
  // Two tones of 500 ms remain. The tolerance is two ticks of 10 ms, for the edges between sound
  // and silence.
  EXPECT_NEAR(static_cast<double>(Status(id, MCI_STATUS_LENGTH)), 1000, 20) << "silence is not recorded";
}

// The VOR level is on the level meter's scale, where a peak of 7872 is 50
// (100 * log10(1 + 7872 * 9 / 32767)): a tone of 9000 (54) passes, one of
// 6500 (44) does not.
TEST_F(AudioDriver, VorLevelIsOnTheMeterScale) {
  struct Case {
    std::int16_t tone;
    bool recorded;
  };
  for (const Case c : {Case{9000, true}, Case{6500, false}}) {
    // The notes are counted for each case, so those of the case before must go.
    g_notes.clear();
    const UINT id = NewFile(c.recorded ? "loud.wav" : "quiet.wav");
    sim.microphone = {{c.tone, 500}};
    QL_SETEX_PARMS settings{};
    settings.dwVorLevelLow = 50;
    ASSERT_EQ(Send(id, MCI_SETEX, QL_SETEX_VOR_LEVEL_LOW, &settings), 0u);
    Record(id, 500);
    EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), c.recorded ? 500u : 0u) << c.tone;
    // Detection starts out as above the level. A recording that is loud throughout therefore posts
    // nothing, and one that is too quiet posts the single fall below.
    EXPECT_EQ(NotesOf(QL_MSG_VOR).size(), c.recorded ? 0u : 1u) << c.tone;
  }
}

TEST_F(AudioDriver, DiskSpaceRunsOut) {
  const UINT id = NewFile();
  sim.microphone = {{1000, 60000}};
  // 16-bit samples at 16000 Hz take 32000 bytes a second. With 64000 bytes free, fewer than 40 KB
  // are left after roughly 0.7 s, and nothing is left after 2 s.
  sim.freeDiskBytes = 32000 * 2;  // two seconds
  QL_SETEX_PARMS settings{};
  settings.dwDiskSpaceWarning = 40;  // KB
  ASSERT_EQ(Send(id, MCI_SETEX, QL_SETEX_DISKSPACE_WARNING, &settings), 0u);
  MCI_RECORD_PARMS record{reinterpret_cast<DWORD_PTR>(window_), 0, 0};
  ASSERT_EQ(Send(id, MCI_RECORD, MCI_NOTIFY | MCI_RECORD_INSERT, &record), 0u);
  // No stop is sent: the recording has to end by itself, well within these 5 seconds.
  Run(5000);
  // Space stays below the threshold until it runs out, and the warning still comes only once.
  EXPECT_EQ(NotesOf(QL_MSG_DISKSPACE_WARNING).size(), 1u);
  EXPECT_EQ(NotesOf(QL_MSG_OUT_OF_DISKSPACE).size(), 1u);
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP);
  // What was recorded before the disk was full is kept.
  EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), 2000u);
  EXPECT_EQ(Status(id, QL_STATUS_LAST_NOTIFY_ERROR), QLERR_FAILURE_STOP);
  EXPECT_EQ(NotesOf(MM_MCINOTIFY).back().wparam, MCI_NOTIFY_FAILURE);
}

TEST_F(AudioDriver, SaveKeepsForeignChunksByteForByte) {
  qlaudiodrv::SoundFile original;
  original.format.rate = 8000;
  original.format.bits = 8;
  std::vector<std::int16_t> ramp(800);
  // The values are multiples of 256 from -25600 to 25344, so they fit 8 bits without rounding and
  // can be compared exactly after the round trip.
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<std::int16_t>((i % 200) * 256 - 25600);
  original.sound.Insert(0, ramp);
  // An odd text length of 3 is followed by its padding byte. The last member puts this chunk
  // before the sound data and the next one behind it, and saving must keep both on their sides.
  original.foreign.push_back(
      {0x5453494C /* LIST */, {'I', 'N', 'F', 'O', 'I', 'C', 'M', 'T', 3, 0, 0, 0, 'a', 'b', 'c', 0}, true});
  original.foreign.push_back({0x20657563 /* cue  */, {1, 0, 0, 0, 9, 9, 9, 9}, false});
  const std::string path = PathOf("foreign.wav");
  ASSERT_EQ(qlaudiodrv::SaveSoundFile(path, original), 0u);

  const UINT id = Open(path, 0);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(Status(id, MCI_WAVE_STATUS_BITSPERSAMPLE), 8u);
  // 800 samples at 8000 Hz are 100 ms, and deleting 50 of them leaves the 400 samples checked
  // below.
  EXPECT_EQ(Status(id, MCI_STATUS_LENGTH), 100u);
  MCI_WAVE_DELETE_PARMS range{0, 0, 50};
  ASSERT_EQ(Send(id, MCI_DELETE, MCI_FROM | MCI_TO, &range), 0u);
  // Without a name the instance is saved to the file it was opened from.
  MCI_SAVE_PARMS save{0, nullptr};
  ASSERT_EQ(Send(id, MCI_SAVE, MCI_SAVE_FILE, &save), 0u);

  qlaudiodrv::SoundFile again;
  ASSERT_EQ(qlaudiodrv::LoadSoundFile(path, again), 0u);
  EXPECT_EQ(again.sound.size(), 400u);
  ASSERT_EQ(again.foreign.size(), 2u);
  EXPECT_EQ(again.foreign[0].bytes, original.foreign[0].bytes);
  EXPECT_TRUE(again.foreign[0].beforeData);
  EXPECT_EQ(again.foreign[1].bytes, original.foreign[1].bytes);
  EXPECT_FALSE(again.foreign[1].beforeData);
  EXPECT_EQ(again.sound.ReadAll()[0], ramp[400]) << "8-bit samples survive the round trip";
}

// 100 ms of a constant value, enough for the tests that look at the file system and not at the
// sound.
qlaudiodrv::SoundFile ShortSound() {
  qlaudiodrv::SoundFile sound;
  sound.format.rate = 8000;
  sound.format.bits = 16;
  sound.sound.Insert(0, std::vector<std::int16_t>(800, 1234));
  return sound;
}

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// lstat describes a link itself and not its target. The mask keeps the set-id and sticky bits as
// well, and a missing file gives 0.
mode_t ModeOf(const std::string& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// The save's temporary beside the dictation is made afresh and never opened
// through a link somebody planted under its name.
TEST_F(AudioDriver, SaveNeverWritesThroughALinkAtItsTemporaryName) {
  const std::string path = PathOf("dictation.wav");
  const std::string victim = PathOf("victim");
  std::ofstream(victim) << "somebody's file";
  // The name must be exactly the one the save uses for its temporary, or the test would pass
  // without trying anything.
  ASSERT_EQ(::symlink(victim.c_str(), (path + ".qlsave").c_str()), 0);
  ASSERT_EQ(qlaudiodrv::SaveSoundFile(path, ShortSound()), 0u);
  EXPECT_TRUE(ReadAll(victim) == "somebody's file");
  qlaudiodrv::SoundFile again;
  ASSERT_EQ(qlaudiodrv::LoadSoundFile(path, again), 0u);
  EXPECT_EQ(again.sound.size(), 800u);
}

// A saved dictation keeps who may read it: the user's choice for a file of
// theirs, owner-only for the recording's temporary.
TEST_F(AudioDriver, SaveKeepsTheTargetsPermissions) {
  const std::string path = PathOf("dictation.wav");
  for (mode_t mode : {mode_t{0640}, mode_t{0600}, mode_t{0664}}) {
    // The first save only makes sure there is a file to chmod; the second one replaces it and has
    // to carry the mode over.
    ASSERT_EQ(qlaudiodrv::SaveSoundFile(path, ShortSound()), 0u);
    // chmod is not subject to the umask, so 0664 is really set. A replacement that merely took its
    // creation mode would lose group write under the common umask 022.
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
    ASSERT_EQ(qlaudiodrv::SaveSoundFile(path, ShortSound()), 0u);
    EXPECT_EQ(ModeOf(path), mode);
  }
}

// A link where the dictation goes could lead to anybody's file: the save is
// refused and neither the link nor its target changes.
TEST_F(AudioDriver, SaveRefusesALinkAtTheTarget) {
  const std::string path = PathOf("dictation.wav");
  const std::string victim = PathOf("victim");
  std::ofstream(victim) << "somebody's file";
  ASSERT_EQ(::symlink(victim.c_str(), path.c_str()), 0);
  EXPECT_NE(qlaudiodrv::SaveSoundFile(path, ShortSound()), 0u);
  EXPECT_TRUE(ReadAll(victim) == "somebody's file");
  EXPECT_TRUE(fs::is_symlink(path));
  // The refusal leaves no temporary beside the target either.
  EXPECT_FALSE(fs::exists(path + ".qlsave"));
}

TEST_F(AudioDriver, ReadOnlyFilesRefuseChanges) {
  const UINT writer = NewFile("ro.wav");
  sim.microphone = {{1000, 1000}};
  Record(writer, 300);
  MCI_SAVE_PARMS save{0, nullptr};
  // With neither flag nor name the save goes to the instance's own path, from which the reader is
  // opened next.
  ASSERT_EQ(Send(writer, MCI_SAVE, 0, &save), 0u);
  // The writer still has the file open, and that does not keep a second instance from reading it.
  const UINT reader = Open(PathOf("ro.wav"), QL_OPEN_READ_ONLY);
  ASSERT_NE(reader, 0u);
  EXPECT_EQ(Status(reader, QL_STATUS_FILE_READ_ONLY), 1u);
  MCI_RECORD_PARMS record{};
  EXPECT_EQ(Send(reader, MCI_RECORD, MCI_RECORD_INSERT, &record), QLERR_FILE_READ_ONLY);
  MCI_WAVE_DELETE_PARMS range{0, 0, 10};
  EXPECT_EQ(Send(reader, MCI_DELETE, MCI_FROM | MCI_TO, &range), QLERR_FILE_READ_ONLY);
  EXPECT_EQ(Send(reader, MCI_SAVE, 0, &save), QLERR_FILE_READ_ONLY);
}

// A file the driver may not write is read-only to its clients whatever they
// asked for, and saving never turns a file's permissions into others.
TEST_F(AudioDriver, FilesTheDriverMayNotWriteAreReadOnlyAndSavingKeepsPermissions) {
  const UINT writer = NewFile("mode.wav");
  sim.microphone = {{1000, 5000}};
  Record(writer, 300);
  const std::string path = PathOf("mode.wav");
  ASSERT_EQ(Save(writer, path), 0u);
  const auto owner_only = fs::perms::owner_read | fs::perms::owner_write;
  fs::permissions(path, owner_only);
  // The second save has a file to replace, whose mode was narrowed in the meantime. The file now
  // holds 300 + 300 = 600 ms.
  Record(writer, 300);
  ASSERT_EQ(Save(writer, path), 0u);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::mask, owner_only) << "the mode of the file replaced";

  const auto read_only = fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read;
  fs::permissions(path, read_only);
  const auto before = fs::last_write_time(path);
  // The writer has 900 ms in memory now, but the save is refused, so the reader finds the 600 ms
  // on disk, as the last line of the test checks.
  Record(writer, 300);
  EXPECT_EQ(Save(writer, path), QLERR_FILE_READ_ONLY) << "a read-only file is not replaced";
  const UINT reader = Open(path, 0);
  ASSERT_NE(reader, 0u);
  EXPECT_EQ(Status(reader, QL_STATUS_FILE_READ_ONLY), 1u) << "opened without asking for read-only";
  MCI_RECORD_PARMS record{};
  EXPECT_EQ(Send(reader, MCI_RECORD, MCI_RECORD_INSERT, &record), QLERR_FILE_READ_ONLY);
  // Read-only holds for the file under its own name; the copy below goes to a new file and is
  // allowed.
  EXPECT_EQ(Save(reader, path), QLERR_FILE_READ_ONLY);
  EXPECT_EQ(fs::last_write_time(path), before);
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::mask, read_only);
  EXPECT_EQ(Save(reader, PathOf("copy.wav")), 0u) << "a copy under another name may be written";
  EXPECT_EQ(Status(reader, MCI_STATUS_LENGTH), 600u);
}

// The control falls back to stop when a transport command fails, so the
// driver must not go on with the action before it.
TEST_F(AudioDriver, ARefusedTransportCommandStopsTheRunningAction) {
  const UINT id = NewFile();
  sim.microphone = {{1000, 5000}};
  Record(id, 2000);
  struct Case {
    const char* what;
    UINT command;
    DWORD flags;
  };
  // One block serves play and wind alike, since both begin with the window, the start and the end.
  // The sound is 2000 ms long, so 9000 lies beyond it.
  MCI_PLAY_PARMS beyond{reinterpret_cast<DWORD_PTR>(window_), 500, 9000};
  QL_PLAY_LIST_PARMS list{reinterpret_cast<DWORD_PTR>(window_), "100,99999;"};
  for (const Case& c : {Case{"play beyond the end", MCI_PLAY, MCI_NOTIFY | MCI_FROM | MCI_TO},
                        Case{"play list beyond the end", MCI_PLAY_LIST, MCI_NOTIFY | QL_PLAY_LIST},
                        Case{"wind beyond the end", MCI_WIND, MCI_NOTIFY | MCI_FROM | MCI_TO}}) {
    MCI_PLAY_PARMS play{reinterpret_cast<DWORD_PTR>(window_), 0, 0};
    // MCI_FROM without MCI_TO plays to the end, so the action is certain to be running when the
    // refused command comes.
    ASSERT_EQ(Send(id, MCI_PLAY, MCI_NOTIFY | MCI_FROM, &play), 0u);
    Run(100);
    // If nothing were playing here, finding the driver stopped afterwards would prove nothing.
    ASSERT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_PLAY);
    // The one notification counted below must belong to the playback that was broken off.
    g_notes.clear();
    void* block = c.command == MCI_PLAY_LIST ? static_cast<void*>(&list) : static_cast<void*>(&beyond);
    EXPECT_EQ(Send(id, c.command, c.flags, block), MCIERR_OUTOFRANGE) << c.what;
    EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_STOP) << c.what;
    Run(100);
    ASSERT_EQ(NotesOf(MM_MCINOTIFY).size(), 1u) << c.what;
    EXPECT_EQ(NotesOf(MM_MCINOTIFY)[0].wparam, MCI_NOTIFY_ABORTED) << c.what;
  }
  MCI_SEEK_PARMS seek{reinterpret_cast<DWORD_PTR>(window_), 9000};
  MCI_PLAY_PARMS play{reinterpret_cast<DWORD_PTR>(window_), 0, 0};
  // Seek is the counterexample: the same kind of range error, but the playback goes on.
  ASSERT_EQ(Send(id, MCI_PLAY, MCI_NOTIFY | MCI_FROM, &play), 0u);
  EXPECT_EQ(Send(id, MCI_SEEK, MCI_TO, &seek), MCIERR_OUTOFRANGE);
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_PLAY) << "a refused seek is no transport command";
}

// The control compares the low word of a notification with its instance.
TEST_F(AudioDriver, InstanceIdsStayWithinSixteenBitsAndSkipTheOnesInUse) {
  const UINT kept = NewFile();
  // 65546 opens are more than 16 bits can count, so the ids must wrap round, leaving out 0 and the
  // id of the instance still open.
  for (int i = 0; i < 0x10000 + 10; ++i) {
    MCI_OPEN_PARMS global{};
    global.lpstrDeviceType = "dictaudio";
    ASSERT_EQ(Send(0, MCI_OPEN, MCI_OPEN_TYPE | QL_OPEN_GLOBAL_INSTANCE, &global), 0u);
    ASSERT_GE(global.wDeviceID, 1u) << i;
    ASSERT_LE(global.wDeviceID, 0xFFFFu) << i;
    ASSERT_NE(global.wDeviceID, kept) << i;
    // Each one is closed again, so that ids can be used anew and `kept` is the only one taken.
    ASSERT_EQ(Send(global.wDeviceID, MCI_CLOSE, 0, nullptr), 0u);
  }
  EXPECT_EQ(Status(kept, MCI_STATUS_LENGTH), 0u) << "the instance kept open still answers";
}

TEST_F(AudioDriver, ClearingThePlayedRangesDuringPlaybackIsHarmless) {
  const UINT id = NewFile();
  sim.microphone = {{1000, 5000}};
  Record(id, 1000);
  QL_PLAY_LIST_PARMS list{reinterpret_cast<DWORD_PTR>(window_), "0,300;500,700;"};
  ASSERT_EQ(Send(id, MCI_PLAY_LIST, MCI_NOTIFY | QL_PLAY_LIST, &list), 0u);
  Run(100);
  // The instance remembers by index where its range stands in this list, and after the clear that
  // index lies past the end. The driver must cope with that until the next range is added.
  sim.played.clear();
  Run(1000);
  // The range that was playing during the clear is not written again, only the second one.
  ASSERT_EQ(sim.played.size(), 1u) << "the next range is written down again";
  EXPECT_EQ(sim.played[0].from, 500u);
  EXPECT_EQ(sim.played[0].to, 700u);
}

TEST_F(AudioDriver, WindingMovesFasterThanPlayingAndEndsWithANotification) {
  const UINT id = NewFile();
  sim.microphone = {{1000, 10000}};
  Record(id, 5000);
  g_notes.clear();
  MCI_GENERIC_PARMS generic{reinterpret_cast<DWORD_PTR>(window_)};
  ASSERT_EQ(Send(id, MCI_WIND, MCI_NOTIFY | QL_WIND_TO_START, &generic), 0u);
  // The recording left the position at 5000, so reaching 0 within 1000 ms takes more than five
  // times the speed of playing.
  Run(1000);
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 0u);
  EXPECT_EQ(NotesOf(MM_MCINOTIFY).size(), 1u);
  QL_WIND_PARMS range{reinterpret_cast<DWORD_PTR>(window_), 1000, 4000};
  ASSERT_EQ(Send(id, MCI_WIND, MCI_NOTIFY | MCI_FROM | MCI_TO, &range), 0u);
  Run(100);
  // After 100 ms the 3000 ms range must still be under way, so winding takes time and is no jump.
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_SEEK);
  Run(1000);
  // It ends exactly on the target, although the steps are large.
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 4000u);
}

TEST_F(AudioDriver, InjectedFailuresAndFormats) {
  const UINT id = NewFile();
  // The injected error comes back as it is and is used up by one command, so the same status
  // request succeeds the second time.
  sim.failNextCommand = 277;
  MCI_STATUS_PARMS status{};
  status.dwItem = MCI_STATUS_LENGTH;
  EXPECT_EQ(Send(id, MCI_STATUS, MCI_STATUS_ITEM, &status), 277u);
  EXPECT_EQ(Send(id, MCI_STATUS, MCI_STATUS_ITEM, &status), 0u);

  // A failure aimed at one command lets the others pass until it comes.
  sim.failNextCommand = 277;
  sim.failCommand = MCI_PLAY;
  EXPECT_EQ(Send(id, MCI_STATUS, MCI_STATUS_ITEM, &status), 0u);
  MCI_PLAY_PARMS play{reinterpret_cast<DWORD_PTR>(window_), 0, 0};
  EXPECT_EQ(Send(id, MCI_PLAY, MCI_NOTIFY, &play), 277u);
  // The aim is cleared together with the failure, so a later failNextCommand hits whatever command
  // comes next.
  EXPECT_EQ(sim.failCommand, 0u);
  EXPECT_EQ(Send(id, MCI_PLAY, MCI_NOTIFY, &play), 0u);
  Run(100);

  sim.unopenableExtension = "wma";
  DWORD error = 0;
  // There is no such file, and the answer is still the format error, so the extension decides
  // before the file is looked for. It matches in any case of letters.
  EXPECT_EQ(Open(PathOf("a.WMA"), 0, &error), 0u);
  EXPECT_EQ(error, QLERR_UNSUPPORTED_FILE_FORMAT);

  // Opened without a format flag, so the format comes from the MCI_SET below.
  const UINT fresh = Open(PathOf("fresh.wav"), QL_OPEN_NEW_FILE);
  ASSERT_NE(fresh, 0u);
  MCI_WAVE_SET_PARMS set{};
  set.wFormatTag = WAVE_FORMAT_PCM;
  set.nChannels = 1;
  set.nSamplesPerSec = 11025;
  // Byte rate and block alignment stay zero in the block, and the PCM format is accepted all the
  // same.
  set.wBitsPerSample = 16;
  ASSERT_EQ(Send(fresh, MCI_SET, MCI_WAVE_SET_FORMAT_ALL, &set), 0u);
  EXPECT_EQ(Status(fresh, MCI_WAVE_STATUS_SAMPLESPERSEC), 11025u);
  set.wFormatTag = 0x7777;  // no codec knows it
  EXPECT_EQ(Send(fresh, MCI_SET, MCI_WAVE_SET_FORMAT_ALL, &set), QLERR_UNSUPPORTED_WAVE_FORMAT);
  EXPECT_EQ(Status(fresh, MCI_WAVE_STATUS_FORMATTAG), WAVE_FORMAT_PCM) << "the format before stays";
}

TEST_F(AudioDriver, StatusItemsGlobalDataAndInformation) {
  const UINT id = NewFile();
  QL_SETEX_PARMS settings{};
  settings.dwEosTime = 700;
  settings.dwDownloadLenInterval = 250;
  // MCI_SET_ON switches on the audio feedback; the two times come from the fields their flags
  // name.
  ASSERT_EQ(
      Send(id, MCI_SETEX,
           QL_SETEX_EOS_TIME | QL_SETEX_DOWNLOAD_INTERVAL | QL_SETEX_AUDIO_FEEDBACK | MCI_SET_ON, &settings),
      0u);
  sim.microphone = {{1000, 1000}};
  Record(id, 400);
  struct Case {
    DWORD item;
    DWORD_PTR value;
  };
  const Case cases[] = {{MCI_STATUS_LENGTH, 400},
                        {MCI_STATUS_POSITION, 400},
                        {MCI_STATUS_MODE, MCI_MODE_STOP},
                        {MCI_WAVE_STATUS_FORMATTAG, WAVE_FORMAT_PCM},
                        {MCI_WAVE_STATUS_CHANNELS, 1},
                        {MCI_WAVE_STATUS_SAMPLESPERSEC, 16000},
                        {MCI_WAVE_STATUS_AVGBYTESPERSEC, 32000},
                        {MCI_WAVE_STATUS_BLOCKALIGN, 2},
                        {MCI_WAVE_STATUS_BITSPERSAMPLE, 16},
                        {QL_STATUS_AUDIO_FEEDBACK, 1},
                        {QL_STATUS_EOS_TIME, 700},
                        {QL_STATUS_FILE_READ_ONLY, 0},
                        {QL_STATUS_DOWNLOAD_LENGTH, 400},
                        {QL_STATUS_DOWNLOAD_INTERVAL, 250},
                        {QL_STATUS_LAST_NOTIFY_ERROR, 0},
                        {QL_STATUS_ENCRYPTED, 0}};
  // The item is printed in hexadecimal, so a failing row can be told from the others.
  for (const Case& c : cases) EXPECT_EQ(Status(id, c.item), c.value) << std::hex << c.item;

  QL_GLOBALDATA_PARMS global{0, 3, 20, 80};
  // Only tone and speed carry a flag, so the last value of the block is not offered as a setting.
  ASSERT_EQ(Send(id, MCI_SET_GLOBALDATA, QL_GLOBALDATA_TONE | QL_GLOBALDATA_PLAYBACK_SPEED, &global), 0u);
  MCI_STATUS_PARMS status{};
  status.dwItem = QL_GLOBALSTATUS_PLAYBACK_SPEED;
  ASSERT_EQ(Send(id, MCI_STATUS_GLOBALDATA, MCI_STATUS_ITEM, &status), 0u);
  EXPECT_EQ(status.dwReturn, 20u);
  status.dwItem = QL_GLOBALSTATUS_TONE;
  ASSERT_EQ(Send(id, MCI_STATUS_GLOBALDATA, MCI_STATUS_ITEM, &status), 0u);
  EXPECT_EQ(status.dwReturn, 3u);

  char text[260];
  MCI_INFO_PARMS info{0, text, sizeof text};
  ASSERT_EQ(Send(id, MCI_INFO, MCI_INFO_PRODUCT, &info), 0u);
  EXPECT_NE(std::string(text).find("audio driver"), std::string::npos);
  // The old text shows that the driver writes an empty string and does not just leave the buffer
  // alone.
  char fileinfo[511] = "stale";
  QL_FILEINFO_PARMS item{0, fileinfo, sizeof fileinfo, 1};
  EXPECT_EQ(Send(id, MCI_GET_FILEINFO, QL_GET_FILEINFO_ITEM, &item), 0u);
  EXPECT_STREQ(fileinfo, "");
  // Nonzero at first, so the zero checked below must have been written by the driver.
  QL_FILEEXT_PARMS ext{0, 5, 6};
  EXPECT_EQ(Send(id, MCI_GET_FILEEXT, QL_GET_FILEEXT, &ext), 0u);
  EXPECT_EQ(ext.dwValue1, 0u);
  // Reset the speed for the tests that follow in this process.
  global.dwPlaybackSpeed = 0;
  Send(id, MCI_SET_GLOBALDATA, QL_GLOBALDATA_PLAYBACK_SPEED, &global);
}

TEST_F(AudioDriver, PlaybackPostsOutputLevelsAndAutoBackspaceStepsBack) {
  const UINT id = NewFile();
  sim.microphone = {{12000, 3000}};
  Record(id, 3000);
  QL_SETEX_PARMS settings{};
  settings.dwAutoBackspace = 500;
  ASSERT_EQ(Send(id, MCI_SETEX, QL_SETEX_AUTO_BACKSPACE | MCI_SET_ON, &settings), 0u);
  g_notes.clear();
  MCI_PLAY_PARMS play{reinterpret_cast<DWORD_PTR>(window_), 1000, 0};
  // Plays from 1000 to the end at 3000, so after 600 ms it stands at 1600 and is still running.
  ASSERT_EQ(Send(id, MCI_PLAY, MCI_NOTIFY | MCI_FROM, &play), 0u);
  Run(600);
  EXPECT_EQ(Status(id, MCI_STATUS_MODE), MCI_MODE_PLAY);
  // Sent while the instance plays, as idle instances are passed over; running for no time then
  // delivers it.
  sim.PostRealtimeViolation();
  Run(0);
  MCI_GENERIC_PARMS stop{reinterpret_cast<DWORD_PTR>(window_)};
  ASSERT_EQ(Send(id, MCI_STOP, 0, &stop), 0u);
  Run(0);
  EXPECT_EQ(Status(id, MCI_STATUS_POSITION), 1100u) << "1600 less the auto-backspace";
  const auto levels = NotesOf(QL_MSG_OUTPUT_LEVEL);
  ASSERT_FALSE(levels.empty());
  EXPECT_NEAR(static_cast<double>(levels[0].wparam), 12000, 20);
  EXPECT_EQ(NotesOf(QL_MSG_REALTIME_VIOLATION).size(), 1u);
  // The end of the sound was not reached, so the stop reports the playback as aborted and not as
  // successful.
  EXPECT_EQ(NotesOf(MM_MCINOTIFY).back().wparam, MCI_NOTIFY_ABORTED);
  // Goes to every instance whatever it is doing, so the stopped one gets it. The count of one
  // holds because no other instance is open.
  sim.PostDownloadLength(1234);
  Run(0);
  ASSERT_EQ(NotesOf(QL_MSG_DOWNLOAD_LENGTH).size(), 1u);
  EXPECT_EQ(NotesOf(QL_MSG_DOWNLOAD_LENGTH)[0].wparam, 1234u);
}

TEST_F(AudioDriver, CloseDiscardsUnsavedChangesAndThePasswordIsOnlyKeptInMemory) {
  const UINT id = NewFile("keep.wav");
  sim.microphone = {{1000, 5000}};
  Record(id, 500);
  MCI_SAVE_PARMS save{0, nullptr};
  ASSERT_EQ(Send(id, MCI_SAVE, 0, &save), 0u);
  Record(id, 500);
  const std::string secret = "s3cret-pass";
  QL_SETEX_PARMS settings{};
  settings.lpstrPassword = secret.c_str();
  ASSERT_EQ(Send(id, MCI_SETEX, QL_SETEX_PASSWORD, &settings), 0u);
  // The second save, made with the password set, puts 1000 ms on disk. The recording after it
  // brings memory to 1500 ms, and the close drops those last 500.
  ASSERT_EQ(Send(id, MCI_SAVE, 0, &save), 0u);
  Record(id, 500);
  ASSERT_EQ(Send(id, MCI_CLOSE, 0, nullptr), 0u);
  // The id is closed already, and the list must hold only the instance opened next.
  opened_.clear();
  const UINT again = Open(PathOf("keep.wav"), 0);
  ASSERT_NE(again, 0u);
  EXPECT_EQ(Status(again, MCI_STATUS_LENGTH), 1000u) << "the last, unsaved recording is gone";
  std::ifstream in(PathOf("keep.wav"), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The search covers the raw bytes of the whole file, so the password would be found in any chunk
  // that held it as plain text.
  EXPECT_EQ(bytes.find(secret), std::string::npos);
}

}  // namespace
