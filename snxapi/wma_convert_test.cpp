/*
 * Tests the conversion from Windows Media audio to WAV and the CWmaFile reader beneath it. Sources
 * are encoded with ffmpeg in a scratch folder, and the results are compared with ffmpeg's own
 * decoding of the first channel; tests that need ffmpeg are skipped where it is not installed.
 * Convert runs the full sequence on CWmaConvert, while Record and Calls serve as its progress
 * callback and the callback's memory. Other tests use CWmaFile directly for reading, format and
 * refused names.
 */
#include "snxapi/wma_convert.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/acm/mp3_test_util.h"
#include "snxapi/snx_result.h"
#include "snxapi/snx_test_util.h"

namespace {

struct WavRead {
  bool ok = false;
  int channels = 0;
  int rate = 0;
  int format = 0;
  mp3_test::Samples samples;
};

// The WAV as libsndfile reads it.
WavRead ReadWav(const std::string& path) {
  WavRead out;
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return out;
  out.ok = true;
  out.channels = info.channels;
  out.rate = info.samplerate;
  out.format = info.format;
  out.samples.resize(static_cast<std::size_t>(info.frames * info.channels));
  // The first resize makes room for the read; this one trims the vector to the number of samples
  // that were really read.
  out.samples.resize(static_cast<std::size_t>(
      sf_read_short(file, out.samples.data(), static_cast<sf_count_t>(out.samples.size()))));
  sf_close(file);
  return out;
}

// Runs a whole conversion as the entry points do: init, conversion, cleanup.
DWORD Convert(const std::string& source, const char* destination, SNX_PROGRESS_CALLBACK callback = nullptr,
              LONG_PTR value = 0, DWORD start = 0, DWORD end = 100) {
  CWmaConvert convert;
  DWORD result = convert.init(source.c_str(), destination, callback, value, FALSE, start, end);
  if (result == SNX_OK) result = convert.conversion();
  // Runs after a failed init or a cancel too, so both files are closed before a test reads or
  // removes the WAV.
  convert.cleanup();
  return result;
}

// The name becomes the test's suffix, so it may hold only letters, digits and underscores; codec
// is handed to ffmpeg after "-c:a".
struct ConvertCase {
  const char* name;
  const char* codec;
  DWORD rate;
  int channels;
};

class WmaToWav : public testing::TestWithParam<ConvertCase> {
 protected:
  snx_test::ScratchFolder folder_;
};

// The WAV holds ffmpeg's own decoding of the file's first channel, sample for
// sample, at the file's rate.
TEST_P(WmaToWav, HoldsTheFirstChannelOfTheReferenceDecoding) {
  if (!mp3_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  const ConvertCase& c = GetParam();
  const std::string wma = folder_.File("in.wma"), wav = folder_.File("out.wav");
  // 2.3 seconds is no whole number of one-second steps, so a shorter last step is covered as well.
  ASSERT_TRUE(mp3_test::EncodeWithFfmpeg(wma, c.rate, c.channels, 2.3, std::string("-c:a ") + c.codec));
  ASSERT_EQ(Convert(wma, wav.c_str()), SNX_OK);

  const WavRead out = ReadWav(wav);
  ASSERT_TRUE(out.ok);
  EXPECT_EQ(out.channels, 1);
  EXPECT_EQ(out.rate, static_cast<int>(c.rate));
  EXPECT_EQ(out.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  const auto reference = mp3_test::DecodeWithFfmpeg(wma, 1, "pan=mono|c0=c0");
  ASSERT_EQ(out.samples.size(), reference.size());
  // A difference of 1 is allowed for rounding between the two decodings; the sample counts must
  // match exactly.
  for (std::size_t i = 0; i < reference.size(); ++i)
    ASSERT_LE(std::abs(out.samples[i] - reference[i]), 1) << "at sample " << i;
}

// The mono case takes the reader's plain copy, the stereo cases its dropping of the second
// channel.
INSTANTIATE_TEST_SUITE_P(Table, WmaToWav,
                         testing::Values(ConvertCase{"Wmav2Mono16000", "wmav2", 16000, 1},
                                         ConvertCase{"Wmav2Stereo44100", "wmav2", 44100, 2},
                                         ConvertCase{"Wmav1Stereo22050", "wmav1", 22050, 2}),
                         [](const testing::TestParamInfo<ConvertCase>& param) {
                           return std::string(param.param.name);
                         });

struct Calls {
  std::vector<DWORD> percents;
  DWORD answer_at = 0;  // the call that answers cancel (1-based), 0 never
};

// The callback value carries the address of a Calls, which must outlive the conversion. The call
// is stored before the comparison, so the first one sees a size of 1 and an answer_at of 0 never
// matches.
DWORD Record(LONG_PTR value, UINT message, DWORD percent) {
  auto* calls = reinterpret_cast<Calls*>(value);
  EXPECT_EQ(message, SNX_PROGRESS_MESSAGE);
  calls->percents.push_back(percent);
  return calls->percents.size() == calls->answer_at ? SNX_CANCEL : SNX_OK;
}

class WmaToWavJob : public testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp also keeps the test body from running.
    if (!mp3_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    ASSERT_TRUE(mp3_test::EncodeWithFfmpeg(wma_, 16000, 2, 2.5, "-c:a wmav2"));
  }
  snx_test::ScratchFolder folder_;
  // Uses folder_ in its initialiser, so it must stay declared after it.
  std::string wma_ = folder_.File("Letter.wma");
};

TEST_F(WmaToWavJob, ReportsEachSecondWithinItsRangeEndingAtTheEnd) {
  Calls calls;
  ASSERT_EQ(
      Convert(wma_, folder_.File("out.wav").c_str(), Record, reinterpret_cast<LONG_PTR>(&calls), 20, 60),
      SNX_OK);
  // 16000 Hz mono gives 32000 bytes per step, so about 80000 bytes take two full steps and a
  // partial one.
  ASSERT_EQ(calls.percents.size(), 3u);  // 2.5 s in steps of one second
  EXPECT_TRUE(std::is_sorted(calls.percents.begin(), calls.percents.end()));
  EXPECT_GT(calls.percents.front(), 20u);
  // The last step brings the bytes done up to the total, which maps to the end of the range.
  EXPECT_EQ(calls.percents.back(), 60u);
}

TEST_F(WmaToWavJob, CancelAfterTheFirstSecondStops) {
  Calls calls;
  calls.answer_at = 1;
  const std::string wav = folder_.File("out.wav");
  EXPECT_EQ(Convert(wma_, wav.c_str(), Record, reinterpret_cast<LONG_PTR>(&calls)), SNX_CANCEL);
  EXPECT_EQ(calls.percents.size(), 1u);
  // remove returns true only if the file was there, so this also shows that a cancel leaves the
  // partial WAV in place.
  EXPECT_TRUE(std::filesystem::remove(wav)) << "the caller can remove the destination";
}

TEST_F(WmaToWavJob, WithoutDestinationTheSourceNameIsUsed) {
  ASSERT_EQ(Convert(wma_, nullptr), SNX_OK);
  // The derived name keeps the source's folder and base name and takes the extension ".Wav",
  // capital included.
  EXPECT_TRUE(ReadWav(folder_.File("Letter.Wav")).ok);
  const std::string bare = folder_.File("Letter");
  std::filesystem::copy_file(wma_, bare);
  // The copy has no extension to replace, so init fails before any file is opened.
  EXPECT_EQ(Convert(bare, nullptr), SNX_ERR);
}

// Reads in odd sizes, after a length measurement in between, still hand out
// the sound once, in order.
TEST_F(WmaToWavJob, ReadsContinueWhereTheLastOneStopped) {
  CWmaFile file;
  ASSERT_EQ(file.open_file(wma_.c_str()), SNX_OK);
  EXPECT_TRUE(file.is_two_channel());
  // The source has two channels, yet the reader describes what it hands out: one channel of 2
  // bytes, 16000 * 2 = 32000 bytes per second.
  EXPECT_EQ(file.sample_info().nChannels, 1);
  EXPECT_EQ(file.sample_info().nBlockAlign, 2);
  EXPECT_EQ(file.sample_info().nAvgBytesPerSec, 32000u);
  DWORD total = 0;
  ASSERT_EQ(file.ascertain_data_length(&total), SNX_OK);
  std::vector<BYTE> pieces;
  // An odd size makes reads end in the middle of a 16-bit sample and seldom on the edge of a
  // decoded block.
  std::vector<BYTE> buffer(777);
  for (DWORD got; (got = file.read_data(buffer.data(), static_cast<DWORD>(buffer.size()))) > 0;) {
    pieces.insert(pieces.end(), buffer.begin(), buffer.begin() + got);
    // True once, after 2331 bytes. Measuring runs the reader to the end, so the next read has to
    // start over and skip those bytes.
    if (pieces.size() == 777 * 3) {
      DWORD again = 0;
      ASSERT_EQ(file.ascertain_data_length(&again), SNX_OK);
      EXPECT_EQ(again, total);
    }
  }
  ASSERT_EQ(pieces.size(), total);
  const auto reference = mp3_test::DecodeWithFfmpeg(wma_, 1, "pan=mono|c0=c0");
  ASSERT_EQ(pieces.size(), reference.size() * 2);
  for (std::size_t i = 0; i < reference.size(); ++i) {
    // Samples are put together low byte first, and the cast restores the sign.
    const auto sample = static_cast<std::int16_t>(pieces[2 * i] | (pieces[2 * i + 1] << 8));
    ASSERT_LE(std::abs(sample - reference[i]), 1) << "at sample " << i;
  }
}

TEST_F(WmaToWavJob, FormatRecordIsMono) {
  CWmaFile file;
  ASSERT_EQ(file.open_file(wma_.c_str()), SNX_OK);
  WAVEFORMATEX format{};
  // One byte short of a WAVEFORMATEX, which takes 18.
  EXPECT_EQ(file.read_format(&format, 17), SNX_ERR_WAVFMT_TOO_SMALL);
  ASSERT_EQ(file.read_format(&format, sizeof format), SNX_OK);
  EXPECT_EQ(format.wFormatTag, WAVE_FORMAT_PCM);
  EXPECT_EQ(format.nChannels, 1);
  EXPECT_EQ(format.nSamplesPerSec, 16000u);
  EXPECT_EQ(format.nBlockAlign, 2);
  EXPECT_EQ(format.wBitsPerSample, 16);
}

TEST(WmaStereoToMono, KeepsTheFirstChannelOfEachFrame) {
  const BYTE stereo[] = {1, 2, 3, 4, 5, 6, 7, 8, 9};  // two whole 16-bit frames and a stray byte
  BYTE mono[4] = {};
  // Frames are 4 bytes: those at 0 and 4 give 1, 2 and 5, 6, and the byte at 8 starts no whole
  // frame.
  CWmaFile::stereo_to_mono(mono, stereo, sizeof stereo, 2);
  EXPECT_EQ(std::vector<BYTE>(mono, mono + 4), (std::vector<BYTE>{1, 2, 5, 6}));
}

struct RefusedCase {
  const char* name;
  snx_test::Bytes bytes;  // empty: no file at all
};

class WmaToWavRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(WmaToWavRefused, GivesOpenFileAndNoWav) {
  snx_test::ScratchFolder folder;
  const std::string wma = folder.File("bad.wma"), wav = folder.File("out.wav");
  // With empty bytes nothing is written, so the source does not exist.
  if (!GetParam().bytes.empty()) snx_test::WriteAll(wma, GetParam().bytes);
  EXPECT_EQ(Convert(wma, wav.c_str()), SNX_ERR_OPEN_FILE);
  EXPECT_FALSE(std::filesystem::exists(wav));
}

INSTANTIATE_TEST_SUITE_P(Table, WmaToWavRefused,
                         testing::Values(RefusedCase{"Missing", {}},
                                         RefusedCase{"Noise", snx_test::RandomBytes(3000, 11)}),
                         [](const testing::TestParamInfo<RefusedCase>& param) {
                           return std::string(param.param.name);
                         });

TEST(WmaFile, ANameLongerThanMaxPathIsRefusedWhole) {
  snx_test::ScratchFolder folder;
  // 300 letters alone exceed MAX_PATH, which is 260, before the folder is counted.
  const std::string name = folder.File(std::string(300, 'a') + ".wma");
  CWmaFile file;
  EXPECT_EQ(file.open_file(name.c_str()), SNX_ERR_OPEN_FILE);
}

}  // namespace
