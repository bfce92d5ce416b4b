/*
 * Tests CDssFile from both ends: dictations are written through the class and compared byte by
 * byte or read back, and hand-built or damaged files are fed to its reader. WriteDss runs the
 * writer's calls in their required order and returns the bytes on disk; Open and ReadFrames do the
 * same for reading, the latter turning a raised SNX code into a plain value. Expected numbers rest
 * on the block layout: 512 bytes with a 6-byte header leave 506 for frames, which may run on into
 * the next block. Test files live in a ScratchFolder made anew in each test that needs one.
 */
#include "snxapi/dss_file.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/system/case_name_test_util.h"
#include "platform/system/win_file.h"
#include "snxapi/internal.h"
#include "snxapi/snx_error.h"
#include "snxapi/snx_test_util.h"

namespace {

using snx_test::Bytes;
using snx_test::Concat;
using snx_test::Cut;
using snx_test::DssBlock;
using snx_test::DssHeader1;
using snx_test::Le16;
using snx_test::Le32;
using snx_test::RandomBytes;

// Writes `frames` frames of 41 bytes as the DSS conversion hands them over
// (42-byte units) and finishes the file as it does.
Bytes WriteDss(const std::string& path, BYTE id, WORD headers, const Bytes& frames) {
  // The id and the header count must be set before create_file, which writes the headers from
  // them.
  CDssFile dss;
  dss.set_compression_id(id);
  dss.set_nr_of_fileheaders(headers);
  // Read access is needed besides write access because update_length_fields reads the blocks back
  // to count the frames.
  EXPECT_EQ(dss.create_file(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, FALSE),
            SNX_OK);
  Bytes units;
  // A remainder shorter than 41 bytes would be left out, so callers pass whole multiples of 41.
  for (size_t f = 0; f + 41 <= frames.size(); f += 41) {
    units.insert(units.end(), frames.begin() + static_cast<long>(f),
                 frames.begin() + static_cast<long>(f) + 41);
    // The 42nd byte only fills up the unit: write_frames takes the first 41 bytes of each unit, so
    // this zero never reaches the disk.
    units.push_back(0);
  }
  EXPECT_EQ(dss.write_frames(units.data(), static_cast<DWORD>(units.size())), SNX_OK);
  // Writes out the block still being assembled. Without this call the frames in a partly filled
  // block would be lost; with no frames at all it still appends an empty block.
  EXPECT_EQ(dss.write_datablock(), SNX_OK);
  EXPECT_EQ(dss.update_length_fields(), SNX_OK);
  // Share mode 0 keeps other opens out while the handle lives, so the file has to be closed before
  // it is read back.
  EXPECT_EQ(dss.cleanup(), 0u);
  return snx_test::ReadAll(path);
}

// One result of transfer_from_file_to_buffer: `align` is the size of the decoder unit, `size` the
// length of the frame on disk and `id` that of its block.
struct Frame {
  Bytes unit;
  DWORD align;
  DWORD size;
  BYTE id;
};

// Every frame of the file, or the SNX code the reader raised.
std::vector<Frame> ReadFrames(CDssFile& dss, DWORD* raised = nullptr) {
  // Declared outside the try block so that the frames handed out before a raised error are still
  // returned.
  std::vector<Frame> frames;
  try {
    for (;;) {
      // The 0xEE filling makes bytes the reader leaves alone visible; a check that the last byte
      // of a unit is 0 would mean nothing on a zeroed buffer.
      Frame f{Bytes(42, 0xEE), 0, 0, 0xEE};
      if (dss.transfer_from_file_to_buffer(f.unit.data(), &f.align, &f.size, &f.id) != 0) break;
      frames.push_back(f);
    }
  } catch (const snx::SnxError& e) {
    // Written only when something was raised, so callers set their variable to 0 first. Without a
    // pointer the error shows only as a shorter list.
    if (raised) *raised = e.code;
  }
  return frames;
}

// Counts by default, which leaves the total filled and the first block current again, so
// ReadFrames starts at the first frame.
DWORD Open(CDssFile& dss, const std::string& path, BOOL count = TRUE) {
  return dss.create_file(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, count);
}

TEST(DssFileTest, NewFileHeadersAreByteExact) {
  snx_test::ScratchFolder dir;
  const Bytes file = WriteDss(dir.File("a.dss"), DSS_ID_LP, 3, {});
  ASSERT_EQ(file.size(), 1536u + 512u);  // the writer's final block holds no frames
  // The expected header starts as all 0xFF and only the differing ranges are laid over it; bytes
  // 50 to 61 and those from 70 on therefore have to stay 0xFF.
  Bytes h1(512, 0xFF);
  const Bytes start = {3, 'd', 's', 's', 1, 0, 1, 0, 3, 0, 0, 0};
  std::copy(start.begin(), start.end(), h1.begin());
  std::fill(h1.begin() + 12, h1.begin() + 32, 0);
  const Bytes fixed = {0xFE, 0xFF, 0xFE, 0xFF, 0xF7, 0xFF};
  std::copy(fixed.begin(), fixed.end(), h1.begin() + 32);
  std::fill(h1.begin() + 38, h1.begin() + 50, '0');
  std::fill(h1.begin() + 62, h1.begin() + 68, '0');  // length of an empty dictation: "000000"
  h1[68] = 0xFF;
  h1[69] = 0;
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 512), h1);

  // Header 2 starts from zeros instead. The length in milliseconds at offset 18 stays 0 because
  // the dictation is empty.
  Bytes h2(512, 0);
  h2[0] = 1;
  h2[16] = DSS_ID_LP;
  std::fill(h2.begin() + 424, h2.begin() + 504, 0xFF);
  EXPECT_EQ(Bytes(file.begin() + 512, file.begin() + 1024), h2);
  EXPECT_EQ(Bytes(file.begin() + 1024, file.begin() + 1536), Bytes(512, 0xFF));
}

