/*
 * Checks CSpokenInstructionHandler from the outside: builds small WAV and DSS files in a scratch
 * folder, loads them, drives the handler and compares its list, changed flag, log lines and the
 * marker bytes on disk. The helpers at the top make the input files and arrays and turn lists and
 * arrays back into plain pairs, so that expectations can be written as literals. Tests start from
 * the fixture's Load, which leaves the changed flag set for a list that is not empty; a test that
 * looks at the flag clears it first. The rules for following positions are a table of step
 * sequences, replayed by one parameterized test. Files are read back through the snxapi reader and
 * not through the handler, so a mistake made alike in its loading and its writing would still
 * show.
 */
#include "audio/controls/qlaudio/CSpokenInstructionHandler.h"

#include "audio/controls/qlaudio/CQlXAudRecordingLogging.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/com/com_ptr.h"
#include "platform/com/hresult.h"
#include "snxapi/snx_test_util.h"
#include "snxapi/snxapi.h"
#include "snxapi/wav_test_util.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using Pairs = std::vector<std::pair<DWORD, DWORD>>;
using snx_test::Bytes;

// What a VT_I2 element of 0xFFFF must become in SetList: read as signed it is -1, and widened to
// 32 bits it has every bit set.
constexpr DWORD kFree = CInstructionList::kFreePosition;

using qlaudio_test::RecordingLogging;

// The marker block as it lies in a file: 32 slots of 8 bytes, start then end, in the byte order of
// the machine. Slots without a pair keep 0xFF in every byte, so MarkerBytes({}) is the block of an
// empty list. The block has no room for more than 32 pairs, and the copy loop does not check this.
Bytes MarkerBytes(const Pairs& pairs) {
  Bytes bytes(256, 0xFF);
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    std::memcpy(bytes.data() + 8 * i, &pairs[i].first, 4);
    std::memcpy(bytes.data() + 8 * i + 4, &pairs[i].second, 4);
  }
  return bytes;
}

// The extra chunks go behind the sound data. Called without arguments it gives a valid file that
// has no place for markers yet, which the handler must still treat as supported.
Bytes Wav(const std::vector<Bytes>& extra = {}) {
  std::vector<Bytes> chunks = {snx_test::Fmt(1, 1, 8000, 16),
                               snx_test::Chunk("data", snx_test::Samples16(80, 1))};
  chunks.insert(chunks.end(), extra.begin(), extra.end());
  return snx_test::Riff("WAVE", chunks);
}

Bytes WavWithMarkers(const Pairs& pairs) {
  // The label and the 256 bytes form the body of one IKEY chunk, the block starting directly
  // behind the label text.
  Bytes key = snx_test::Text("SpokenInstructionMarkers");
  const Bytes markers = MarkerBytes(pairs);
  key.insert(key.end(), markers.begin(), markers.end());
  return Wav({snx_test::List({snx_test::Chunk("IKEY", key)})});
}

// A DSS file with `headers` file headers; the third, when there, holds the
// markers.
Bytes Dss(std::uint8_t headers, const Pairs& pairs = {}) {
  // DssHeader1 is told the header count and supplies the first header, so the loop begins at 1 and
  // adds the others. Dss(2) therefore has no marker block and ignores `pairs`, while Dss(3) has
  // one, even if it is empty.
  Bytes file = snx_test::DssHeader1(headers);
  for (std::uint8_t h = 1; h < headers; ++h) {
    Bytes header(512, 0x11);
    if (h == 2) {
      const Bytes markers = MarkerBytes(pairs);
      // Only the first half of the 512-byte header is the marker block; the rest keeps its 0x11
      // filling.
      std::copy(markers.begin(), markers.end(), header.begin());
    }
    file = snx_test::Concat({file, header});
  }
  return snx_test::Concat({file, snx_test::DssBlock(6, 1, 0, Bytes(41, 0x42))});
}

Bytes ReadMarkers(const std::string& path) {
  // Starts as zeros, which differ from the 0xFF of an empty block, so a reader that fills nothing
  // cannot pass for an empty list.
  Bytes markers(256, 0);
  EXPECT_EQ(QLSNXReadSpokenInstructionMarkers(path.c_str(), markers.data()), SNX_OK) << path;
  return markers;
}

// Copies the entries up to Count() in list order without sorting, so comparisons also check the
// order.
Pairs Used(const CInstructionList& list) {
  Pairs out;
  for (int i = 0; i < list.Count(); ++i) out.push_back({list.At(i).dwStart, list.At(i).dwEnd});
  return out;
}

// A list with no slot left: pairs 500 long with gaps of 500, from (0, 500) and (1000, 1500) up to
// (31000, 31500). A position such as 1200 lies inside pair 1, where a split would need a 33rd
// slot.
Pairs Full() {
  Pairs pairs;
  for (DWORD i = 0; i < 32; ++i) pairs.push_back({1000 * i, 1000 * i + 500});
  return pairs;
}

// Lets a unique_ptr own the array. The handler gets the bare pointer from get(), so the array
// stays the test's to destroy.
struct ArrayDeleter {
  void operator()(SAFEARRAY* array) const { SafeArrayDestroy(array); }
};
using Array = std::unique_ptr<SAFEARRAY, ArrayDeleter>;

