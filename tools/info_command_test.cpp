#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <sstream>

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

Outcome Info(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  const int status = Run(args, out, err, false);
  return {status, out.str(), err.str()};
}

Bytes DssWithMarkers() {
  Bytes markers(512, 0xFF);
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
  snx_test::WriteAll(dir.File("cut.dss"), cut);
  const Outcome r = Info({"info", dir.File("cut.dss")});
  EXPECT_EQ(r.status, kExitFailed);
  EXPECT_THAT(r.err, HasSubstr("SNX_ERR_INVALID_COMPRESSIONID"));
}

}  // namespace
}  // namespace qlx

namespace qlx {
namespace {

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
  file.resize(file.size() - 8000);  // the recording was cut off
  const std::string path = dir.File("a.wav");
  snx_test::WriteAll(path, file);
  const Outcome r = Info({"info", path});
  EXPECT_EQ(r.status, kExitOk) << r.err;
  EXPECT_THAT(r.out, HasSubstr("kind: WAV\n"));
  EXPECT_THAT(r.out, HasSubstr("8000 Hz, 16000 bytes/s, block 2, 16 bits"));
  EXPECT_THAT(r.out, HasSubstr("data: 8000 bytes"));
  EXPECT_THAT(r.out, HasSubstr("length: 0.500 s"));
  EXPECT_THAT(r.out, HasSubstr("INFO ICMT (9 bytes): \"a comment\""));
  EXPECT_THAT(r.out, HasSubstr("marker 1: 100 - 900 ms"));
  EXPECT_THAT(r.out, HasSubstr("repaired: data chunk cut by the end of the file"));
}

TEST(QlxInfo, RecorderHeaderOfAPortableRecorderFile) {
  snx_test::ScratchFolder dir;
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