TEST(DssFileTest, SingleHeaderFileMarksItselfAndStartsDataAt512) {
  snx_test::ScratchFolder dir;
  const Bytes file = WriteDss(dir.File("a.dss"), 0, 1, RandomBytes(41 * 3, 7));
  // The word at 32 differs with the header count: 0xFFFD for this single header, 0xFFFE (bytes FE
  // FF) in the file with three.
  EXPECT_EQ(Le16(file, 32), 0xFFFD);
  ASSERT_EQ(file.size(), 1024u);
  // The first block starts at 512 with frame pointer 6 and three frames.
  EXPECT_EQ(file[512 + 2], 3);
  EXPECT_EQ(file[512 + 4], 0);
}

// `expected_ms` follows from the id: a frame lasts 24 ms for id 0 and 36 ms for id 4, so 100
// frames give 2400 or 3600.
struct RoundTripCase {
  BYTE id;
  WORD headers;
  size_t frames;
  DWORD expected_ms;
};

class DssRoundTripTest : public ::testing::TestWithParam<RoundTripCase> {};

TEST_P(DssRoundTripTest, FramesComeBackWholeAcrossBlockBorders) {
  const RoundTripCase c = GetParam();
  snx_test::ScratchFolder dir;
  const std::string path = dir.File("r.dss");
  const Bytes frames = RandomBytes(41 * c.frames, static_cast<std::uint32_t>(c.frames));
  const Bytes file = WriteDss(path, c.id, c.headers, frames);
  // Length fields written after the last block.
  char text[7] = {};
  // Header 1 holds six digits without a terminator; the seventh byte of `text`, zero from the
  // start, ends the string.
  std::memcpy(text, file.data() + 62, 6);
  // Header 1 keeps whole seconds and drops the rest: 2400 ms become "000002", and a single frame
  // of 24 ms becomes "000000". The full value survives only in header 2.
  const DWORD seconds = c.expected_ms / 1000;
  char expected[16];
  std::snprintf(expected, sizeof expected, "%02u%02u%02u", seconds / 3600, seconds / 60 % 60, seconds % 60);
  EXPECT_STREQ(text, expected);
  // With a single header, offset 512 is already the first data block, so there is no millisecond
  // field to check.
  if (c.headers > 1) {
    EXPECT_EQ(Le32(file, 512 + 18), c.expected_ms);
  }

  CDssFile dss;
  ASSERT_EQ(Open(dss, path), SNX_OK);
  EXPECT_EQ(dss.get_total_nr_of_frames(), c.frames);
  EXPECT_EQ(dss.get_compression_id(), c.id);
  EXPECT_EQ(dss.get_nr_of_fileheaders(), c.headers);
  const auto read = ReadFrames(dss);
  ASSERT_EQ(read.size(), c.frames);
  for (size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(
        Bytes(read[i].unit.begin(), read[i].unit.begin() + 41),
        Bytes(frames.begin() + static_cast<long>(41 * i), frames.begin() + static_cast<long>(41 * i + 41)))
        << "frame " << i;
    // The frame fills 41 bytes of the unit, and the reader must have zeroed the last one over the
    // 0xEE.
    EXPECT_EQ(read[i].unit[41], 0);
    EXPECT_EQ(read[i].align, 42u);
    EXPECT_EQ(read[i].size, 41u);
    EXPECT_EQ(read[i].id, c.id);
  }
  EXPECT_EQ(dss.repaired_block_count(), 0u);
  EXPECT_EQ(dss.mismatched_tail_count(), 0u);
}

