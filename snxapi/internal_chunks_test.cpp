/*
 * Checks which wave formats the quality check accepts, how the format history is moved inside a
 * LIST body, and how LIST and cue chunks reach a WAV file. The history tests work on byte buffers
 * in memory and compare the whole buffer, so a changed length or a stray byte shows up. The chunk
 * tests write small PCM files into a scratch folder, run the function under test on them and read
 * the result back through CWavFile or as raw bytes.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/system/wave_format_tags.h"
#include "snxapi/internal.h"
#include "snxapi/snx_result.h"
#include "snxapi/snx_test_util.h"
#include "snxapi/wav_file.h"
#include "snxapi/wav_test_util.h"

namespace {

using snx_test::Bytes;
using snx_test::Chunk;
using snx_test::Text;

// The name becomes part of the test name, so it must be unique in the table and hold only letters,
// digits and underscores.
struct FormatCase {
  const char* name;
  WAVEFORMATEX format;
  bool supported;
};

class QualityCheckFormats : public testing::TestWithParam<FormatCase> {};

TEST_P(QualityCheckFormats, AreJudgedByTagRateAndChannels) {
  EXPECT_EQ(IsFormatSupportedBySndQ(GetParam().format), GetParam().supported);
}

// The format values are tag, channels, samples per second, average bytes per second, block
// alignment, bits and extra size. Most refused PCM rows miss on one condition: PcmStereo has 32000
// = 2 * 16000 and fails by its channels, PcmAt6000 has 12000 = 2 * 6000 and fails by its rate.
INSTANTIATE_TEST_SUITE_P(
    Table, QualityCheckFormats,
    testing::Values(FormatCase{"Pcm16At8000", {WAVE_FORMAT_PCM, 1, 8000, 16000, 2, 16, 0}, true},
                    FormatCase{"Pcm8At8000", {WAVE_FORMAT_PCM, 1, 8000, 8000, 1, 8, 0}, false},
                    FormatCase{"PcmStereo", {WAVE_FORMAT_PCM, 2, 16000, 32000, 2, 8, 0}, false},
                    FormatCase{"PcmAt6000", {WAVE_FORMAT_PCM, 1, 6000, 12000, 2, 16, 0}, false},
                    FormatCase{"ALawMono", {WAVE_FORMAT_ALAW, 1, 8000, 8000, 1, 8, 0}, true},
                    FormatCase{"MuLawStereo", {WAVE_FORMAT_MULAW, 2, 8000, 16000, 2, 8, 0}, false},
                    FormatCase{"Celp", {WAVE_FORMAT_BRX_CELP, 1, 8000, 2400, 24, 0, 0}, true},
                    FormatCase{"DssLongPlay", {WAVE_FORMAT_BRX_DSS, 1, 8000, 1167, 42, 0, 0}, false},
                    FormatCase{"DssStandardPlay", {WAVE_FORMAT_BRX_DSS, 1, 12000, 1750, 42, 0, 0}, true},
                    FormatCase{"Gsm", {WAVE_FORMAT_GSM610, 1, 8000, 1625, 65, 0, 2}, false}),
    [](const testing::TestParamInfo<FormatCase>& p) { return std::string(p.param.name); });

Bytes Sub(const std::string& id, const std::string& body) {
  return Chunk(id, Text(body));
}

// Puts the list type in front of the subchunks, which is the form move_format_history_chunk_to_end
// gets: the body of the LIST chunk without its 8-byte header.
Bytes Body(std::initializer_list<Bytes> subchunks) {
  Bytes body = Text("INFO");
  for (const Bytes& s : subchunks) body.insert(body.end(), s.begin(), s.end());
  return body;
}

TEST(FormatHistoryToEnd, TheHistoryMovesBehindTheOtherSubchunks) {
  Bytes list = Body({Sub("ISRF", "history 1"), Sub("ICMT", "comment"), Sub("IKEY", "keys")});
  const Bytes expected = Body({Sub("ICMT", "comment"), Sub("IKEY", "keys"), Sub("ISRF", "history 1")});
  ASSERT_EQ(move_format_history_chunk_to_end(list.data(), static_cast<DWORD>(list.size())), 0u);
  EXPECT_EQ(list, expected);
}

// The dropped "old" entry took 8 + 3 + 1 = 12 bytes, so the expected list is filled up with 12
// zeros to the unchanged length.
TEST(FormatHistoryToEnd, OnlyTheLastHistoryStays) {
  Bytes list = Body({Sub("ISRF", "old"), Sub("ICMT", "x"), Sub("ISRF", "new")});
  ASSERT_EQ(move_format_history_chunk_to_end(list.data(), static_cast<DWORD>(list.size())), 0u);
  Bytes expected = Body({Sub("ICMT", "x"), Sub("ISRF", "new")});
  expected.resize(list.size(), 0);
  EXPECT_EQ(list, expected);
}

// The real history is already last, so the list must come back unchanged. Searching for the
// letters instead of walking by the lengths would hit the comment text.
TEST(FormatHistoryToEnd, AHistoryNamedInsideACommentIsText) {
  Bytes list = Body({Sub("ICMT", "see ISRF\x10\0\0\0 here"), Sub("ISRF", "h")});
  const Bytes before = list;
  ASSERT_EQ(move_format_history_chunk_to_end(list.data(), static_cast<DWORD>(list.size())), 0u);
  EXPECT_EQ(list, before);
}

TEST(FormatHistoryToEnd, ACutSubchunkIsNeverReadPastTheBuffer) {
  Bytes list = Body({Sub("ICMT", "abc")});
  // The length field reads 0x7FFFFFFF while only 2 bytes follow the header, so the walk stops
  // there.
  list.insert(list.end(), {'I', 'S', 'R', 'F', 0xFF, 0xFF, 0xFF, 0x7F, 1, 2});
  const std::size_t size = list.size();
  ASSERT_EQ(move_format_history_chunk_to_end(list.data(), static_cast<DWORD>(size)), 0u);
  EXPECT_EQ(list.size(), size);
  // The intact part is 4 + 8 + 3 + 1 pad byte = 16 bytes.
  EXPECT_EQ(Bytes(list.begin(), list.begin() + 16), Body({Sub("ICMT", "abc")}));
}

class ChunkCarry : public testing::Test {
 protected:
  // Writes a mono 16-bit file with 3200 data bytes, which is 0.1 s at 16000 Hz. Extra chunks go
  // behind the data.
  std::string Pcm(const std::string& name, std::vector<Bytes> extra = {}) {
    std::vector<Bytes> chunks = {snx_test::Fmt(1, 1, 16000, 16), Chunk("data", Bytes(3200, 0x22))};
    chunks.insert(chunks.end(), extra.begin(), extra.end());
    const std::string path = folder_.File(name);
    snx_test::WriteAll(path, snx_test::Riff("WAVE", chunks));
    return path;
  }
  snx_test::ScratchFolder folder_;
};

TEST_F(ChunkCarry, TheListArrivesWithTheSourceFormatInItsHistory) {
  Bytes cmt = Text("letter");
  cmt.push_back(0);
  const std::string source =
      Pcm("src.wav", {snx_test::List({Chunk("ICMT", cmt), Chunk("ISRC", Text("desk"))})});
  const std::string destination = Pcm("dst.wav");
  const WAVEFORMATEX gsm{WAVE_FORMAT_GSM610, 1, 8000, 1625, 65, 0, 0};
  ASSERT_EQ(copy_list_chunk(source.c_str(), destination.c_str(), &gsm), 0u);
  CWavFile wav;
  wav.open_file(destination.c_str(), MMIO_READ);
  char text[32] = {};
  wav.read_icmt_chunk(text, sizeof text);
  EXPECT_STREQ(text, "letter");
  ASSERT_EQ(wav.read_source_format_history(), 0u);
  // The source had no history of its own, so exactly one entry is expected, the one made from gsm.
  ASSERT_EQ(wav.get_format_history().size(), SNX_ISRF_ENTRY_SIZE);
  EXPECT_EQ(snx_test::Le16(wav.get_format_history(), 0), WAVE_FORMAT_GSM610);
  wav.cleanup();
  EXPECT_EQ(copy_list_chunk(source.c_str(), nullptr, nullptr), SNX_ERR_FILE_NAME);
}

TEST_F(ChunkCarry, ASecondCueReplacesTheFirst) {
  const std::string file = Pcm("cue.wav");
  BYTE point[24] = {};
  // Byte 0 is the low byte of the point's identifier and byte 20 that of its sample offset, the
  // last of the six DWORDs.
  point[0] = 1;
  point[20] = 100;
  ASSERT_EQ(insert_cue_chunk(file.c_str(), point), 0u);
  point[20] = 200;
  ASSERT_EQ(insert_cue_chunk(file.c_str(), point), 0u);
  CWavFile wav;
  wav.open_file(file.c_str(), MMIO_READ);
  BYTE read[24] = {};
  ASSERT_EQ(wav.read_cue_chunk(read), 0u);
  wav.cleanup();
  EXPECT_EQ(read[20], 200);
  const Bytes bytes = snx_test::ReadAll(file);
  int cues = 0;
  // Searching backwards from position 0 can match only at the start, so this counts the entries
  // that begin with the cue id.
  for (const std::string& chunk : snx_test::ChunkList(bytes)) cues += chunk.rfind("cue ", 0) == 0;
  EXPECT_EQ(cues, 1);
  EXPECT_EQ(insert_cue_chunk(file.c_str(), nullptr), SNX_ERR_INVALID_CHUNKINFO);
}

}  // namespace
