/*
 * Tests the marker calls on both containers through the public API. The DSS part checks where the
 * 256 bytes land in the third header and that nothing around them changes. The WAV part checks the
 * IKEY subchunk of the INFO list, including files where the list must move, is doubled, or carries
 * a wrong size. Buffers are usually filled with 0x5A beforehand, so that a failed read which
 * touched them would show.
 */
#include "snxapi/spoken_instruction_markers.h"

#include <gtest/gtest.h>

#include <cstring>

#include "snxapi/snx_test_util.h"
#include "snxapi/snxapi.h"
#include "snxapi/wav_file.h"
#include "snxapi/wav_test_util.h"

namespace {

using snx_test::Bytes;
using snx_test::Concat;
using snx_test::DssBlock;
using snx_test::DssHeader1;

// Builds 64 distinct 32-bit values: the first is chosen by the caller, the others are 1007, 2007
// and so on up to 63007. Two sets with different arguments therefore differ only in their first 4
// bytes.
Bytes Markers(std::uint32_t first_start) {
  Bytes markers(256);
  for (std::uint32_t i = 0; i < 64; ++i) {
    const std::uint32_t value = i == 0 ? first_start : 1000 * i + 7;
    std::memcpy(markers.data() + 4 * i, &value, 4);
  }
  return markers;
}

// Builds one DSS file with the given number of headers and one sound block. Each extra header has
// its own fill byte, 0x10 for the second and 0x20 for the third, so misplaced writes are visible.
// DssFile(3) is 4 * 512 = 2048 bytes.
Bytes DssFile(std::uint8_t headers) {
  Bytes file = DssHeader1(headers);
  for (std::uint8_t h = 1; h < headers; ++h)
    file = Concat({file, Bytes(512, static_cast<std::uint8_t>(0x10 * h))});
  return Concat({file, DssBlock(6, 1, 0, Bytes(41, 0x42))});
}

TEST(MarkersTest, DssWithThreeHeadersRoundTrips) {
  snx_test::ScratchFolder dir;
  // The mixed case also checks that the extension is compared without regard to case.
  const std::string path = dir.File("m.DsS");
  snx_test::WriteAll(path, DssFile(3));
  const Bytes markers = Markers(0xFFFFFFFF);
  ASSERT_EQ(QLSNXWriteSpokenInstructionMarkers(path.c_str(), markers.data()), SNX_OK);
  Bytes back(256, 0);
  ASSERT_EQ(QLSNXReadSpokenInstructionMarkers(path.c_str(), back.data()), SNX_OK);
  EXPECT_EQ(back, markers);
  const Bytes file = snx_test::ReadAll(path);
  ASSERT_EQ(file.size(), 2048u);
  // The third header starts at 2 * 512 = 1024. The markers take bytes 1024 to 1279, and the rest
  // of that block, up to 1535, turns from 0x20 into 0xFF.
  EXPECT_EQ(Bytes(file.begin() + 1024, file.begin() + 1280), markers);
  EXPECT_EQ(Bytes(file.begin() + 1280, file.begin() + 1536), Bytes(256, 0xFF));
  // Nothing else changed.
  const Bytes original = DssFile(3);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 1024), Bytes(original.begin(), original.begin() + 1024));
  EXPECT_EQ(Bytes(file.begin() + 1536, file.end()), Bytes(original.begin() + 1536, original.end()));
}

TEST(MarkersTest, DssWithTwoHeadersHasNoMarkersAndIsLeftAlone) {
  snx_test::ScratchFolder dir;
  const std::string path = dir.File("two.dss");
  snx_test::WriteAll(path, DssFile(2));
  Bytes buffer(256, 0x5A);
  EXPECT_EQ(QLSNXReadSpokenInstructionMarkers(path.c_str(), buffer.data()), SNX_ERR_NOT_PRESENT);
  EXPECT_EQ(buffer, Bytes(256, 0x5A));
  // Reading reports the missing third header, but writing returns SNX_OK and stores nothing. A
  // caller cannot tell from this code alone that markers were saved.
  EXPECT_EQ(QLSNXWriteSpokenInstructionMarkers(path.c_str(), Markers(1).data()), SNX_OK);
  EXPECT_EQ(snx_test::ReadAll(path), DssFile(2));
}

TEST(MarkersTest, MissingOrForeignDssFileCannotBeOpened) {
  snx_test::ScratchFolder dir;
  Bytes buffer(256, 0x5A);
  EXPECT_EQ(QLSNXReadSpokenInstructionMarkers(dir.File("none.dss").c_str(), buffer.data()),
            SNX_ERR_OPEN_FILE);
  EXPECT_EQ(QLSNXWriteSpokenInstructionMarkers(dir.File("none.dss").c_str(), buffer.data()),
            SNX_ERR_OPEN_FILE);
  // 600 bytes are more than one header block, so this file is refused for its contents and not for
  // being short.
  snx_test::WriteAll(dir.File("text.dss"), Bytes(600, 'x'));
  EXPECT_EQ(QLSNXReadSpokenInstructionMarkers(dir.File("text.dss").c_str(), buffer.data()),
            SNX_ERR_OPEN_FILE);
  EXPECT_EQ(buffer, Bytes(256, 0x5A));
}

