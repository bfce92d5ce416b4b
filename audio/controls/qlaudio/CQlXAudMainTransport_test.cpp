// Spoken instructions through the control: recorded, kept in step with the
// recording, edited, saved into the file and read back.
#include <gmock/gmock.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "audio/controls/qlaudio/CQlXAudTestSupport.h"
#include "snxapi/snxapi.h"

namespace {

using qlaudio_test::ControlWithNewFile;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Pairs = std::vector<std::pair<DWORD, DWORD>>;

// Drives the control through its client interface against a simulated audio driver. The helpers
// turn the two-dimensional arrays of the list property into plain pairs and back, so each test can
// compare starts and ends directly.
class SpokenInstructionsThroughTheControl : public ControlWithNewFile {
 protected:
  // The client's view of the list.
  Pairs List() {
    VARIANT value;
    VariantInit(&value);
    EXPECT_EQ(audio_->get_SpokenInstructionList(&value), qlxaudOK);
    Pairs out;
    // A variant that is no LONG array is taken as an empty list, which is what a new file is
    // expected to give.
    if (value.vt != (VT_ARRAY | VT_I4)) return out;
    // Starting at -1 means that a failed bounds call reads no entries, the same as an empty
    // dimension.
    LONG high = -1;
    SafeArrayGetUBound(value.parray, 2, &high);
    for (LONG j = 0; j <= high; ++j) {
      LONG start = 0, end = 0;
      // The first index picks start (0) or end (1), the second the instruction.
      LONG at[2] = {0, j};
      SafeArrayGetElement(value.parray, at, &start);
      at[0] = 1;
      SafeArrayGetElement(value.parray, at, &end);
      out.emplace_back(static_cast<DWORD>(start), static_cast<DWORD>(end));
    }
    VariantClear(&value);
    return out;
  }
  HRESULT SetList(const Pairs& pairs) {
    // Each bound is a count followed by a lower bound: two rows for start and end, then one column
    // per pair, both numbered from 0.
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {static_cast<ULONG>(pairs.size()), 0}};
    SAFEARRAY* array = SafeArrayCreate(VT_I4, 2, bounds);
    for (LONG j = 0; j < static_cast<LONG>(pairs.size()); ++j) {
      LONG values[2] = {static_cast<LONG>(pairs[static_cast<std::size_t>(j)].first),
                        static_cast<LONG>(pairs[static_cast<std::size_t>(j)].second)};
      for (LONG i = 0; i < 2; ++i) {
        LONG at[2] = {i, j};
        SafeArrayPutElement(array, at, &values[i]);
      }
    }
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_ARRAY | VT_I4;
    value.parray = array;
    const HRESULT result = audio_->put_SpokenInstructionList(value);
    // The variant has owned the array since it was put into parray, so this call frees it. It
    // comes after the property call, which still reads the array.
    VariantClear(&value);
    return result;
  }
  // The markers stored in a file, as the sound-file library reads them.
  static Pairs MarkersIn(const std::string& path) {
    // The block has room for 32 pairs of two 32-bit values, 8 bytes each, so 32 * 8 = 256. Pair 1,
    // for example, lies in bytes 8 to 15.
    std::array<BYTE, 256> block{};
    // A file whose markers cannot be read gives the same empty result as one without markers.
    if (QLSNXReadSpokenInstructionMarkers(path.c_str(), block.data()) != 0) return {};
    Pairs out;
    for (std::size_t i = 0; i < 32; ++i) {
      std::uint32_t pair[2];
      // Copied rather than cast, because a byte array need not be aligned for 32-bit values.
      std::memcpy(pair, block.data() + i * 8, sizeof pair);
      // A start of 0xFFFFFFFF ends the list before the 32 places are used up.
      if (pair[0] == 0xFFFFFFFF) break;
      out.emplace_back(pair[0], pair[1]);
    }
    return out;
  }
  // Counts the recordings the simulated driver was asked to start. It shows whether a method sent
  // a command or only changed the state.
  std::size_t Recordings() const { return GetAudioDriverSimulation().recordedOn.size(); }
  long Count(const std::string& event) const { return std::count(events_.begin(), events_.end(), event); }
};

TEST_F(SpokenInstructionsThroughTheControl, NewFileHasAnEmptyList) {
  EXPECT_THAT(List(), IsEmpty());
}

