// Tools no one here wrote read what this library writes: ffmpeg, sox and
// libsndfile (through its command-line tools) get the same frames and samples.
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/system/win_file.h"
#include "snxapi/dss_file.h"
#include "snxapi/snx_result.h"
#include "snxapi/snx_test_util.h"
#include "snxapi/snxapi.h"
#include "snxapi/wav_file.h"
#include "snxapi/wav_test_util.h"

namespace {

using snx_test::Bytes;

// Asks the shell whether the program can be found, so that a machine without it skips the test
// instead of failing.
bool HaveTool(const std::string& tool) {
  return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0;
}

// Runs a command; its messages are shown when it fails.
int Shell(const std::string& command) {
  const std::string log = command.substr(0, 0) +
                          std::string(std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp") +
                          "/snx_interop_" + std::to_string(std::rand()) + ".log";
  // Both output streams go to the log file, and the path is quoted because the temporary folder
  // may contain blanks.
  const int status = std::system((command + " >'" + log + "' 2>&1").c_str());
  // Records a failure with the program's own output but does not end the test. The status is
  // returned so that the caller can stop.
  if (status != 0) {
    const Bytes text = snx_test::ReadAll(log);
    ADD_FAILURE() << command << "\n" << std::string(text.begin(), text.end());
  }
  std::remove(log.c_str());
  return status;
}

// Writes 60 random frames with CDssFile, lets ffmpeg split the file into packets without decoding
// them, and compares each packet with the frame it came from.
TEST(InteropTest, FfmpegDemuxesOurDssFileIntoTheSameFrames) {
  if (!HaveTool("ffmpeg")) GTEST_SKIP() << "ffmpeg not installed";
  snx_test::ScratchFolder dir;
  const std::string path = dir.File("ours.dss");
  constexpr size_t kFrames = 60;  // crosses four block borders
  // Frames whose second byte is never 0xFF: ffmpeg takes such a packet for
  // the end of the stream.
  const Bytes frames = snx_test::RandomBytes(41 * kFrames, 42, 0xFE);
  {
    // The inner scope ends the life of the file object, opened here without sharing, before ffmpeg
    // reads the path.
    CDssFile dss;
    dss.set_compression_id(0);
    dss.set_nr_of_fileheaders(3);
    ASSERT_EQ(dss.create_file(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, FALSE),
              SNX_OK);
    // The revision date and time of the dictation header (written by its
    // own code, not by the file class): ffmpeg insists on them.
    std::memcpy(dss.get_fileheader() + 50, "261231091500", 12);
    // Must follow the change to the header buffer above, or the date would not be in the file.
    ASSERT_EQ(dss.write_fileheader(1), SNX_OK);
    Bytes units;
    // Builds one 42-byte unit per frame: the 41 frame bytes and a closing 0. That matches the
    // block alignment for compression id 0.
    for (size_t f = 0; f < kFrames; ++f) {
      units.insert(units.end(), frames.begin() + static_cast<long>(41 * f),
                   frames.begin() + static_cast<long>(41 * f + 41));
      units.push_back(0);
    }
    ASSERT_EQ(dss.write_frames(units.data(), static_cast<DWORD>(units.size())), SNX_OK);
    ASSERT_EQ(dss.write_datablock(), SNX_OK);
    ASSERT_EQ(dss.update_length_fields(), SNX_OK);
  }
  const std::string packets = dir.File("packets.bin");
  // Stream copy with the raw data format puts the packets one after the other without any
  // container, so packet f starts at 42 * f.
  ASSERT_EQ(Shell("ffmpeg -nostdin -v error -y -f dss -i '" + path + "' -map 0:a -c copy -f data '" +
                  packets + "'"),
            0);
  const Bytes out = snx_test::ReadAll(packets);
  // ffmpeg hands out 42-byte packets holding the frame in the byte order of
  // its decoder: the 16-bit words swapped, byte 40 cleared.
  ASSERT_GE(out.size(), 42 * kFrames);
  for (size_t f = 0; f < kFrames; ++f) {
    const std::uint8_t* packet = out.data() + 42 * f;
    for (size_t j = 0; j < 41; ++j) {
      // j ^ 1 swaps neighbours: frame byte 0 is found at 1 and byte 1 at 0. Byte 40 lands at 41,
      // which leaves position 40 as the one without a frame byte; it is checked below.
      ASSERT_EQ(packet[j ^ 1], frames[41 * f + j]) << "frame " << f << " byte " << j;
    }
    EXPECT_EQ(packet[40], 0);
  }
}

// The sample bytes as each independent reader decodes them, in the file's own
// sample format.
Bytes DecodeWithSndfile(const std::string& path) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) {
    ADD_FAILURE() << "libsndfile: " << sf_strerror(nullptr);
    return {};
  }
  // Room for 1 MiB of samples, the most this helper returns. The largest table file needs 4 * 4001
  // = 16004 bytes.
  Bytes out(1 << 20);
  // Reads the stored bytes without conversion and returns a count of bytes, not of samples, which
  // is why it can serve as the new size.
  const sf_count_t n = sf_read_raw(file, out.data(), static_cast<sf_count_t>(out.size()));
  sf_close(file);
  out.resize(static_cast<size_t>(n));
  return out;
}