// The counts cover different spreads: 1 and 12 frames fit into one block (12 * 41 = 492 of 506
// bytes), 100 frames take 4100 bytes and so 9 blocks, and 2000 take 82000 bytes and so 163.
INSTANTIATE_TEST_SUITE_P(Cases, DssRoundTripTest,
                         ::testing::Values(RoundTripCase{0, 3, 1, 24}, RoundTripCase{0, 3, 100, 2400},
                                           RoundTripCase{4, 2, 100, 3600}, RoundTripCase{0, 1, 12, 288},
                                           RoundTripCase{0, 3, 2000, 48000}),
                         [](const ::testing::TestParamInfo<RoundTripCase>& row) {
                           // Test names may hold only letters, digits and underscores and must be
                           // unique, hence a name such as "Id0Headers3Frames100".
                           return "Id" + std::to_string(row.param.id) + "Headers" +
                                  std::to_string(row.param.headers) + "Frames" +
                                  std::to_string(row.param.frames);
                         });

TEST(DssFileTest, TailBlockPointsPastTheTail) {
  snx_test::ScratchFolder dir;
  // 12 frames end at 498: the 13th leaves its last 27 bytes to block 2.
  const Bytes file = WriteDss(dir.File("t.dss"), 0, 3, RandomBytes(41 * 14, 3));
  const size_t second = 1536 + 512;
  const WORD word = Le16(file, second);
  // The frame pointer sits above the low seven bits of the first word. It is counted from the
  // start of the block, so the 6 header bytes are included: 6 + 27 = 33.
  EXPECT_EQ((word >> 4) >> 3, 6 + 27);
  // The 13th frame counts for block 1 although only 14 of its 41 bytes lie there.
  EXPECT_EQ(file[1536 + 2], 13);   // frames beginning in block 1
  EXPECT_EQ(file[second + 2], 1);  // the 14th frame begins in block 2
}

TEST(DssFileTest, LastFrameEndingAtBlockEndGetsAnEmptyBlockBehind) {
  snx_test::ScratchFolder dir;
  // 506 frames of 41 bytes fill 41 blocks of 506 data bytes exactly.
  const Bytes file = WriteDss(dir.File("e.dss"), 0, 1, RandomBytes(41 * 506, 4));
  // One header, 41 full blocks and one empty block make 43 * 512 = 22016 bytes.
  ASSERT_EQ(file.size(), 512u * (1 + 41 + 1));
  const size_t last = file.size() - 512;
  EXPECT_EQ(file[last + 2], 0);                // no frame begins in it
  EXPECT_EQ((Le16(file, last) >> 4) >> 3, 6);  // and it holds no tail
  CDssFile dss;
  ASSERT_EQ(Open(dss, dir.File("e.dss")), SNX_OK);
  EXPECT_EQ(dss.get_total_nr_of_frames(), 506u);
  EXPECT_EQ(ReadFrames(dss).size(), 506u);
}