// An instruction recorded from stop, then dictation after it: the
// instruction covers what was recorded until Record ended it.
TEST_F(SpokenInstructionsThroughTheControl, RecordedFromStopThenDictationGoesOn) {
  GetAudioDriverSimulation().microphone = {{8000, 5000}};
  Connect();
  ASSERT_EQ(audio_->RecordSpokenInstruction(), qlxaudOK);
  EXPECT_EQ(main_->state(), qlxRecordSpokenInstruction);
  // Starting from stop needs a real record command, so the count goes to one here and must stay
  // there when Record() ends the instruction.
  EXPECT_EQ(Recordings(), 1u);
  Run(1000);
  ASSERT_EQ(audio_->Record(), qlxaudOK);
  EXPECT_EQ(main_->state(), qlxRecord);
  EXPECT_EQ(Recordings(), 1u) << "ending the instruction sends no new command";
  Run(1000);
  ASSERT_EQ(audio_->Stop(), qlxaudOK);
  // Run(0) lets reports that are still waiting arrive before the list is read.
  Run(0);
  const Pairs list = List();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].first, 0u);
  // The end is known only as closely as the position reports come in, hence the tolerance of 130.
  EXPECT_NEAR(list[0].second, 1000, 130) << "the end follows the position reports";
  EXPECT_GE(Count("SpokenInstruction"), 1);
}

// The instruction begins about 1000 into a running recording and ends 500 later. The last 500
// belong to the dictation again and must not stretch it to 2000. The count of recordings stays at
// one because only the state changes.
TEST_F(SpokenInstructionsThroughTheControl, StartedWhileRecordingWithoutANewCommand) {
  GetAudioDriverSimulation().microphone = {{8000, 5000}};
  ASSERT_EQ(audio_->Record(), qlxaudOK);
  Run(1000);
  ASSERT_EQ(audio_->RecordSpokenInstruction(), qlxaudOK);
  EXPECT_EQ(main_->state(), qlxRecordSpokenInstruction);
  EXPECT_EQ(Recordings(), 1u);
  EXPECT_EQ(audio_->RecordSpokenInstruction(), qlxaudOK) << "already in one: nothing to do";
  Run(500);
  ASSERT_EQ(audio_->Record(), qlxaudOK);
  Run(500);
  ASSERT_EQ(audio_->Stop(), qlxaudOK);
  Run(0);
  const Pairs list = List();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_NEAR(list[0].first, 1000, 130);
  EXPECT_NEAR(list[0].second, 1500, 130);
}

// Below the VOR level the control stays in VORStop; the instruction is noted
// and the state it came from says so.
TEST_F(SpokenInstructionsThroughTheControl, StartedBelowTheVorLevelStaysInVorStop) {
  GetAudioDriverSimulation().microphone = {{8000, 5000}};
  ASSERT_EQ(audio_->Record(), qlxaudOK);
  Run(300);
  // Sets VORStop directly, so the test does not depend on the simulated level falling.
  CQlXAudMainTestAccess::SetState(*main_, qlxVORStop);
  ASSERT_EQ(audio_->RecordSpokenInstruction(), qlxaudOK);
  EXPECT_EQ(main_->state(), qlxVORStop);
  // The previous state is how the control remembers the instruction while it waits in VORStop. The
  // second call below relies on it to do nothing.
  EXPECT_EQ(main_->previous_state(), qlxRecordSpokenInstruction);
  EXPECT_EQ(audio_->RecordSpokenInstruction(), qlxaudOK);
  EXPECT_EQ(main_->state(), qlxVORStop) << "right after one: nothing to do";
  EXPECT_EQ(Recordings(), 1u);
  ASSERT_EQ(audio_->Stop(), qlxaudOK);
}

TEST_F(SpokenInstructionsThroughTheControl, RefusedWithoutFileOrOnASliderOutOfStart) {
  // The file is still open here, so only the slider can cause this refusal.
  CQlXAudMainTestAccess::SetSlider(*main_, true, qlxaudStopPressed);
  EXPECT_EQ(audio_->RecordSpokenInstruction(), qlxaudIncorrectState);
  EXPECT_EQ(main_->state(), qlxStop);
  // The slider is taken away again before the file is closed; otherwise it could cover for a
  // missing check of the open file.
  CQlXAudMainTestAccess::SetSlider(*main_, false, qlxaudPlayPressed);
  ASSERT_EQ(audio_->CloseFile(), qlxaudOK);
  EXPECT_EQ(audio_->RecordSpokenInstruction(), qlxaudIncorrectState);
  EXPECT_EQ(Recordings(), 0u);
}

