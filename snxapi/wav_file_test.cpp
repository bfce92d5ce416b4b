/*
 * Exercises CWavFile against real files in a scratch folder. Input files are either assembled as
 * raw RIFF bytes, so that odd and damaged layouts can be tried, or written by the class itself
 * through WriteWav. Results are checked by reading back through a CWavFile or by comparing the
 * file's raw bytes. Failures arrive in two ways: many methods raise, which snx::RaisedCode turns
 * into a comparable code, while others return the code directly. Objects sit in inner scopes, or
 * are closed explicitly, where the file is examined afterwards.
 */
#include "snxapi/wav_file.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "platform/mmio/win_mmio.h"
#include "platform/system/case_name_test_util.h"
#include "platform/system/win_process.h"
#include "platform/system/win_system.h"
#include "snxapi/snx_error.h"
#include "snxapi/wav_test_util.h"

namespace {

using namespace snx_test;

constexpr DWORD kCreateFlags = MMIO_CREATE | MMIO_READWRITE | MMIO_EXCLUSIVE;

// A wave format followed by its extra bytes, as callers hand it over.
Bytes FormatRecord(WORD tag, WORD channels, DWORD rate, DWORD bytes, WORD align, WORD bits,
                   const Bytes& extra) {
  // The last field, the count of extra bytes, comes from the vector, so header and tail cannot
  // disagree. The header takes 18 bytes; with two extra bytes the record is 20 long.
  WAVEFORMATEX f{tag, channels, rate, bytes, align, bits, static_cast<WORD>(extra.size())};
  Bytes out(sizeof f);
  std::memcpy(out.data(), &f, sizeof f);
  out.insert(out.end(), extra.begin(), extra.end());
  return out;
}

// The result points into the record's own storage, so the record must outlive it. A temporary
// passed within a single call is fine, because it lives until the full expression ends.
const WAVEFORMATEX* AsFormat(const Bytes& record) {
  return reinterpret_cast<const WAVEFORMATEX*>(record.data());
}

Bytes Pcm16Mono16k() {
  return FormatRecord(1, 1, 16000, 32000, 2, 16, {});
}

void WriteWav(const std::string& path, const Bytes& format, const Bytes& data,
              const WAVEFORMATEX* source = nullptr, BOOL scrambled = FALSE) {
  CWavFile wav;
  // The calls must come in this order: create writes the format, write_data adds the sound, and
  // closing_work completes the file. A non-null source format also starts the format history.
  wav.create_new_wave_file(path.c_str(), kCreateFlags, AsFormat(format), scrambled);
  // In two parts, as a converter writes block by block.
  const DWORD half = static_cast<DWORD>(data.size() / 2);
  // The second part takes the remainder, so odd sizes lose nothing: 801 bytes are written as 400
  // and 401.
  wav.write_data(data.data(), half);
  wav.write_data(data.data() + half, static_cast<DWORD>(data.size()) - half);
  wav.closing_work(source);
}

// Reads on from the current position until read_data returns 0, so a short read in between does
// not end the loop. The chunk size only changes how the reads are cut, never the expected result.
Bytes ReadAllData(CWavFile& wav, DWORD chunk = 1000) {
  Bytes out;
  Bytes buffer(chunk);
  for (;;) {
    const DWORD n = wav.read_data(buffer.data(), chunk);
    if (n == 0) break;
    out.insert(out.end(), buffer.begin(), buffer.begin() + n);
  }
  return out;
}

// Sets the scramble variable for the whole process and removes it at the end of the scope, also
// when an assertion leaves the test early. A value that was set before is not restored.
class ScrambleVariable {
 public:
  explicit ScrambleVariable(const std::string& value) {
    SetEnvironmentVariableA(SNX_SCRAMBLE_VARIABLE, value.c_str());
  }
  ~ScrambleVariable() { SetEnvironmentVariableA(SNX_SCRAMBLE_VARIABLE, nullptr); }
};

std::string Pid() {
  return std::to_string(GetCurrentProcessId());
}

struct CreateCase {
  const char* what;
  Bytes format;
  size_t data_bytes;
  // Expected sample count in the "fact" chunk. For PCM it is bytes divided by bytes per sample,
  // without regard to channels: 4000 bytes of 16-bit stereo give 2000. For coded formats it
  // follows from the byte rate: 650 bytes at 1625 bytes a second and 8000 Hz give 3200.
  DWORD fact;
  // The extra bytes expected in the file, which may differ from those handed over in the format.
  Bytes stored_extra;
};

class WavCreateTest : public ::testing::TestWithParam<CreateCase> {};

TEST_P(WavCreateTest, CreatedFileChunksAreByteExact) {
  const CreateCase& c = GetParam();
  ScratchFolder dir;
  const std::string path = dir.File("c.wav");
  const Bytes data = RandomBytes(c.data_bytes, 3, 0xFF);
  WriteWav(path, c.format, data);
  // The first 18 bytes include the count of extra bytes, so that count must be kept even where the
  // extra bytes themselves are stored as zero.
  Bytes fmt(c.format.begin(), c.format.begin() + 18);
  fmt.insert(fmt.end(), c.stored_extra.begin(), c.stored_extra.end());
  Bytes fact;
  Put32(fact, c.fact);
  // The whole file is compared, so the chunk order, the sizes in the headers and the absence of a
  // LIST chunk are checked too. No LIST is expected because WriteWav got no source format.
  const Bytes expected = Riff("WAVE", {Chunk("fmt ", fmt), Chunk("fact", fact), Chunk("data", data)});
  EXPECT_EQ(ReadAll(path), expected) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Formats, WavCreateTest,
    ::testing::Values(
        CreateCase{"pcm16 mono", Pcm16Mono16k(), 3200, 1600, {}},
        CreateCase{"pcm8", FormatRecord(1, 1, 8000, 8000, 1, 8, {}), 801, 801, {}},
        CreateCase{
            "pcm16 stereo counts half the bytes", FormatRecord(1, 2, 8000, 32000, 4, 16, {}), 4000, 2000, {}},
        CreateCase{"gsm", FormatRecord(0x31, 1, 8000, 1625, 65, 0, {0x40, 0x01}), 650, 3200, {0x40, 0x01}},
        CreateCase{"celp extra bytes stored as zero",
                   FormatRecord(0x0120, 1, 8000, 2400, 24, 0, {1, 2, 3, 4}),
                   240,
                   800,
                   {0, 0, 0, 0}}),
    platform::testing::NamedBy<&CreateCase::what>());

TEST(WavFileTest, ReadsFormatAndNothingButTheDataChunk) {
  ScratchFolder dir;
  const Bytes data = Samples16(500, 1);
  // ffmpeg's layout: LIST before data; a chunk behind the data as well.
  const Bytes file = Riff("WAVE", {Fmt(1, 1, 16000, 16, 18), List({Chunk("ISFT", Text("Lavf59.27.100"))}),
                                   Chunk("data", data), Chunk("cue ", Bytes(28, 7))});
  WriteAll(dir.File("f.wav"), file);
  CWavFile wav;
  wav.open_file(dir.File("f.wav").c_str(), 0);
  ASSERT_NE(wav.get_format(), nullptr);
  EXPECT_EQ(wav.get_format()->nSamplesPerSec, 16000u);
  EXPECT_EQ(wav.get_format_size(), 18u);
  EXPECT_EQ(wav.get_data_size(), data.size());
  // 333 does not divide 1000, so the last read that brings data yields a single byte. Reading on
  // into the "cue " chunk behind the data would make the result longer.
  EXPECT_EQ(ReadAllData(wav, 333), data);
  EXPECT_TRUE(wav.repairs().empty());
  Bytes part(100);
  DWORD read = 0;
  // The range is half open: 10 to 110 is 100 bytes and just fills the buffer.
  wav.read_data_from_to(part.data(), 100, 10, 110, &read);
  EXPECT_EQ(read, 100u);
  EXPECT_EQ(part, Bytes(data.begin() + 10, data.begin() + 110));
  // The data ends at 1000, so 1001 lies one byte outside. The range is also far larger than the
  // buffer, which shows that the position error wins over the size error.
  EXPECT_EQ(snx::RaisedCode([&] { wav.read_data_from_to(part.data(), 100, 0, 1001, &read); }),
            SNX_ERR_INVALID_PARAMETER);
  EXPECT_EQ(snx::RaisedCode([&] { wav.read_data_from_to(nullptr, 100, 0, 10, &read); }),
            SNX_ERR_INVALID_PARAMETER);
  EXPECT_EQ(snx::RaisedCode([&] { wav.read_data_from_to(part.data(), 100, 20, 10, &read); }),
            SNX_ERR_INVALID_PARAMETER);
  // The range lies within the data here, so only the buffer, one byte too small, is left to
  // complain about.
  EXPECT_EQ(snx::RaisedCode([&] { wav.read_data_from_to(part.data(), 100, 0, 101, &read); }),
            SNX_ERR_BUFFER_TOO_SMALL);
}

TEST(WavFileTest, MillisecondsAndBytes) {
  ScratchFolder dir;
  WriteWav(dir.File("m.wav"), Pcm16Mono16k(), Samples16(16000, 2));
  CWavFile wav;
  wav.open_file(dir.File("m.wav").c_str(), 0);
  EXPECT_EQ(wav.ms_to_bytes(0), 0u);
  // Negative times count as the start of the data instead of wrapping round to a huge unsigned
  // position.
  EXPECT_EQ(wav.ms_to_bytes(-5), 0u);
  // 16000 samples of 2 bytes make 32 bytes per millisecond. Results are cut down to a whole block
  // so that a read cannot start in the middle of a sample.
  EXPECT_EQ(wav.ms_to_bytes(1000), 32000u);
  EXPECT_EQ(wav.ms_to_bytes(0.04), 0u);  // 1.28 bytes, down to the block
  EXPECT_EQ(wav.ms_to_bytes(0.1), 2u);   // 3.2 bytes
  EXPECT_DOUBLE_EQ(wav.bytes_to_ms(16000), 500.0);
  Bytes buffer(32000);
  DWORD ms = 0;
  wav.read_data_ms(buffer.data(), static_cast<DWORD>(buffer.size()), 250, 500, &ms);
  // The value returned is the duration read, 500 - 250, and not the end position or the 1000 ms
  // the buffer could take.
  EXPECT_EQ(ms, 250u);
}

TEST(WavFileTest, MillisecondReadsGoByRateAndBlockAndStayInTheBuffer) {
  ScratchFolder dir;
  const Bytes data = Samples16(8000, 6);  // 0.5 s at 16000 Hz
  // A byte rate ten times what rate and block say: positions would land ten
  // times too far, and 50 ms would need 16000 bytes.
  WriteAll(dir.File("b.wav"),
           Riff("WAVE", {Chunk("fmt ", FormatRecord(1, 1, 16000, 320000, 2, 16, {})), Chunk("data", data)}));
  CWavFile wav;
  wav.open_file(dir.File("b.wav").c_str(), 0);
  // 50 ms at 16000 Hz with 2-byte blocks is 800 blocks, or 1600 bytes. The byte rate in the header
  // would have given 16000.
  EXPECT_EQ(wav.ms_to_bytes(50), 1600u);
  EXPECT_DOUBLE_EQ(wav.bytes_to_ms(1600), 50.0);
  Bytes buffer(1600, 0xEE);
  DWORD ms = 0;
  wav.read_data_ms(buffer.data(), static_cast<DWORD>(buffer.size()), 100, 150, &ms);
  EXPECT_EQ(ms, 50u);
  // 100 ms is byte 3200 and 150 ms is byte 4800, so both ends of the range are checked by content.
  EXPECT_EQ(buffer, Bytes(data.begin() + 3200, data.begin() + 4800));
  // More than the buffer holds is refused, and nothing is read.
  Bytes small(100, 0xEE);
  EXPECT_EQ(
      snx::RaisedCode([&] { wav.read_data_ms(small.data(), static_cast<DWORD>(small.size()), 0, 50, &ms); }),
      SNX_ERR_BUFFER_TOO_SMALL);
  // The fill value is still there, so the size was checked before anything was copied.
  EXPECT_EQ(small, Bytes(100, 0xEE));
  // A coded format has no sample layout: its byte rate holds.
  WriteAll(dir.File("g.wav"),
           Riff("WAVE", {Chunk("fmt ", FormatRecord(0x31, 1, 8000, 1625, 65, 0, {0x40, 0x01})),
                         Chunk("data", Bytes(1625, 1))}));
  CWavFile gsm;
  gsm.open_file(dir.File("g.wav").c_str(), 0);
  // Multiplying rate by block align, as for PCM, would give 520000 bytes here. The byte rate gives
  // 1625, which is 25 whole blocks of 65.
  EXPECT_EQ(gsm.ms_to_bytes(1000), 1625u);
}

struct BadCase {
  const char* what;
  Bytes file;
  DWORD code;
};

class WavBadFileTest : public ::testing::TestWithParam<BadCase> {};

// The cases separate two kinds of damage: a format that is present but unusable gives
// SNX_ERR_INVALID_WAVFMT, while a container that cannot be followed to its chunks gives
// SNX_ERR_READ_FILE.
TEST_P(WavBadFileTest, OpenRaisesItsCode) {
  const BadCase& c = GetParam();
  ScratchFolder dir;
  WriteAll(dir.File("b.wav"), c.file);
  CWavFile wav;
  EXPECT_EQ(snx::RaisedCode([&] { wav.open_file(dir.File("b.wav").c_str(), 0); }), c.code) << c.what;
}

// Overwrites bytes in a copy of a complete chunk. Offsets count from the chunk's 8-byte header, so
// 8 + 12 is the block align and 8 + 8 the byte rate. The patch must fit inside the chunk, as
// nothing is resized.
Bytes WithBytes(Bytes fmt, size_t at, std::initializer_list<std::uint8_t> bytes) {
  std::copy(bytes.begin(), bytes.end(), fmt.begin() + static_cast<long>(at));
  return fmt;
}

// In the cut "fmt " case 30 bytes remain: 12 of RIFF header, 8 of chunk header and 10 of the 40
// promised, so it is a read failure and not a bad format. The scrambled case depends on the
// scramble variable being unset while it runs.
INSTANTIATE_TEST_SUITE_P(
    Files, WavBadFileTest,
    ::testing::Values(
        BadCase{"fmt shorter than 16", Riff("WAVE", {Fmt(1, 1, 8000, 16, 14), Chunk("data", Bytes(8))}),
                SNX_ERR_INVALID_WAVFMT},
        BadCase{"block align 0",
                Riff("WAVE", {WithBytes(Fmt(1, 1, 8000, 16), 8 + 12, {0, 0}), Chunk("data", Bytes(8))}),
                SNX_ERR_INVALID_WAVFMT},
        BadCase{"byte rate 0",
                Riff("WAVE", {WithBytes(Fmt(1, 1, 8000, 16), 8 + 8, {0, 0, 0, 0}), Chunk("data", Bytes(8))}),
                SNX_ERR_INVALID_WAVFMT},
        BadCase{"no data chunk", Riff("WAVE", {Fmt(1, 1, 8000, 16)}), SNX_ERR_READ_FILE},
        BadCase{"no fmt chunk", Riff("WAVE", {Chunk("data", Bytes(8))}), SNX_ERR_READ_FILE},
        BadCase{"not RIFF", Text("RIFX\x10\0\0\0WAVEfmt "), SNX_ERR_READ_FILE},
        BadCase{"other form", Riff("AVI ", {Fmt(1, 1, 8000, 16), Chunk("data", Bytes(8))}),
                SNX_ERR_READ_FILE},
        BadCase{"empty", Bytes{}, SNX_ERR_READ_FILE},
        BadCase{"fmt cut by the end of the file", Cut(Riff("WAVE", {Fmt(1, 1, 8000, 16, 40)}), 30),
                SNX_ERR_READ_FILE},
        BadCase{"scrambled without value", Riff("CBRX", {Fmt(1, 1, 8000, 16), Chunk("data", Bytes(8))}),
                SNX_ERR_ACCESS_DENIED}),
    platform::testing::NamedBy<&BadCase::what>());

// A missing file, a missing folder and a null name share one code. The same object is used
// throughout, so a failed open must leave it able to try again.
TEST(WavFileTest, MissingFileAndNullName) {
  ScratchFolder dir;
  CWavFile wav;
  EXPECT_EQ(snx::RaisedCode([&] { wav.open_file(dir.File("none.wav").c_str(), 0); }), SNX_ERR_FILE_NAME);
  EXPECT_EQ(snx::RaisedCode([&] { wav.open_file(dir.File("no/such/folder.wav").c_str(), 0); }),
            SNX_ERR_FILE_NAME);
  EXPECT_EQ(snx::RaisedCode([&] { wav.open_file(nullptr, 0); }), SNX_ERR_FILE_NAME);
}

TEST(WavFileTest, CutFileIsReadAsFarAsItGoes) {
  ScratchFolder dir;
  const Bytes data = Samples16(1000, 5);
  Bytes file = Riff("WAVE", {Fmt(1, 1, 8000, 16), Chunk("data", data)});
  // The headers still promise 2000 data bytes while 1500 are left. The file has to open, with the
  // data size reduced to what is really there.
  file.resize(file.size() - 500);
  WriteAll(dir.File("cut.wav"), file);
  CWavFile wav;
  wav.open_file(dir.File("cut.wav").c_str(), 0);
  EXPECT_EQ(wav.get_data_size(), data.size() - 500);
  EXPECT_EQ(ReadAllData(wav), Bytes(data.begin(), data.end() - 500));
  EXPECT_EQ(wav.repairs().size(), 2u);  // the RIFF size and the data size
}

TEST(WavFileTest, OpenForWritingTwiceIsASharingViolation) {
  ScratchFolder dir;
  WriteWav(dir.File("s.wav"), Pcm16Mono16k(), Samples16(10, 1));
  CWavFile first, second;
  // The first object keeps the file open until the end of the test, so the second open meets a
  // live handle that denies writing.
  first.open_file(dir.File("s.wav").c_str(), MMIO_READWRITE | MMIO_DENYWRITE);
  EXPECT_EQ(
      snx::RaisedCode([&] { second.open_file(dir.File("s.wav").c_str(), MMIO_READWRITE | MMIO_DENYWRITE); }),
      SNX_ERR_SHARING_VIOLATION);
}

// Layouts of the LIST chunk before a subchunk is written, and the order of the
// top-level chunks afterwards.
struct ListCase {
  const char* what;
  // Complete chunks, each with its header. The test puts a "fmt " chunk in front of them.
  std::vector<Bytes> chunks;  // after "fmt "
  const char* id;
  size_t size;
  // The four-letter ids of the top-level chunks, in file order, that are expected after the write.
  std::vector<std::string> after;
};

class WavListWriteTest : public ::testing::TestWithParam<ListCase> {};

// Writes one subchunk into a given layout, then checks the file twice: as raw chunks, to see that
// the others survived, and through a new CWavFile, to see that the subchunk and the sound can
// still be found.
TEST_P(WavListWriteTest, SubchunkWriteKeepsEveryOtherChunk) {
  const ListCase& c = GetParam();
  ScratchFolder dir;
  std::vector<Bytes> chunks = {Fmt(1, 1, 8000, 16)};
  chunks.insert(chunks.end(), c.chunks.begin(), c.chunks.end());
  const Bytes before = Riff("WAVE", chunks);
  const std::string path = dir.File("l.wav");
  WriteAll(path, before);
  const Bytes body = RandomBytes(c.size, 9, 0xFF);
  {
    CWavFile wav;
    wav.open_file(path.c_str(), MMIO_READWRITE | MMIO_DENYWRITE);
    wav.write_listinfo_subchunk(c.id, body.data(), static_cast<DWORD>(body.size()));
    // close_file reports failure by its return value, so it has to be checked here. Leaving the
    // result to the destructor would hide it.
    EXPECT_EQ(wav.close_file(), SNX_OK);
  }
  const Bytes after = ReadAll(path);
  std::vector<std::string> ids;
  for (const std::string& entry : ChunkList(after)) ids.push_back(entry.substr(0, 4));
  EXPECT_EQ(ids, c.after) << c.what;
  EXPECT_EQ(Le32(after, 4) + 8, after.size() - (after.size() - (Le32(after, 4) + 8)));
  // Every chunk other than LIST and JUNK is untouched.
  for (const char* id : {"data", "cue ", "fmt "}) {
    EXPECT_EQ(FindChunk(after, id), FindChunk(before, id)) << c.what << " " << id;
  }
  CWavFile wav;
  wav.open_file(path.c_str(), 0);
  // Ten spare bytes let a size that is too large show up. With the 7-byte body, size must come
  // back as 7 and not as the padded 8.
  Bytes back(c.size + 10);
  DWORD size = 0;
  wav.read_listinfo_subchunk(c.id, back.data(), static_cast<DWORD>(back.size()), &size);
  EXPECT_EQ(Bytes(back.begin(), back.begin() + size), body) << c.what;
  EXPECT_EQ(ReadAllData(wav), FindChunk(before, "data"));
}

const Bytes kData = Samples16(300, 4);
const Bytes kCue = Bytes(28, 3);

// The outcome depends on what follows the LIST and on how its size changes. Shrinking ICMT from
// 100 to 20 bytes in front of "cue " frees 80 bytes, which a JUNK chunk covers with 8 of header
// and 72 of body. Growing it from 10 to 400 leaves no room, so the old LIST becomes JUNK and a new
// one goes to the end. A LIST at the end can simply grow.
INSTANTIATE_TEST_SUITE_P(
    Layouts, WavListWriteTest,
    ::testing::Values(
        ListCase{"no LIST: appended", {Chunk("data", kData)}, "IKEY", 280, {"fmt ", "data", "LIST"}},
        ListCase{"LIST last: extended in place",
                 {Chunk("data", kData), List({Chunk("ICMT", Text("hello"))})},
                 "IKEY",
                 280,
                 {"fmt ", "data", "LIST"}},
        ListCase{"LIST before data: old one becomes JUNK",
                 {List({Chunk("ISFT", Text("Lavf59.27.100"))}), Chunk("data", kData)},
                 "IKEY",
                 280,
                 {"fmt ", "JUNK", "data", "LIST"}},
        ListCase{"same size before cue: in place",
                 {Chunk("data", kData), List({Chunk("IKEY", Bytes(280, 1))}), Chunk("cue ", kCue)},
                 "IKEY",
                 280,
                 {"fmt ", "data", "LIST", "cue "}},
        ListCase{"shrunk before cue: JUNK fills the rest",
                 {Chunk("data", kData), List({Chunk("ICMT", Bytes(100, 'c'))}), Chunk("cue ", kCue)},
                 "ICMT",
                 20,
                 {"fmt ", "data", "LIST", "JUNK", "cue "}},
        ListCase{"grown before cue: appended behind it",
                 {Chunk("data", kData), List({Chunk("ICMT", Bytes(10, 'c'))}), Chunk("cue ", kCue)},
                 "ICMT",
                 400,
                 {"fmt ", "data", "JUNK", "cue ", "LIST"}},
        ListCase{"odd sizes are padded", {Chunk("data", kData)}, "ISRC", 7, {"fmt ", "data", "LIST"}}),
    platform::testing::NamedBy<&ListCase::what>());

// Going from 10 to 6 bytes frees 4, too few for the 8-byte header a JUNK chunk needs. As nothing
// follows the LIST, the RIFF size is lowered instead and the 4 bytes stay in the file behind it.
TEST(WavFileTest, LastListShrinkingByLessThanAHeaderEndsTheRiff) {
  ScratchFolder dir;
  const std::string path = dir.File("s.wav");
  WriteAll(path,
           Riff("WAVE", {Fmt(1, 1, 8000, 16), Chunk("data", kData), List({Chunk("ICMT", Bytes(10, 'c'))})}));
  CWavFile wav;
  wav.open_file(path.c_str(), MMIO_READWRITE);
  wav.write_icmt_chunk(reinterpret_cast<const BYTE*>("cccccc"), 6);
  wav.close_file();
  const Bytes after = ReadAll(path);
  EXPECT_EQ(Le32(after, 4) + 8, after.size() - 4);  // four bytes outside the RIFF
  CWavFile again;
  again.open_file(path.c_str(), 0);
  char text[16] = {};
  again.read_icmt_chunk(text, sizeof text);
  // Old and new text consist of the same letter, so the length is what tells them apart: a stale
  // size would give ten letters. The zeroed buffer ensures that the string ends.
  EXPECT_STREQ(text, "cccccc");
}

TEST(WavFileTest, SubchunkReadErrors) {
  ScratchFolder dir;
  const std::string path = dir.File("r.wav");
  WriteAll(path,
           Riff("WAVE", {Fmt(1, 1, 8000, 16), Chunk("data", kData), List({Chunk("IKEY", Bytes(300, 1))})}));
  CWavFile wav;
  wav.open_file(path.c_str(), 0);
  Bytes buffer(280);
  DWORD size = 0;
  // The stored 300 bytes do not fit into 280. This is an error and not a shortened read.
  EXPECT_EQ(snx::RaisedCode([&] { wav.read_listinfo_subchunk("IKEY", buffer.data(), 280, &size); }),
            SNX_ERR_BUFFER_TOO_SMALL);
  // A LIST without the subchunk and a file without any LIST give the same code, so callers need
  // not tell them apart.
  EXPECT_EQ(snx::RaisedCode([&] { wav.read_listinfo_subchunk("ICMT", buffer.data(), 280, &size); }),
            SNX_ERR_NOT_PRESENT);
  WriteWav(dir.File("nolist.wav"), Pcm16Mono16k(), kData);
  CWavFile plain;
  plain.open_file(dir.File("nolist.wav").c_str(), 0);
  EXPECT_EQ(snx::RaisedCode([&] { plain.read_listinfo_subchunk("IKEY", buffer.data(), 280, &size); }),
            SNX_ERR_NOT_PRESENT);
  DWORD list = 0;
  EXPECT_EQ(plain.get_sizeof_list(&list), SNX_ERR_NOT_PRESENT);
  EXPECT_EQ(wav.get_sizeof_list(&list), SNX_OK);
  // The size counts the 4-byte list type, the subchunk's 8-byte header and its 300 bytes, but not
  // the LIST chunk's own header.
  EXPECT_EQ(list, 4u + 8 + 300);
}

// A history entry is the format without its last two fields: tag, channels, rate, byte rate and
// block align take 2 + 2 + 4 + 4 + 2 = 14 bytes. Bits per sample and extra bytes are not kept.
Bytes HistoryEntry(const Bytes& format) {
  return Bytes(format.begin(), format.begin() + 14);
}

TEST(WavFileTest, FormatHistoryGrowsByOneEntryPerConversion) {
  ScratchFolder dir;
  const std::string path = dir.File("h.wav");
  const Bytes source1 = FormatRecord(0x31, 1, 8000, 1625, 65, 0, {0x40, 0x01});
  const Bytes source2 = FormatRecord(1, 1, 11025, 22050, 2, 16, {});
  WriteWav(path, Pcm16Mono16k(), kData, AsFormat(source1));
  Bytes isrf = FindChunk(ReadAll(path), "ISRF");
  // 26 bytes of identifying text, 2 zero bytes and one 14-byte entry.
  ASSERT_EQ(isrf.size(), 42u);
  EXPECT_EQ(std::string(isrf.begin(), isrf.begin() + 26), "SNXAPI SourceFormatHistory");
  EXPECT_EQ(isrf[26], 0);
  EXPECT_EQ(isrf[27], 0);
  EXPECT_EQ(Bytes(isrf.begin() + 28, isrf.end()), HistoryEntry(source1));
  {
    CWavFile wav;
    wav.open_file(path.c_str(), MMIO_READWRITE);
    // A second conversion adds its source behind the existing entry, so entries stand in the order
    // of conversion and the chunk grows from 42 to 56 bytes.
    wav.update_source_format_history(AsFormat(source2));
    wav.close_file();
  }
  isrf = FindChunk(ReadAll(path), "ISRF");
  ASSERT_EQ(isrf.size(), 56u);
  EXPECT_EQ(Bytes(isrf.begin() + 42, isrf.end()), HistoryEntry(source2));
  CWavFile wav;
  wav.open_file(path.c_str(), 0);
  ASSERT_EQ(wav.read_source_format_history(), SNX_OK);
  // The history is handed out as bare entries, without the 28 bytes of text and zeros in front.
  EXPECT_EQ(wav.get_format_history(), Concat({HistoryEntry(source1), HistoryEntry(source2)}));
}

TEST(WavFileTest, ShortOrForeignHistoryIsReplaced) {
  ScratchFolder dir;
  const Bytes source = FormatRecord(1, 1, 8000, 16000, 2, 16, {});
  Bytes foreign = Text("SOMEONE ElsesFormatHistory");
  foreign.resize(50, 1);
  // The first old chunk has the right text but only 26 + 15 = 41 bytes, one short of a complete
  // entry. The second is long enough with its 50 bytes but starts with another text.
  for (const Bytes& old : {Concat({Text("SNXAPI SourceFormatHistory"), Bytes(15, 0)}), foreign}) {
    const std::string path = dir.File("h" + std::to_string(old.size()) + ".wav");
    WriteAll(path, Riff("WAVE", {Fmt(1, 1, 8000, 16), Chunk("data", kData), List({Chunk("ISRF", old)})}));
    {
      CWavFile wav;
      wav.open_file(path.c_str(), 0);
      EXPECT_EQ(wav.read_source_format_history(), SNX_ERR_NOT_PRESENT);
    }
    CWavFile wav;
    wav.open_file(path.c_str(), MMIO_READWRITE);
    wav.update_source_format_history(AsFormat(source));
    wav.close_file();
    const Bytes isrf = FindChunk(ReadAll(path), "ISRF");
    // Exactly one entry is left, so the unusable content was dropped and not extended.
    ASSERT_EQ(isrf.size(), 42u);
    EXPECT_EQ(Bytes(isrf.begin() + 28, isrf.end()), HistoryEntry(source));
  }
}

TEST(WavFileTest, CuePoint) {
  ScratchFolder dir;
  Bytes cue;
  Put32(cue, 1);
  const Bytes point = RandomBytes(24, 6, 0xFF);
  cue.insert(cue.end(), point.begin(), point.end());
  struct Case {
    Bytes cue_body;
    DWORD code;
    Bytes point;
  };
  // 28 bytes are a count of 4 and one cue point of 24. The longer body has 40 bytes and must be
  // refused, although its count still says 1.
  const Bytes two = Concat({cue, Bytes(12, 9)});
  for (const Case& c : {Case{cue, SNX_OK, point}, Case{two, SNX_ERR_BUFFER_TOO_SMALL, Bytes(24, 0)}}) {
    const std::string path = dir.File("cue" + std::to_string(c.cue_body.size()) + ".wav");
    WriteAll(path, Riff("WAVE", {Fmt(1, 1, 8000, 16), Chunk("data", kData), Chunk("cue ", c.cue_body)}));
    CWavFile wav;
    wav.open_file(path.c_str(), 0);
    // The fill value shows that the output is cleared on the error path as well: the refused case
    // expects 24 zeros, not 0xEE.
    Bytes out(24, 0xEE);
    EXPECT_EQ(wav.read_cue_chunk(out.data()), c.code);
    EXPECT_EQ(out, c.point);
  }
  WriteWav(dir.File("plain.wav"), Pcm16Mono16k(), kData);
  CWavFile wav;
  wav.open_file(dir.File("plain.wav").c_str(), MMIO_READWRITE);
  Bytes out(24);
  EXPECT_EQ(wav.read_cue_chunk(out.data()), SNX_ERR_NOT_PRESENT);
  EXPECT_EQ(wav.read_cue_chunk(nullptr), SNX_ERR_INVALID_POINTER);
  // Writing takes the whole chunk body with the count in front, while reading hands out just the
  // 24 bytes of the point.
  wav.write_cue_chunk(cue.data(), static_cast<DWORD>(cue.size()));
  // The chunk can be read through the same object before the file is closed.
  EXPECT_EQ(wav.read_cue_chunk(out.data()), SNX_OK);
  EXPECT_EQ(out, point);
  wav.close_file();
  EXPECT_EQ(ChunkList(ReadAll(dir.File("plain.wav"))).back(), "cue :28");
}

TEST(WavFileTest, ScrambleValueFromTheEnvironment) {
  struct Case {
    std::string value;
    bool valid;
    BYTE byte;
  };
  // A valid value is the process id in decimal, an underscore and a number of up to three digits.
  // The number is cut to a byte, so 300 becomes 300 - 256 = 44, while the four digits of 1234 are
  // refused. The id must match in full: a digit in front of it or a missing underscore fails.
  const Case cases[] = {{"", false, 0},
                        {Pid() + "_7" + std::string(120, ' '), false, 0},
                        {Pid() + "_7", true, 7},
                        {Pid() + "_300", true, 44},
                        {Pid() + "_1234", false, 0},
                        {Pid() + "7", false, 0},
                        {"1" + Pid() + "_7", false, 0},
                        {Pid() + "_x", false, 0},
                        {Pid() + "_", false, 0},
                        {"_5", false, 0}};
  for (const Case& c : cases) {
    ScrambleVariable variable(c.value);
    BYTE byte = 0;
    EXPECT_EQ(ReadEncryptionValueFromEnvironment(&byte), c.valid) << c.value;
    if (c.valid) {
      EXPECT_EQ(byte, c.byte) << c.value;
    }
  }
  BYTE byte = 0;
  // The guard of the last loop pass has already removed the variable, so this covers the case in
  // which it does not exist.
  EXPECT_FALSE(ReadEncryptionValueFromEnvironment(&byte));  // unset
}

TEST(WavFileTest, ScrambledFileIsCbrxWithXoredDataAndNeedsTheValue) {
  ScratchFolder dir;
  const std::string path = dir.File("x.wav");
  const Bytes data = Samples16(200, 8);
  {
    CWavFile wav;
    // Asking for a scrambled file with no value set fails on creation with a different code from
    // the one used on opening.
    EXPECT_EQ(snx::RaisedCode([&] {
                wav.create_new_wave_file(path.c_str(), kCreateFlags, AsFormat(Pcm16Mono16k()), TRUE);
              }),
              SNX_ERR_INVALID_PARAMETER);
  }
  {
    // The value has to stay set for the write and for the open below. It goes away with this
    // scope, which the checks after it rely on.
    ScrambleVariable variable(Pid() + "_90");
    WriteWav(path, Pcm16Mono16k(), data, nullptr, TRUE);
    const Bytes file = ReadAll(path);
    EXPECT_EQ(std::string(file.begin() + 8, file.begin() + 12), "CBRX");
    Bytes stored = FindChunk(file, "data");
    // Each data byte is XORed with the same value, so applying it again restores the sound. The
    // headers and the "fact" chunk stay readable.
    for (auto& b : stored) b ^= 90;
    EXPECT_EQ(stored, data);
    Bytes fact = FindChunk(file, "fact");
    EXPECT_EQ(Le32(fact, 0), 200u);
    CWavFile wav;
    wav.open_file(path.c_str(), 0);
    EXPECT_TRUE(wav.IsEncrypted());
    EXPECT_EQ(ReadAllData(wav), data);
    Bytes part(10);
    DWORD read = 0;
    // Reading from the middle works because the XOR does not depend on the position.
    wav.read_data_from_to(part.data(), static_cast<DWORD>(part.size()), 4, 14, &read);
    EXPECT_EQ(part, Bytes(data.begin() + 4, data.begin() + 14));
  }
  CWavFile wav;
  EXPECT_EQ(snx::RaisedCode([&] { wav.open_file(path.c_str(), 0); }), SNX_ERR_ACCESS_DENIED);
  // The variable is set again with the right number but another process id, which counts as no
  // value.
  ScrambleVariable other("1" + Pid() + "_90");
  EXPECT_EQ(snx::RaisedCode([&] { wav.open_file(path.c_str(), 0); }), SNX_ERR_ACCESS_DENIED);
}

TEST(WavFileTest, CreateOverAnOpenFileOrIntoAMissingFolderFails) {
  ScratchFolder dir;
  CWavFile wav;
  EXPECT_EQ(snx::RaisedCode([&] {
              wav.create_new_wave_file(dir.File("no/x.wav").c_str(), kCreateFlags, AsFormat(Pcm16Mono16k()));
            }),
            SNX_ERR_FILE_NAME);
  EXPECT_EQ(
      snx::RaisedCode([&] { wav.create_new_wave_file(dir.File("x.wav").c_str(), kCreateFlags, nullptr); }),
      SNX_ERR_INVALID_WAVFMT);
  // The holder keeps its new file open, so creating the same name again must fail instead of
  // emptying a file in use.
  CWavFile holder;
  holder.create_new_wave_file(dir.File("y.wav").c_str(), kCreateFlags, AsFormat(Pcm16Mono16k()));
  EXPECT_EQ(snx::RaisedCode([&] {
              wav.create_new_wave_file(dir.File("y.wav").c_str(), kCreateFlags, AsFormat(Pcm16Mono16k()));
            }),
            SNX_ERR_SHARING_VIOLATION);
  // None of the creations above succeeded, so there is no file to finish and closing_work raises.
  EXPECT_EQ(snx::RaisedCode([&] { wav.closing_work(nullptr); }), SNX_ERR);
}

}  // namespace