TEST(DssFileTest, CompressedFramesOfVariableSizeCrossBorders) {
  snx_test::ScratchFolder dir;
  // Id 1: frames of 41 (first byte bit 7 set) and 9 bytes; id 3: frames of 24
  // and 4 bytes (second byte bit 1 set). One frame straddles the border; for
  // id 3 only its first byte lies in block 1, so its size is told by the
  // first data byte of block 2.
  const Bytes sp_plain = Concat({{0x80}, RandomBytes(40, 1)});
  const Bytes sp_small = Concat({{0x10}, RandomBytes(8, 2)});
  const Bytes ts_plain = Concat({{0x11, 0x00}, RandomBytes(22, 3)});
  const Bytes ts_small = {0x21, 0x02, 0x33, 0x44};
  struct Case {
    BYTE id;
    WORD first_pointer;
    std::vector<Bytes> leading;  // fill block 1 up to the straddler
    Bytes straddler;
    Bytes after;
  };
  std::vector<Bytes> sp_leading(9, sp_plain);
  sp_leading.insert(sp_leading.end(), 13, sp_small);  // 6 + 369 + 117: 20 bytes of room
  const std::vector<Bytes> ts_leading(21, ts_plain);  // 7 + 504: 1 byte of room
  for (const Case& c :
       {Case{1, 6, sp_leading, sp_plain, sp_small}, Case{3, 7, ts_leading, ts_small, ts_plain}}) {
    SCOPED_TRACE(static_cast<int>(c.id));
    // For id 3 this puts one filler byte before the first frame. Without it 21 frames of 24 bytes
    // would leave two bytes of room, and the second byte of the straddler, which decides its size,
    // would still lie in block 1.
    Bytes payload1(c.first_pointer - 6, 0);
    for (const Bytes& f : c.leading) payload1.insert(payload1.end(), f.begin(), f.end());
    const size_t room = 506 - payload1.size();
    // Proves that the straddler really crosses the border, and keeps the iterator ranges that
    // split it valid.
    ASSERT_LT(room, c.straddler.size());
    payload1.insert(payload1.end(), c.straddler.begin(), c.straddler.begin() + static_cast<long>(room));
    Bytes payload2(c.straddler.begin() + static_cast<long>(room), c.straddler.end());
    // The tail is 41 - 20 = 21 bytes for id 1 and 4 - 1 = 3 for id 3, so block 2 gets frame
    // pointer 27 or 9.
    const size_t tail = payload2.size();
    payload2.insert(payload2.end(), c.after.begin(), c.after.end());
    std::vector<Bytes> expected = c.leading;
    expected.push_back(c.straddler);
    expected.push_back(c.after);
    // Block 1 counts the straddler because it begins there, giving 23 frames for id 1 and 22 for
    // id 3. Block 2 counts only the frame behind the tail.
    const Bytes file = Concat(
        {DssHeader1(1), DssBlock(c.first_pointer, static_cast<BYTE>(c.leading.size() + 1), c.id, payload1),
         DssBlock(static_cast<WORD>(6 + tail), 1, c.id, payload2)});
    const std::string path = dir.File("c" + std::to_string(c.id) + ".dss");
    snx_test::WriteAll(path, file);

    CDssFile dss;
    ASSERT_EQ(Open(dss, path), SNX_OK);
    EXPECT_EQ(dss.get_total_nr_of_frames(), expected.size());
    DWORD raised = 0;
    const auto read = ReadFrames(dss, &raised);
    EXPECT_EQ(raised, 0u);
    ASSERT_EQ(read.size(), expected.size());
    for (size_t i = 0; i < read.size(); ++i) {
      // `size` is the length on disk, 9 or 4 for the small frames, while `align` spans the whole
      // unit up to its flag byte.
      EXPECT_EQ(read[i].size, expected[i].size()) << i;
      EXPECT_EQ(Bytes(read[i].unit.begin(), read[i].unit.begin() + static_cast<long>(expected[i].size())),
                expected[i])
          << i;
      EXPECT_EQ(read[i].unit[read[i].align - 1], 1) << i;  // the compressed kinds flag their unit
    }
    EXPECT_EQ(dss.mismatched_tail_count(), 0u);
  }
}

// Describes the header of the bad block; the data behind it is random.
struct CorruptCase {
  const char* what;
  WORD frame_pointer;
  BYTE frames;
  BYTE id;
};

class DssCorruptBlockTest : public ::testing::TestWithParam<CorruptCase> {};

TEST_P(DssCorruptBlockTest, BadBlockReadsAsEmptyAndTheRestStaysReadable) {
  const CorruptCase c = GetParam();
  snx_test::ScratchFolder dir;
  const Bytes good = RandomBytes(41 * 2, 9);
  // The bad block lies between two good ones of two frames each, so 4 frames show both that it
  // gives none and that reading goes on behind it.
  const Bytes file =
      Concat({DssHeader1(1), DssBlock(6, 2, 0, good),
              DssBlock(c.frame_pointer, c.frames, c.id, RandomBytes(506, 10)), DssBlock(6, 2, 0, good)});
  const std::string path = dir.File("x.dss");
  snx_test::WriteAll(path, file);
  CDssFile dss;
  ASSERT_EQ(Open(dss, path), SNX_OK);
  EXPECT_EQ(dss.get_total_nr_of_frames(), 4u) << c.what;
  const auto read = ReadFrames(dss);
  EXPECT_EQ(read.size(), 4u) << c.what;
  // The bad block is met twice, by the count on opening and again by ReadFrames, so the check sets
  // only a lower bound.
  EXPECT_GE(dss.repaired_block_count(), 1u) << c.what;
}