TEST(MarkersTest, NullNameAndNullArray) {
  Bytes buffer(256);
  EXPECT_EQ(QLSNXReadSpokenInstructionMarkers(nullptr, buffer.data()), SNX_ERR_FILE_NAME);
  EXPECT_EQ(QLSNXWriteSpokenInstructionMarkers(nullptr, buffer.data()), SNX_ERR_FILE_NAME);
  // Neither name exists here, so the pointer code shows that the array is checked before the file
  // is opened.
  EXPECT_EQ(QLSNXReadSpokenInstructionMarkers("a.dss", nullptr), SNX_ERR_INVALID_POINTER);
  EXPECT_EQ(QLSNXWriteSpokenInstructionMarkers("a.wav", nullptr), SNX_ERR_INVALID_POINTER);
}

TEST(MarkersTest, ContainerIsChosenByTheExtension) {
  struct Case {
    const char* name;
    bool dss;
  };
  // Only the last dot after the last separator counts, and both slash and backslash separate. In
  // "folder.dss\file" the dot belongs to the folder, and "dss" has no dot at all.
  for (const Case& c : {Case{"a.dss", true}, Case{"a.DSS", true}, Case{"C:\\x.y\\a.DsS", true},
                        Case{"/x.dss/a", false}, Case{"a.ds2", false}, Case{"a.dss.wav", false},
                        Case{"dss", false}, Case{"a.dssx", false}, Case{"folder.dss\\file", false}}) {
    EXPECT_EQ(IsDssFileName(c.name), c.dss) << c.name;
  }
}

TEST(MarkersTest, Ds2FileGoesTheWavWay) {
  snx_test::ScratchFolder dir;
  // A DSS file named .ds2 is read as a RIFF WAVE file, and fails as one.
  const std::string path = dir.File("m.ds2");
  snx_test::WriteAll(path, DssFile(3));
  Bytes buffer(256, 0x5A);
  const DWORD result = QLSNXReadSpokenInstructionMarkers(path.c_str(), buffer.data());
  EXPECT_NE(result, SNX_OK);
  // Not present would tell the caller that this is a good file without markers, so the failure
  // must be a different one.
  EXPECT_NE(result, SNX_ERR_NOT_PRESENT);
  EXPECT_EQ(buffer, Bytes(256, 0x5A));
}

}  // namespace