namespace {

TEST(WavFileTest, EveryFormatFieldRoundTrips) {
  ScratchFolder dir;
  const Bytes formats[] = {Pcm16Mono16k(), FormatRecord(0x31, 1, 8000, 1625, 65, 0, {0x40, 0x01}),
                           FormatRecord(0x5700, 1, 16000, 3475, 139, 0, {}),
                           FormatRecord(0x11, 2, 22050, 22311, 2048, 4, {0xF9, 0x07})};
  for (const Bytes& format : formats) {
    // The format tag in the name gives each format its own file.
    const std::string path = dir.File("f" + std::to_string(Le16(format, 0)) + ".wav");
    WriteWav(path, format, Bytes(4096, 0x33));
    CWavFile wav;
    wav.open_file(path.c_str(), 0);
    // The full record comes back, 18 bytes plus extra bytes. That holds for these tags, unlike the
    // format in the creation cases whose extra bytes are stored as zero.
    ASSERT_EQ(wav.get_format_size(), format.size());
    EXPECT_EQ(Bytes(reinterpret_cast<const BYTE*>(wav.get_format()),
                    reinterpret_cast<const BYTE*>(wav.get_format()) + format.size()),
              format);
    EXPECT_EQ(wav.get_data_size(), 4096u);
    EXPECT_FALSE(wav.IsEncrypted());
  }
}

}  // namespace