// Joins the command so that the output path comes last, as both tools expect. A failed run gives
// an empty result, so the comparison with the expected samples fails as well.
Bytes DecodeWithTool(const std::string& command_head, const std::string& path, const std::string& tail,
                     const std::string& out) {
  if (Shell(command_head + " '" + path + "' " + tail + " '" + out + "'") != 0) return {};
  return snx_test::ReadAll(out);
}

// WAV stores 8-bit samples unsigned and 16-bit samples signed, lowest byte first. Asking for the
// same format keeps ffmpeg from changing the bytes; any value other than 8 is treated as 16.
Bytes DecodeWithFfmpeg(const std::string& path, int bits) {
  const std::string codec = bits == 8 ? "-f u8 -acodec pcm_u8" : "-f s16le -acodec pcm_s16le";
  return DecodeWithTool("ffmpeg -nostdin -v error -y -i", path, codec, path + ".ffmpeg.raw");
}

Bytes DecodeWithSox(const std::string& path) {
  // No encoding options are given, so sox keeps the sample size and encoding of the input.
  return DecodeWithTool("sox", path, "-t raw", path + ".sox.raw");
}

struct PcmCase {
  WORD channels;
  DWORD rate;
  WORD bits;
};

class WavInteropTest : public ::testing::TestWithParam<PcmCase> {};

// Creates a file with a format history behind the data, adds instruction markers, and then expects
// three independent readers to return exactly the bytes that were written. Chunks that come after
// the samples must not be taken for audio.
TEST_P(WavInteropTest, EveryReaderGetsTheSamplesWeWrote) {
  if (!HaveTool("ffmpeg") || !HaveTool("sox")) GTEST_SKIP() << "ffmpeg or sox not installed";
  const PcmCase c = GetParam();
  snx_test::ScratchFolder dir;
  const std::string path = dir.File("ours.wav");
  // Bytes for one sample of all channels: 2 * 16 / 8 = 4 for the stereo row, which makes its byte
  // rate 22050 * 4 = 88200.
  const WORD align = static_cast<WORD>(c.channels * c.bits / 8);
  const WAVEFORMATEX format{WAVE_FORMAT_PCM, c.channels, c.rate, c.rate * align, align, c.bits, 0};
  const WAVEFORMATEX source{0x31, 1, 8000, 1625, 65, 0, 2};
  // 4001 sample frames give an odd number of bytes in the 8-bit mono row, so that file also covers
  // the pad byte behind an odd data chunk. The rate serves as the seed.
  const Bytes data = snx_test::RandomBytes(static_cast<size_t>(align) * 4001, c.rate, 0xFF);
  {
    // The object is gone before the marker function opens the same path, which was created for
    // exclusive use.
    CWavFile wav;
    wav.create_new_wave_file(path.c_str(), MMIO_CREATE | MMIO_READWRITE | MMIO_EXCLUSIVE, &format);
    wav.write_data(data.data(), static_cast<DWORD>(data.size()));
    wav.closing_work(&source);  // a format history behind the data
  }
  Bytes markers(256, 0xFF);
  ASSERT_EQ(QLSNXWriteSpokenInstructionMarkers(path.c_str(), markers.data()), SNX_OK);
  EXPECT_EQ(DecodeWithSndfile(path), data);
  EXPECT_EQ(DecodeWithFfmpeg(path, c.bits), data);
  EXPECT_EQ(DecodeWithSox(path), data);
}

