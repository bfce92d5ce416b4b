/*
 * Tests the MP3 to WAV conversion from end to end on files made at run time. Most tests encode a
 * signal with ffmpeg, run Convert and read the WAV back with libsndfile, taking ffmpeg's own
 * decoding as the reference where samples or lengths are compared. Further tests cover progress
 * and cancel, the choice of the destination's name, truncated and damaged sources, and sources
 * that must be refused. Tests that need ffmpeg skip themselves where it is not installed.
 */
#include "snxapi/mp3_convert.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/acm/mp3_test_util.h"
#include "snxapi/mp3_files_test_util.h"
#include "snxapi/snx_result.h"
#include "snxapi/snx_test_util.h"

namespace {

// What ReadWav found; ok stays false, and the other fields keep their defaults, when the file
// cannot be opened as sound.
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
  // The buffer is first sized by the header's frame count, then cut to the samples really read, so
  // a header that promises too much does not add silence.
  out.samples.resize(static_cast<std::size_t>(
      sf_read_short(file, out.samples.data(), static_cast<sf_count_t>(out.samples.size()))));
  sf_close(file);
  return out;
}

// Runs a whole conversion as the entry points do: init, conversion, cleanup.
DWORD Convert(const std::string& source, const char* destination, SNX_PROGRESS_CALLBACK callback = nullptr,
              LONG_PTR value = 0, DWORD start = 0, DWORD end = 100) {
  CMp3Convert convert;
  // FALSE, because the callbacks here are plain functions with the default calling convention.
  DWORD result = convert.init(source.c_str(), destination, callback, value, FALSE, start, end);
  if (result == SNX_OK) result = convert.conversion();
  // Runs after a failed init too, and closes the files before the caller looks at the destination.
  convert.cleanup();
  return result;
}

struct ConvertCase {
  // Becomes part of the test's name, where googletest does not accept blanks or hyphens.
  const char* name;
  DWORD rate;
  int channels;
  const char* options;
  // Has to agree with the options: ffmpeg writes such a frame unless they hold "-write_xing 0".
  bool info_frame = false;  // the encoder's Info/Xing frame stands first
};

class Mp3ToWav : public testing::TestWithParam<ConvertCase> {
 protected:
  snx_test::ScratchFolder folder_;
};