// A rows x pairs.size() array of `vt`; element (0, j) the start, (1, j) the
// end, further rows 0.
Array MakeArray(const Pairs& pairs, VARTYPE vt = VT_I4, ULONG rows = 2, LONG row_base = 0,
                LONG column_base = 0) {
  // Dimension 1 is the row and dimension 2 the column, the layout SetList expects. With no pairs
  // the second dimension has zero elements.
  SAFEARRAYBOUND bounds[2] = {{rows, row_base}, {static_cast<ULONG>(pairs.size()), column_base}};
  Array array(SafeArrayCreate(vt, 2, bounds));
  for (std::size_t j = 0; j < pairs.size(); ++j) {
    // The second condition keeps a one-row array from being written outside its bounds; a third
    // row is skipped and keeps the zeros SafeArrayCreate gave it.
    for (LONG i = 0; i < 2 && i < static_cast<LONG>(rows); ++i) {
      LONG indices[2] = {row_base + i, column_base + static_cast<LONG>(j)};
      DWORD value = i == 0 ? pairs[j].first : pairs[j].second;
      WORD narrow = static_cast<WORD>(value);
      // SafeArrayPutElement copies as many bytes as an element has, so 16-bit types get a 16-bit
      // source. Other types are given the 32-bit value, which suits 4-byte integers only; arrays
      // of strings, doubles or bytes must therefore be made without pairs.
      void* cell = vt == VT_I2 || vt == VT_UI2 ? static_cast<void*>(&narrow) : static_cast<void*>(&value);
      EXPECT_EQ(SafeArrayPutElement(array.get(), indices, cell), S_OK);
    }
  }
  return array;
}

// The pairs of a list array as GetList makes it; fails the test on any
// other shape.
Pairs PairsOf(const VARIANT& v) {
  Pairs out;
  EXPECT_EQ(v.vt, VT_ARRAY | VT_I4);
  // EXPECT_EQ does not leave the function, and parray may be read only when the VARIANT really
  // holds an array.
  if (v.vt != (VT_ARRAY | VT_I4)) return out;
  SAFEARRAY* array = v.parray;
  EXPECT_EQ(SafeArrayGetDim(array), 2u);
  // With -1 as the starting value, a bound that cannot be read fails the checks below instead of
  // passing by chance. An upper column bound of -1 is also the proper answer for an empty list and
  // makes the loop run zero times.
  LONG lower = -1, upper = -1, columns_lower = -1, columns_upper = -1;
  SafeArrayGetLBound(array, 1, &lower);
  SafeArrayGetUBound(array, 1, &upper);
  SafeArrayGetLBound(array, 2, &columns_lower);
  SafeArrayGetUBound(array, 2, &columns_upper);
  EXPECT_EQ(lower, 0);
  EXPECT_EQ(upper, 1);
  EXPECT_EQ(columns_lower, 0);
  for (LONG j = 0; j <= columns_upper; ++j) {
    LONG start_at[2] = {0, j};
    LONG end_at[2] = {1, j};
    LONG start = 0, end = 0;
    SafeArrayGetElement(array, start_at, &start);
    SafeArrayGetElement(array, end_at, &end);
    out.push_back({static_cast<DWORD>(start), static_cast<DWORD>(end)});
  }
  return out;
}

// Gives a test its own folder, log and handler. The asserts in the Load helpers end only the
// helper, so a test goes on after a failed load with the failure recorded.
class SpokenInstructions : public ::testing::Test {
 protected:
  // A supported list holding `pairs`, loaded from a WAV file.
  void Load(const Pairs& pairs) {
    // Each call overwrites the same list.wav and loads it into the same handler, so a test may
    // call Load repeatedly to start again from a known list.
    snx_test::WriteAll(File("list.wav"), WavWithMarkers(pairs));
    ASSERT_EQ(handler_.LoadFromFile(File("list.wav").c_str()), qlxaudOK);
    ASSERT_EQ(Used(handler_.list()), pairs);
  }
  void LoadUnsupported() {
    snx_test::WriteAll(File("plain.dss"), Dss(2));
    ASSERT_EQ(handler_.LoadFromFile(File("plain.dss").c_str()), qlxaudSpokenInstructionsNotSupported);
  }
  std::string File(const std::string& name) const { return dir_.File(name); }

  // The handler keeps a pointer to the log, so the log is declared before it: members are
  // destroyed in reverse order, and the log then outlives the handler.
  snx_test::ScratchFolder dir_;
  RecordingLogging log_;
  CSpokenInstructionHandler handler_{&log_};
};

// The extension decides, in any mix of case, whether a missing marker block means "not supported":
// "e.Ds2" holds WAV bytes and is refused, while the same bytes as "b.wav" give an empty, supported
// list. Missing and unreadable files are supported too, whatever their extension.
TEST_F(SpokenInstructions, LoadingTellsWhetherTheFileSupportsInstructions) {
  struct Case {
    const char* what;
    const char* name;
    Bytes content;  // empty: no file
    HRESULT result;
    Pairs pairs;
  };
  const Pairs stored = {{100, 900}, {2000, 2500}};
  for (const Case& c : {
           Case{"wav with markers", "a.wav", WavWithMarkers(stored), qlxaudOK, stored},
           Case{"wav without markers", "b.wav", Wav(), qlxaudOK, {}},
           Case{"new file", "new.wav", {}, qlxaudOK, {}},
           Case{"new dss file", "new.dss", {}, qlxaudOK, {}},
           Case{"dss with markers", "c.DsS", Dss(3, stored), qlxaudOK, stored},
           Case{"dss without marker block", "d.DSS", Dss(2), qlxaudSpokenInstructionsNotSupported, {}},
           Case{"ds2 without markers", "e.Ds2", Wav(), qlxaudSpokenInstructionsNotSupported, {}},
           Case{"unreadable dss", "f.dss", Bytes(600, 'x'), qlxaudOK, {}},
           Case{"unreadable wav", "g.wav", Bytes(100, 't'), qlxaudOK, {}},
       }) {
    // A new handler per row, so neither the supported flag nor a list from the row before can make
    // a row pass.
    CSpokenInstructionHandler handler(&log_);
    const std::string path = File(c.name);
    if (!c.content.empty()) snx_test::WriteAll(path, c.content);
    EXPECT_EQ(handler.LoadFromFile(path.c_str()), c.result) << c.what;
    EXPECT_EQ(handler.IsSupported(), c.result == qlxaudOK) << c.what;
    EXPECT_EQ(Used(handler.list()), c.pairs) << c.what;
    // Loaded pairs count as a change, so that the client learns of them; an empty list does not.
    EXPECT_EQ(handler.IsChanged(), !c.pairs.empty()) << c.what;
    if (!c.content.empty()) {
      // Loading must leave the file as it was, byte for byte.
      EXPECT_EQ(snx_test::ReadAll(path), c.content) << c.what;
    }
  }
}

