/*
 * Exercises the query and metadata calls of the API on small files that the tests build
 * themselves: wave formats, sound lengths, comment texts, TKR2 and DSS headers, and recorder
 * files. The fixture writes a byte vector into its scratch folder and hands back the path, which
 * then goes into the API call. Several tests try refused arguments first, then write a value and
 * read it back, so that the value is shown to come from the file. Calls with and without the QL
 * prefix are mixed and checked against the same SNX codes. Checks that need MP3 or WMA input are
 * skipped where ffmpeg is missing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/acm/mp3_test_util.h"
#include "platform/acm/win_acm.h"
#include "snxapi/snx_test_util.h"
#include "snxapi/snxapi.h"
#include "snxapi/tascora_wav_file.h"
#include "snxapi/wav_test_util.h"

namespace {

using snx_test::Bytes;
using snx_test::Chunk;
using snx_test::Fmt;
using snx_test::List;
using snx_test::Riff;
using snx_test::Text;

// Googletest constructs a new fixture object for each test, so folder_ is constructed anew as well
// and tests can use the same file name, as two of them do with "m.mp3".
class QueryTest : public testing::Test {
 protected:
  std::string Write(const std::string& name, const Bytes& bytes) {
    const std::string path = folder_.File(name);
    snx_test::WriteAll(path, bytes);
    return path;
  }
  // A PCM WAV of 48000 data bytes at 16000 Hz, 16 bits (1.5 s).
  std::string Pcm(const std::string& name, std::vector<Bytes> extra = {}) {
    std::vector<Bytes> chunks = {Fmt(1, 1, 16000, 16), Chunk("data", Bytes(48000, 0x11))};
    // Extra chunks go behind the sound, so a LIST passed here is found only by code that walks
    // past the data chunk.
    chunks.insert(chunks.end(), extra.begin(), extra.end());
    return Write(name, Riff("WAVE", chunks));
  }
  snx_test::ScratchFolder folder_;
};

// "x.wav" is never created, yet the second and third calls report the format pointer and the size:
// the arguments are judged before the file is opened. A missing file gives the same code as a null
// name.
TEST_F(QueryTest, ReadWavFormatRefusesBadArgumentsFirst) {
  WAVEFORMATEX format{};
  EXPECT_EQ(SNXReadWAVFormat(nullptr, &format, sizeof format), SNX_ERR_FILE_NAME);
  EXPECT_EQ(SNXReadWAVFormat("x.wav", nullptr, sizeof format), SNX_ERR_INVALID_WAVFMT);
  EXPECT_EQ(SNXReadWAVFormat("x.wav", &format, 0), SNX_ERR_WAVFMT_TOO_SMALL);
  EXPECT_EQ(QLSNXReadWAVFormat(folder_.File("missing.wav").c_str(), &format, sizeof format),
            SNX_ERR_FILE_NAME);
}

TEST_F(QueryTest, ReadWavFormatOfWavWithAndWithoutExtension) {
  const std::string wav = Pcm("a.wav");
  WAVEFORMATEX format{};
  ASSERT_EQ(QLSNXReadWAVFormat(wav.c_str(), &format, sizeof format), SNX_OK);
  EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(format.nSamplesPerSec, 16000u);
  // A buffer smaller than the 16-byte fmt chunk.
  EXPECT_EQ(SNXReadWAVFormat(wav.c_str(), &format, 15), SNX_ERR_WAVFMT_TOO_SMALL);
  // A name without an extension is read as a WAV file.
  const std::string bare = Pcm("bare");
  format = {};
  ASSERT_EQ(SNXReadWAVFormat(bare.c_str(), &format, sizeof format), SNX_OK);
  // 16000 samples per second * 1 channel * 2 bytes = 32000.
  EXPECT_EQ(format.nAvgBytesPerSec, 32000u);
}

TEST_F(QueryTest, ReadWavFormatOfDssMp3AndWmaByExtensionInAnyCase) {
  const std::string dss = Write(
      "d.Dss",
      snx_test::Concat({snx_test::DssHeader1(1), snx_test::DssBlock(6, 1, 0, snx_test::RandomBytes(41, 3))}));
  WAVEFORMATEX format{};
  ASSERT_EQ(SNXReadWAVFormat(dss.c_str(), &format, sizeof format), SNX_OK);
  EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_BRX_DSS);
  EXPECT_EQ(format.nSamplesPerSec, 12000u);
  // GTEST_SKIP returns from the test at this point, so the DSS checks above still run on a machine
  // without ffmpeg.
  if (!mp3_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  const std::string mp3 = folder_.File("m.mp3"), wma = folder_.File("w.wma");
  // "-write_xing 0" keeps ffmpeg from putting an extra information frame in front of the sound.
  ASSERT_TRUE(mp3_test::MakeMp3(mp3, 22050, 1, 0.5, "-b:a 32k -write_xing 0"));
  ASSERT_TRUE(mp3_test::EncodeWithFfmpeg(wma, 16000, 2, 0.5, "-c:a wmav2"));
  ASSERT_EQ(SNXReadWAVFormat(mp3.c_str(), &format, sizeof format), SNX_OK);
  EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_MPEGLAYER3);
  ASSERT_EQ(SNXReadWAVFormat(wma.c_str(), &format, sizeof format), SNX_OK);
  // An MP3 file reports its own compressed format, while a WMA file reports PCM.
  EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(format.nChannels, 1) << "a two-channel file is read as its first channel";
}

TEST_F(QueryTest, FormatHistorySizesAndCopies) {
  // The ISRF body is a 26-character key, filled with zeros to 28 bytes, and then two entries of 14
  // bytes: 0 to 13 in the first and 16 to 29 in the second. The starts differ so that a copied
  // byte shows which entry it came from.
  Bytes isrf = Text("SNXAPI SourceFormatHistory");
  isrf.resize(28, 0);
  for (int entry = 0; entry < 2; ++entry)
    for (int i = 0; i < 14; ++i) isrf.push_back(static_cast<std::uint8_t>(entry * 16 + i));
  const std::string wav = Pcm("h.wav", {List({Chunk("ISRF", isrf)})});
  LONG count = 0, required = 0;
  // A null buffer of size 0 asks only for the sizes and is no error. The 28 bytes required are 2
  // entries * 14; the key in front of them is not counted.
  ASSERT_EQ(QLSNXReadWAVFormatHistory(wav.c_str(), nullptr, 0, &count, &required), SNX_OK);
  EXPECT_EQ(required, 28);
  EXPECT_EQ(count, 2);
  std::vector<BYTE> buffer(28, 0);
  // One byte too few is refused; there is no partial copy that counts as success.
  EXPECT_EQ(QLSNXReadWAVFormatHistory(wav.c_str(), buffer.data(), 27, &count, &required),
            SNX_ERR_BUFFER_TOO_SMALL);
  ASSERT_EQ(QLSNXReadWAVFormatHistory(wav.c_str(), buffer.data(), 28, &count, &required), SNX_OK);
  // Byte 14 is the first byte of the second entry, 1 * 16 + 0. Had the key been copied too, a
  // letter would stand here.
  EXPECT_EQ(buffer[14], 16);
  EXPECT_EQ(QLSNXReadWAVFormatHistory(Pcm("none.wav").c_str(), nullptr, 0, &count, &required),
            SNX_ERR_NOT_PRESENT);
  EXPECT_EQ(QLSNXReadWAVFormatHistory(wav.c_str(), nullptr, 0, nullptr, &required), SNX_ERR_INVALID_POINTER);
}

TEST_F(QueryTest, SoundLengthOfWav) {
  LONG length = -1;
  // The string that Pcm returns is a temporary, but it lives until the end of the full expression,
  // so its c_str() stays valid during the call.
  ASSERT_EQ(SNXWAVGetSndDataLength(Pcm("l.wav").c_str(), &length), SNX_OK);
  // The length is in milliseconds: 48000 bytes / 32000 bytes per second = 1.5 s.
  EXPECT_EQ(length, 1500);
  Bytes fmt = Fmt(1, 1, 16000, 16);
  // Offset 16 is the 8-byte chunk header plus the 8 bytes of tag, channel count and sample rate
  // that precede the byte rate.
  std::memset(fmt.data() + 16, 0, 4);  // bytes per second 0
  const std::string zero = Write("z.wav", Riff("WAVE", {fmt, Chunk("data", Bytes(100, 0))}));
  EXPECT_EQ(QLSNXWAVGetSndDataLength(zero.c_str(), &length), SNX_ERR_INVALID_WAVFMT);
  // The variable still held 1500 from the first call, so the 0 shows that a failure clears the
  // result.
  EXPECT_EQ(length, 0);
  EXPECT_EQ(SNXWAVGetSndDataLength(nullptr, &length), SNX_ERR_FILE_NAME);
}

TEST_F(QueryTest, SoundLengthOfMp3AndWma) {
  if (!mp3_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  const std::string mp3 = folder_.File("m.mp3"), wma = folder_.File("w.wma");
  ASSERT_TRUE(mp3_test::MakeMp3(mp3, 22050, 1, 2.0, "-b:a 32k -write_xing 0"));
  ASSERT_TRUE(mp3_test::EncodeWithFfmpeg(wma, 16000, 1, 2.0, "-c:a wmav2"));
  LONG length = 0;
  ASSERT_EQ(SNXWAVGetSndDataLength(mp3.c_str(), &length), SNX_OK);
  // Compressed sound is stored in whole frames, so the length comes close to 2 s without matching
  // it. An MP3 frame at 22050 Hz holds 576 samples, about 26 ms, and the margin covers two of
  // them.
  EXPECT_NEAR(length, 2000, 60);
  ASSERT_EQ(SNXWAVGetSndDataLength(wma.c_str(), &length), SNX_OK);
  EXPECT_NEAR(length, 2000, 140);
}

TEST_F(QueryTest, CommentAndSourceTextsRoundTrip) {
  const std::string wav = Pcm("c.wav");
  EXPECT_EQ(SNXWAVWriteCmtChunk(wav.c_str(), nullptr), SNX_ERR_INVALID_CHUNKINFO);
  char text[64] = {};
  // Not present here also shows that the refused null text above left no comment behind.
  EXPECT_EQ(SNXWAVReadCmtChunk(wav.c_str(), text, sizeof text), SNX_ERR_NOT_PRESENT);
  ASSERT_EQ(QLSNXWAVWriteCmtChunk(wav.c_str(), "first letter"), SNX_OK);
  ASSERT_EQ(QLSNXWAVWriteSourceChunk(wav.c_str(), "desk 4"), SNX_OK);
  // The comment is read only after the source text has been written, so the second write must have
  // kept the first text.
  ASSERT_EQ(QLSNXWAVReadCmtChunk(wav.c_str(), text, sizeof text), SNX_OK);
  EXPECT_STREQ(text, "first letter");
  ASSERT_EQ(SNXWAVReadSourceChunk(wav.c_str(), text, sizeof text), SNX_OK);
  EXPECT_STREQ(text, "desk 4");
  // "first letter" needs more than 5 bytes; a text that does not fit is an error and not a
  // shortened result.
  EXPECT_EQ(SNXWAVReadCmtChunk(wav.c_str(), text, 5), SNX_ERR_BUFFER_TOO_SMALL);
  // The sound is untouched: libsndfile still reads 1.5 s.
  LONG length = 0;
  ASSERT_EQ(SNXWAVGetSndDataLength(wav.c_str(), &length), SNX_OK);
  EXPECT_EQ(length, 1500);
}

// With a correct dwSize a plain WAV gives SNX_ERR_ACCESS_DENIED, as the later call shows. Getting
// SNX_ERR_INVALID_PARAMETER for the same kind of file means that the size is tested before the
// contents.
TEST_F(QueryTest, Tkr2HeaderRecordSizeIsCheckedFirst) {
  TKR2HeaderStruct header{};
  header.dwSize = 400;
  EXPECT_EQ(QLSNXReadTKR2Header(Pcm("t.wav").c_str(), &header), SNX_ERR_INVALID_PARAMETER);
  EXPECT_EQ(QLSNXWriteTKR2Header(Pcm("t2.wav").c_str(), &header), SNX_ERR_INVALID_PARAMETER);
  header.dwSize = TKR2_HEADER_STRUCT_SIZE;
  EXPECT_EQ(QLSNXReadTKR2Header(nullptr, &header), SNX_ERR_FILE_NAME);
  // A plain WAV holds no TKR2 header.
  EXPECT_EQ(QLSNXReadTKR2Header(Pcm("t3.wav").c_str(), &header), SNX_ERR_ACCESS_DENIED);
  // The validity call succeeds even for a plain WAV and gives its verdict in kind; 99 is a start
  // value that must be overwritten.
  DWORD kind = 99;
  ASSERT_EQ(QLSNXIsValidTKR2File(Pcm("t4.wav").c_str(), &kind), SNX_OK);
  EXPECT_EQ(kind, TKR2_KIND_NO_DSS_HEADER);
}

TEST_F(QueryTest, Tkr2HeaderOfADssDictationRoundTrips) {
  Bytes header2(512, 0xFF);
  header2[0] = 1;
  header2[1] = 0;
  const std::string dss =
      Write("dict.dss", snx_test::Concat({snx_test::DssHeader1(2), header2,
                                          snx_test::DssBlock(6, 1, 0, snx_test::RandomBytes(41, 5))}));
  DWORD kind = 0;
  ASSERT_EQ(QLSNXIsValidTKR2File(dss.c_str(), &kind), SNX_OK);
  ASSERT_EQ(kind, TKR2_KIND_DICTATION);
  TKR2HeaderStruct header{};
  header.dwSize = TKR2_HEADER_STRUCT_SIZE;
  ASSERT_EQ(QLSNXReadTKR2Header(dss.c_str(), &header), SNX_OK);
  // The header is read whole, changed in these 6 bytes and written back, so the other fields keep
  // what the file had. No terminating zero is copied, which is why the check below compares
  // exactly 6 characters.
  std::memcpy(header.szDownloadDate, "091231", 6);
  ASSERT_EQ(QLSNXWriteTKR2Header(dss.c_str(), &header), SNX_OK);
  // A second, zeroed structure makes sure that the date comes from the file and not from the one
  // just edited.
  TKR2HeaderStruct again{};
  again.dwSize = TKR2_HEADER_STRUCT_SIZE;
  ASSERT_EQ(QLSNXReadTKR2Header(dss.c_str(), &again), SNX_OK);
  EXPECT_EQ(std::string(again.szDownloadDate, 6), "091231");
  EXPECT_EQ(snx_test::ReadAll(dss).size(), 3u * 512) << "only the headers were rewritten";
  const std::string ini = folder_.File("dict.ini");
  ASSERT_EQ(QLSNXTKR2HeaderToIni(dss.c_str(), ini.c_str()), SNX_OK);
  EXPECT_TRUE(std::filesystem::exists(ini));
}

TEST_F(QueryTest, DssHeaderIsTheFirst512BytesOrZeros) {
  const Bytes h1 = snx_test::DssHeader1(1);
  const std::string dss = Write("h.dss", snx_test::Concat({h1, snx_test::DssBlock(6, 1, 0, Bytes(41, 1))}));
  DSSFileHeader header{};
  ASSERT_EQ(QLSNXReadDSSHeader(dss.c_str(), &header), SNX_OK);
  EXPECT_EQ(header.byNrOfFileheaders, 1);
  EXPECT_EQ(std::string(header.szSelfIdentifier, 3), "dss");
  EXPECT_EQ(header.dwHeaderKind, 3u);
  // 300 bytes are less than the 512 of a header. The structure still held a count of 1 from the
  // good file, so the 0 below shows that a failed read clears it.
  const std::string cut = Write("cut.dss", Bytes(h1.begin(), h1.begin() + 300));
  EXPECT_EQ(QLSNXReadDSSHeader(cut.c_str(), &header), SNX_ERR_READ_FILE);
  EXPECT_EQ(header.byNrOfFileheaders, 0);
  EXPECT_EQ(QLSNXReadDSSHeader(folder_.File("none.dss").c_str(), &header), SNX_ERR_OPEN_FILE);
  EXPECT_EQ(QLSNXReadDSSHeader("", &header), SNX_ERR_FILE_NAME);
}

// Ten fields separated by commas, texts in single quotes and numbers bare. The header test finds
// the first as szMaker, the third (5) as dwField3, the fifth as szAuthor, the ninth (7) as
// dwPriority and the last as szDateTime.
constexpr char kTkrComment[] = "'Brennic_TKR','abc',5,'t4','author','t6','ctx',1,7,'091231235959'";

TEST_F(QueryTest, RecorderDeviceTypeAndHeaders) {
  const std::vector<std::int16_t> samples(8000, 100);
  Bytes data(samples.size() * 2);
  std::memcpy(data.data(), samples.data(), data.size());
  const std::string tkr =
      Write("tkr.wav", snx_test::RecorderWav(kTkrComment, data, 4000, Fmt(1, 1, 8000, 16)));
  DWORD type = 9;
  ASSERT_EQ(QLSNXWAVMobGetDevType(tkr.c_str(), &type), SNX_OK);
  EXPECT_EQ(type, RECORDER_DEVICE_TKR);
  EXPECT_EQ(SNXWAVMobGetDevType(Pcm("plain.wav").c_str(), &type), SNX_ERR_NOT_RECORDER_FILE);

  QLSNXTKRRecorderHeader header{};
  ASSERT_EQ(QLSNXWAVMobGetTKRHeader(tkr.c_str(), &header), SNX_OK);
  EXPECT_STREQ(header.szMaker, "Brennic_TKR");
  EXPECT_STREQ(header.szAuthor, "author");
  EXPECT_EQ(header.dwField3, 5u);
  EXPECT_EQ(header.dwPriority, 7u);
  EXPECT_STREQ(header.szDateTime, "091231235959");
  QLSNXPDARecorderHeader pda{};
  // A TKR file asked for its PDA header fails, and the maker text stays empty.
  EXPECT_EQ(QLSNXWAVMobGetPDAHeader(tkr.c_str(), &pda), SNX_ERR);
  EXPECT_EQ(pda.szMaker[0], '\0');
  EXPECT_EQ(SNXWAVMobGetTKRHeader(tkr.c_str(), nullptr), SNX_ERR_INVALID_POINTER);
}

// Source and destination are the same file. It keeps the dictation under its old name, the
// instruction goes to a new file with "_i" added, and no "_d" file is made.
TEST_F(QueryTest, SplitOntoItselfLeavesTheDictationAndAnInstructionFile) {
  std::vector<std::int16_t> samples(8000);
  for (std::size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<std::int16_t>(i);
  Bytes data(samples.size() * 2);
  std::memcpy(data.data(), samples.data(), data.size());
  const std::string file =
      Write("both.wav", snx_test::RecorderWav(kTkrComment, data, 4000, Fmt(1, 1, 8000, 16)));
  ASSERT_EQ(SNXWAVMobSplitFile(file.c_str(), file.c_str(), TRUE), SNX_OK);
  LONG dictation = 0, instruction = 0;
  ASSERT_EQ(SNXWAVGetSndDataLength(file.c_str(), &dictation), SNX_OK);
  ASSERT_EQ(SNXWAVGetSndDataLength(folder_.File("both_i.wav").c_str(), &instruction), SNX_OK);
  EXPECT_EQ(instruction, 250);  // 4000 bytes at 16000 bytes per second
  // The sound has 8000 samples * 2 = 16000 bytes, so 12000 remain after the instruction: 12000 /
  // 16000 = 0.75 s.
  EXPECT_EQ(dictation, 750);
  EXPECT_FALSE(std::filesystem::exists(folder_.File("both_d.wav")));
  EXPECT_TRUE(std::filesystem::exists(folder_.File("both.sfd")));
  EXPECT_EQ(SNXWAVMobSplitFile(file.c_str(), nullptr, FALSE), SNX_ERR_FILE_NAME);
}

}  // namespace