// The list goes into the file when it is saved under a new name, comes back
// when the file is opened again, and an unsaved change is gone after
// closing.
TEST_F(SpokenInstructionsThroughTheControl, SavedIntoTheFileAndReadBack) {
  RecordFor(3000);
  ASSERT_EQ(SetList({{500, 1000}, {2000, 2500}}), qlxaudOK);
  const std::string saved = (folder_ / "letter.wav").string();
  ASSERT_EQ(audio_->SaveFileAs(platform::BStr::FromUtf8(saved).get()), qlxaudOK);
  // SaveFileAs() must have written the markers already, as the file has not been closed yet.
  EXPECT_THAT(MarkersIn(saved),
              ElementsAre(std::pair<DWORD, DWORD>{500, 1000}, std::pair<DWORD, DWORD>{2000, 2500}));
  EXPECT_THAT(List(), ElementsAre(std::pair<DWORD, DWORD>{500, 1000}, std::pair<DWORD, DWORD>{2000, 2500}));

  // Changes the list without saving. The stored pairs must survive closing, and opening the file
  // again must bring them back instead of this one.
  ASSERT_EQ(SetList({{100, 200}}), qlxaudOK);
  ASSERT_EQ(audio_->CloseFile(), qlxaudOK);
  EXPECT_THAT(MarkersIn(saved),
              ElementsAre(std::pair<DWORD, DWORD>{500, 1000}, std::pair<DWORD, DWORD>{2000, 2500}))
      << "closing without saving keeps the stored markers";
  ASSERT_EQ(audio_->OpenFile(platform::BStr::FromUtf8(saved).get()), qlxaudOK);
  EXPECT_THAT(List(), ElementsAre(std::pair<DWORD, DWORD>{500, 1000}, std::pair<DWORD, DWORD>{2000, 2500}));

  // The same change once more, this time with SaveFile(). The file is read only after CloseFile(),
  // since the list goes in at that point.
  ASSERT_EQ(SetList({{100, 200}}), qlxaudOK);
  ASSERT_EQ(audio_->SaveFile(), qlxaudOK);
  ASSERT_EQ(audio_->CloseFile(), qlxaudOK);
  EXPECT_THAT(MarkersIn(saved), ElementsAre(std::pair<DWORD, DWORD>{100, 200}))
      << "a saved file gets its list when it is closed";
}

TEST_F(SpokenInstructionsThroughTheControl, DeletingAndUndoingMoveTheListAndTellTheClient) {
  RecordFor(3000);
  ASSERT_EQ(SetList({{500, 1500}, {2500, 3000}}), qlxaudOK);
  // Connected only after the list is set, so that its own event is not counted and the delete
  // accounts for exactly one.
  Connect();
  ASSERT_EQ(audio_->DeleteFromTo(1000, 2000), qlxaudOK);
  // The cut from 1000 to 2000 takes the tail of the first instruction, 500 to 1500, and leaves 500
  // to 1000. The second lies wholly behind the cut and moves forward by 1000, from 2500 to 1500
  // and from 3000 to 2000.
  EXPECT_THAT(List(), ElementsAre(std::pair<DWORD, DWORD>{500, 1000}, std::pair<DWORD, DWORD>{1500, 2000}));
  EXPECT_EQ(Count("SpokenInstruction"), 1);
  ASSERT_EQ(audio_->UndoLastDelete(), qlxaudOK);
  // The undo must give back the tail that was cut off as well as move the second pair, so shifting
  // the shortened list would not be enough.
  EXPECT_THAT(List(), ElementsAre(std::pair<DWORD, DWORD>{500, 1500}, std::pair<DWORD, DWORD>{2500, 3000}));
  EXPECT_EQ(Count("SpokenInstruction"), 2);
}

// The Command button during playback marks a passage that was dictated
// already: from where it was pressed to where it was let go.
TEST_F(SpokenInstructionsThroughTheControl, MarkedDuringPlayback) {
  GetAudioDriverSimulation().microphone = {{8000, 5000}};
  ASSERT_EQ(audio_->Record(), qlxaudOK);
  Run(3000);
  ASSERT_EQ(audio_->Stop(), qlxaudOK);
  ASSERT_EQ(audio_->PlayFromTo(0, 3000), qlxaudOK);
  Run(1000);
  main_->MarkSpokenInstructionStart();
  // Setting the start mark alone already counts as a change to the file.
  EXPECT_TRUE(main_->file_device().is_modified());
  Run(1000);
  main_->MarkSpokenInstructionEnd();
  // Playback goes on for another 500 after the end mark, up to about 2500. An end that still
  // followed the playback position would show here.
  Run(500);
  const Pairs list = List();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_NEAR(list[0].first, 1000, 130);
  EXPECT_NEAR(list[0].second, 2000, 130) << "the mark ends where the button was let go";
  ASSERT_EQ(audio_->Stop(), qlxaudOK);
}

// A seek after a recording moves nothing: only the positions the recording
// itself went through move or overwrite instructions.
struct SeekCase {
  const char* name;
  QlXRecordMode mode;
  Pairs recorded;  // the list once 500 ms are recorded at 500
  DWORD length;    // of the file afterwards
};

class SeekAfterRecording : public SpokenInstructionsThroughTheControl,
                           public ::testing::WithParamInterface<SeekCase> {};

