/*
 * Runs CDssConvert in both directions on small files built in a scratch folder and reads the
 * results back by other means: libsndfile for the PCM samples, CWavFile for the format history and
 * CDssFile for the packed frames. The two fixtures wrap the order a caller has to keep: init, then
 * conversion or encryption if init returned SNX_OK, then cleanup whatever the result. One further
 * test checks the table of formats by compression id and needs no file.
 */
#include "snxapi/dss_convert.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/acm/codec_oracle_test_util.h"
#include "platform/acm/dss_file_test_util.h"
#include "platform/acm/mp3_test_util.h"
#include "platform/system/wave_format_tags.h"
#include "platform/system/win_file.h"
#include "snxapi/dss_test_util.h"
#include "snxapi/snx_result.h"
#include "snxapi/snx_test_util.h"
#include "snxapi/spoken_instruction_markers.h"
#include "snxapi/wav_test_util.h"

namespace {

using snx_test::Bytes;
using snx_test::DssFile;

// Returns an empty vector when the file cannot be opened, so a missing WAV shows up as a wrong
// sample count. The frame count serves as the number of samples to read, which holds for mono
// files.
std::vector<std::int16_t> WavSamples(const std::string& path, int* rate = nullptr) {
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return {};
  std::vector<std::int16_t> samples(static_cast<std::size_t>(info.frames));
  sf_read_short(file, samples.data(), info.frames);
  sf_close(file);
  if (rate) *rate = info.samplerate;
  return samples;
}

class DssToWav : public testing::Test {
 protected:
  DWORD Convert(const std::string& dss, const std::string& wav, DWORD rate = 16000,
                SNX_PROGRESS_CALLBACK cb = nullptr, LONG_PTR value = 0) {
    CDssConvert convert;
    DWORD result = convert.init(dss.c_str(), wav.c_str(), cb, value, FALSE, 0, 100, rate);
    if (result == SNX_OK) result = convert.conversion();
    convert.cleanup();
    return result;
  }
  snx_test::ScratchFolder folder_;
};

// The WAV holds what ffmpeg decodes from the same file (264 samples at 11000
// Hz a frame) resampled to the WAV's rate, a frame's samples for every frame,
// and remembers the DSS coding in its format history.
TEST_F(DssToWav, HoldsFfmpegsDecodingOfTheFileResampled) {
  if (!mp3_test::HaveFfmpeg()) GTEST_SKIP() << "ffmpeg is not installed";
  std::vector<dss_test::Bytes> frames;
  for (std::uint32_t i = 0; i < 40; ++i) frames.push_back(codec_oracle::PseudoRandom(41, 100 + i));
  const std::string dss = folder_.File("sp.dss"), wav = folder_.File("sp.wav");
  snx_test::WriteAll(dss, dss_test::BuildFile(frames, 0, 0));
  ASSERT_EQ(Convert(dss, wav), SNX_OK);
  int rate = 0;
  const auto ours = WavSamples(wav, &rate);
  EXPECT_EQ(rate, 16000);
  ASSERT_EQ(ours.size(), 40u * 384);  // 24 ms a frame
  const auto theirs = codec_oracle::Decode(dss, "", "-af asetrate=11000,aresample=16000");
  ASSERT_FALSE(theirs.empty());
  // The two resamplers may delay the signal differently, so the smallest difference over 64 shifts
  // counts. The start value lies above 65535, the largest difference two 16-bit samples can have.
  int best = 1 << 20;
  for (std::size_t lag = 0; lag < 64; ++lag)
    best = std::min(best, codec_oracle::LargestDifference(ours, theirs, lag));
  EXPECT_LE(best, 1);

  CWavFile written;
  written.open_file(wav.c_str(), MMIO_READ);
  ASSERT_EQ(written.read_source_format_history(), SNX_OK);
  EXPECT_EQ(snx_test::Le16(written.get_format_history(), 0), WAVE_FORMAT_BRX_DSS);
  written.cleanup();
  BYTE markers[256];
  EXPECT_EQ(ReadSpokenInstructionMarkersToArray(wav.c_str(), markers), SNX_ERR_NOT_PRESENT)
      << "two headers: none";
}

TEST_F(DssToWav, MarkersOfTheThirdHeaderArriveInTheWav) {
  // One marker pair is set and the other 248 bytes stay 0xFF; the comparison covers all 256, so
  // the unused entries have to arrive unchanged too.
  Bytes markers(256, 0xFF);
  const DWORD pair[2] = {100, 900};
  std::memcpy(markers.data(), pair, sizeof pair);
  const std::string dss = folder_.File("m.dss"), wav = folder_.File("m.wav");
  snx_test::WriteAll(dss, DssFile(3, 1, markers));
  ASSERT_EQ(Convert(dss, wav, 12000), SNX_OK);
  BYTE read[256] = {};
  ASSERT_EQ(ReadSpokenInstructionMarkersToArray(wav.c_str(), read), SNX_OK);
  EXPECT_EQ(Bytes(read, read + 256), markers);
  // One block of 12 frames at 24 ms each: 12000 Hz x 0.024 s = 288 samples a frame.
  EXPECT_EQ(WavSamples(wav).size(), 12u * 288);
}

TEST_F(DssToWav, ARecordingCutInsideItsLastFrameKeepsEveryWholeFrame) {
  Bytes file = DssFile(1, 2);
  // A header and two blocks make 1536 bytes, so 412 bytes of the second block remain. Nine frames
  // end at 6 + 9 x 41 = 375; the tenth would end at 416.
  file.resize(file.size() - 100);  // the second block ends inside its 10th frame
  const std::string dss = folder_.File("cut.dss"), wav = folder_.File("cut.wav");
  snx_test::WriteAll(dss, file);
  ASSERT_EQ(Convert(dss, wav), SNX_OK);
  const auto samples = WavSamples(wav);
  EXPECT_EQ(samples.size(), 21u * 384) << "12 frames, then 9 whole frames of the cut block";
}

// The callback value carries the address of the test's counter, which shows whether another report
// follows the cancelled one.
DWORD CancelAtFirst(LONG_PTR value, UINT, DWORD) {
  ++*reinterpret_cast<int*>(value);
  return SNX_CANCEL;
}

TEST_F(DssToWav, CancelStopsAfterTheFirstReport) {
  const std::string dss = folder_.File("c.dss"), wav = folder_.File("c.wav");
  snx_test::WriteAll(dss, DssFile(1, 2));
  int calls = 0;
  EXPECT_EQ(Convert(dss, wav, 16000, CancelAtFirst, reinterpret_cast<LONG_PTR>(&calls)), SNX_CANCEL);
  EXPECT_EQ(calls, 1);
}

TEST_F(DssToWav, RefusesWhatItCannotConvert) {
  EXPECT_EQ(Convert(folder_.File("none.dss"), folder_.File("x.wav")), SNX_ERR_OPEN_FILE);
  const std::string bare = folder_.File("bare");
  snx_test::WriteAll(bare, DssFile(1, 1));
  CDssConvert convert;
  // With no destination the name has to come from the source, and "bare" has no extension to
  // replace. The file itself is a valid DSS file, so the refusal is due to the name.
  EXPECT_EQ(convert.init(bare.c_str(), nullptr, nullptr, 0, FALSE, 0, 100, 16000), SNX_ERR);
  convert.cleanup();
}

TEST(DssFormats, ByCompressionId) {
  WAVEFORMATEX source{}, dest{};
  DWORD bytes = 0;
  ASSERT_EQ(CDssConvert::FormatsOfCompressionId(1, 12000, &source, &dest, &bytes), SNX_OK);
  EXPECT_EQ(source.nAvgBytesPerSec, 1750u);
  EXPECT_EQ(dest.nSamplesPerSec, 12000u);
  // 576 bytes are 288 samples of 16 bits, 24 ms at 12000 Hz. Id 4 below gives the same 576 bytes,
  // but at 8000 Hz, so its frame lasts 36 ms; the requested 16000 Hz has no effect there.
  EXPECT_EQ(bytes, 576u);
  ASSERT_EQ(CDssConvert::FormatsOfCompressionId(3, 16000, &source, &dest, &bytes), SNX_OK);
  EXPECT_EQ(source.wFormatTag, WAVE_FORMAT_BRX_TRUESP);
  EXPECT_EQ(bytes, 480u);
  ASSERT_EQ(CDssConvert::FormatsOfCompressionId(4, 16000, &source, &dest, &bytes), SNX_OK);
  EXPECT_EQ(dest.nSamplesPerSec, 8000u);
  EXPECT_EQ(bytes, 576u);
  EXPECT_EQ(CDssConvert::FormatsOfCompressionId(5, 16000, &source, &dest, &bytes),
            SNX_ERR_INVALID_COMPRESSIONID);
}

class WavToDss : public testing::Test {
 protected:
  // A WAV whose data are `units` DSS units of 42 bytes (the 42nd byte unused)
  // and `tail` bytes more.
  std::string DssWav(const std::string& name, DWORD rate, int units, int tail = 0) {
    Bytes data;
    for (int i = 0; i < units; ++i) {
      // Each unit is filled with its own index so that a lost or swapped frame is noticed. The
      // last byte differs: if it were packed as frame data, the following frames would shift and
      // their first byte would no longer match.
      Bytes unit(42, static_cast<std::uint8_t>(i));
      unit[41] = 0xEE;
      data.insert(data.end(), unit.begin(), unit.end());
    }
    data.insert(data.end(), static_cast<std::size_t>(tail), 0x77);
    Bytes fmt = snx_test::Fmt(WAVE_FORMAT_BRX_DSS, 1, rate, 0, 18);
    // The first 8 is the chunk's id and size; behind it WAVEFORMATEX has the byte rate at offset 8
    // (0x06D6 = 1750) and the block alignment at offset 12.
    fmt[8 + 8] = 0xD6;  // 1750 bytes per second
    fmt[8 + 9] = 0x06;
    fmt[8 + 12] = 42;
    const std::string path = folder_.File(name);
    snx_test::WriteAll(path, snx_test::Riff("WAVE", {fmt, snx_test::Chunk("data", data)}));
    return path;
  }
  DWORD Pack(const std::string& wav, const std::string& dss, int headers) {
    CDssConvert convert;
    DWORD result = convert.init(wav.c_str(), dss.c_str(), headers, nullptr, 0, FALSE, 0, 100);
    if (result == SNX_OK) result = convert.encryption();
    convert.cleanup();
    return result;
  }
  snx_test::ScratchFolder folder_;
};

TEST_F(WavToDss, UnitsBecomeFramesAndAPartUnitIsDropped) {
  // Thirty frames span three blocks, so the reader has to join split frames as well. The first
  // block starts 13 frames, the second 12 and the third 5; frames 13 and 25 run on into the next
  // block. The 20 extra bytes are less than a unit and must not count as a frame.
  const std::string wav = DssWav("w.wav", 12000, 30, 20), dss = folder_.File("w.dss");
  ASSERT_EQ(Pack(wav, dss, 2), SNX_OK);
  CDssFile file;
  ASSERT_EQ(file.create_file(dss.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                             TRUE),
            SNX_OK);
  EXPECT_EQ(file.get_compression_id(), 0);
  EXPECT_EQ(file.get_nr_of_fileheaders(), 2);
  EXPECT_EQ(file.get_total_nr_of_frames(), 30u);
  BYTE unit[42];
  DWORD align = 0, size = 0;
  BYTE id = 0;
  for (int i = 0; i < 30; ++i) {
    ASSERT_EQ(file.transfer_from_file_to_buffer(unit, &align, &size, &id), 0u);
    ASSERT_EQ(unit[0], i);
    ASSERT_EQ(unit[40], i);
  }
  file.cleanup();
}

TEST_F(WavToDss, AnEightKilohertzWavBecomesLongPlay) {
  const std::string wav = DssWav("lp.wav", 8000, 5), dss = folder_.File("lp.dss");
  ASSERT_EQ(Pack(wav, dss, 1), SNX_OK);
  CDssFile file;
  ASSERT_EQ(file.create_file(dss.c_str(), GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                             TRUE),
            SNX_OK);
  EXPECT_EQ(file.get_compression_id(), 4);
  file.cleanup();
}

TEST_F(WavToDss, MarkersGoIntoTheThirdHeader) {
  const std::string wav = DssWav("k.wav", 12000, 3), dss = folder_.File("k.dss");
  BYTE markers[256];
  std::memset(markers, 0xFF, sizeof markers);
  const DWORD pair[2] = {10, 20};
  std::memcpy(markers, pair, sizeof pair);
  // The markers have to be in the WAV before it is packed, and three headers are requested because
  // the third is where they go.
  ASSERT_EQ(WriteSpokenInstructionMarkersToFile(wav.c_str(), markers), SNX_OK);
  ASSERT_EQ(Pack(wav, dss, 3), SNX_OK);
  BYTE read[256] = {};
  ASSERT_EQ(ReadSpokenInstructionMarkersToArray(dss.c_str(), read), SNX_OK);
  EXPECT_EQ(std::memcmp(read, markers, 256), 0);
}

}  // namespace