// Traced with 41-byte frames: 14 frames from 6 put the last start at 6 + 13 * 41 = 539, past the
// block. 12 frames from 61 put it at 61 + 11 * 41 = 512, exactly one byte too far. Pointer 511 is
// the last byte of a block, so a first frame could begin there, but the second would begin at 552.
INSTANTIATE_TEST_SUITE_P(Cases, DssCorruptBlockTest,
                         ::testing::Values(CorruptCase{"14 SP frames", 6, 14, 0},
                                           CorruptCase{"frames run 41 bytes into the next block", 61, 12, 0},
                                           CorruptCase{"invalid id", 6, 2, 7},
                                           CorruptCase{"frame pointer inside the header", 2, 1, 0},
                                           CorruptCase{"frame pointer beyond the block", 511, 2, 0}),
                         platform::testing::NamedBy<&CorruptCase::what>());

TEST(DssFileTest, VariableFramesThatOverrunTheirBlockMakeItEmpty) {
  snx_test::ScratchFolder dir;
  // 100 plain id-1 frames cannot begin in one block.
  Bytes payload(506, 0x80);
  // Each frame would start with 0x80 and so be 41 bytes long. The 13th begins at 498 and a 14th
  // would begin at 539, far short of the 100 announced.
  const Bytes file = Concat({DssHeader1(1), DssBlock(6, 100, 1, payload)});
  snx_test::WriteAll(dir.File("v.dss"), file);
  CDssFile dss;
  ASSERT_EQ(Open(dss, dir.File("v.dss")), SNX_OK);
  EXPECT_TRUE(ReadFrames(dss).empty());
  EXPECT_EQ(dss.repaired_block_count(), 1u);
}

// Files cut off inside a block: the frames they hold whole come out, then
// the cut is reported as one (SNX_ERR_READ_FILE), never as an empty or a
// well-formed end.
struct CutCase {
  const char* name;
  Bytes file;
  size_t whole_frames;
};

class DssCutFileTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(DssCutFileTest, WholeFramesThenTheCut) {
  const CutCase& c = GetParam();
  snx_test::ScratchFolder dir;
  snx_test::WriteAll(dir.File("cut.dss"), c.file);
  CDssFile dss;
  // Opening succeeds, count included, even when the very first block is cut; the error comes only
  // from reading the frames.
  ASSERT_EQ(Open(dss, dir.File("cut.dss")), SNX_OK);
  DWORD raised = 0;
  const auto read = ReadFrames(dss, &raised);
  EXPECT_EQ(read.size(), c.whole_frames);
  // A frame that is cut must not be handed out in shortened form.
  for (const Frame& f : read) EXPECT_EQ(f.size, 41u);
  EXPECT_EQ(raised, SNX_ERR_READ_FILE);
}

// A cut at 612 leaves 100 bytes of the block, 94 of them data: two frames (82 bytes) and 12 bytes
// of the third. A cut at 1024 + 20 leaves 14 bytes of tail where the 13th frame needs 27. In the
// last case both frames end at 88 of the 200 bytes left, yet the short block still counts as a
// cut.
INSTANTIATE_TEST_SUITE_P(
    Cases, DssCutFileTest,
    ::testing::Values(
        // 13 frames: the last one needs 27 bytes of a next block that is missing.
        CutCase{"LastFrameRunsOnIntoAMissingBlock",
                Concat({DssHeader1(1), DssBlock(6, 13, 0, RandomBytes(506, 5))}), 12},
        // Only two of the five frames lie inside what is left.
        CutCase{"FirstBlockCutInsideItsFrames",
                Cut(Concat({DssHeader1(1), DssBlock(6, 5, 0, RandomBytes(506, 6))}), 612), 2},
        CutCase{"FirstBlockCutInsideItsHeader",
                Cut(Concat({DssHeader1(1), DssBlock(6, 5, 0, RandomBytes(506, 6))}), 515), 0},
        CutCase{"EmptyFirstBlockCut", Cut(Concat({DssHeader1(1), DssBlock(6, 0, 0, {})}), 800), 0},
        CutCase{"TailOfAFrameInACutBlock",
                Cut(Concat({DssHeader1(1), DssBlock(6, 13, 0, RandomBytes(506, 7)),
                            DssBlock(6 + 35, 0, 0, RandomBytes(506, 8))}),
                    1024 + 20),
                12},
        CutCase{"CutBehindItsLastFrame",
                Cut(Concat({DssHeader1(1), DssBlock(6, 2, 0, RandomBytes(506, 9))}), 512 + 200), 2}),
    [](const ::testing::TestParamInfo<CutCase>& param) { return std::string(param.param.name); });

