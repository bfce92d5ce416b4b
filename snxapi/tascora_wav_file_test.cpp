/*
 * Checks the recorder file class from the comment to the split files and the INI text, on WAV
 * files built in a scratch folder. Most cases use the fixture's sound of 4000 samples (8000 bytes)
 * and vary only the comment or the cue value, so the expected sizes and lengths follow from those
 * numbers. Split results are compared sample by sample or byte by byte, INI files line by line.
 * The last tests turn to damaged files and to a split aimed at its own source.
 */
#include "snxapi/tascora_wav_file.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/mmio/win_mmio.h"
#include "snxapi/snx_result.h"
#include "snxapi/snx_test_util.h"
#include "snxapi/wav_test_util.h"

namespace {

using namespace snx_test;

// Ten fields of a TKR comment. The tests read the 5 back as dwField3, and the last field as the
// date 2009-12-31 23:59:59.
constexpr char kTenFields[] = "'Brennic_TKR','abc',5,'t4','author','t6','ctx',1,0,'091231235959'";
// Seventeen fields of a PDA comment; the last two come back as szField16 and dwField17.
constexpr char kPdaComment[] =
    "'Brennic_PDA','two',3,'four','pda author','six','pda ctx',8,1,'100630101500','11','12','13','14','15',"
    "'16',17";
constexpr DWORD kReadDenyWrite = MMIO_READ | MMIO_DENYWRITE;

// 16-bit mono samples whose values tell their index: the split is checked
// sample by sample.
std::vector<std::int16_t> CountingSamples(size_t count) {
  std::vector<std::int16_t> samples(count);
  // Index 3999 gives 18993, still inside 16 bits. Neighbours differ by 7, so a cut that is off by
  // one sample cannot pass.
  for (size_t i = 0; i < count; ++i) samples[i] = static_cast<std::int16_t>(i * 7 - 9000);
  return samples;
}

Bytes AsBytes(const std::vector<std::int16_t>& samples) {
  Bytes out(samples.size() * 2);
  std::memcpy(out.data(), samples.data(), out.size());
  return out;
}

std::vector<std::string> IniLines(const std::string& path) {
  const Bytes file = ReadAll(path);
  bool crlf = false;
  std::vector<std::string> lines = CrLfLines(std::string(file.begin(), file.end()), &crlf);
  // EXPECT and not ASSERT, because ASSERT can only be used in a function that returns void.
  EXPECT_TRUE(crlf) << path;
  return lines;
}

class TascoraWavFileTest : public ::testing::Test {
 protected:
  std::string Write(const std::string& name, const Bytes& file) {
    const std::string path = dir_.File(name);
    WriteAll(path, file);
    return path;
  }

  // A cue of -1 builds a file without a cue point; any other number is stored as the cue value.
  std::string Recorder(const std::string& name, long long cue, const std::string& comment = kTenFields) {
    return Write(name, RecorderWav(comment, AsBytes(samples_), cue, Fmt(1, 1, 8000, 16)));
  }

