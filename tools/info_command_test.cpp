/*
 * Runs the info command in-process on files built byte by byte and checks its exit status and
 * text. A test usually writes a file into a scratch folder, calls Info with its path and matches
 * lines of the captured streams. Damage that can be repaired ends in kExitOk with a repaired line;
 * damage that cannot ends in kExitFailed with the reason on the error stream. Tables of cases
 * drive the DSS lengths and the PCM format complaints.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

#include "platform/acm/mp3_test_util.h"
#include "snxapi/snx_test_util.h"
#include "snxapi/wav_test_util.h"
#include "tools/cli.h"

namespace qlx {
namespace {

using snx_test::Bytes;
using snx_test::Concat;
using ::testing::HasSubstr;

struct Outcome {
  int status;
  std::string out;
  std::string err;
};

// The false stands where main passes whether standard error is a terminal, so the outcome does not
// depend on where the tests run.
Outcome Info(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = Run(args, out, err, false);
  return {status, out.str(), err.str()};
}

// One good block and one to be repaired. At 41 bytes a frame the first holds its 3 frames exactly.
// The second announces 14 frames in 506 bytes, but a fourteenth would start at byte 13 x 41 = 533,
// past the end, so it is read as empty.
Bytes DssWithMarkers() {
  Bytes markers(512, 0xFF);
  // Start and end in milliseconds, copied as two 32-bit words in the machine's own byte order; the
  // remaining 504 bytes keep 0xFF.
  const std::uint32_t pair[2] = {1500, 2500};
  std::memcpy(markers.data(), pair, 8);
  return Concat({snx_test::DssHeader1(3), Bytes(512, 0), markers,
                 snx_test::DssBlock(6, 3, 0, snx_test::RandomBytes(41 * 3, 1)),
                 snx_test::DssBlock(6, 14, 0, snx_test::RandomBytes(506, 2))});
}

TEST(QlxInfo, DssFormatFramesMarkersAndRepairs) {
  snx_test::ScratchFolder dir;
  const std::string path = dir.File("a.dss");
  snx_test::WriteAll(path, DssWithMarkers());
  const Outcome r = Info({"info", path});
  EXPECT_EQ(r.status, kExitOk) << r.err;
  EXPECT_THAT(r.out, HasSubstr("kind: DSS"));
  EXPECT_THAT(r.out, HasSubstr("12000 Hz"));
  EXPECT_THAT(r.out, HasSubstr("frames: 3\n"));
  EXPECT_THAT(r.out, HasSubstr("marker 1: 1500 - 2500 ms"));
  EXPECT_THAT(r.out, HasSubstr("repaired: 1 block(s) read as empty"));
}

TEST(QlxInfo, FailuresHaveTheirExitStatus) {
  snx_test::ScratchFolder dir;
  EXPECT_EQ(Info({"info"}).status, kExitUsage);
  EXPECT_EQ(Info({"info", "a", "b"}).status, kExitUsage);
  const Outcome missing = Info({"info", dir.File("none.wav")});
  EXPECT_EQ(missing.status, kExitFailed);
  EXPECT_THAT(missing.err, HasSubstr("none.wav"));
  snx_test::WriteAll(dir.File("text.wav"), Bytes(100, 'x'));
  EXPECT_EQ(Info({"info", dir.File("text.wav")}).status, kExitFailed);
  // Frames that stop at a cut block.
  Bytes cut = Concat({snx_test::DssHeader1(1), snx_test::DssBlock(6, 13, 0, snx_test::RandomBytes(506, 3))});
  // 12 frames of 41 bytes fill 492 of the 506 bytes, so the thirteenth has 14 bytes here and lacks
  // 27. Unlike the 14 in DssWithMarkers this count is possible, so the command fails instead of
  // repairing.
  snx_test::WriteAll(dir.File("cut.dss"), cut);
  const Outcome r = Info({"info", dir.File("cut.dss")});
  EXPECT_EQ(r.status, kExitFailed);
  EXPECT_THAT(r.err, HasSubstr("SNX_ERR_READ_FILE"));
}

// The length of a DSS file goes by the time its id's frames hold.
struct DssLengthCase {
  const char* name;
  std::uint8_t id;
  const char* length;
};

class QlxInfoDssLength : public ::testing::TestWithParam<DssLengthCase> {};

TEST_P(QlxInfoDssLength, FramesTimesTheFrameTimeOfTheId) {
  const DssLengthCase& c = GetParam();
  snx_test::ScratchFolder dir;
  const std::string path = dir.File("len.dss");
  // 67 frames in blocks of one frame each; 4 bytes make a compressed id-3
  // frame (second byte bit 1), the other ids take the bytes as they come.
  Bytes file = snx_test::DssHeader1(1);
  for (int i = 0; i < 67; ++i)
    file = Concat({file, snx_test::DssBlock(6, 1, c.id, Bytes{0x80, 0x02, 0x55, 0x55})});
  snx_test::WriteAll(path, file);
  const Outcome r = Info({"info", path});
  EXPECT_EQ(r.status, kExitOk) << r.err;
  EXPECT_THAT(r.out, HasSubstr("frames: 67\n"));
  EXPECT_THAT(r.out, HasSubstr(std::string("length: ") + c.length + "\n"));
}

INSTANTIATE_TEST_SUITE_P(Ids, QlxInfoDssLength,
                         ::testing::Values(DssLengthCase{"StandardPlay", 0, "1.608 s"},
                                           DssLengthCase{"StandardPlayCompressed", 1, "1.608 s"},
                                           DssLengthCase{"TrueSpeech", 2, "2.010 s"},
                                           DssLengthCase{"TrueSpeechCompressed", 3, "2.010 s"},
                                           DssLengthCase{"LongPlay", 4, "2.412 s"}),
                         [](const ::testing::TestParamInfo<DssLengthCase>& param) {
                           return std::string(param.param.name);
                         });

}  // namespace
}  // namespace qlx

namespace qlx {
namespace {

// The marker words follow the key text directly inside the IKEY chunk. The data chunk stands last,
// so cutting the file's tail shortens nothing else.
TEST(QlxInfo, WavFormatSubchunksMarkersAndRepairs) {
  snx_test::ScratchFolder dir;
  Bytes ikey = snx_test::Text("SpokenInstructionMarkers");
  Bytes markers(256, 0xFF);
  const std::uint32_t pair[2] = {100, 900};
  std::memcpy(markers.data(), pair, 8);
  ikey.insert(ikey.end(), markers.begin(), markers.end());
  Bytes file = snx_test::Riff(
      "WAVE",
      {snx_test::Fmt(1, 1, 8000, 16),
       snx_test::List({snx_test::Chunk("ICMT", snx_test::Text("a comment")), snx_test::Chunk("IKEY", ikey)}),
       snx_test::Chunk("data", Bytes(16000, 1))});
  // The chunk header still says 16000 bytes while 8000 are left. The length must go by what is
  // there: 8000 bytes / 16000 bytes/s = 0.500 s.
  file.resize(file.size() - 8000);  // the recording was cut off
  const std::string path = dir.File("a.wav");
  snx_test::WriteAll(path, file);
  const Outcome r = Info({"info", path});
  EXPECT_EQ(r.status, kExitOk) << r.err;
  EXPECT_THAT(r.out, HasSubstr("kind: WAV\n"));
  EXPECT_THAT(r.out, HasSubstr("8000 Hz, 16000 bytes/s, block 2, 16 bits"));
  EXPECT_THAT(r.out, HasSubstr("data: 8000 bytes"));
  EXPECT_THAT(r.out, HasSubstr("length: 0.500 s"));
  // RIFF pads a chunk of odd size to an even one; the 9 counts the text alone.
  EXPECT_THAT(r.out, HasSubstr("INFO ICMT (9 bytes): \"a comment\""));
  EXPECT_THAT(r.out, HasSubstr("marker 1: 100 - 900 ms"));
  EXPECT_THAT(r.out, HasSubstr("repaired: data chunk cut by the end of the file"));
}

// PCM formats whose fields cannot all be right are named, not passed over.
struct PcmFormatCase {
  const char* name;
  std::uint16_t channels;
  std::uint16_t align;
  std::uint16_t bits;
  std::uint32_t bytes_per_second;
  const char* says;
};

class QlxInfoPcmFormat : public ::testing::TestWithParam<PcmFormatCase> {};

// A wrong format field is reported but does not fail the command, so the status stays kExitOk.
TEST_P(QlxInfoPcmFormat, SaysWhatIsWrong) {
  const PcmFormatCase& c = GetParam();
  Bytes fmt;
  // The 16 bytes of a PCM fmt chunk as four words, the earlier 16-bit field in the low half: block
  // align 2 with 16 bits gives 0x00100002. Fmt takes no block align or byte rate, so it cannot
  // make these cases. The u suffixes keep the list to one type, which the loop needs.
  for (std::uint32_t v : {1u | (static_cast<std::uint32_t>(c.channels) << 16), 8000u, c.bytes_per_second,
                          c.align | (static_cast<std::uint32_t>(c.bits) << 16)})
    snx_test::Put32(fmt, v);
  snx_test::ScratchFolder dir;
  const std::string path = dir.File("f.wav");
  snx_test::WriteAll(
      path, snx_test::Riff("WAVE", {snx_test::Chunk("fmt ", fmt), snx_test::Chunk("data", Bytes(64, 1))}));
  const Outcome r = Info({"info", path});
  EXPECT_EQ(r.status, kExitOk) << r.err;
  EXPECT_THAT(r.out, HasSubstr(std::string("format wrong: ") + c.says + "\n"));
}

// The last two rows each break one relation only: 16000 still equals 8000 x 2, and block align 2
// is right for 1 channel of 16 bits. A zero field is named itself, though it upsets the products
// too.
INSTANTIATE_TEST_SUITE_P(
    Fields, QlxInfoPcmFormat,
    ::testing::Values(PcmFormatCase{"NoChannels", 0, 2, 16, 16000, "0 channels"},
                      PcmFormatCase{"NoBits", 1, 2, 0, 16000, "0 bits per sample"},
                      PcmFormatCase{"BlockNotChannelsTimesBytes", 2, 2, 16, 16000,
                                    "block align 2, not 2 channels x 16 bits / 8 = 4"},
                      PcmFormatCase{"ByteRateNotRateTimesBlock", 1, 2, 16, 16001,
                                    "16001 bytes/s, not 8000 Hz x block align 2 = 16000"}),
    [](const ::testing::TestParamInfo<PcmFormatCase>& param) { return std::string(param.param.name); });

TEST(QlxInfo, RightPcmFormatHasNothingWrong) {
  snx_test::ScratchFolder dir;
  const std::string path = dir.File("ok.wav");
  snx_test::WriteAll(
      path, snx_test::Riff("WAVE", {snx_test::Fmt(1, 2, 8000, 16), snx_test::Chunk("data", Bytes(64, 1))}));
  const Outcome r = Info({"info", path});
  EXPECT_THAT(r.out, ::testing::Not(HasSubstr("format wrong")));
  EXPECT_THAT(r.out, HasSubstr("repaired: nothing\n"));
}

TEST(QlxInfo, WavWhoseRiffSizeIsZeroIsReadAsStreamed) {
  snx_test::ScratchFolder dir;
  const std::string path = dir.File("stream.wav");
  Bytes file =
      snx_test::Riff("WAVE", {snx_test::Fmt(1, 1, 8000, 16), snx_test::Chunk("data", Bytes(16000, 1))});
  // Bytes 4 to 7 hold the RIFF size, right after the letters RIFF. The whole data chunk must still
  // be read: 16000 bytes / 16000 bytes/s = 1.000 s.
  std::fill(file.begin() + 4, file.begin() + 8, 0);
  snx_test::WriteAll(path, file);
  const Outcome r = Info({"info", path});
  EXPECT_EQ(r.status, kExitOk) << r.err;
  EXPECT_THAT(r.out, HasSubstr("data: 16000 bytes"));
  EXPECT_THAT(r.out, HasSubstr("length: 1.000 s"));
  EXPECT_THAT(r.out, HasSubstr("repaired: RIFF size smaller than its chunks\n"));
}

// The command line's names are UTF-8, the library's are in the ANSI code
// page: a name outside ASCII is read, one that the code page cannot hold is
// refused with its reason.
TEST(QlxInfo, NamesOutsideAsciiReachTheLibrary) {
  snx_test::ScratchFolder dir;
  const Bytes file =
      snx_test::Riff("WAVE", {snx_test::Fmt(1, 1, 8000, 16), snx_test::Chunk("data", Bytes(800, 1))});
  // C3 A9 is the UTF-8 form of a letter that code page 1252 holds in one byte. The full stop ends
  // the hex escape; a hex digit there would be taken into it.
  const std::string cafe = dir.File("caf\xC3\xA9.wav");
  snx_test::WriteAll(cafe, file);
  const Outcome r = Info({"info", cafe});
  EXPECT_EQ(r.status, kExitOk) << r.err;
  EXPECT_THAT(r.out, HasSubstr("length: 0.050 s"));
  const std::string japanese = dir.File("\xE6\x97\xA5.wav");
  // The same good content as before, so the refusal comes from the name and not from a missing or
  // bad file.
  snx_test::WriteAll(japanese, file);
  const Outcome refused = Info({"info", japanese});
  EXPECT_EQ(refused.status, kExitFailed);
  EXPECT_THAT(refused.err, HasSubstr("outside code page 1252"));
}

TEST(QlxInfo, RecorderHeaderOfAPortableRecorderFile) {
  snx_test::ScratchFolder dir;
  // The header is a list inside the ICMT text: the author is its fifth field, the context its
  // seventh and the time its tenth, printed as it stands. t4 and t6 are named after their places,
  // so an index off by one shows in the output.
  const Bytes comment = snx_test::Text("'Brennic_TKR','abc',5,'t4','author','t6','ctx',1,7,'091231235959'");
  const std::string path = dir.File("memo.wav");
  snx_test::WriteAll(
      path, snx_test::Riff("WAVE",
                           {snx_test::Fmt(1, 1, 8000, 16), snx_test::List({snx_test::Chunk("ICMT", comment)}),
                            snx_test::Chunk("data", Bytes(800, 1)), snx_test::CueChunk(300)}));
  const Outcome r = Info({"info", path});
  EXPECT_EQ(r.status, kExitOk) << r.err;
  EXPECT_THAT(r.out, HasSubstr("recorder: portable recorder (Brennic_TKR)\n"));
  EXPECT_THAT(
      r.out,
      HasSubstr("recorder author: \"author\", context: \"ctx\", recorded: \"091231235959\", priority\n"));
  EXPECT_THAT(r.out, HasSubstr("recorder parts: instruction, then dictation\n"));

  // A plain WAV file has no recorder lines.
  const std::string plain = dir.File("plain.wav");
  snx_test::WriteAll(
      plain, snx_test::Riff("WAVE", {snx_test::Fmt(1, 1, 8000, 16), snx_test::Chunk("data", Bytes(8, 1))}));
  EXPECT_THAT(Info({"info", plain}).out, ::testing::Not(HasSubstr("recorder")));
}

}  // namespace
}  // namespace qlx

namespace qlx {
namespace {

// Ten MPEG-1 layer 3 frames of 128 kbit/s at 44100 Hz, mono, no padding:
// 417 bytes each, header included.
Bytes Mp3Frames() {
  Bytes frames;
  for (int i = 0; i < 10; ++i) {
    // 144 x 128000 / 44100 is 417.96, cut to 417 without padding: 4 header bytes and 413 of body.
    const Bytes frame = Concat({Bytes{0xFF, 0xFB, 0x90, 0xC0}, Bytes(413, 0)});
    frames.insert(frames.end(), frame.begin(), frame.end());
  }
  return frames;
}

TEST(QlxInfo, AnMp3FileIsToldByItsBytes) {
  snx_test::ScratchFolder dir;
  // The name ends in .wav, so a kind taken from the name would come out wrong.
  const std::string path = dir.File("named-like.wav");
  snx_test::WriteAll(path, Mp3Frames());
  const Outcome r = Info({"info", path});
  EXPECT_EQ(r.status, kExitOk) << r.err;
  EXPECT_THAT(r.out, HasSubstr("kind: MP3\n"));
  EXPECT_THAT(r.out, HasSubstr("tag 0x0055, 1 channel(s), 44100 Hz"));
  EXPECT_THAT(r.out, HasSubstr("bit rate: 128 kbit/s\n"));
  EXPECT_THAT(r.out, HasSubstr("frames: 10 of "));
}

TEST(QlxInfo, AWmaFileIsDecodedToTellItsLength) {
  if (!mp3_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  snx_test::ScratchFolder dir;
  const std::string path = dir.File("memo.wma");
  ASSERT_TRUE(mp3_test::EncodeWithFfmpeg(path, 16000, 1, 2.0, "-c:a wmav2"));
  const Outcome r = Info({"info", path});
  EXPECT_EQ(r.status, kExitOk) << r.err;
  EXPECT_THAT(r.out, HasSubstr("kind: WMA\n"));
  // 0x0001 is the PCM tag: the line describes the decoded sound, not the WMA stream. The codec
  // works in whole blocks, so the length may miss 2 s by a little.
  EXPECT_THAT(r.out, HasSubstr("tag 0x0001, 1 channel(s), 16000 Hz"));
  EXPECT_THAT(r.out, ::testing::ContainsRegex("length: (1\\.9|2\\.0)[0-9]* s"));
}

TEST(QlxInfo, FailuresSayWhyInWords) {
  snx_test::ScratchFolder dir;
  snx_test::WriteAll(dir.File("text.wav"), Bytes(100, 'x'));
  EXPECT_EQ(Info({"info", dir.File("text.wav")}).err,
            "qlx: " + dir.File("text.wav") + ": not a WAV, DSS, MP3 or WMA file\n");
  // The RIFF and WAVE marks make the file count as WAV, but without a fmt chunk it cannot be read.
  // So the message names the kind and the library's error, unlike that for the text file.
  snx_test::WriteAll(dir.File("bad.wav"), snx_test::Riff("WAVE", {snx_test::Chunk("data", Bytes(8, 1))}));
  const Outcome bad = Info({"info", dir.File("bad.wav")});
  EXPECT_EQ(bad.status, kExitFailed);
  EXPECT_THAT(bad.err,
              ::testing::MatchesRegex("qlx: .*bad.wav: cannot read as WAV: [a-z].* \\(SNX_[A-Z_]+\\)\n"));
  const Outcome missing = Info({"info", dir.File("none.wav")});
  EXPECT_EQ(missing.err,
            "qlx: " + dir.File("none.wav") + ": cannot open: No such file (ERROR_FILE_NOT_FOUND)\n");
  // A folder exists, so it needs other words than a missing file.
  const std::string folder = dir.File("");
  EXPECT_EQ(Info({"info", folder}).err, "qlx: " + folder + ": cannot open: it is a folder\n");
}

}  // namespace
}  // namespace qlx