// The second load goes into the same handler, so a pair left over from list.wav would show.
TEST_F(SpokenInstructions, LoadingAFileWithoutMarkersAfterOneWithMarkersStartsEmpty) {
  Load({{1, 2}});
  snx_test::WriteAll(File("b.wav"), Wav());
  ASSERT_EQ(handler_.LoadFromFile(File("b.wav").c_str()), qlxaudOK);
  EXPECT_TRUE(handler_.list().IsEmpty());
}

TEST_F(SpokenInstructions, NewFileGivesAnEmptyTwoByZeroArray) {
  ASSERT_EQ(handler_.LoadFromFile(File("new.wav").c_str()), qlxaudOK);
  platform::Variant list;
  ASSERT_EQ(handler_.GetList(list.get()), qlxaudOK);
  ASSERT_EQ(list->vt, VT_ARRAY | VT_I4);
  LONG upper = 0;
  ASSERT_EQ(SafeArrayGetUBound(list->parray, 2, &upper), S_OK);
  // The upper bound is lower + count - 1, here 0 + 0 - 1.
  EXPECT_EQ(upper, -1);
  EXPECT_TRUE(PairsOf(*list.get()).empty());
}

TEST_F(SpokenInstructions, GetListHandsOutThePairsAndClearsTheChange) {
  Load({{100, 900}, {2000, 2500}, {7000, 7001}});
  ASSERT_TRUE(handler_.IsChanged());
  platform::Variant list;
  ASSERT_EQ(handler_.GetList(list.get()), qlxaudOK);
  EXPECT_EQ(PairsOf(*list.get()), (Pairs{{100, 900}, {2000, 2500}, {7000, 7001}}));
  EXPECT_FALSE(handler_.IsChanged());
  EXPECT_EQ(handler_.GetList(nullptr), qlxaudPOINTER);
}

// Walks through the operations on a file without a marker block and then checks that the list, the
// flag and the file are untouched. WriteToFileAs is the exception, since it does not depend on the
// supported flag.
TEST_F(SpokenInstructions, UnsupportedFileRefusesEverything) {
  const CSpokenInstructionHandler fresh(&log_);
  EXPECT_FALSE(fresh.IsSupported());
  LoadUnsupported();
  const Bytes before = snx_test::ReadAll(File("plain.dss"));
  platform::Variant list;
  // A type other than VT_EMPTY beforehand shows that GetList resets `out` even when it refuses.
  list->vt = VT_I4;
  EXPECT_EQ(handler_.GetList(list.get()), qlxaudSpokenInstructionsNotSupported);
  EXPECT_EQ(list->vt, VT_EMPTY);
  const Array array = MakeArray({{1, 2}});
  EXPECT_EQ(handler_.SetList(array.get()), qlxaudSpokenInstructionsNotSupported);
  // The supported check comes before the null check; on a supported list the same call gives
  // qlxaudPOINTER.
  EXPECT_EQ(handler_.SetList(nullptr), qlxaudSpokenInstructionsNotSupported);
  EXPECT_EQ(handler_.StartInstruction(100), qlxaudSpokenInstructionsNotSupported);
  handler_.OnStateChange(qlxPlayback);
  handler_.OnPositionChanged(500, true);
  EXPECT_FALSE(handler_.DeleteFromTo(0, 100));
  EXPECT_FALSE(handler_.UndoDelete());
  handler_.AlignToBlocks(20);
  handler_.SaveCopy();
  handler_.RestoreSaved();
  EXPECT_TRUE(handler_.list().IsEmpty());
  EXPECT_FALSE(handler_.IsChanged());
  EXPECT_FALSE(handler_.WriteToFile());
  EXPECT_EQ(snx_test::ReadAll(File("plain.dss")), before);
  // Saving under another name writes the (empty) list all the same.
  snx_test::WriteAll(File("other.wav"), Wav());
  // The target needs no marker block beforehand: other.wav is a plain WAV and gets one with 32
  // unused slots.
  EXPECT_TRUE(handler_.WriteToFileAs(File("other.wav").c_str()));
  EXPECT_EQ(ReadMarkers(File("other.wav")), MarkerBytes({}));
  handler_.Reset();
  // Reset keeps the supported flag whichever way it stands; here it must stay false.
  EXPECT_FALSE(handler_.IsSupported());
}