// Records 500 at position 500, then seeks forward and back, comparing the list with the same
// expected pairs each time. Only the recording may have moved them. Closing the file at the end
// shows that the stored markers agree with the list.
TEST_P(SeekAfterRecording, KeepsTheInstructionsWhereTheRecordingLeftThem) {
  const SeekCase& c = GetParam();
  RecordFor(3000);
  const std::string saved = (folder_ / "letter.wav").string();
  ASSERT_EQ(audio_->SaveFileAs(platform::BStr::FromUtf8(saved).get()), qlxaudOK);
  ASSERT_EQ(SetList({{2000, 2500}}), qlxaudOK);
  ASSERT_EQ(audio_->put_RecordMode(c.mode), qlxaudOK);
  ASSERT_EQ(audio_->put_SoundPosition(500), qlxaudOK);
  RecordFor(500);
  // Fixes the state before any seek. Without it, a list that was already wrong after recording
  // would be blamed on the seek.
  ASSERT_EQ(List(), c.recorded);

  ASSERT_EQ(audio_->put_SoundPosition(3000), qlxaudOK);
  Run(0);
  EXPECT_EQ(List(), c.recorded) << "the seek moved the list";
  // The second seek goes behind the place where the recording began, the first went far past its
  // end. Each could be mistaken for recorded movement in its own direction.
  ASSERT_EQ(audio_->put_SoundPosition(200), qlxaudOK);
  Run(0);
  EXPECT_EQ(List(), c.recorded) << "a seek back moved the list";
  LONG length = 0;
  ASSERT_EQ(audio_->get_SoundLength(&length), qlxaudOK);
  EXPECT_EQ(static_cast<DWORD>(length), c.length);
  ASSERT_EQ(audio_->SaveFile(), qlxaudOK);
  ASSERT_EQ(audio_->CloseFile(), qlxaudOK);
  EXPECT_EQ(MarkersIn(saved), c.recorded) << "what the file keeps";
}

// GoogleTest finds this by its name and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const SeekCase& c, std::ostream* out) {
  *out << c.name;
}

// Becomes the last part of the test name, so the names must be unique and made of letters, digits
// or underscores.
std::string SeekCaseName(const ::testing::TestParamInfo<SeekCase>& info) {
  return info.param.name;
}

// Inserting 500 at 500 pushes the instruction from 2000 to 2500 and lengthens the file from 3000
// to 3500. Overwriting replaces 500 to 1000, which lies before the instruction, so the list and
// the length stay as they were.
INSTANTIATE_TEST_SUITE_P(Modes, SeekAfterRecording,
                         ::testing::Values(SeekCase{"Insert", qlxInsert, {{2500, 3000}}, 3500},
                                           SeekCase{"Overwrite", qlxOverwrite, {{2000, 2500}}, 3000}),
                         SeekCaseName);

// Record pause stops the driver on the way: the recording's last position
// report, which comes after, still moves what lies behind it.
TEST_F(SpokenInstructionsThroughTheControl, RecordPauseKeepsTheRecordingsLastReport) {
  RecordFor(3000);
  ASSERT_EQ(SetList({{2000, 2500}}), qlxaudOK);
  ASSERT_EQ(audio_->put_RecordMode(qlxInsert), qlxaudOK);
  ASSERT_EQ(audio_->put_SoundPosition(500), qlxaudOK);
  ASSERT_EQ(audio_->Record(), qlxaudOK);
  Run(500);
  ASSERT_EQ(audio_->RecordPause(), qlxaudOK);
  // The list is read only after the late report has had its chance to arrive. The whole 500 must
  // count: 2000 to 2500 becomes 2500 to 3000, and a lost report would leave the shift short.
  Run(0);
  EXPECT_THAT(List(), ElementsAre(std::pair<DWORD, DWORD>{2500, 3000}));
}

TEST_F(SpokenInstructionsThroughTheControl, ListPropertyRefusesWhatIsNoArray) {
  Connect();
  VARIANT value;
  VariantInit(&value);
  // A plain number has no array bit and is refused as an invalid argument. The array type with a
  // null pointer below gets the pointer error instead, so the client can tell the two apart.
  value.vt = VT_I4;
  EXPECT_EQ(audio_->put_SpokenInstructionList(value), qlxaudINVALIDARG);
  value.vt = VT_ARRAY | VT_I4;
  value.parray = nullptr;
  EXPECT_EQ(audio_->put_SpokenInstructionList(value), qlxaudPOINTER);
  EXPECT_EQ(audio_->get_SpokenInstructionList(nullptr), qlxaudPOINTER);
  // Refused values must not reach the client as a change.
  EXPECT_THAT(events_, IsEmpty());
  ASSERT_EQ(SetList({{10, 20}}), qlxaudOK);
  // One event after a valid list also proves that the connection works, so the empty list of
  // events above means something.
  EXPECT_THAT(events_, ElementsAre("SpokenInstruction"));
  EXPECT_THAT(Log(), ::testing::HasSubstr("IQlAudio::SpokenInstructionList() - argument is no array"));
}

}  // namespace