  ScratchFolder dir_;
  const std::vector<std::int16_t> samples_ = CountingSamples(4000);  // 8000 bytes, 500 ms
};

TEST_F(TascoraWavFileTest, DeviceTypeFromTheMakerInTheComment) {
  struct Case {
    const char* what;
    std::string comment;
    DWORD open;
    DWORD type_code;
    DWORD type;
  };
  // Over 800 characters, more than the 767 that ReadDeviceType keeps. The maker stands at the
  // front, so losing the tail must not change the device type.
  const std::string long_comment = std::string(kTenFields) + ",'" + std::string(800, 'z') + "'";
  const Case cases[] = {
      {"portable recorder", kTenFields, SNX_OK, SNX_OK, RECORDER_DEVICE_TKR},
      {"handheld computer", kPdaComment, SNX_OK, SNX_OK, RECORDER_DEVICE_PDA},
      {"a comment longer than the recorders write", long_comment, SNX_OK, SNX_OK, RECORDER_DEVICE_TKR},
      {"another maker", "'Brennic_XYZ','abc',5", SNX_ERR_NOT_RECORDER_FILE, SNX_ERR_NOT_RECORDER_FILE, 0},
      {"no comma", "'Brennic_TKR'", SNX_ERR_NOT_RECORDER_FILE, SNX_ERR_NOT_RECORDER_FILE, 0},
      {"no comment", "", SNX_ERR_NOT_RECORDER_FILE, SNX_ERR_NOT_RECORDER_FILE, 0},
  };
  for (const Case& c : cases) {
    const std::string path = Recorder("device.wav", 0, c.comment);
    CTascoraWavFile wav;
    EXPECT_EQ(wav.Open(path.c_str(), kReadDenyWrite), c.open) << c.what;
    // 99 is no device type, so an OK answer that stores nothing would be noticed.
    DWORD type = 99;
    EXPECT_EQ(wav.GetDeviceType(&type), c.type_code) << c.what;
    if (c.type_code == SNX_OK) {
      EXPECT_EQ(type, c.type) << c.what;
    }
  }
  CTascoraWavFile missing;
  // Only "not OK" is asked for, since the code comes from the base class's open.
  EXPECT_NE(missing.Open(dir_.File("missing.wav").c_str(), kReadDenyWrite), SNX_OK);
  DWORD type = 0;
  EXPECT_EQ(missing.GetDeviceType(&type), SNX_ERR_NOT_RECORDER_FILE);
  EXPECT_EQ(missing.GetDeviceType(nullptr), SNX_ERR_INVALID_POINTER);
}

// The record of the other maker must be refused with SNX_ERR, also after the same object has moved
// on to a file of the other kind.
TEST_F(TascoraWavFileTest, EachRecordOnlyFromItsOwnMaker) {
  CTascoraWavFile tkr;
  ASSERT_EQ(tkr.Open(Recorder("tkr.wav", 0).c_str(), kReadDenyWrite), SNX_OK);
  TKRRecorderHeader t{};
  PDARecorderHeader p{};
  ASSERT_EQ(tkr.GetTKRHeader(&t), SNX_OK);
  EXPECT_EQ(t.dwField3, 5u);
  EXPECT_STREQ(t.szAuthor, "author");
  EXPECT_EQ(tkr.GetPDAHeader(&p), SNX_ERR);
  EXPECT_EQ(tkr.GetTKRHeader(nullptr), SNX_ERR_INVALID_POINTER);

  CTascoraWavFile pda;
  ASSERT_EQ(pda.Open(Recorder("pda.wav", 0, kPdaComment).c_str(), kReadDenyWrite), SNX_OK);
  ASSERT_EQ(pda.GetPDAHeader(&p), SNX_OK);
  EXPECT_STREQ(p.szAuthor, "pda author");
  EXPECT_STREQ(p.szField16, "16");
  EXPECT_EQ(p.dwField17, 17u);
  EXPECT_EQ(pda.GetTKRHeader(&t), SNX_ERR);

  // Opening another file forgets the record of the first.
  ASSERT_EQ(pda.Open(Recorder("tkr2.wav", 0).c_str(), kReadDenyWrite), SNX_OK);
  // Open has to drop the PDA record; otherwise both getters would succeed here.
  EXPECT_EQ(pda.GetPDAHeader(&p), SNX_ERR);
  EXPECT_EQ(pda.GetTKRHeader(&t), SNX_OK);
}

// Probes the borders of the 8000 data bytes: 7999 is the last value with two parts, 8000 leaves no
// dictation, and 8001 is the first value beyond the data. 0xFFFFFFFF would pass for a small number
// if it were compared as signed.
TEST_F(TascoraWavFileTest, PartLayoutFromTheCueValue) {
  struct Case {
    long long cue;
    DWORD layout;
  };
  const Case cases[] = {{0, RECORDER_PARTS_DICTATION},       {8000, RECORDER_PARTS_INSTRUCTION},
                        {3000, RECORDER_PARTS_BOTH},         {7999, RECORDER_PARTS_BOTH},
                        {8001, RECORDER_PARTS_UNKNOWN},      {-1, RECORDER_PARTS_UNKNOWN},
                        {0xFFFFFFFF, RECORDER_PARTS_UNKNOWN}};
  for (const Case& c : cases) {
    CTascoraWavFile wav;
    // The same name is written again in each round; the previous object has gone out of scope by
    // then and no longer holds the file.
    ASSERT_EQ(wav.Open(Recorder("layout.wav", c.cue).c_str(), kReadDenyWrite), SNX_OK);
    EXPECT_EQ(wav.GetPartLayout(), c.layout) << c.cue;
  }
}

TEST_F(TascoraWavFileTest, SplitAtTheCuePointSampleBySample) {
  const std::string source = Recorder("both.wav", 3000);  // 1500 samples of instruction
  CTascoraWavFile wav;
  ASSERT_EQ(wav.Open(source.c_str(), kReadDenyWrite), SNX_OK);
  const std::string dictation = dir_.File("both_d.wav");
  const std::string instruction = dir_.File("both_i.wav");
  ASSERT_EQ(wav.SplitDictation(dictation.c_str()), SNX_OK);
  ASSERT_EQ(wav.SplitInstruction(instruction.c_str()), SNX_OK);

  // Decoded by libsndfile rather than CWavFile, so that a mistake made alike in writing and
  // reading would still show.
  const Decoded d = DecodeWithLibsndfile(dictation);
  const Decoded i = DecodeWithLibsndfile(instruction);
  ASSERT_TRUE(d.ok && i.ok) << sf_strerror(nullptr);
  EXPECT_EQ(d.rate, 8000);
  EXPECT_EQ(d.channels, 1);
  EXPECT_EQ(i.rate, 8000);
  // 3000 bytes at 2 bytes a sample put the cut at sample 1500: instruction before it, dictation
  // from it on.
  EXPECT_EQ(i.samples, std::vector<std::int16_t>(samples_.begin(), samples_.begin() + 1500));
  EXPECT_EQ(d.samples, std::vector<std::int16_t>(samples_.begin() + 1500, samples_.end()));

  // The parts carry the source's format and neither its comment nor its cue.
  const Bytes part = ReadAll(dictation);
  // 18 bytes are a WAVEFORMATEX with an extra size of 0.
  EXPECT_EQ(FindChunk(part, "fmt ").size(), 18u);
  EXPECT_TRUE(FindChunk(part, "ICMT").empty());
  EXPECT_TRUE(FindChunk(part, "cue ").empty());
}

// Both splits must answer SNX_OK in every case, so only the presence of the file tells whether a
// part was written. Without a usable cue point the whole sound goes to the dictation and nothing
// to the instruction.
TEST_F(TascoraWavFileTest, APartTheFileDoesNotHoldIsNotWritten) {
  struct Case {
    const char* what;
    long long cue;
    size_t dictation_samples;  // 0: no file
    size_t instruction_samples;
  };
  const Case cases[] = {
      {"cue value 0: all dictation", 0, 4000, 0},
      {"cue value at the end: all instruction", 8000, 0, 4000},
      {"no cue point: all dictation", -1, 4000, 0},
      {"cue beyond the data: all dictation", 9000, 4000, 0},
  };
  for (const Case& c : cases) {
    // A new folder for each case, as a file left by the case before would upset the checks for
    // existence.
    ScratchFolder out;
    CTascoraWavFile wav;
    ASSERT_EQ(wav.Open(Recorder("part.wav", c.cue).c_str(), kReadDenyWrite), SNX_OK) << c.what;
    const std::string dictation = out.File("d.wav");
    const std::string instruction = out.File("i.wav");
    EXPECT_EQ(wav.SplitDictation(dictation.c_str()), SNX_OK) << c.what;
    EXPECT_EQ(wav.SplitInstruction(instruction.c_str()), SNX_OK) << c.what;
    EXPECT_EQ(std::filesystem::exists(dictation), c.dictation_samples > 0) << c.what;
    EXPECT_EQ(std::filesystem::exists(instruction), c.instruction_samples > 0) << c.what;
    if (c.dictation_samples > 0) {
      EXPECT_EQ(DecodeWithLibsndfile(dictation).samples, samples_) << c.what;
    }
    if (c.instruction_samples > 0) {
      EXPECT_EQ(DecodeWithLibsndfile(instruction).samples, samples_) << c.what;
    }
  }
}

TEST_F(TascoraWavFileTest, SplitFailures) {
  CTascoraWavFile wav;
  ASSERT_EQ(wav.Open(Recorder("fail.wav", 3000).c_str(), kReadDenyWrite), SNX_OK);
  EXPECT_EQ(wav.SplitDictation(nullptr), SNX_ERR_FILE_NAME);
  EXPECT_EQ(wav.SplitInstruction(nullptr), SNX_ERR_FILE_NAME);
  // The folders do not exist, so the destination cannot be created and nothing may be left behind.
  const std::string unreachable = dir_.File("no/such/folder/d.wav");
  EXPECT_NE(wav.SplitDictation(unreachable.c_str()), SNX_OK);
  EXPECT_FALSE(std::filesystem::exists(unreachable));

  CTascoraWavFile plain;
  // The WAV file itself opens, and only its comment is refused. The calls below must therefore
  // fail for want of a record, before they create any file.
  EXPECT_EQ(plain.Open(Recorder("plain.wav", 3000, "just a comment").c_str(), kReadDenyWrite),
            SNX_ERR_NOT_RECORDER_FILE);
  EXPECT_EQ(plain.SplitDictation(dir_.File("x.wav").c_str()), SNX_ERR_NOT_RECORDER_FILE);
  EXPECT_EQ(plain.SplitInstruction(dir_.File("y.wav").c_str()), SNX_ERR_NOT_RECORDER_FILE);
  EXPECT_EQ(plain.HeaderToIni(dir_.File("x.sfd").c_str(), "x.wav"), SNX_ERR_NOT_RECORDER_FILE);
  EXPECT_FALSE(std::filesystem::exists(dir_.File("x.wav")));
  EXPECT_FALSE(std::filesystem::exists(dir_.File("x.sfd")));
}

TEST_F(TascoraWavFileTest, FormatWhoseExtraSizeOutrunsItsChunkSplitsWithoutReadingPastIt) {
  // The format claims 200 extra bytes in an 18-byte chunk.
  Bytes fmt = Fmt(1, 1, 8000, 16, 18);
  // Past the 8-byte chunk header, offset 16 is the low byte of cbSize. The chunk ends right behind
  // that field, so none of the 200 bytes exist.
  fmt[8 + 16] = 200;
  const std::string source = Write("odd.wav", RecorderWav(kTenFields, AsBytes(samples_), 3000, fmt));
  CTascoraWavFile wav;
  ASSERT_EQ(wav.Open(source.c_str(), kReadDenyWrite), SNX_OK);
  const std::string dictation = dir_.File("odd_d.wav");
  ASSERT_EQ(wav.SplitDictation(dictation.c_str()), SNX_OK);
  const Bytes written = FindChunk(ReadAll(dictation), "fmt ");
  // 18 bytes of format and the 200 claimed ones, which CopyPart fills with zeros.
  ASSERT_EQ(written.size(), 218u);
  EXPECT_EQ(Bytes(written.begin() + 18, written.end()), Bytes(200, 0));
  const Bytes all = AsBytes(samples_);
  // The padded format must not shift the sound: the data still starts at the cue value, byte 3000.
  EXPECT_EQ(FindChunk(ReadAll(dictation), "data"), Bytes(all.begin() + 3000, all.end()));
}

TEST_F(TascoraWavFileTest, IniOfTheTenFieldHeaderLineByLine) {
  // The INI times depend on the local time zone, so it is fixed. In UTC the date in the comment is
  // one second before 2010, which is 1262303999.
  ScopedTimeZone zone("UTC0");
  CTascoraWavFile wav;
  ASSERT_EQ(wav.Open(Recorder("memo.wav", 3000).c_str(), kReadDenyWrite), SNX_OK);
  const std::string ini = dir_.File("memo.sfd");
  // The path has to be divided behind its last backslash into Filepath and Filename. It is only
  // text here; no such file exists in the scratch folder.
  ASSERT_EQ(wav.HeaderToIni(ini.c_str(), "D:\\Recorder\\Folder A\\memo.wav"), SNX_OK);
  const std::vector<std::string> expected = {
      "[General]",
      "Filepath=D:\\Recorder\\Folder A\\",
      "Filename=memo.wav",
      "SpeechFileFormat=WAV",
      "Created_time_t=1262303999",
      "Created=Thu Dec 31 23:59:59 2009",
      "Revised_time_t=1262303999",
      "Revised=Thu Dec 31 23:59:59 2009",
      "AuthorName=author",
      "RevisedBy=author",
      "Length=312",  // (8000 - 3000) bytes at 16000 bytes a second
      "Contiguous=yes",
      "Worktype=",
      "Priority=0",
      "TransPos=0",
      "DictPos=312",
      "",
      "[Description]",
      "Title=",
      "ReferenceID=",
      std::string("Comment=") + kTenFields,
      "",
      "[SpeechRecognition]",
      "Context=ctx",
      "Comment=",
  };
  EXPECT_EQ(IniLines(ini), expected);
}

TEST_F(TascoraWavFileTest, IniTimeIsLocalAndPriorityAndFieldsComeFromTheHandheldRecord) {
  // POSIX zone strings count hours west of UTC as positive, hence the minus sign for east.
  ScopedTimeZone zone("XST-1");  // one hour east of UTC, no daylight saving
  CTascoraWavFile wav;
  ASSERT_EQ(wav.Open(Recorder("pda.wav", -1, kPdaComment).c_str(), kReadDenyWrite), SNX_OK);
  const std::string ini = dir_.File("pda.sfd");
  ASSERT_EQ(wav.HeaderToIni(ini.c_str(), "pda.wav"), SNX_OK);
  const std::vector<std::string> lines = IniLines(ini);
  ASSERT_EQ(lines.size(), 25u);
  EXPECT_EQ(lines[1], "Filepath=");
  EXPECT_EQ(lines[2], "Filename=pda.wav");
  EXPECT_EQ(lines[4], "Created_time_t=1277889300");  // 2010-06-30 10:15:00 at UTC+1
  EXPECT_EQ(lines[5], "Created=Wed Jun 30 10:15:00 2010");
  EXPECT_EQ(lines[8], "AuthorName=pda author");
  EXPECT_EQ(lines[10], "Length=500") << "no cue point: the whole data";
  // HeaderToIni passes on only whether the priority is zero, so the 8 is how the INI text
  // expresses a set priority, not a number taken from the comment.
  EXPECT_EQ(lines[13], "Priority=8");
  EXPECT_EQ(lines[23], "Context=pda ctx");
}

TEST_F(TascoraWavFileTest, IniKeepsOneLinePerKeyWhateverTheComment) {
  // A line break inside the author field and a date that cannot be parsed. Written as they are,
  // the break would split the AuthorName and Comment lines.
  const std::string comment = "'Brennic_TKR','a',1,'b','two\r\nlines','c','d',0,0,'bad date'";
  CTascoraWavFile wav;
  ASSERT_EQ(wav.Open(Recorder("crlf.wav", 0, comment).c_str(), kReadDenyWrite), SNX_OK);
  const std::string ini = dir_.File("crlf.sfd");
  ASSERT_EQ(wav.HeaderToIni(ini.c_str(), "crlf.wav"), SNX_OK);
  const std::vector<std::string> lines = IniLines(ini);
  // The same 25 lines as for an ordinary comment, so the line break has added none.
  ASSERT_EQ(lines.size(), 25u);
  // An unreadable date gives time 0 and an empty text, and the INI file is still written.
  EXPECT_EQ(lines[4], "Created_time_t=0");
  EXPECT_EQ(lines[5], "Created=");
  // CR and LF each become a space, hence two of them.
  EXPECT_EQ(lines[8], "AuthorName=two  lines");
  EXPECT_EQ(lines[20], "Comment='Brennic_TKR','a',1,'b','two  lines','c','d',0,0,'bad date'");

  EXPECT_EQ(wav.HeaderToIni(nullptr, "crlf.wav"), SNX_ERR_FILE_NAME);
  EXPECT_EQ(wav.HeaderToIni(ini.c_str(), nullptr), SNX_ERR_FILE_NAME);
  EXPECT_EQ(wav.HeaderToIni(dir_.File("no/folder/x.sfd").c_str(), "crlf.wav"), SNX_ERR_OPEN_FILE);
}

TEST_F(TascoraWavFileTest, HostileFilesGiveCodesNotCrashes) {
  const Bytes whole = RecorderWav(kTenFields, AsBytes(samples_), 3000, Fmt(1, 1, 8000, 16));
  // Cuts the file at the very start, inside the 12-byte RIFF header, at several places further on,
  // and just before the end, where even a single missing byte makes the stored sizes wrong.
  for (size_t cut :
       {size_t{0}, size_t{11}, size_t{40}, size_t{60}, size_t{130}, whole.size() - 30, whole.size() - 1}) {
    ScratchFolder out;
    const std::string path = out.File("cut.wav");
    WriteAll(path, Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
    CTascoraWavFile wav;
    (void)wav.Open(path.c_str(), kReadDenyWrite);
    DWORD type = 0;
    // A cut file may be refused as a whole. Only one whose record could be read goes on to the
    // other operations.
    if (wav.GetDeviceType(&type) != SNX_OK) continue;
    const DWORD layout = wav.GetPartLayout();
    EXPECT_GE(layout, RECORDER_PARTS_DICTATION);
    EXPECT_LE(layout, RECORDER_PARTS_UNKNOWN);
    (void)wav.SplitDictation(out.File("d.wav").c_str());
    (void)wav.SplitInstruction(out.File("i.wav").c_str());
    // The description needs just the record, the format and the sizes, so it must succeed even
    // where the splits, whose codes are ignored above, may fail.
    EXPECT_EQ(wav.HeaderToIni(out.File("c.sfd").c_str(), path.c_str()), SNX_OK) << cut;
  }
}

// The source is still open when the split tries to create a file at the same path. Creation must
// fail without emptying the file, and CopyPart's removal step must not delete it; comparing all
// bytes covers both.
TEST_F(TascoraWavFileTest, SplitIntoTheOpenSourceItselfLeavesTheSourceWhole) {
  const std::string source = Recorder("self.wav", 3000);
  const Bytes before = ReadAll(source);
  CTascoraWavFile wav;
  ASSERT_EQ(wav.Open(source.c_str(), kReadDenyWrite), SNX_OK);
  EXPECT_NE(wav.SplitDictation(source.c_str()), SNX_OK);
  EXPECT_NE(wav.SplitInstruction(source.c_str()), SNX_OK);
  EXPECT_EQ(ReadAll(source), before);
}

}  // namespace