// Covers the accepted element types, both refusals by shape and type, and the limit of 32. A
// refused array must leave the list and the changed flag alone; one that is too long is still
// accepted, with an error line.
TEST_F(SpokenInstructions, SetListTakesTwoRowArraysOfIntegers) {
  struct Case {
    const char* what;
    Array array;
    HRESULT result;
    Pairs pairs;        // the list afterwards
    const char* error;  // the error line, or null
  };
  const Pairs old = {{10, 20}};
  Pairs forty;
  for (DWORD i = 0; i < 40; ++i) forty.push_back({100 * i, 100 * i + 50});
  // Cut off after 32 of the 40, so the last pair kept is (3100, 3150).
  const Pairs first32(forty.begin(), forty.begin() + 32);
  // Out of order and with one empty pair: SetList must neither sort nor drop anything.
  const Pairs three = {{5000, 6000}, {100, 200}, {3000, 3000}};
  const char* const kFormat =
      "SetList() - format of array is incorrect. must be of format array(0 to 1, 0 to n)";
  const char* const kType =
      "SetList() - list is of wrong vartype supported types: (VT_I4, VT_UI2, VT_UI4, VT_INT, VT_UINT)";
  SAFEARRAYBOUND one[1] = {{2, 0}};
  // The string, double and byte arrays have no elements, so they must be refused by type alone.
  // The same 16 bits 0xFFFF become kFree when signed and stay 65535 when unsigned. The column base
  // is free, but rows must start at 0: an array with rows 1 to 2 has the right shape and fails
  // only when row 0 is read.
  Case cases[] = {
      {"2x0", MakeArray({}), qlxaudOK, {}, nullptr},
      {"2x3 unsorted", MakeArray(three), qlxaudOK, three, nullptr},
      {"40 entries", MakeArray(forty), qlxaudOK, first32, "SetList() - entries exceed max"},
      {"3xn", MakeArray(three, VT_I4, 3), qlxaudINVALIDARG, old, kFormat},
      {"1xn", MakeArray(three, VT_I4, 1), qlxaudINVALIDARG, old, kFormat},
      {"one dimension", Array(SafeArrayCreate(VT_I4, 1, one)), qlxaudINVALIDARG, old, kFormat},
      {"strings", MakeArray({}, VT_BSTR), qlxaudINVALIDARG, old, kType},
      {"doubles", MakeArray({}, VT_R8), qlxaudINVALIDARG, old, kType},
      {"bytes", MakeArray({}, VT_UI1), qlxaudINVALIDARG, old, kType},
      {"VT_I2", MakeArray({{0xFFFF, 7}}, VT_I2), qlxaudOK, {{kFree, 7}}, nullptr},
      {"VT_UI2", MakeArray({{0xFFFF, 7}}, VT_UI2), qlxaudOK, {{0xFFFF, 7}}, nullptr},
      {"VT_UI4", MakeArray({{0xFFFFFFF0, 7}}, VT_UI4), qlxaudOK, {{0xFFFFFFF0, 7}}, nullptr},
      {"VT_INT", MakeArray(three, VT_INT), qlxaudOK, three, nullptr},
      {"VT_UINT", MakeArray(three, VT_UINT), qlxaudOK, three, nullptr},
      {"columns from 5", MakeArray(three, VT_I4, 2, 0, 5), qlxaudOK, three, nullptr},
      {"rows from 1", MakeArray(three, VT_I4, 2, 1), qlxaudINVALIDARG, old,
       "SetList() - error getting element"},
  };
  for (Case& c : cases) {
    ASSERT_NE(c.array, nullptr) << c.what;
    // Reloaded for each row, so that a refused array can be seen to leave (10, 20) in place.
    // Loading sets the changed flag, and it may log, so both are cleared before the call.
    Load(old);
    handler_.ClearChanged();
    log_.lines.clear();
    EXPECT_EQ(handler_.SetList(c.array.get()), c.result) << c.what;
    EXPECT_EQ(Used(handler_.list()), c.pairs) << c.what;
    EXPECT_EQ(handler_.IsChanged(), c.result == qlxaudOK) << c.what;
    if (c.error) {
      EXPECT_THAT(log_.Errors(), ElementsAre(c.error)) << c.what;
    } else {
      EXPECT_TRUE(log_.Errors().empty()) << c.what;
    }
  }
  EXPECT_EQ(handler_.SetList(nullptr), qlxaudPOINTER);
}

// Both ends of a pair belong to it: 1000 and 2000 are refused just like 1500, with qlxaudOK and no
// change. A new pair starts empty, with its end equal to its start, and is sorted in by position.
TEST_F(SpokenInstructions, StartInstructionAddsAnEmptyPairOnlyOutsideTheList) {
  Load({{1000, 2000}});
  handler_.ClearChanged();
  for (DWORD inside : {1000u, 1500u, 2000u}) {
    EXPECT_EQ(handler_.StartInstruction(inside), qlxaudOK);
    EXPECT_EQ(Used(handler_.list()), (Pairs{{1000, 2000}})) << inside;
    EXPECT_FALSE(handler_.IsChanged()) << inside;
  }
  EXPECT_EQ(handler_.StartInstruction(500), qlxaudOK);
  EXPECT_EQ(Used(handler_.list()), (Pairs{{500, 500}, {1000, 2000}}));
  EXPECT_TRUE(handler_.IsChanged());
}