namespace wav {

using snx_test::Chunk;
using snx_test::Fmt;
using snx_test::List;
using snx_test::Riff;
using snx_test::Text;

// The full body is 24 key bytes + 256 marker bytes = 280. A smaller size cuts off the end of the
// markers, and a larger one appends 0xAB bytes.
Bytes Ikey(size_t size, const std::string& key = "SpokenInstructionMarkers") {
  Bytes body = Text(key);
  const Bytes markers = Markers(5);
  body.insert(body.end(), markers.begin(), markers.end());
  body.resize(size, 0xAB);
  return body;
}

Bytes WavWith(const std::vector<Bytes>& extra) {
  std::vector<Bytes> chunks = {Fmt(1, 1, 8000, 16), Chunk("data", snx_test::Samples16(100, 2))};
  chunks.insert(chunks.end(), extra.begin(), extra.end());
  return Riff("WAVE", chunks);
}

// The first write has to create the LIST and its IKEY subchunk; later writes reuse them.
TEST(WavMarkersTest, FileWithoutListReadsAsNotPresentAndTakesMarkers) {
  snx_test::ScratchFolder dir;
  const std::string path = dir.File("a.wav");
  snx_test::WriteAll(path, WavWith({}));
  Bytes buffer(256, 0x5A);
  EXPECT_EQ(QLSNXReadSpokenInstructionMarkers(path.c_str(), buffer.data()), SNX_ERR_NOT_PRESENT);
  EXPECT_EQ(buffer, Bytes(256, 0x5A));
  const Bytes markers = Markers(0xFFFFFFFF);
  ASSERT_EQ(QLSNXWriteSpokenInstructionMarkers(path.c_str(), markers.data()), SNX_OK);
  ASSERT_EQ(QLSNXReadSpokenInstructionMarkers(path.c_str(), buffer.data()), SNX_OK);
  EXPECT_EQ(buffer, markers);
  const Bytes ikey = snx_test::FindChunk(snx_test::ReadAll(path), "IKEY");
  ASSERT_EQ(ikey.size(), 280u);
  EXPECT_EQ(std::string(ikey.begin(), ikey.begin() + 24), "SpokenInstructionMarkers");
  // Written again: the same 280 bytes in place, the file does not grow.
  const size_t size = snx_test::ReadAll(path).size();
  // Markers(9) has the same length as the first set, so the subchunk can be overwritten where it
  // stands.
  ASSERT_EQ(QLSNXWriteSpokenInstructionMarkers(path.c_str(), Markers(9).data()), SNX_OK);
  EXPECT_EQ(snx_test::ReadAll(path).size(), size);
}

TEST(WavMarkersTest, KeyChunksThatAreNoMarkers) {
  struct Case {
    const char* what;
    Bytes ikey;
  };
  snx_test::ScratchFolder dir;
  // The size must be exactly 280 and the whole key must match. 279 lacks a single marker byte, 300
  // has 20 too many, and the other key differs only in its last letter.
  for (const Case& c :
       {Case{"279 bytes", Ikey(279)}, Case{"200 bytes", Ikey(200)},
        Case{"other key", Ikey(280, "SpokenInstructionMarkerZ")}, Case{"larger than 280", Ikey(300)}}) {
    const std::string path = dir.File("k.wav");
    snx_test::WriteAll(path, WavWith({List({Chunk("IKEY", c.ikey)})}));
    Bytes buffer(256, 0x5A);
    EXPECT_EQ(QLSNXReadSpokenInstructionMarkers(path.c_str(), buffer.data()), SNX_ERR_NOT_PRESENT) << c.what;
    EXPECT_EQ(buffer, Bytes(256, 0x5A)) << c.what;
  }
  // 280 bytes with the key: read, whatever the name's extension (".ds2" too).
  const std::string path = dir.File("ok.ds2");
  // The comment in front makes the reader search the list, since IKEY is not its first subchunk.
  snx_test::WriteAll(path, WavWith({List({Chunk("ICMT", Text("x")), Chunk("IKEY", Ikey(280))})}));
  Bytes buffer(256);
  EXPECT_EQ(QLSNXReadSpokenInstructionMarkers(path.c_str(), buffer.data()), SNX_OK);
  EXPECT_EQ(buffer, Markers(5));
}

// The WAV path passes on the codes of its own layer. A missing file gives SNX_ERR_FILE_NAME here,
// while a missing .dss file gives SNX_ERR_OPEN_FILE.
TEST(WavMarkersTest, WavLayerCodesComeThrough) {
  snx_test::ScratchFolder dir;
  Bytes buffer(256, 0x5A);
  EXPECT_EQ(QLSNXReadSpokenInstructionMarkers(dir.File("none.wav").c_str(), buffer.data()),
            SNX_ERR_FILE_NAME);
  EXPECT_EQ(QLSNXWriteSpokenInstructionMarkers(dir.File("none.wav").c_str(), buffer.data()),
            SNX_ERR_FILE_NAME);
  // A RIFF file whose form type is not WAVE is refused as access denied; a file that is no RIFF at
  // all, below, gives a read error and stays unchanged.
  snx_test::WriteAll(dir.File("x.wav"), Riff("CBRX", {Fmt(1, 1, 8000, 16), Chunk("data", Bytes(8))}));
  EXPECT_EQ(QLSNXReadSpokenInstructionMarkers(dir.File("x.wav").c_str(), buffer.data()),
            SNX_ERR_ACCESS_DENIED);
  snx_test::WriteAll(dir.File("t.wav"), Bytes(100, 't'));
  EXPECT_EQ(QLSNXWriteSpokenInstructionMarkers(dir.File("t.wav").c_str(), buffer.data()), SNX_ERR_READ_FILE);
  EXPECT_EQ(snx_test::ReadAll(dir.File("t.wav")), Bytes(100, 't'));
  EXPECT_EQ(buffer, Bytes(256, 0x5A));
}

}  // namespace wav

namespace wav {

TEST(WavMarkersTest, CutRecordingGetsItsRealDataSizeBeforeTheListIsAppended) {
  snx_test::ScratchFolder dir;
  const Bytes data = snx_test::Samples16(400, 3);
  // LIST before data (grows, so it moves behind), data cut by the end of the file.
  Bytes file = Riff("WAVE", {Fmt(1, 1, 8000, 16), List({Chunk("ISFT", Text("Lavf"))}), Chunk("data", data)});
  // The data chunk still claims its full size. If that stayed, the list appended behind it would
  // count as sound.
  file.resize(file.size() - 301);  // an odd number of data bytes left
  const std::string path = dir.File("cut.wav");
  snx_test::WriteAll(path, file);
  const Bytes markers = Markers(3);
  ASSERT_EQ(QLSNXWriteSpokenInstructionMarkers(path.c_str(), markers.data()), SNX_OK);
  Bytes back(256);
  ASSERT_EQ(QLSNXReadSpokenInstructionMarkers(path.c_str(), back.data()), SNX_OK);
  EXPECT_EQ(back, markers);
  const Bytes after = snx_test::ReadAll(path);
  // The chunk now covers exactly the bytes that were left. Their number is odd, so a pad byte has
  // to follow before the next chunk can start.
  EXPECT_EQ(snx_test::FindChunk(after, "data"), Bytes(data.begin(), data.end() - 301));
  // The RIFF size at offset 4 leaves out the 8 bytes of its own header, so adding 8 must give the
  // file size.
  EXPECT_EQ(snx_test::Le32(after, 4) + 8, after.size());
}

}  // namespace wav