TEST(DssFileTest, HeaderCountPastTheEndIsNoRecording) {
  snx_test::ScratchFolder dir;
  // Three headers counted, the value at 8 not 3 (so headers 2 and 3 are not
  // read): the blocks would start at 1536 in a 512-byte file.
  for (const Bytes& file : {DssHeader1(3, 2), Concat({DssHeader1(2, 2), Bytes(100, 0)})}) {
    // The second file has 612 bytes, but two headers put its first block at 1024.
    snx_test::WriteAll(dir.File("h.dss"), file);
    CDssFile dss;
    EXPECT_EQ(Open(dss, dir.File("h.dss")), SNX_ERR_OPEN_FILE) << file.size();
  }
}

TEST(DssFileTest, EmptyDataPartStartsWithIdZeroAndEndsAtOnce) {
  snx_test::ScratchFolder dir;
  snx_test::WriteAll(dir.File("empty.dss"), DssHeader1(3));
  CDssFile dss;
  // Headers 2 and 3 are announced but missing: the open fails.
  EXPECT_EQ(Open(dss, dir.File("empty.dss")), SNX_ERR_OPEN_FILE);
  snx_test::WriteAll(dir.File("empty1.dss"), DssHeader1(1));
  CDssFile one;
  // The data would start at 512, exactly the end of the file. That is not past it, so the file
  // opens as an empty recording.
  ASSERT_EQ(Open(one, dir.File("empty1.dss")), SNX_OK);
  EXPECT_EQ(one.get_compression_id(), 0);
  EXPECT_EQ(one.get_total_nr_of_frames(), 0u);
  EXPECT_TRUE(ReadFrames(one).empty());
}

TEST(DssFileTest, LeadingEmptyBlocksAreSkipped) {
  snx_test::ScratchFolder dir;
  const Bytes frames = RandomBytes(41, 8);
  const Bytes file =
      Concat({DssHeader1(1), DssBlock(6, 0, 2, {}), DssBlock(6, 0, 2, {}), DssBlock(6, 1, 4, frames)});
  snx_test::WriteAll(dir.File("lead.dss"), file);
  CDssFile dss;
  ASSERT_EQ(Open(dss, dir.File("lead.dss")), SNX_OK);
  // The id comes from the first block that holds frames; taken from the first block of all it
  // would be 2.
  EXPECT_EQ(dss.get_compression_id(), DSS_ID_LP);
  const auto read = ReadFrames(dss);
  ASSERT_EQ(read.size(), 1u);
  EXPECT_EQ(Bytes(read[0].unit.begin(), read[0].unit.begin() + 41), frames);
}

TEST(DssFileTest, HeaderCountWithoutKindThreeSkipsHeadersButKeepsDataStart) {
  snx_test::ScratchFolder dir;
  const Bytes frames = RandomBytes(41, 11);
  Bytes h2(512, 0x22), h3(512, 0x33);
  const Bytes file = Concat({DssHeader1(3, 2), h2, h3, DssBlock(6, 1, 0, frames)});
  snx_test::WriteAll(dir.File("k.dss"), file);
  CDssFile dss;
  ASSERT_EQ(Open(dss, dir.File("k.dss")), SNX_OK);
  EXPECT_EQ(dss.get_data_start(), 1536u);
  // The buffers exist even when the headers are not read, and hold zeros instead of the 0x22 and
  // 0x33 on disk.
  EXPECT_EQ(dss.get_fileheader_2()[0], 0);  // not read
  EXPECT_EQ(dss.get_fileheader_3()[0], 0);
  EXPECT_EQ(ReadFrames(dss).size(), 1u);
}

TEST(DssFileTest, ChangeOfFamilyEndsTheCount) {
  snx_test::ScratchFolder dir;
  const Bytes file = Concat({DssHeader1(1), DssBlock(6, 2, 0, RandomBytes(82, 1)),
                             DssBlock(6, 2, 2, RandomBytes(48, 2)), DssBlock(6, 2, 0, RandomBytes(82, 3))});
  snx_test::WriteAll(dir.File("f.dss"), file);
  CDssFile dss;
  ASSERT_EQ(Open(dss, dir.File("f.dss")), SNX_OK);
  // The count stops at the block of id 2, so the two id-0 frames behind it are not included.
  EXPECT_EQ(dss.get_total_nr_of_frames(), 2u);
  EXPECT_EQ(dss.check_compressionId(1), SNX_OK);
  EXPECT_EQ(dss.check_compressionId(2), SNX_ERR_COMPRESSIONID_NOT_SUPPORTED);
  EXPECT_EQ(dss.check_compressionId(4), SNX_ERR_COMPRESSIONID_NOT_SUPPORTED);
  EXPECT_EQ(dss.check_compressionId(5), SNX_ERR_INVALID_COMPRESSIONID);
}