// Positions behind the cut move down by its length, and positions inside it fall back to `from`.
// Cutting 1000 to 2000 turns (500, 1500) into (500, 1000) and (2500, 3000) into (1500, 2000).
// Pairs that then touch become one: (500, 1000) and (2000, 3000) give (500, 2000). A pair that
// ends exactly at `from` is not affected.
TEST_F(SpokenInstructions, DeletingARangeCutsAndMovesThePairs) {
  struct Case {
    const char* what;
    Pairs before;
    DWORD from, to;
    Pairs after;
    bool changed;
  };
  for (const Case& c : {
           Case{"cut and move", {{500, 1500}, {2500, 3000}}, 1000, 2000, {{500, 1000}, {1500, 2000}}, true},
           Case{"inside one pair", {{500, 5000}}, 1000, 2000, {{500, 4000}}, true},
           Case{"from a pair's start", {{1000, 5000}}, 1000, 2000, {{1000, 4000}}, true},
           Case{"touching after the cut", {{500, 1000}, {2000, 3000}}, 1000, 2000, {{500, 2000}}, true},
           Case{"pair wholly inside", {{100, 200}, {1200, 1800}}, 1000, 2000, {{100, 200}}, true},
           Case{"pair ending at the range's end",
                {{1200, 2000}, {3000, 3500}},
                1000,
                2000,
                {{2000, 2500}},
                true},
           Case{"pair starting in the range", {{1500, 3000}}, 1000, 2000, {{1000, 2000}}, true},
           Case{"empty pair at the range's start",
                {{1000, 1000}, {3000, 4000}},
                1000,
                2000,
                {{2000, 3000}},
                true},
           Case{"pairs before the range",
                {{100, 200}, {500, 1000}},
                1000,
                2000,
                {{100, 200}, {500, 1000}},
                false},
           Case{"empty list", {}, 0, 100, {}, false},
       }) {
    Load(c.before);
    handler_.ClearChanged();
    EXPECT_EQ(handler_.DeleteFromTo(c.from, c.to), c.changed) << c.what;
    EXPECT_EQ(Used(handler_.list()), c.after) << c.what;
    EXPECT_EQ(handler_.IsChanged(), c.changed) << c.what;
    // The list is kept for undo even when the deletion changed nothing, so the result depends only
    // on whether the list before was empty.
    EXPECT_EQ(handler_.UndoDelete(), !c.before.empty()) << c.what;
    EXPECT_EQ(Used(handler_.list()), c.before) << c.what;
  }
}

// There is one level of undo. The second cut turns (500, 1000) into (400, 900), and undo gives
// back the list between the two cuts, not the loaded one. Reset drops the kept list as well.
TEST_F(SpokenInstructions, UndoBringsBackTheListBeforeTheLastDeletion) {
  Load({{500, 1500}, {2500, 3000}});
  ASSERT_TRUE(handler_.DeleteFromTo(1000, 2000));
  ASSERT_TRUE(handler_.DeleteFromTo(0, 100));
  EXPECT_TRUE(handler_.UndoDelete());
  EXPECT_EQ(Used(handler_.list()), (Pairs{{500, 1000}, {1500, 2000}}));
  handler_.Reset();
  EXPECT_FALSE(handler_.UndoDelete());
}

// The calls a step can make on the handler. The meaning of Step::value depends on the operation: a
// state number for kState, 0 or 1 for kMark, and a position in milliseconds for the others.
enum class Op { kState, kPosition, kStart, kRecordStart, kMark, kSeek, kDeleteTo };
struct Step {
  Op op;
  DWORD value;
};
Step State(QlXAudioState s) {
  return {Op::kState, static_cast<DWORD>(s)};
}
Step Pos(DWORD p) {
  return {Op::kPosition, p};
}
Step Start(DWORD p) {
  return {Op::kStart, p};
}
Step RecordAt(DWORD p) {
  return {Op::kRecordStart, p};
}
Step Mark(bool on) {
  return {Op::kMark, on ? 1u : 0u};
}
Step Seek(DWORD p) {
  return {Op::kSeek, p};
}
// Cuts out the sound from 0 to `p`.
Step DeleteTo(DWORD p) {
  return {Op::kDeleteTo, p};
}

// Overwriting from 1200 on cuts the start of the pair (1000, 1500): a full
// list has no room for the part before.
Pairs FullAfterOverwriteAt1200() {
  Pairs pairs = Full();
  // The overwritten stretch runs from 1200 to 1300, so the pair keeps (1300, 1500). Overwriting
  // does not change the length of the sound, so the other pairs stay where they are.
  pairs[1].first = 1300;
  return pairs;
}

// Expected after inserting 100 ms at 1200 into a full list. Pair 1 holds the position and stays
// (1000, 1500); the pairs from index 2 on lie behind it and move, (2000, 2500) to (2100, 2600).
Pairs FullAfterInsertAt1200() {
  Pairs pairs = Full();
  for (std::size_t i = 2; i < pairs.size(); ++i) {
    pairs[i].first += 100;
    pairs[i].second += 100;
  }
  return pairs;
}

// One scenario: `insert` is the record mode passed with each position of the case, and `after` is
// compared once, when the steps are done.
struct PositionCase {
  const char* what;
  Pairs before;
  bool insert;
  std::vector<Step> steps;
  Pairs after;
};

// gtest builds a new fixture for each case, so states and positions of one scenario do not reach
// the next.
class PositionRules : public SpokenInstructions, public ::testing::WithParamInterface<PositionCase> {};

// Replays the steps in order. The order matters, since the handler judges a position by the state
// and positions it was told before.
TEST_P(PositionRules, KeepTheListInStepWithTheSound) {
  const PositionCase& c = GetParam();
  Load(c.before);
  for (const Step& step : c.steps) {
    switch (step.op) {
      case Op::kState:
        handler_.OnStateChange(static_cast<QlXAudioState>(step.value));
        break;
      case Op::kPosition:
        handler_.OnPositionChanged(step.value, c.insert);
        break;
      case Op::kStart:
        ASSERT_EQ(handler_.StartInstruction(step.value), qlxaudOK);
        break;
      case Op::kRecordStart:
        handler_.SetRecordStart(step.value);
        break;
      case Op::kMark:
        handler_.SetPlaybackMark(step.value != 0);
        break;
      case Op::kSeek:
        handler_.Reposition(step.value);
        break;
      case Op::kDeleteTo:
        handler_.DeleteFromTo(0, step.value);
        break;
    }
  }
  EXPECT_EQ(Used(handler_.list()), c.after);
  // Guards the cases that start from a full list, where a split could ask for one pair too many.
  EXPECT_LE(handler_.list().Count(), CInstructionList::kMaxPairs);
}