INSTANTIATE_TEST_SUITE_P(Pcm, WavInteropTest,
                         ::testing::Values(PcmCase{1, 16000, 16}, PcmCase{1, 8000, 8}, PcmCase{2, 22050, 16},
                                           PcmCase{1, 11025, 16}),
                         [](const ::testing::TestParamInfo<PcmCase>& row) {
                           // Gives names such as Mono16000Hz16Bit, which contain only the
                           // characters gtest allows.
                           return (row.param.channels == 1 ? "Mono" : "Stereo") +
                                  std::to_string(row.param.rate) + "Hz" + std::to_string(row.param.bits) +
                                  "Bit";
                         });

// Here the file comes from another writer, with a comment in a LIST chunk ahead of the samples.
// Adding markers must keep both the audio and that comment.
TEST(InteropTest, MarkersInAFfmpegWavWithListBeforeData) {
  if (!HaveTool("ffmpeg") || !HaveTool("sox")) GTEST_SKIP() << "ffmpeg or sox not installed";
  snx_test::ScratchFolder dir;
  const std::string path = dir.File("ffmpeg.wav");
  ASSERT_EQ(Shell("ffmpeg -nostdin -v error -y -f lavfi -i sine=frequency=440:duration=0.3 -ar 16000 "
                  "-metadata comment=dictation '" +
                  path + "'"),
            0);
  // The samples are not known in advance, so the decoding before the write is the reference for
  // the ones after it.
  const Bytes before = DecodeWithSndfile(path);
  // Without this check, a reader that returns nothing both times would pass.
  ASSERT_FALSE(before.empty());
  Bytes markers(256, 0xFF);
  // The first marker pair fills bytes 0 to 7; the other 248 bytes stay 0xFF. The whole block must
  // come back unchanged.
  const std::uint32_t pair[2] = {50, 150};
  std::memcpy(markers.data(), pair, 8);
  ASSERT_EQ(QLSNXWriteSpokenInstructionMarkers(path.c_str(), markers.data()), SNX_OK);
  Bytes back(256);
  ASSERT_EQ(QLSNXReadSpokenInstructionMarkers(path.c_str(), back.data()), SNX_OK);
  EXPECT_EQ(back, markers);
  EXPECT_EQ(DecodeWithSndfile(path), before);
  EXPECT_EQ(DecodeWithFfmpeg(path, 16), before);
  EXPECT_EQ(DecodeWithSox(path), before);
  // ffmpeg's own comment is still there.
  char comment[32] = {};
  CWavFile wav;
  wav.open_file(path.c_str(), 0);
  wav.read_icmt_chunk(comment, sizeof comment);
  EXPECT_STREQ(comment, "dictation");
}