TEST(DssFileTest, WrongSelfIdentifierOrMissingFileIsOpenError) {
  snx_test::ScratchFolder dir;
  Bytes header = DssHeader1(1);
  header[2] = 'x';
  snx_test::WriteAll(dir.File("bad.dss"), header);
  // One object serves all three attempts: a failed open cleans up, so create_file can be called
  // again.
  CDssFile dss;
  EXPECT_EQ(Open(dss, dir.File("bad.dss")), SNX_ERR_OPEN_FILE);
  EXPECT_EQ(Open(dss, dir.File("missing.dss")), SNX_ERR_OPEN_FILE);
  snx_test::WriteAll(dir.File("tiny.dss"), Bytes{3, 'd'});
  EXPECT_EQ(Open(dss, dir.File("tiny.dss")), SNX_ERR_OPEN_FILE);
}

TEST(DssFileTest, FormatsOfTheIds) {
  struct Case {
    BYTE id;
    WORD tag;
    DWORD rate;
    DWORD bytes;
    WORD align;
  };
  snx_test::ScratchFolder dir;
  // The byte rates of ids 0 and 4 are the unit size over the frame time: 42 bytes per 24 ms are
  // 1750 a second, and 42 per 36 ms are 1166.7, rounded to 1167.
  for (const Case& c :
       {Case{0, 0x0121, 12000, 1750, 42}, Case{1, 0x0121, 12000, 1750, 42}, Case{2, 0xFFFC, 8000, 834, 25},
        Case{3, 0xFFFC, 8000, 834, 25}, Case{4, 0x0121, 8000, 1167, 42}}) {
    const std::string path = dir.File("f" + std::to_string(c.id) + ".dss");
    // This payload suits every id: 0x80 as first byte means 41 bytes for id 1, and as second byte,
    // with bit 1 clear, 24 bytes for id 3. The block therefore holds its one frame whole and sets
    // the id of the file.
    snx_test::WriteAll(path, Concat({DssHeader1(1), DssBlock(6, 1, c.id, Bytes(41, 0x80))}));
    CDssFile dss;
    ASSERT_EQ(Open(dss, path), SNX_OK);
    WAVEFORMATEX format{};
    ASSERT_EQ(dss.read_format(&format, sizeof format), SNX_OK);
    EXPECT_EQ(format.wFormatTag, c.tag);
    EXPECT_EQ(format.nChannels, 1);
    EXPECT_EQ(format.nSamplesPerSec, c.rate);
    EXPECT_EQ(format.nAvgBytesPerSec, c.bytes);
    EXPECT_EQ(format.nBlockAlign, c.align);
    EXPECT_EQ(format.wBitsPerSample, 0);
    EXPECT_EQ(format.cbSize, 0);
    // WAVEFORMATEX has 18 bytes, so 17 is the largest size that must be refused.
    EXPECT_EQ(dss.read_format(&format, 17), SNX_ERR_WAVFMT_TOO_SMALL);
  }
}

TEST(DssFileTest, FailedBlockWritesAreReported) {
  snx_test::ScratchFolder dir;
  const std::string path = dir.File("w.dss");
  CDssFile dss;
  dss.set_compression_id(0);
  dss.set_nr_of_fileheaders(3);
  // Both share flags are needed here, or the second handle below could not be opened beside this
  // one.
  ASSERT_EQ(dss.create_file(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, FALSE),
            SNX_OK);
  // Another handle holds everything behind the first data block: the
  // writes there fail as on a full disk.
  HANDLE other = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(other, INVALID_HANDLE_VALUE);
  // The lock starts at 2048, right behind the first block, and may reach past the end of the file.
  // It bars every other handle, so the object under test cannot write there.
  ASSERT_TRUE(LockFile(other, 1536 + 512, 0, 0x10000000, 0));
  Bytes units(42 * 100, 0x40);
  // 100 frames need 9 blocks: the first goes to 1536 and succeeds, the second is refused at 2048.
  EXPECT_EQ(dss.write_frames(units.data(), static_cast<DWORD>(units.size())), SNX_ERR_WRITE_FILE);
  EXPECT_EQ(dss.write_datablock(), SNX_ERR_WRITE_FILE);
  // An unlock must name the same range as the lock. It has to come before update_length_fields,
  // which reads the blocks back, as the lock bars reads too.
  ASSERT_TRUE(UnlockFile(other, 1536 + 512, 0, 0x10000000, 0));
  CloseHandle(other);
  // The headers are written again afterwards; the block written is kept.
  EXPECT_EQ(dss.update_length_fields(), SNX_OK);
  // The refused blocks left nothing behind: three headers and one block remain.
  EXPECT_EQ(snx_test::ReadAll(path).size(), 1536u + 512u);
  ASSERT_EQ(dss.cleanup(), 0u);
}