namespace wav {

TEST(WavMarkersTest, SecondInfoListIsFoldedIntoTheOneTheReaderTakes) {
  snx_test::ScratchFolder dir;
  const Bytes data = snx_test::Samples16(300, 4);
  // The first list (before the data) must move to make room; a second list
  // behind the data holds older markers and a subchunk of its own.
  const Bytes file = Riff(
      "WAVE", {Fmt(1, 1, 8000, 16), List({Chunk("ICMT", Text("first"))}), Chunk("data", data),
               List({Chunk("ICMT", Text("second")), Chunk("ISFT", Text("tool")), Chunk("IKEY", Ikey(280))})});
  const std::string path = dir.File("two.wav");
  snx_test::WriteAll(path, file);
  const Bytes markers = Markers(11);
  ASSERT_EQ(QLSNXWriteSpokenInstructionMarkers(path.c_str(), markers.data()), SNX_OK);
  Bytes back(256);
  ASSERT_EQ(QLSNXReadSpokenInstructionMarkers(path.c_str(), back.data()), SNX_OK);
  EXPECT_EQ(back, markers);
  CWavFile wav;
  // The wave layer is used directly because the test needs to see other subchunks than the
  // markers.
  wav.open_file(path.c_str(), 0);
  char text[16] = {};
  wav.read_icmt_chunk(text, sizeof text);
  // Both lists have a comment, and the one from the first list wins. The tool text exists only in
  // the second list and is carried over.
  EXPECT_STREQ(text, "first");
  char tool[16] = {};
  DWORD size = 0;
  wav.read_listinfo_subchunk("ISFT", reinterpret_cast<BYTE*>(tool), sizeof tool, &size);
  EXPECT_STREQ(tool, "tool");
  const Bytes after = snx_test::ReadAll(path);
  EXPECT_EQ(snx_test::FindChunk(after, "data"), data);
  std::vector<std::string> ids;
  for (const std::string& entry : snx_test::ChunkList(after)) ids.push_back(entry.substr(0, 4));
  // Both old lists have become JUNK in place, so the sound did not have to move, and one merged
  // LIST stands at the end.
  EXPECT_EQ(ids, (std::vector<std::string>{"fmt ", "JUNK", "data", "JUNK", "LIST"}));
}

TEST(WavMarkersTest, ListClaimingMoreThanTheFileHoldsIsNotGrownToItsClaim) {
  snx_test::ScratchFolder dir;
  // 74 bytes: fmt, 8 data bytes, then a LIST whose size claims 1 GiB.
  Bytes file =
      Riff("WAVE", {Fmt(1, 1, 8000, 16), Chunk("data", Bytes(8, 1)), List({Chunk("ICMT", Text("ab"))})});
  const std::uint32_t claim = 1u << 30;
  // Offset 56 is the size field of the LIST: 12 bytes of RIFF header + 24 of fmt + 16 of data +
  // the 4-byte id.
  std::memcpy(file.data() + 12 + 24 + 16 + 4, &claim, 4);
  ASSERT_EQ(file.size(), 74u);
  const std::string path = dir.File("big.wav");
  snx_test::WriteAll(path, file);
  const Bytes markers = Markers(12);
  ASSERT_EQ(QLSNXWriteSpokenInstructionMarkers(path.c_str(), markers.data()), SNX_OK);
  const Bytes after = snx_test::ReadAll(path);
  // One IKEY subchunk adds 8 + 280 = 288 bytes, and 74 + 288 = 362 stays below the limit of 374.
  // Trusting the claim would have led to a file of about 1 GiB.
  EXPECT_LT(after.size(), 74u + 300u);
  EXPECT_EQ(snx_test::Le32(after, 4) + 8, after.size());
  Bytes back(256);
  ASSERT_EQ(QLSNXReadSpokenInstructionMarkers(path.c_str(), back.data()), SNX_OK);
  EXPECT_EQ(back, markers);
  EXPECT_EQ(snx_test::FindChunk(after, "data"), Bytes(8, 1));
}

}  // namespace wav
