#include "snxapi/mp3_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/acm/mp3_test_util.h"
#include "platform/acm/win_acm.h"
#include "platform/system/win_file.h"
#include "snxapi/mp3_files_test_util.h"
#include "snxapi/snx_result.h"
#include "snxapi/snx_test_util.h"

namespace {

using snx_test::Bytes;

// The number of MPEG frames ffprobe finds in the file.
long ReferenceFrameCount(const std::string& path) {
  const std::string command =
      "ffprobe -v error -select_streams a -count_packets -show_entries stream=nb_read_packets -of csv=p=0 '" +
      path + "'";
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return -1;
  long count = -1;
  if (std::fscanf(pipe, "%ld", &count) != 1) count = -1;
  pclose(pipe);
  return count;
}

DWORD Open(CMp3File& mp3, const std::string& path) {
  return mp3.create_file(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL);
}

struct FileCase {
  const char* name;
  DWORD rate;
  int channels;
  const char* options;
  WORD samples_per_frame;
  bool variable;
  bool info_frame = false;  // the encoder's Info/Xing frame stands first
};

class Mp3FileRead : public testing::TestWithParam<FileCase> {
 protected:
  snx_test::ScratchFolder folder_;
};

TEST_P(Mp3FileRead, DescribesAndCountsLikeTheReferenceTool) {
  if (!mp3_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  const FileCase& c = GetParam();
  const std::string path = folder_.File("in.mp3");
  ASSERT_TRUE(mp3_test::MakeMp3(path, c.rate, c.channels, 0.5, c.options));
  const Bytes bytes = snx_test::ReadAll(path);

  CMp3File mp3;
  ASSERT_EQ(Open(mp3, path), SNX_OK);
  // The Info/Xing frame holds no sound: the first frame is the one behind it.
  const DWORD tag_end = static_cast<DWORD>(snx_test::Id3v2End(bytes));
  const DWORD info_size = c.info_frame ? snx::ParseMp3FrameHeader(bytes.data() + tag_end).frame_size : 0;
  EXPECT_EQ(mp3.first_frame_offset(), tag_end + info_size);
  EXPECT_EQ(mp3.total_frames(), ReferenceFrameCount(path));
  EXPECT_EQ(mp3.sample_info().nSamplesPerSec, c.rate);
  EXPECT_EQ(mp3.sample_info().nChannels, c.channels);
  EXPECT_EQ(mp3.sample_info().wSamplesPerFrame, c.samples_per_frame);
  EXPECT_EQ(mp3.frame_duration_ms(), c.samples_per_frame * 1000u / c.rate);
  EXPECT_EQ(mp3.length_ms(), mp3.total_frames() * mp3.frame_duration_ms());
  EXPECT_EQ(mp3.is_variable_bit_rate() != FALSE, c.variable);

  // Every counted frame comes out whole, begins with a sync and fits the
  // largest size found while counting; then there is none.
  DWORD position = 0;
  std::vector<BYTE> buffer(mp3.max_frame_size());
  for (DWORD i = 0; i < mp3.total_frames(); ++i) {
    DWORD capacity = mp3.max_frame_size(), size = 0;
    const DWORD before = position;
    ASSERT_EQ(mp3.transfer_from_file_to_buffer(&position, buffer.data(), &capacity, &size), 0u)
        << "frame " << i;
    EXPECT_EQ(position - before, size);
    EXPECT_LT(size, mp3.max_frame_size());
    EXPECT_EQ(buffer[0], 0xFF);
    EXPECT_EQ(std::memcmp(buffer.data(), bytes.data() + mp3.first_frame_offset() + before, size), 0);
  }
  DWORD capacity = mp3.max_frame_size(), size = 0;
  EXPECT_EQ(mp3.transfer_from_file_to_buffer(&position, buffer.data(), &capacity, &size), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Mp3FileRead,
    testing::Values(FileCase{"Mono44100", 44100, 1, "-b:a 64k -write_xing 0 -id3v2_version 0", 1152, false},
                    FileCase{"AfterId3v2Block", 48000, 2, "-b:a 128k -write_xing 0 -metadata title=Dictation",
                             1152, false},
                    FileCase{"BeforeId3v1Tag", 32000, 1,
                             "-b:a 48k -write_xing 0 -id3v2_version 0 -write_id3v1 1 -metadata title=Letter",
                             1152, false},
                    FileCase{"LowRate22050", 22050, 1, "-b:a 32k -write_xing 0", 576, false},
                    FileCase{"Mpeg25At11025", 11025, 1, "-b:a 16k -write_xing 0", 576, false},
                    FileCase{"VariableRate", 44100, 2, "-q:a 4 -write_xing 0", 1152, true},
                    FileCase{"InfoFrameFirst", 44100, 1, "-b:a 64k -id3v2_version 0", 1152, false, true},
                    FileCase{"XingFrameFirst", 22050, 2, "-q:a 4 -metadata title=Memo", 576, true, true}),
    [](const testing::TestParamInfo<FileCase>& param) { return std::string(param.param.name); });

TEST(Mp3File, VariableRateFileWhoseFirstFrameIsTheLargestStillHandsOutEveryFrame) {
  // 320 kbit/s first, then 32 kbit/s frames: the buffer must be sized by the
  // first frame, not by the last.
  Bytes file;
  const auto frame = [&](BYTE rate_index, DWORD size) {
    Bytes f(size, 0);
    f[0] = 0xFF;
    f[1] = 0xFB;
    f[2] = static_cast<BYTE>(rate_index << 4);  // 44100 Hz, no padding
    f[3] = 0xC0;                                // mono
    file.insert(file.end(), f.begin(), f.end());
  };
  frame(14, 144000 * 320 / 44100);
  for (int i = 0; i < 5; ++i) frame(1, 144000 * 32 / 44100);
  snx_test::ScratchFolder folder;
  const std::string path = folder.File("vbr.mp3");
  snx_test::WriteAll(path, file);

  CMp3File mp3;
  ASSERT_EQ(Open(mp3, path), SNX_OK);
  EXPECT_EQ(mp3.total_frames(), 6u);
  EXPECT_TRUE(mp3.is_variable_bit_rate());
  EXPECT_EQ(mp3.min_bit_rate(), 32);
  EXPECT_EQ(mp3.max_bit_rate(), 320);
  EXPECT_EQ(mp3.max_frame_size(), 144000 * 320 / 44100 + 1);
  DWORD position = 0, capacity = mp3.max_frame_size(), size = 0;
  std::vector<BYTE> buffer(capacity);
  EXPECT_EQ(mp3.transfer_from_file_to_buffer(&position, buffer.data(), &capacity, &size), 0u);
  EXPECT_EQ(size, 144000u * 320 / 44100);
}

TEST(Mp3File, FrameCutByTheEndIsCountedButNotHandedOut) {
  Bytes frame(144000 * 64 / 44100, 0);
  frame[0] = 0xFF, frame[1] = 0xFB, frame[2] = 0x50, frame[3] = 0xC0;
  Bytes file = snx_test::Concat({frame, frame, Bytes(frame.begin(), frame.begin() + 100)});
  snx_test::ScratchFolder folder;
  const std::string path = folder.File("cut.mp3");
  snx_test::WriteAll(path, file);
  CMp3File mp3;
  ASSERT_EQ(Open(mp3, path), SNX_OK);
  ASSERT_EQ(mp3.total_frames(), 3u);
  DWORD position = 0, size = 0;
  std::vector<BYTE> buffer(mp3.max_frame_size());
  for (int i = 0; i < 2; ++i) {
    DWORD capacity = mp3.max_frame_size();
    EXPECT_EQ(mp3.transfer_from_file_to_buffer(&position, buffer.data(), &capacity, &size), 0u);
  }
  DWORD capacity = mp3.max_frame_size();
  EXPECT_EQ(mp3.transfer_from_file_to_buffer(&position, buffer.data(), &capacity, &size), 1u);
  // A buffer smaller than the frame gets nothing and is not overrun.
  position = 0;
  capacity = 50;
  std::vector<BYTE> small(50, 0xAA);
  EXPECT_EQ(mp3.transfer_from_file_to_buffer(&position, small.data(), &capacity, &size), 1u);
  EXPECT_EQ(position, 0u);
}

struct HostileCase {
  const char* name;
  Bytes bytes;
};

class Mp3FileHostile : public testing::TestWithParam<HostileCase> {};

TEST_P(Mp3FileHostile, IsRefusedAsNoSoundFile) {
  snx_test::ScratchFolder folder;
  const std::string path = folder.File("bad.mp3");
  snx_test::WriteAll(path, GetParam().bytes);
  CMp3File mp3;
  EXPECT_EQ(Open(mp3, path), SNX_ERR_OPEN_FILE);
  DWORD position = 0, capacity = 16, size = 0;
  BYTE buffer[16];
  EXPECT_EQ(mp3.transfer_from_file_to_buffer(&position, buffer, &capacity, &size), 1u)
      << "the file is closed";
}

Bytes Id3v2Only() {
  Bytes b{'I', 'D', '3', 4, 0, 0, 0, 0, 0x10, 0};
  b.resize(10 + 0x800, 0);
  return b;
}

INSTANTIATE_TEST_SUITE_P(Table, Mp3FileHostile,
                         testing::Values(HostileCase{"Empty", {}},
                                         HostileCase{"ThreeBytes", {0xFF, 0xFB, 0x50}},
                                         HostileCase{"NoSync", snx_test::RandomBytes(5000, 3)},
                                         HostileCase{"ReservedVersion", {0xFF, 0xEB, 0x50, 0xC0, 0, 0, 0, 0}},
                                         HostileCase{"FreeBitRate", {0xFF, 0xFB, 0x00, 0xC0, 0, 0, 0, 0}},
                                         HostileCase{"BadBitRate", {0xFF, 0xFB, 0xF0, 0xC0, 0, 0, 0, 0}},
                                         HostileCase{"ReservedRate", {0xFF, 0xFB, 0x5C, 0xC0, 0, 0, 0, 0}},
                                         HostileCase{"OnlyATagBlock", Id3v2Only()},
                                         HostileCase{"SyncsWithoutHeaders", Bytes(4096, 0xFF)}),
                         [](const testing::TestParamInfo<HostileCase>& param) {
                           return std::string(param.param.name);
                         });

TEST(Mp3File, MissingFileIsAnOpenFailure) {
  snx_test::ScratchFolder folder;
  CMp3File mp3;
  EXPECT_EQ(Open(mp3, folder.File("none.mp3")), SNX_ERR_OPEN_FILE);
}

TEST(Mp3File, FormatIsTheMpegLayer3Record) {
  Bytes frame(144000 * 128 / 48000, 0);
  frame[0] = 0xFF, frame[1] = 0xFB, frame[2] = 0x94, frame[3] = 0x00;  // 128 kbit/s, 48000 Hz, stereo
  snx_test::ScratchFolder folder;
  const std::string path = folder.File("one.mp3");
  snx_test::WriteAll(path, snx_test::Concat({Bytes{0, 1, 2}, frame}));
  CMp3File mp3;
  ASSERT_EQ(Open(mp3, path), SNX_OK);
  EXPECT_EQ(mp3.first_frame_offset(), 3u);
  WAVEFORMATEX format{};
  EXPECT_EQ(mp3.read_format(&format, 17), SNX_ERR_WAVFMT_TOO_SMALL);
  ASSERT_EQ(mp3.read_format(&format, sizeof format), SNX_OK);
  EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_MPEGLAYER3);
  EXPECT_EQ(format.nChannels, 2);
  EXPECT_EQ(format.nSamplesPerSec, 48000u);
  EXPECT_EQ(format.nAvgBytesPerSec, 16000u);
  EXPECT_EQ(format.nBlockAlign, 1);
  EXPECT_EQ(format.wBitsPerSample, 0);
  EXPECT_EQ(format.cbSize, MPEGLAYER3_WFX_EXTRA_BYTES);
}

TEST(Mp3File, FrameLookalikesInsideTheTagAreSkipped) {
  if (!mp3_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  snx_test::ScratchFolder folder;
  const std::string frames_path = folder.File("frames.mp3"), path = folder.File("cover.mp3");
  ASSERT_TRUE(mp3_test::MakeMp3(frames_path, 44100, 1, 0.5, "-b:a 64k -write_xing 0 -id3v2_version 0"));
  const Bytes tag = snx_test::Id3v2WithPicture();
  snx_test::WriteAll(path, snx_test::Concat({tag, snx_test::ReadAll(frames_path)}));
  CMp3File mp3;
  ASSERT_EQ(Open(mp3, path), SNX_OK);
  EXPECT_EQ(mp3.first_frame_offset(), tag.size());
  EXPECT_EQ(mp3.sample_info().nSamplesPerSec, 44100u);
  EXPECT_EQ(mp3.total_frames(), ReferenceFrameCount(frames_path));
}

TEST(Mp3File, LayerOneAndTwoAreRefused) {
  snx_test::ScratchFolder folder;
  // Layer I frames (byte 1 0xFF) of 44100 Hz, 32 kbit/s: 32 bytes each.
  Bytes layer1;
  for (int i = 0; i < 20; ++i) {
    Bytes frame(32, 0);
    frame[0] = 0xFF, frame[1] = 0xFF, frame[2] = 0x10, frame[3] = 0xC0;
    layer1.insert(layer1.end(), frame.begin(), frame.end());
  }
  snx_test::WriteAll(folder.File("one.mp3"), layer1);
  CMp3File mp3;
  EXPECT_EQ(Open(mp3, folder.File("one.mp3")), SNX_ERR_OPEN_FILE);
  if (!mp3_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  const std::string wav = folder.File("tone.wav"), mp2 = folder.File("two.mp3");
  mp3_test::WriteWav(wav, mp3_test::TestSignal(44100, 1, 0.5), 44100, 1);
  ASSERT_EQ(
      std::system(
          ("ffmpeg -nostdin -v error -y -i '" + wav + "' -c:a mp2 -b:a 64k -f mp2 '" + mp2 + "'").c_str()),
      0);
  EXPECT_EQ(Open(mp3, mp2), SNX_ERR_OPEN_FILE);
}

TEST(Mp3File, DamagedHeaderIsSkippedAsTheReferenceToolSkipsIt) {
  if (!mp3_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  snx_test::ScratchFolder folder;
  const std::string path = folder.File("damaged.mp3");
  ASSERT_TRUE(mp3_test::MakeMp3(path, 44100, 1, 1.1, "-b:a 64k -write_xing 0 -id3v2_version 0"));
  Bytes bytes = snx_test::ReadAll(path);
  const std::vector<size_t> offsets = snx_test::FrameOffsets(bytes, 0);
  ASSERT_GT(offsets.size(), 40u);
  bytes[offsets[4] + 1] = 0x00;  // no sync: the fifth frame's header is gone
  snx_test::WriteAll(path, bytes);

  CMp3File mp3;
  ASSERT_EQ(Open(mp3, path), SNX_OK);
  EXPECT_EQ(mp3.total_frames(), ReferenceFrameCount(path));
  EXPECT_EQ(mp3.total_frames(), offsets.size() - 1);
  // Every counted frame is handed out, the damaged one left out.
  DWORD position = 0;
  std::vector<BYTE> buffer(mp3.max_frame_size());
  std::vector<size_t> delivered;
  for (DWORD i = 0; i < mp3.total_frames(); ++i) {
    DWORD capacity = mp3.max_frame_size(), size = 0;
    ASSERT_EQ(mp3.transfer_from_file_to_buffer(&position, buffer.data(), &capacity, &size), 0u)
        << "frame " << i;
    delivered.push_back(position - size);
  }
  std::vector<size_t> expected = offsets;
  expected.erase(expected.begin() + 4);
  EXPECT_EQ(delivered, expected);
}

}  // namespace