// The cue chunk lies behind the LIST, so it has to survive the marker write. libsndfile reads it
// back to show that the point still has its identifier and position.
TEST(InteropTest, MarkersInAWavWithACuePointBehindTheList) {
  if (!HaveTool("ffmpeg") || !HaveTool("sox")) GTEST_SKIP() << "ffmpeg or sox not installed";
  snx_test::ScratchFolder dir;
  const std::string path = dir.File("cue.wav");
  const Bytes data = snx_test::Samples16(3000, 11);
  Bytes cue;
  snx_test::Put32(cue, 1);
  // The six fields of a cue point: identifier 7, position 1200, the chunk id, chunk start, block
  // start and sample offset 1200. 0x61746164 stored lowest byte first spells "data".
  for (std::uint32_t v : {7u, 1200u, 0x61746164u, 0u, 0u, 1200u}) snx_test::Put32(cue, v);
  snx_test::WriteAll(path,
                     snx_test::Riff("WAVE", {snx_test::Fmt(1, 1, 16000, 16), snx_test::Chunk("data", data),
                                             snx_test::List({snx_test::Chunk("ICMT", snx_test::Text("x"))}),
                                             snx_test::Chunk("cue ", cue)}));
  Bytes markers(256, 0xFF);
  ASSERT_EQ(QLSNXWriteSpokenInstructionMarkers(path.c_str(), markers.data()), SNX_OK);
  EXPECT_EQ(DecodeWithSndfile(path), data);
  EXPECT_EQ(DecodeWithFfmpeg(path, 16), data);
  EXPECT_EQ(DecodeWithSox(path), data);
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  ASSERT_NE(file, nullptr);
  SF_CUES cues{};
  // libsndfile answers SF_TRUE only if it found cue points, so a lost chunk fails here.
  ASSERT_EQ(sf_command(file, SFC_GET_CUE, &cues, sizeof cues), SF_TRUE);
  sf_close(file);
  ASSERT_EQ(cues.cue_count, 1u);
  EXPECT_EQ(cues.cue_points[0].indx, 7);
  EXPECT_EQ(cues.cue_points[0].position, 1200u);
  EXPECT_EQ(cues.cue_points[0].sample_offset, 1200u);
}

}  // namespace