// The WAV holds what ffmpeg decodes from the same file, mixed to one
// channel, at the file's rate.
TEST_P(Mp3ToWav, HoldsTheReferenceDecodingInMono) {
  if (!mp3_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  const ConvertCase& c = GetParam();
  const std::string mp3 = folder_.File("in.mp3"), wav = folder_.File("out.wav");
  ASSERT_TRUE(mp3_test::MakeMp3(mp3, c.rate, c.channels, 1.3, c.options));
  ASSERT_EQ(Convert(mp3, wav.c_str()), SNX_OK);

  const WavRead out = ReadWav(wav);
  ASSERT_TRUE(out.ok);
  EXPECT_EQ(out.channels, 1);
  EXPECT_EQ(out.rate, static_cast<int>(c.rate));
  EXPECT_EQ(out.format, SF_FORMAT_WAV | SF_FORMAT_PCM_16);
  // ffmpeg trims the encoder's delay by what an Info/Xing frame tells; its
  // decoding of the frames without that frame is the sound they hold.
  const std::string frames = folder_.File("frames.mp3");
  snx_test::WriteAll(
      frames, c.info_frame ? snx_test::WithoutFirstFrame(snx_test::ReadAll(mp3)) : snx_test::ReadAll(mp3));
  const auto reference = mp3_test::DecodeWithFfmpeg(frames, 1);
  ASSERT_FALSE(reference.empty());
  // The samples of one frame: 1152 for the MPEG-1 rates from 32000 Hz up, 576 below. The lengths
  // may differ by that much.
  const long frame = c.rate >= 32000 ? 1152 : 576;
  EXPECT_NEAR(static_cast<double>(out.samples.size()), static_cast<double>(reference.size()),
              static_cast<double>(frame));
  const auto agreement = mp3_test::Compare(out.samples, reference, 1, 0);
  // Correlation compares the shape of the sound but not its loudness; the bound on the error below
  // catches a wrong level.
  EXPECT_GT(agreement.correlation, 0.999);
  EXPECT_LT(agreement.rms_error, 40.0);

  // The WAV remembers that it came from MPEG layer 3 with the file's
  // channels and rate.
  CWavFile written;
  written.open_file(wav.c_str(), MMIO_READ);
  ASSERT_EQ(written.read_source_format_history(), SNX_OK);
  const auto& history = written.get_format_history();
  ASSERT_EQ(history.size(), SNX_ISRF_ENTRY_SIZE);
  EXPECT_EQ(snx_test::Le16(history, 0), WAVE_FORMAT_MPEGLAYER3);
  // The source's channel count, so 2 for a stereo MP3 although the WAV itself has one channel.
  EXPECT_EQ(snx_test::Le16(history, 2), c.channels);
  EXPECT_EQ(snx_test::Le32(history, 4), c.rate);
  written.cleanup();
}

// The rates cover MPEG-1, MPEG-2 and MPEG-2.5, and with them both frame lengths. The "-q:a" cases
// vary the bit rate, so frame sizes differ within a file. The tag case puts an ID3v2 tag before
// the frames and an ID3v1 tag behind them, neither of which may be decoded as sound.
INSTANTIATE_TEST_SUITE_P(
    Table, Mp3ToWav,
    testing::Values(ConvertCase{"Mono44100", 44100, 1, "-b:a 64k -write_xing 0"},
                    ConvertCase{"Stereo48000", 48000, 2, "-b:a 128k -write_xing 0"},
                    ConvertCase{"LowRate22050", 22050, 1, "-b:a 32k -write_xing 0"},
                    ConvertCase{"Mpeg25At8000", 8000, 1, "-b:a 16k -write_xing 0"},
                    ConvertCase{"VariableRateStereo", 44100, 2, "-q:a 3 -write_xing 0"},
                    ConvertCase{"BetweenTagBlocks", 32000, 1,
                                "-b:a 48k -write_xing 0 -write_id3v1 1 -metadata title=Letter"},
                    ConvertCase{"BehindAnInfoFrame", 44100, 1, "-b:a 64k", true},
                    ConvertCase{"BehindAXingFrame", 22050, 2, "-q:a 4", true}),
    [](const testing::TestParamInfo<ConvertCase>& param) { return std::string(param.param.name); });

struct Calls {
  std::vector<DWORD> percents;
  DWORD answer_at = 0;  // the call that answers cancel (1-based), 0 never
};

// The callback value carries the address of the test's Calls. The percentage is stored before the
// count is compared, so answer_at 1 cancels on the first call, and 0 never matches.
DWORD Record(LONG_PTR value, UINT message, DWORD percent) {
  auto* calls = reinterpret_cast<Calls*>(value);
  EXPECT_EQ(message, SNX_PROGRESS_MESSAGE);
  calls->percents.push_back(percent);
  return calls->percents.size() == calls->answer_at ? SNX_CANCEL : SNX_OK;
}

class Mp3ToWavJob : public testing::Test {
 protected:
  void SetUp() override {
    // A skip in SetUp keeps the test's body from running, so the tests of this fixture need no
    // check of their own.
    if (!mp3_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
    ASSERT_TRUE(mp3_test::MakeMp3(mp3_, 22050, 1, 2.5, "-b:a 32k -write_xing 0"));
  }
  snx_test::ScratchFolder folder_;
  // Must stand after folder_, since members are initialised in the order of their declaration and
  // this one calls folder_.
  std::string mp3_ = folder_.File("Letter.mp3");
};

// A step is 38 frames of 576 samples, at 22050 Hz about 0.99 s, so 2.5 s take two full steps and a
// shorter third.
TEST_F(Mp3ToWavJob, ReportsEachStepWithinItsRangeEndingAtTheEnd) {
  Calls calls;
  ASSERT_EQ(
      Convert(mp3_, folder_.File("out.wav").c_str(), Record, reinterpret_cast<LONG_PTR>(&calls), 20, 60),
      SNX_OK);
  // 2.5 s in steps of about one second.
  ASSERT_EQ(calls.percents.size(), 3u);
  EXPECT_TRUE(std::is_sorted(calls.percents.begin(), calls.percents.end()));
  // The first report comes after a step is done, so it already lies above the start of the range.
  EXPECT_GT(calls.percents.front(), 20u);
  EXPECT_EQ(calls.percents.back(), 60u);
}

TEST_F(Mp3ToWavJob, CancelAfterTheFirstStepStops) {
  Calls calls;
  calls.answer_at = 1;
  const std::string wav = folder_.File("out.wav");
  EXPECT_EQ(Convert(mp3_, wav.c_str(), Record, reinterpret_cast<LONG_PTR>(&calls)), SNX_CANCEL);
  EXPECT_EQ(calls.percents.size(), 1u);
  // remove answers false when there is no file, so this also shows that a cancelled conversion
  // leaves its WAV in place.
  EXPECT_TRUE(std::filesystem::remove(wav)) << "the caller can remove the destination";
}

TEST_F(Mp3ToWavJob, WithoutDestinationTheSourceNameIsUsed) {
  ASSERT_EQ(Convert(mp3_, nullptr), SNX_OK);
  EXPECT_TRUE(ReadWav(folder_.File("Letter.Wav")).ok);
  // A folder alone names no file either.
  const std::string folder_only = folder_.File("");
  // Without this the check below could pass on the WAV of the first conversion.
  std::filesystem::remove(folder_.File("Letter.Wav"));
  ASSERT_EQ(Convert(mp3_, folder_only.c_str()), SNX_OK);
  EXPECT_TRUE(ReadWav(folder_.File("Letter.Wav")).ok);
}

// The extension matters only for deriving a name: the same bytes convert once a destination is
// given.
TEST_F(Mp3ToWavJob, SourceWithoutExtensionNeedsADestination) {
  const std::string bare = folder_.File("Letter");
  std::filesystem::copy_file(mp3_, bare);
  EXPECT_EQ(Convert(bare, nullptr), SNX_ERR);
  EXPECT_EQ(Convert(bare, folder_.File("named.wav").c_str()), SNX_OK);
}

// The cut ignores frame borders. A last frame with a whole header but missing data is counted, yet
// its transfer fails, so the conversion writes the frames before it and still returns SNX_OK.
TEST_F(Mp3ToWavJob, TruncatedSourceGivesWhatItHolds) {
  const auto whole = snx_test::ReadAll(mp3_);
  const std::string cut = folder_.File("cut.mp3"), wav = folder_.File("cut.wav");
  snx_test::WriteAll(
      cut, snx_test::Bytes(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2 + 33)));
  ASSERT_EQ(Convert(cut, wav.c_str()), SNX_OK);
  const WavRead out = ReadWav(wav);
  ASSERT_TRUE(out.ok);
  const double seconds = static_cast<double>(out.samples.size()) / 22050;
  // The bit rate is constant, so half of the bytes hold about half of the 2.5 s.
  EXPECT_NEAR(seconds, 1.25, 0.1);
}

struct RefusedCase {
  const char* name;
  snx_test::Bytes bytes;  // empty: no file at all
  DWORD expected;
};

class Mp3ToWavRefused : public testing::TestWithParam<RefusedCase> {};

TEST_P(Mp3ToWavRefused, GivesItsCodeAndNoWav) {
  snx_test::ScratchFolder folder;
  const std::string mp3 = folder.File("bad.mp3"), wav = folder.File("out.wav");
  // Without bytes nothing is written, and init meets a name that does not exist.
  if (!GetParam().bytes.empty()) snx_test::WriteAll(mp3, GetParam().bytes);
  EXPECT_EQ(Convert(mp3, wav.c_str()), GetParam().expected);
  // Holds because init opens and scans the source before it creates the destination.
  EXPECT_FALSE(std::filesystem::exists(wav));
}

// Noise may contain sync bytes by chance, but the reader takes a header only when what follows
// confirms it. Its 3000 bytes exceed one scan window of 2048, so the scan has to move on to
// further windows before it gives up.
INSTANTIATE_TEST_SUITE_P(
    Table, Mp3ToWavRefused,
    testing::Values(RefusedCase{"Missing", {}, SNX_ERR_OPEN_FILE},
                    RefusedCase{"Noise", snx_test::RandomBytes(3000, 11), SNX_ERR_OPEN_FILE}),
    [](const testing::TestParamInfo<RefusedCase>& param) { return std::string(param.param.name); });

// Files the reader once took wrongly: the WAV holds what ffmpeg decodes of
// them, give or take a frame.
struct DamagedCase {
  const char* name;
  bool cover;             // a leading tag with frame lookalikes in its picture
  // Counts from zero, so 4 is the fifth frame; the first frame cannot be chosen.
  size_t damaged_header;  // the frame whose sync is destroyed, 0 none
};

class Mp3ToWavOfDamaged : public testing::TestWithParam<DamagedCase> {
 protected:
  snx_test::ScratchFolder folder_;
};

TEST_P(Mp3ToWavOfDamaged, HoldsTheReferenceDecoding) {
  if (!mp3_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  const DamagedCase& c = GetParam();
  const std::string mp3 = folder_.File("in.mp3"), wav = folder_.File("out.wav");
  // Version 0 stops ffmpeg from writing its own ID3v2 tag, so the picture tag added below is the
  // only one in front.
  ASSERT_TRUE(mp3_test::MakeMp3(mp3, 44100, 1, 1.1, "-b:a 64k -write_xing 0 -id3v2_version 0"));
  snx_test::Bytes bytes = snx_test::ReadAll(mp3);
  // The second header byte holds the last three sync bits. With it zeroed the reader finds no
  // frame here and searches for the next confirmed one. This comes before the tag is added, while
  // the offsets still fit the bytes.
  if (c.damaged_header) bytes[snx_test::FrameOffsets(bytes, 0).at(c.damaged_header) + 1] = 0x00;
  if (c.cover) bytes = snx_test::Concat({snx_test::Id3v2WithPicture(), bytes});
  snx_test::WriteAll(mp3, bytes);
  ASSERT_EQ(Convert(mp3, wav.c_str()), SNX_OK);
  const WavRead out = ReadWav(wav);
  ASSERT_TRUE(out.ok);
  EXPECT_EQ(out.rate, 44100);
  const auto reference = mp3_test::DecodeWithFfmpeg(mp3, 1);
  ASSERT_FALSE(reference.empty());
  // Two frames of tolerance, since the reader drops a damaged frame whole while another decoder
  // may fill the gap.
  EXPECT_NEAR(static_cast<double>(out.samples.size()), static_cast<double>(reference.size()), 2 * 1152.0);
}

INSTANTIATE_TEST_SUITE_P(Table, Mp3ToWavOfDamaged,
                         testing::Values(DamagedCase{"PictureInTheTag", true, 0},
                                         DamagedCase{"DamagedFifthHeader", false, 4},
                                         DamagedCase{"DamagedHeaderBehindAPicture", true, 9}),
                         [](const testing::TestParamInfo<DamagedCase>& param) {
                           return std::string(param.param.name);
                         });

// Layer II shares the sync pattern, but the reader sizes frames by the layer III tables: the index
// for 64 kbit/s in layer II reads as 56 there, so the next header is not where it is expected. A
// header confirmed all the same fails the check of the layer. Both ways end in SNX_ERR_OPEN_FILE.
TEST(Mp3ToWavLayers, LayerTwoIsRefused) {
  if (!mp3_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  snx_test::ScratchFolder folder;
  const std::string source = folder.File("tone.wav"), mp2 = folder.File("two.mp3"),
                    wav = folder.File("out.wav");
  mp3_test::WriteWav(source, mp3_test::TestSignal(44100, 1, 0.5), 44100, 1);
  // "-f mp2" is needed because the name ends in .mp3, from which ffmpeg would choose another
  // format. The quotes keep paths with blanks whole in the shell.
  ASSERT_EQ(
      std::system(
          ("ffmpeg -nostdin -v error -y -i '" + source + "' -c:a mp2 -b:a 64k -f mp2 '" + mp2 + "'").c_str()),
      0);
  EXPECT_EQ(Convert(mp2, wav.c_str()), SNX_ERR_OPEN_FILE);
  EXPECT_FALSE(std::filesystem::exists(wav));
}

}  // namespace