// The gap from 2000 to 5000 leaves room to record at 3000 without touching either pair, so the
// first pair stands for what lies before a recording and the second for what lies behind.
const Pairs kApart = {{1000, 2000}, {5000, 6000}};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of PositionCase.
// Without it a failure would print the raw bytes of the case.
void PrintTo(const PositionCase& c, std::ostream* out) {
  *out << c.what;
}

// The names become part of the test names, which must be unique and may hold only letters, digits
// and underscores; hence the underscores in `what`, unlike in the other tables.
std::string PositionCaseName(const ::testing::TestParamInfo<PositionCase>& param) {
  return param.param.what;
}

// In insert mode the shift is the distance recorded: from 3000 to a last report of 3400, (5000,
// 6000) becomes (5400, 6400), and the 9000 reported later while winding does nothing. One report
// after the stop still counts, unless a seek or deletion comes first: after 3100 the pair is
// (5100, 6100), cutting 0 to 500 makes it (4600, 5600), and the late 3200 is ignored. An
// instruction that grows into the next pair merges with it: (3000, 5200) and (5000, 6000) give
// (3000, 6000).
INSTANTIATE_TEST_SUITE_P(
    Cases, PositionRules,
    ::testing::Values(
        PositionCase{"record_insert_moves_what_lies_behind",
                     kApart,
                     true,
                     {RecordAt(3000), State(qlxRecord), Pos(3100), Pos(3300), State(qlxStop), Pos(3400),
                      State(qlxFastForward), Pos(9000)},
                     {{1000, 2000}, {5400, 6400}}},
        PositionCase{
            "record_insert_after_stop_takes_only_the_last_report",
            kApart,
            true,
            {RecordAt(3000), State(qlxRecord), Pos(3100), State(qlxStop), Pos(3200), Pos(3900), Pos(1000)},
            {{1000, 2000}, {5200, 6200}}},
        PositionCase{"record_insert_then_seeks_move_nothing",
                     kApart,
                     true,
                     {RecordAt(3000), State(qlxRecord), Pos(3100), State(qlxStop), Pos(3200), Seek(5500),
                      Pos(5500), Seek(100), Pos(100)},
                     {{1000, 2000}, {5200, 6200}}},
        PositionCase{"record_overwrite_then_a_seek_overwrites_nothing",
                     kApart,
                     false,
                     {RecordAt(500), State(qlxRecord), Pos(800), State(qlxStop), Seek(7000), Pos(7000)},
                     kApart},
        PositionCase{"a_seek_in_stop_before_the_last_report_ends_the_recording",
                     kApart,
                     true,
                     {RecordAt(3000), State(qlxRecord), Pos(3100), State(qlxStop), Seek(200), Pos(3200)},
                     {{1000, 2000}, {5100, 6100}}},
        PositionCase{"record_insert_splits_the_instruction_it_starts_in",
                     {{1000, 5000}},
                     true,
                     {RecordAt(2000), State(qlxRecord), Pos(2100)},
                     {{1000, 2100}, {2200, 5100}}},
        PositionCase{"record_insert_on_a_full_list_keeps_the_pair_whole",
                     Full(),
                     true,
                     {RecordAt(1200), State(qlxRecord), Pos(1300)},
                     FullAfterInsertAt1200()},
        PositionCase{"record_overwrite_removes_and_cuts_what_it_overwrites",
                     {{1000, 2000}, {2500, 2800}, {3000, 5000}},
                     false,
                     {RecordAt(1500), State(qlxRecord), Pos(1600), Pos(2900), Pos(3200)},
                     {{1000, 1600}, {3200, 5000}}},
        PositionCase{"record_overwrite_on_a_full_list_keeps_the_pair_whole",
                     Full(),
                     false,
                     {RecordAt(1200), State(qlxRecord), Pos(1300)},
                     FullAfterOverwriteAt1200()},
        PositionCase{"instruction_insert_grows_and_pushes",
                     kApart,
                     true,
                     {RecordAt(3000), State(qlxRecord), Start(3000), State(qlxRecordSpokenInstruction),
                      Pos(3500), State(qlxRecord), Pos(3600)},
                     {{1000, 2000}, {3000, 3500}, {5600, 6600}}},
        PositionCase{"instruction_overwrite_stretches_and_merges",
                     kApart,
                     false,
                     {Start(3000), State(qlxRecordSpokenInstruction), Pos(3500), Pos(5200)},
                     {{1000, 2000}, {3000, 6000}}},
        PositionCase{
            "pause_after_an_instruction_takes_its_last_position",
            kApart,
            false,
            {Start(3000), State(qlxRecordSpokenInstruction), Pos(3500), State(qlxRecordPause), Pos(3600)},
            {{1000, 2000}, {3000, 3600}, {5000, 6000}}},
        PositionCase{"a_deletion_before_the_last_report_ends_the_recording",
                     kApart,
                     true,
                     {RecordAt(3000), State(qlxRecord), Pos(3100), State(qlxStop), DeleteTo(500), Pos(3200)},
                     {{500, 1500}, {4600, 5600}}},
        PositionCase{"record_pause_through_stop_takes_the_last_report",
                     kApart,
                     true,
                     {RecordAt(3000), State(qlxRecord), Pos(3100), State(qlxStop), State(qlxRecordPause),
                      Pos(3200), Pos(3900)},
                     {{1000, 2000}, {5200, 6200}}},
        PositionCase{"vor_stop_holds_the_list",
                     kApart,
                     true,
                     {RecordAt(3000), State(qlxRecord), State(qlxVORStop), Pos(3500)},
                     kApart},
        PositionCase{"playback_mark_stretches_until_it_ends",
                     {{4000, 5000}},
                     true,
                     {State(qlxPlayback), Pos(1000), Start(1200), State(qlxPlayback), Mark(true), Pos(1300),
                      Pos(4100), State(qlxStop), Mark(false), Pos(5200)},
                     {{1200, 5000}}},
        PositionCase{"playback_stop_ends_the_mark",
                     {{4000, 5000}},
                     true,
                     {State(qlxPlayback), Start(1200), State(qlxPlayback), Mark(true), Pos(1300),
                      State(qlxStop), Pos(1500), State(qlxPlayback), Pos(1600)},
                     {{1200, 1300}, {4000, 5000}}},
        PositionCase{"playback_without_mark_leaves_the_list",
                     kApart,
                     true,
                     {State(qlxPlayback), Pos(1500), Pos(5500), State(qlxStop), Pos(5600)},
                     kApart}),
    PositionCaseName);