TEST(DssFileTest, HeaderWritesAreRefusedWithoutAFile) {
  CDssFile dss;
  EXPECT_EQ(dss.write_fileheader(1), SNX_ERR_WRITE_FILE);
  // 4 is outside the header numbers 1 to 3 and is answered with the same code.
  EXPECT_EQ(dss.write_fileheader(4), SNX_ERR_WRITE_FILE);
  Bytes unit(42);
  DWORD align = 0, size = 0;
  BYTE id = 0;
  // Without a file the reader raises instead of answering 1, so this state cannot pass for a
  // normal end.
  EXPECT_THROW(dss.transfer_from_file_to_buffer(unit.data(), &align, &size, &id), snx::SnxError);
  EXPECT_EQ(dss.cleanup(), 0u);
  EXPECT_EQ(dss.cleanup(), 0u);
}

}  // namespace

namespace {

TEST(DssFileTest, HeaderFieldsWrittenByTheirOwnersComeBack) {
  snx_test::ScratchFolder dir;
  const std::string path = dir.File("h.dss");
  const Bytes header1_part = RandomBytes(58, 21);  // bytes 12 to 69: the dictation header's first part
  const Bytes header2_texts = RandomBytes(390, 22);
  const Bytes markers = RandomBytes(256, 23);
  {
    // Nothing calls cleanup on this object: its destructor has to close the file, opened with
    // share mode 0, before the second object can open it.
    CDssFile dss;
    dss.set_compression_id(DSS_ID_LP);
    dss.set_nr_of_fileheaders(3);
    ASSERT_EQ(dss.create_file(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, CREATE_NEW,
                              FILE_ATTRIBUTE_NORMAL, FALSE),
              SNX_OK);
    // The getters point into the object's own buffers, so these copies change memory only;
    // write_fileheader below brings them to disk.
    std::copy(header1_part.begin(), header1_part.end(), dss.get_fileheader() + 12);
    std::copy(header2_texts.begin(), header2_texts.end(), dss.get_fileheader_2() + 34);
    std::copy(markers.begin(), markers.end(), dss.get_fileheader_3());
    for (int n = 1; n <= 3; ++n) EXPECT_EQ(dss.write_fileheader(n), SNX_OK);
    Bytes units(42 * 5, 0x40);
    EXPECT_EQ(dss.write_frames(units.data(), static_cast<DWORD>(units.size())), SNX_OK);
    // update_length_fields is left out on purpose: it would store the length at 62 to 67 of header
    // 1, inside the random bytes compared below.
    EXPECT_EQ(dss.write_datablock(), SNX_OK);
  }
  CDssFile dss;
  ASSERT_EQ(Open(dss, path), SNX_OK);
  EXPECT_EQ(Bytes(dss.get_fileheader() + 12, dss.get_fileheader() + 70), header1_part);
  EXPECT_EQ(Bytes(dss.get_fileheader_2() + 34, dss.get_fileheader_2() + 424), header2_texts);
  EXPECT_EQ(Bytes(dss.get_fileheader_3(), dss.get_fileheader_3() + 256), markers);
  EXPECT_EQ(Le16(Bytes(dss.get_fileheader_2(), dss.get_fileheader_2() + 512), 16), DSS_ID_LP);
  EXPECT_EQ(dss.get_compression_id(), DSS_ID_LP);
  EXPECT_EQ(dss.get_nr_of_fileheaders(), 3);
  // The 5 comes from counting the blocks, since no length was stored in the headers.
  EXPECT_EQ(dss.get_total_nr_of_frames(), 5u);
}

}  // namespace