namespace {

// Equal byte strings; otherwise their sizes and the first differing offset.
::testing::AssertionResult SameBytes(const Bytes& got, const Bytes& want) {
  if (got == want) return ::testing::AssertionSuccess();
  size_t at = 0;
  while (at < got.size() && at < want.size() && got[at] == want[at]) ++at;
  // When one string is the beginning of the other, the offset shown is the length of the shorter
  // one.
  return ::testing::AssertionFailure()
         << got.size() << " bytes where " << want.size() << " were expected, first difference at " << at;
}

// A 128-byte ID3v1 tag, as some writers append to WAV files behind the RIFF
// chunk.
Bytes Id3v1Tag() {
  Bytes tag = snx_test::Text("TAGLetter to the bank");
  // Pads with zeros to the fixed size of the tag, so that the genre is its last byte.
  tag.resize(128, 0);
  tag[127] = 12;  // genre
  return tag;
}

// Layouts whose RIFF size does not cover what the file holds.
struct RiffSizeCase {
  const char* name;
  // Written over the size field of the finished file, so the chunks themselves stay complete.
  std::uint32_t riff_size;  // 0xFFFFFFFF: the right size
  bool list_behind_data;
  bool id3v1_tag;
};

class RiffSizeInteropTest : public ::testing::TestWithParam<RiffSizeCase> {};

// Checks the layout with the three readers first, then writes markers and checks again. The first
// round shows that the input is readable as built, so a difference in the second round comes from
// the marker write.
TEST_P(RiffSizeInteropTest, MarkerWriteKeepsEverySampleAndTheTag) {
  if (!HaveTool("ffmpeg") || !HaveTool("sox")) GTEST_SKIP() << "ffmpeg or sox not installed";
  const RiffSizeCase& c = GetParam();
  snx_test::ScratchFolder dir;
  const std::string path = dir.File("in.wav");
  const Bytes data = snx_test::Samples16(8000, 21);
  std::vector<Bytes> chunks = {snx_test::Fmt(1, 1, 8000, 16), snx_test::Chunk("data", data)};
  if (c.list_behind_data) chunks.push_back(snx_test::List({snx_test::Chunk("ICMT", snx_test::Text("memo"))}));
  Bytes file = snx_test::Riff("WAVE", chunks);
  // Bytes 4 to 7 of the file hold the RIFF size.
  if (c.riff_size != 0xFFFFFFFF) std::memcpy(file.data() + 4, &c.riff_size, 4);
  const Bytes tag = c.id3v1_tag ? Id3v1Tag() : Bytes{};
  // The tag is appended after the RIFF chunk was built, so even a right RIFF size does not count
  // it.
  file.insert(file.end(), tag.begin(), tag.end());
  snx_test::WriteAll(path, file);
  // Every reader takes the whole data chunk before the write...
  ASSERT_TRUE(SameBytes(DecodeWithSndfile(path), data));
  ASSERT_TRUE(SameBytes(DecodeWithFfmpeg(path, 16), data));
  ASSERT_TRUE(SameBytes(DecodeWithSox(path), data));
  {
    CWavFile wav;
    wav.open_file(path.c_str(), 0);
    // The library must take the size from the data chunk, even where the RIFF size ends earlier or
    // is 0.
    EXPECT_EQ(wav.get_data_size(), data.size());
  }

  Bytes markers(256, 0xFF);
  const std::uint32_t pair[2] = {100, 400};
  std::memcpy(markers.data(), pair, 8);
  ASSERT_EQ(QLSNXWriteSpokenInstructionMarkers(path.c_str(), markers.data()), SNX_OK);
  Bytes back(256);
  ASSERT_EQ(QLSNXReadSpokenInstructionMarkers(path.c_str(), back.data()), SNX_OK);
  EXPECT_EQ(back, markers);
  // ... and after it.
  EXPECT_TRUE(SameBytes(DecodeWithSndfile(path), data));
  EXPECT_TRUE(SameBytes(DecodeWithFfmpeg(path, 16), data));
  EXPECT_TRUE(SameBytes(DecodeWithSox(path), data));
  const Bytes after = snx_test::ReadAll(path);
  // The RIFF chunk now says what it holds; a tag stays the file's end.
  EXPECT_EQ(snx_test::Le32(after, 4) + 8 + tag.size(), after.size());
  ASSERT_GE(after.size(), tag.size());
  // The last bytes of the file must still be the tag, so chunks that were added have to lie in
  // front of it.
  EXPECT_TRUE(SameBytes(Bytes(after.end() - static_cast<long>(tag.size()), after.end()), tag));
  if (c.list_behind_data) {
    char comment[16] = {};
    CWavFile wav;
    wav.open_file(path.c_str(), 0);
    wav.read_icmt_chunk(comment, sizeof comment);
    EXPECT_STREQ(comment, "memo");
  }
}

// 36 is the form type (4), the format chunk (24) and the data header (8), so 36 + 9998 ends the
// RIFF chunk after 9998 of the 16000 data bytes. A size of 0 is what a writer leaves when it
// cannot go back to fill it in.
INSTANTIATE_TEST_SUITE_P(
    Layouts, RiffSizeInteropTest,
    ::testing::Values(RiffSizeCase{"RiffEndsInsideTheData", 36 + 9998, false, false},
                      RiffSizeCase{"RiffEndsInsideTheDataBeforeATag", 36 + 9998, false, true},
                      RiffSizeCase{"RightSizeBeforeATag", 0xFFFFFFFF, false, true},
                      RiffSizeCase{"RightSizeListBeforeATag", 0xFFFFFFFF, true, true},
                      RiffSizeCase{"StreamedWithSizeZero", 0, false, false},
                      RiffSizeCase{"StreamedWithSizeZeroAndList", 0, true, false}),
    [](const ::testing::TestParamInfo<RiffSizeCase>& param) { return std::string(param.param.name); });

}  // namespace