// The flag tells of real changes to the list, not of recording as such. Inserting at 7000 moves
// nothing, as the last pair ends at 6000; inserting at 3000 moves that pair.
TEST_F(SpokenInstructions, RecordingChangesAreReported) {
  Load(kApart);
  handler_.ClearChanged();
  handler_.SetRecordStart(7000);
  handler_.OnStateChange(qlxRecord);
  handler_.OnPositionChanged(7100, true);
  EXPECT_FALSE(handler_.IsChanged());  // nothing lies behind 7000
  handler_.SetRecordStart(3000);
  handler_.OnPositionChanged(3100, true);
  EXPECT_TRUE(handler_.IsChanged());
}

// The 200 ms recorded before SetList are already dealt with, so the new pair moves only by the
// step from 1200 to 1300 and becomes (5100, 6100). Measured from the start of the recording it
// would wrongly move by 300.
TEST_F(SpokenInstructions, ListHandedInWhileRecordingMovesOnlyByWhatFollows) {
  Load({});
  handler_.SetRecordStart(1000);
  handler_.OnStateChange(qlxRecord);
  handler_.OnPositionChanged(1100, true);
  handler_.OnPositionChanged(1200, true);
  const Array array = MakeArray({{5000, 6000}});
  ASSERT_EQ(handler_.SetList(array.get()), qlxaudOK);
  handler_.OnPositionChanged(1300, true);
  EXPECT_EQ(Used(handler_.list()), (Pairs{{5100, 6100}}));
}

// With blocks of 20 ms, 1234 becomes 61 * 20 = 1220 and 5678 becomes 283 * 20 = 5660. A duration
// of 0 must leave the list alone instead of dividing by it.
TEST_F(SpokenInstructions, AlignToBlocksRoundsDown) {
  Load({{1234, 5678}});
  handler_.AlignToBlocks(0);
  EXPECT_EQ(Used(handler_.list()), (Pairs{{1234, 5678}}));
  handler_.AlignToBlocks(20);
  EXPECT_EQ(Used(handler_.list()), (Pairs{{1220, 5660}}));
}

TEST_F(SpokenInstructions, RestoreSavedGoesBackToTheLastSave) {
  Load({{100, 200}});
  handler_.SaveCopy();
  ASSERT_EQ(handler_.StartInstruction(900), qlxaudOK);
  handler_.RestoreSaved();
  EXPECT_EQ(Used(handler_.list()), (Pairs{{100, 200}}));
  handler_.Reset();
  EXPECT_TRUE(handler_.IsSupported());
  EXPECT_TRUE(handler_.list().IsEmpty());
  EXPECT_FALSE(handler_.IsChanged());
  // Reset empties the saved list too, so restoring after it must not bring (100, 200) back.
  handler_.RestoreSaved();
  EXPECT_TRUE(handler_.list().IsEmpty());
}

// Covers a WAV that has no marker chunk yet, one whose old markers must be replaced, a DSS with an
// empty block, and a ".ds2" name that is supported because its content has a marker chunk. The
// pairs are out of order on purpose: they must be stored and read back as given.
TEST_F(SpokenInstructions, WriteToFileStoresTheListInTheLoadedFile) {
  struct Case {
    const char* name;
    Bytes content;
  };
  const Pairs pairs = {{300, 400}, {100, 200}};
  for (const Case& c : {Case{"plain.wav", Wav()}, Case{"marked.wav", WavWithMarkers({{1, 2}})},
                        Case{"three.dss", Dss(3)}, Case{"new.ds2", WavWithMarkers({})}}) {
    const std::string path = File(c.name);
    snx_test::WriteAll(path, c.content);
    CSpokenInstructionHandler handler(&log_);
    ASSERT_EQ(handler.LoadFromFile(path.c_str()), qlxaudOK) << c.name;
    const Array array = MakeArray(pairs);
    ASSERT_EQ(handler.SetList(array.get()), qlxaudOK);
    EXPECT_TRUE(handler.WriteToFile()) << c.name;
    // Compares the whole block, so a leftover of an old marker in an unused slot would show as
    // well.
    EXPECT_EQ(ReadMarkers(path), MarkerBytes(pairs)) << c.name;
    CSpokenInstructionHandler reopened(&log_);
    ASSERT_EQ(reopened.LoadFromFile(path.c_str()), qlxaudOK);
    EXPECT_EQ(Used(reopened.list()), pairs) << c.name;
  }
}

