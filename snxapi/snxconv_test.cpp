// The conversion entry points and workers: names, temporaries, what a
// failure or a cancel leaves.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/acm/mp3_test_util.h"
#include "snxapi/dss_test_util.h"
#include "snxapi/snx_test_util.h"
#include "snxapi/snxapi.h"
#include "snxapi/wav_test_util.h"

namespace {

namespace fs = std::filesystem;
using snx_test::Bytes;

class ConversionEntryPoints : public testing::Test {
 protected:
  // Lists the names in the scratch folder. Comparing the whole list, and not just looking for one
  // file, also catches a temporary that was left behind.
  std::vector<std::string> Files() const {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(fs::path(folder_.File(""))))
      out.push_back(entry.path().filename().string());
    // directory_iterator gives no fixed order. The sort goes by byte value, so expected lists put
    // "memo.Wav" before "memo.dss" and "~memo" last.
    std::sort(out.begin(), out.end());
    return out;
  }
  snx_test::ScratchFolder folder_;
};

// Progress callback that asks for a stop the first time it is called.
DWORD CancelAtFirst(LONG_PTR, UINT, DWORD) {
  return SNX_CANCEL;
}

TEST_F(ConversionEntryPoints, DssToWavReplacesTheDestinationOnlyOnSuccess) {
  const std::string dss = folder_.File("letter.dss"), wav = folder_.File("letter.wav");
  snx_test::WriteAll(dss, snx_test::DssFile(1, 2));
  // Ten recognisable bytes stand in for an older recording, so that an early overwrite or
  // truncation would show.
  snx_test::WriteAll(wav, Bytes(10, 7));
  EXPECT_EQ(SNXDSSToWAV(dss.c_str(), wav.c_str(), CancelAtFirst, 0), SNX_CANCEL);
  EXPECT_EQ(snx_test::ReadAll(wav), Bytes(10, 7)) << "a cancel leaves what was there";
  EXPECT_EQ(Files(), (std::vector<std::string>{"letter.dss", "letter.wav"}));
  // A null callback is accepted and the conversion runs through; now the ten bytes give way to 24
  // * 384 = 9216 samples.
  ASSERT_EQ(QLSNXDSSToWAV(dss.c_str(), wav.c_str(), nullptr, 0), SNX_OK);
  EXPECT_EQ(snx_test::DecodeWithLibsndfile(wav).samples.size(), 24u * 384);
  EXPECT_EQ(Files(), (std::vector<std::string>{"letter.dss", "letter.wav"}));
}

// A user's file may already bear the name "~memo". The conversion has to leave its five bytes
// alone, still succeed, and clear away whatever else it made.
TEST_F(ConversionEntryPoints, AFileOfTheTemporarysNameSurvives) {
  const std::string dss = folder_.File("memo.dss");
  snx_test::WriteAll(dss, snx_test::DssFile(1, 1));
  snx_test::WriteAll(folder_.File("~memo"), Bytes(5, 1));
  // Given a folder as the destination, the call takes the base name from the source and adds
  // ".Wav"; the expected lists depend on that spelling.
  ASSERT_EQ(SNXDSSToWAVInternal(dss.c_str(), folder_.File("").c_str(), nullptr, 0, FALSE, 0, 100, 12000),
            SNX_OK);
  EXPECT_EQ(snx_test::ReadAll(folder_.File("~memo")), Bytes(5, 1));
  EXPECT_EQ(Files(), (std::vector<std::string>{"memo.Wav", "memo.dss", "~memo"}));
}

// Random bytes under a .dss name fail at opening, and not even an empty out.wav may remain. Null
// names, source or destination, are refused with the file name code.
TEST_F(ConversionEntryPoints, AFailedConversionLeavesNoOutput) {
  const std::string junk = folder_.File("junk.dss");
  snx_test::WriteAll(junk, snx_test::RandomBytes(2000, 3));
  EXPECT_EQ(SNXDSSToWAV(junk.c_str(), folder_.File("out.wav").c_str(), nullptr, 0), SNX_ERR_OPEN_FILE);
  EXPECT_EQ(Files(), (std::vector<std::string>{"junk.dss"}));
  EXPECT_EQ(SNXDSSToWAV(nullptr, "x.wav", nullptr, 0), SNX_ERR_FILE_NAME);
  EXPECT_EQ(SNXMP3ToWAV(junk.c_str(), nullptr, nullptr, 0, FALSE, 0, 100), SNX_ERR_FILE_NAME);
}

TEST_F(ConversionEntryPoints, Mp3AndWmaToWav) {
  if (!mp3_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  const std::string mp3 = folder_.File("a.mp3"), wma = folder_.File("b.wma");
  ASSERT_TRUE(mp3_test::MakeMp3(mp3, 22050, 1, 1.0, "-b:a 32k -write_xing 0"));
  ASSERT_TRUE(mp3_test::EncodeWithFfmpeg(wma, 16000, 1, 1.0, "-c:a wmav2"));
  ASSERT_EQ(SNXMP3ToWAV(mp3.c_str(), folder_.File("").c_str(), nullptr, 0, FALSE, 0, 100), SNX_OK);
  ASSERT_EQ(SNXWMAToWAV(wma.c_str(), folder_.File("").c_str(), nullptr, 0, TRUE, 0, 100), SNX_OK);
  // The sample rate of the source is kept: 22050 for the MP3 and 16000 for the WMA file.
  EXPECT_EQ(snx_test::DecodeWithLibsndfile(folder_.File("a.Wav")).rate, 22050);
  EXPECT_EQ(snx_test::DecodeWithLibsndfile(folder_.File("b.Wav")).rate, 16000);
  EXPECT_EQ(Files(), (std::vector<std::string>{"a.Wav", "a.mp3", "b.Wav", "b.wma"}));
}

TEST_F(ConversionEntryPoints, DssUnitsPackIntoADssFile) {
  Bytes data;
  // 20 units of 42 bytes, each filled with its own index, make 840 data bytes.
  for (int i = 0; i < 20; ++i) data.insert(data.end(), 42, static_cast<std::uint8_t>(i));
  Bytes fmt = snx_test::Fmt(WAVE_FORMAT_BRX_DSS, 1, 12000, 0, 18);
  // The index is the 8-byte chunk header plus the field's offset in the format. The low byte comes
  // first: 0x06D6 = 1750. The block size at offset 12 is set to 42 in the same way, to match the
  // units above.
  fmt[8 + 8] = 0xD6;  // 1750 bytes per second
  fmt[8 + 9] = 0x06;
  fmt[8 + 12] = 42;
  const std::string wav = folder_.File("units.wav");
  snx_test::WriteAll(wav, snx_test::Riff("WAVE", {fmt, snx_test::Chunk("data", data)}));
  ASSERT_EQ(SNXWavToDssInternal(wav.c_str(), nullptr, 1, nullptr, 0, FALSE, 0, 100), SNX_ERR_FILE_NAME);
  ASSERT_EQ(SNXWavToDssInternal(wav.c_str(), folder_.File("").c_str(), 2, nullptr, 0, FALSE, 0, 100), SNX_OK);
  // Only 41 of the 42 bytes of a unit are stored, 20 * 41 = 820. They do not fit one 512-byte
  // block, so the file is 2 headers + 2 blocks = 2048 bytes.
  EXPECT_EQ(snx_test::ReadAll(folder_.File("units.Dss")).size(), 4u * 512)
      << "two headers, 820 frame bytes in two blocks";
}

}  // namespace