// True without writing is right only for a file that held no markers; plain.wav must not even gain
// an empty marker chunk.
TEST_F(SpokenInstructions, EmptyListIsWrittenOnlyWhenThereIsSomethingToClear) {
  snx_test::WriteAll(File("plain.wav"), Wav());
  ASSERT_EQ(handler_.LoadFromFile(File("plain.wav").c_str()), qlxaudOK);
  EXPECT_TRUE(handler_.WriteToFile());
  EXPECT_EQ(snx_test::ReadAll(File("plain.wav")), Wav());

  // All instructions removed and the change already reported: the file's
  // old markers must go all the same.
  Load({{100, 200}});
  const Array empty = MakeArray({});
  ASSERT_EQ(handler_.SetList(empty.get()), qlxaudOK);
  // With the changed flag cleared, only the knowledge that the file held markers can make
  // WriteToFile write. Relying on the changed flag alone would let (100, 200) return at the next
  // opening.
  handler_.ClearChanged();
  EXPECT_TRUE(handler_.WriteToFile());
  EXPECT_EQ(ReadMarkers(File("list.wav")), MarkerBytes({}));

  Load({{100, 200}});
  // The same, with the list emptied by a cut: (100, 200) lies wholly inside 0 to 500.
  ASSERT_TRUE(handler_.DeleteFromTo(0, 500));
  handler_.ClearChanged();
  EXPECT_TRUE(handler_.WriteToFile());
  EXPECT_EQ(ReadMarkers(File("list.wav")), MarkerBytes({}));
}

// The loaded file must not change when the list goes to another one, whether that is a WAV without
// markers or a DSS with a marker block.
TEST_F(SpokenInstructions, WriteToFileAsStoresTheListInAnotherFile) {
  Load({{100, 200}});
  const Bytes original = snx_test::ReadAll(File("list.wav"));
  snx_test::WriteAll(File("copy.wav"), Wav());
  snx_test::WriteAll(File("copy.dss"), Dss(3));
  EXPECT_TRUE(handler_.WriteToFileAs(File("copy.wav").c_str()));
  EXPECT_TRUE(handler_.WriteToFileAs(File("copy.dss").c_str()));
  EXPECT_EQ(ReadMarkers(File("copy.wav")), MarkerBytes({{100, 200}}));
  EXPECT_EQ(ReadMarkers(File("copy.dss")), MarkerBytes({{100, 200}}));
  EXPECT_EQ(snx_test::ReadAll(File("list.wav")), original);
}

// The writer does not create a file that is missing, and a null name gives false. WriteToFile also
// fails when the loaded file has since been removed or replaced by unreadable content, and that
// content must stay as it is.
TEST_F(SpokenInstructions, WriterFailuresGiveFalse) {
  Load({{100, 200}});
  EXPECT_FALSE(handler_.WriteToFileAs(File("missing.wav").c_str()));
  EXPECT_FALSE(handler_.WriteToFileAs(File("missing.dss").c_str()));
  EXPECT_FALSE(handler_.WriteToFileAs(nullptr));
  std::filesystem::remove(File("list.wav"));
  EXPECT_FALSE(handler_.WriteToFile());
  snx_test::WriteAll(File("list.wav"), Bytes(100, 't'));
  EXPECT_FALSE(handler_.WriteToFile());
  EXPECT_EQ(snx_test::ReadAll(File("list.wav")), Bytes(100, 't'));
}

// A path of exactly `length` characters inside the scratch folder.
std::string PathOfLength(const std::string& folder, std::size_t length) {
  // Fills the length with directories of 150 characters, as a single name of several hundred would
  // exceed the usual limit of 255. After such a step 50 to 200 characters remain for the file
  // name.
  std::string path = folder + "/";
  while (path.size() + 200 < length) path += std::string(150, 'd') + "/";
  // The folder and its slash must leave at least the 4 characters of ".wav"; with fewer, the
  // unsigned subtraction below would wrap around.
  const std::size_t rest = length - path.size();
  return path + std::string(rest - 4, 'f') + ".wav";
}

// MAX_PATH is 260 and counts the terminating null, so 259 characters is the longest name that can
// be kept and 260 the first that cannot. Loading works for all three lengths.
TEST_F(SpokenInstructions, LongFileNamesNeverOverflowTheNameField) {
  for (std::size_t length : {std::size_t{259}, std::size_t{260}, std::size_t{600}}) {
    const std::string path = PathOfLength(File("long"), length);
    ASSERT_EQ(path.size(), length);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    snx_test::WriteAll(path, WavWithMarkers({{100, 200}}));
    CSpokenInstructionHandler handler(&log_);
    log_.lines.clear();
    ASSERT_EQ(handler.LoadFromFile(path.c_str()), qlxaudOK) << length;
    EXPECT_EQ(Used(handler.list()), (Pairs{{100, 200}})) << length;
    // Changes the list, so that the file shows whether WriteToFile wrote: (900, 900) is there only
    // when the name was kept.
    ASSERT_EQ(handler.StartInstruction(900), qlxaudOK);
    const bool fits = length < MAX_PATH;
    EXPECT_EQ(handler.WriteToFile(), fits) << length;
    EXPECT_EQ(ReadMarkers(path), MarkerBytes(fits ? Pairs{{100, 200}, {900, 900}} : Pairs{{100, 200}}))
        << length;
    // The one error line comes from loading a name that is too long; the WriteToFile that then
    // gives false adds none.
    EXPECT_EQ(log_.Errors().size(), fits ? 0u : 1u) << length;
    // Uses the name it is given and not the kept one, so it works at every length here.
    EXPECT_TRUE(handler.WriteToFileAs(path.c_str())) << length;
    std::filesystem::remove_all(File("long"));
  }
}

}  // namespace
