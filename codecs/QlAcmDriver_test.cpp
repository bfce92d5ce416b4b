/*
 * Tests the format table through its exported functions and the stream layer through real streams
 * of the manager. Parameterised cases feed wave records to the mapping, the three engines to the
 * null checks and two units to the logging setup. Round trips between CodingInfo and wave records
 * tie both mapping directions together. A driver registered by one test makes conversions fail on
 * purpose, and the logging cases write an ini file beside the executable for a short time, so both
 * clean up what they share with the rest of the process.
 */
#include "codecs/QlAcmDriver.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "codecs/QlCELPDriver.h"
#include "codecs/codec_test_util.h"
#include "platform/acm/acm_driver.h"
#include "platform/system/win_module.h"

namespace {

// The default cbSize of 9 is a value the table does not write. An accepted record that ends with 0
// or 2 thus shows that the mapping set it.
WAVEFORMATEX Wfx(WORD tag, WORD channels, DWORD rate, DWORD average, WORD block, WORD bits,
                 WORD cb_size = 9) {
  return {tag, channels, rate, average, block, bits, cb_size};
}

// Derives block and byte rate so that the record meets the PCM checks: 16000 Hz, 16 bits, mono
// gives a block of 2 and 32000 bytes per second.
WAVEFORMATEX Pcm(DWORD rate, WORD bits = 16, WORD channels = 1) {
  const auto block = static_cast<WORD>(channels * bits / 8);
  return Wfx(WAVE_FORMAT_PCM, channels, rate, rate * block, block, bits, 0);
}

// One wave record and what the mapping makes of it. For refused records `info` and `cb_size` are
// placeholders that are not compared.
struct MapCase {
  const char* name;
  WAVEFORMATEX wfx;
  MMRESULT expected;
  CodingInfo info;  // when accepted
  WORD cb_size;     // the record's cbSize afterwards
};

class MapWaveFormat : public testing::TestWithParam<MapCase> {};

// Runs once per table case and checks the result code, the five compact fields and the cbSize left
// in the record.
TEST_P(MapWaveFormat, ChecksAgainstTheTable) {
  const MapCase& c = GetParam();
  // Works on a copy because the mapping may rewrite cbSize, and the parameter is const.
  WAVEFORMATEX wfx = c.wfx;
  CodingInfo info{};
  ASSERT_EQ(AcmMapWaveFormatEx(&wfx, &info), c.expected);
  // A refused call may have filled part of `info`, so its contents are not pinned down.
  if (c.expected != MMSYSERR_NOERROR) return;
  EXPECT_EQ(info.wFormatTag, c.info.wFormatTag);
  EXPECT_EQ(info.wChannels, c.info.wChannels);
  EXPECT_EQ(info.wBlockAlign, c.info.wBlockAlign);
  EXPECT_EQ(info.wBitsPerSample, c.info.wBitsPerSample);
  EXPECT_EQ(info.dwSamplesPerSec, c.info.dwSamplesPerSec);
  EXPECT_EQ(wfx.cbSize, c.cb_size);
}

// Most refusals break a single rule: PcmBadRate has a block of 2 at 8000 Hz, which needs 16000
// bytes per second and not 8000. DssColumnsApart and Sycom pair a rate with the byte rate of
// another column and are accepted, since the lists are checked separately. Mp3KeepsCbSize and
// TrueSpeechKeepsCbSize carry 12 and 32 through unchanged, while the other accepted cases end at
// the row's own cbSize.
INSTANTIATE_TEST_SUITE_P(
    Table, MapWaveFormat,
    testing::Values(
        MapCase{"PcmStereo", Wfx(1, 2, 44100, 176400, 4, 16), 0, {1, 2, 4, 16, 44100}, 0},
        MapCase{"PcmOddRate", Wfx(1, 1, 7350, 7350, 1, 8), 0, {1, 1, 1, 8, 7350}, 0},
        MapCase{"PcmBadBits", Wfx(1, 1, 8000, 24000, 3, 24), MMSYSERR_INVALPARAM, {}, 0},
        MapCase{"PcmBadBlock", Wfx(1, 2, 8000, 16000, 2, 16), MMSYSERR_INVALPARAM, {}, 0},
        MapCase{"PcmBadRate", Wfx(1, 1, 8000, 8000, 2, 16), MMSYSERR_INVALPARAM, {}, 0},
        MapCase{"ThreeChannels", Wfx(1, 3, 8000, 48000, 6, 16), MMSYSERR_INVALPARAM, {}, 0},
        MapCase{"CelpAt11025", Wfx(0x120, 1, 11025, 2400, 24, 0), 0, {4, 1, 24, 0, 11025}, 2},
        MapCase{"CelpFb", Wfx(0x120, 1, 16000, 4000, 40, 0), 0, {129, 1, 40, 0, 16000}, 2},
        MapCase{"CelpFbWrongRate", Wfx(0x120, 1, 11025, 4000, 40, 0), MMSYSERR_INVALPARAM, {}, 0},
        MapCase{"CelpFbWrongBytes", Wfx(0x120, 1, 16000, 2400, 40, 0), MMSYSERR_INVALPARAM, {}, 0},
        MapCase{"CelpOddBlock", Wfx(0x120, 1, 16000, 2400, 30, 0), MMSYSERR_INVALPARAM, {}, 0},
        MapCase{"CelpStereo", Wfx(0x120, 2, 8000, 2400, 24, 0), MMSYSERR_INVALPARAM, {}, 0},
        MapCase{"DssColumnsApart", Wfx(0x121, 1, 8000, 3563, 57, 0), 0, {32, 1, 57, 0, 8000}, 0},
        MapCase{"DssOddRate", Wfx(0x121, 1, 11025, 1167, 42, 0), MMSYSERR_INVALPARAM, {}, 0},
        MapCase{"Gsm", Wfx(0x31, 1, 11025, 2239, 65, 0), 0, {8, 1, 65, 0, 11025}, 2},
        MapCase{"ImaAdpcm", Wfx(0x11, 1, 8000, 4055, 256, 4), 0, {128, 1, 256, 4, 8000}, 2},
        MapCase{"ImaWrongBits", Wfx(0x11, 1, 8000, 4055, 256, 3), MMSYSERR_INVALPARAM, {}, 0},
        MapCase{"Mp3KeepsCbSize", Wfx(0x55, 1, 22050, 4000, 1, 0, 12), 0, {130, 1, 1, 0, 22050}, 12},
        MapCase{"Mp3Stereo", Wfx(0x55, 2, 22050, 4000, 1, 0, 12), MMSYSERR_INVALPARAM, {}, 0},
        MapCase{"TrueSpeechKeepsCbSize", Wfx(0x22, 1, 8000, 1067, 32, 1, 32), 0, {132, 1, 32, 1, 8000}, 32},
        MapCase{"Sycom", Wfx(0x1C07, 1, 8000, 1653, 18, 0), 0, {131, 1, 18, 0, 8000}, 0},
        MapCase{"MuLaw", Wfx(7, 1, 8000, 8000, 1, 8), 0, {134, 1, 1, 8, 8000}, 0},
        MapCase{"Oki", Wfx(0x17, 1, 8000, 3000, 48, 3), 0, {135, 1, 48, 3, 8000}, 2},
        MapCase{"TrueSp", Wfx(0xFFFC, 1, 8000, 834, 25, 0), 0, {16, 1, 25, 0, 8000}, 0},
        MapCase{"LpcBb", Wfx(0x98, 1, 16000, 12150, 243, 0), 0, {2, 1, 243, 0, 16000}, 2},
        MapCase{"Speex", Wfx(0x5700, 1, 16000, 3475, 139, 16), 0, {136, 1, 139, 16, 16000}, 0},
        MapCase{"SpeexAt8000", Wfx(0x5700, 1, 8000, 3475, 139, 16), MMSYSERR_INVALPARAM, {}, 0},
        MapCase{"UnknownTag", Wfx(0x4444, 1, 8000, 8000, 1, 8), MMSYSERR_INVALPARAM, {}, 0}),
    [](const testing::TestParamInfo<MapCase>& param) { return std::string(param.param.name); });

// Builds a wave record from each compact record and maps it back, so a byte rate, tag or block
// that only one direction knows would fail. Codes 130 and 132 are absent because AcmMapCodingInfo
// refuses them; the next test covers that.
TEST(MapCodingInfo, EveryCodeMapsBackToTheRecordTheTableAccepts) {
  const CodingInfo infos[] = {{1, 2, 4, 16, 22050},    {2, 1, 243, 0, 16000},  {4, 1, 24, 0, 8000},
                              {8, 1, 65, 0, 11025},    {16, 1, 25, 0, 8000},   {32, 1, 42, 0, 12000},
                              {128, 1, 256, 4, 8000},  {129, 1, 40, 0, 16000}, {131, 1, 18, 0, 11025},
                              {133, 1, 1, 8, 8000},    {134, 1, 1, 8, 8000},   {135, 1, 48, 3, 8000},
                              {136, 1, 139, 16, 16000}};
  for (CodingInfo info : infos) {
    // 18 bytes for the fixed record and 2 for the extra word that some formats write.
    BYTE record[20];
    // A non-zero fill makes a field that the mapping forgot to write show up as a wrong value
    // instead of passing as zero.
    std::memset(record, 0xAB, sizeof record);
    auto* wfx = reinterpret_cast<WAVEFORMATEX*>(record);
    ASSERT_EQ(AcmMapCodingInfo(&info, wfx), MMSYSERR_NOERROR) << info.wFormatTag;
    CodingInfo back{};
    ASSERT_EQ(AcmMapWaveFormatEx(wfx, &back), MMSYSERR_NOERROR) << info.wFormatTag;
    // A bytewise comparison works because the four WORDs and one DWORD fill the 12 bytes without
    // padding.
    EXPECT_EQ(std::memcmp(&back, &info, sizeof info), 0) << info.wFormatTag;
  }
}

// Covers what the round trip cannot see: the word behind the record, the byte rate for an unlisted
// rate, and the refusals.
TEST(MapCodingInfo, WritesTheExtraWordAndRefusesWhatItCannotBuild) {
  BYTE record[20] = {};
  auto* wfx = reinterpret_cast<WAVEFORMATEX*>(record);
  CodingInfo ima{128, 1, 256, 4, 8000};
  ASSERT_EQ(AcmMapCodingInfo(&ima, wfx), MMSYSERR_NOERROR);
  EXPECT_EQ(wfx->nAvgBytesPerSec, 4055u);
  EXPECT_EQ(wfx->cbSize, 2);
  // Reads the word low byte first: 249 + 1 * 256 = 505. For GSM below it is 64 + 256 = 320.
  EXPECT_EQ(record[18] | (record[19] << 8), 505);
  // 22050 is not among the GSM rates. The record is built all the same, with the second byte rate,
  // 2239.
  CodingInfo gsm{8, 1, 65, 0, 22050};
  ASSERT_EQ(AcmMapCodingInfo(&gsm, wfx), MMSYSERR_NOERROR);
  EXPECT_EQ(wfx->nAvgBytesPerSec, 2239u);
  EXPECT_EQ(record[18] | (record[19] << 8), 320);

  // In order: MPEG layer 3, DSP Group TrueSpeech, a code without a row, PCM with 24 bits, and CELP
  // with three channels.
  const CodingInfo refused[] = {{130, 1, 1, 0, 22050},
                                {132, 1, 32, 1, 8000},
                                {3, 1, 1, 0, 8000},
                                {1, 1, 3, 24, 8000},
                                {4, 3, 24, 0, 8000}};
  for (CodingInfo info : refused)
    EXPECT_EQ(AcmMapCodingInfo(&info, wfx), MMSYSERR_INVALPARAM) << info.wFormatTag;
  EXPECT_EQ(AcmMapCodingInfo(nullptr, wfx), MMSYSERR_INVALPARAM);
  EXPECT_EQ(AcmMapCodingInfo(&ima, nullptr), MMSYSERR_INVALPARAM);
}

// A wave record with the unit expected for it; a refusal expects 0 in both outputs.
struct GranularityCase {
  WAVEFORMATEX wfx;
  MMRESULT expected;
  double ms;
  DWORD bytes;
};

TEST(Granularity, FollowsTheTable) {
  // The rows reach each way the duration is found: per sample (PCM, A-law), by rate index (GSM,
  // SYCOM, DSS) and one value for the row (CELP, Speex, IMA ADPCM). DSS at 44100 succeeds with 0
  // ms but keeps its 42 bytes, while PCM at rate 0 is refused.
  const GranularityCase cases[] = {
      {Pcm(16000), 0, 1000.0 / 16000, 2},
      {Wfx(0x31, 1, 11025, 2239, 65, 0), 0, 29.02494331, 65},
      {Wfx(0x31, 1, 8000, 1625, 65, 0), 0, 40, 65},
      {Wfx(0x1C07, 1, 11025, 1653, 18, 0), 0, 10.889253, 18},
      {Wfx(0x121, 1, 12000, 1750, 42, 0), 0, 24, 42},
      {Wfx(0x121, 1, 44100, 1750, 42, 0), 0, 0, 42},
      {Wfx(0x11, 1, 8000, 4055, 256, 4), 0, 63.125, 256},
      {Wfx(0x5700, 1, 16000, 3475, 139, 16), 0, 40, 139},
      {Wfx(0x120, 1, 16000, 4000, 40, 0), 0, 10, 40},
      {Wfx(6, 1, 8000, 8000, 1, 8), 0, 0.125, 1},
      {Wfx(0x4444, 1, 8000, 8000, 1, 8), MMSYSERR_INVALPARAM, 0, 0},
      {Wfx(1, 1, 0, 0, 2, 16), MMSYSERR_INVALPARAM, 0, 0},
  };
  for (const GranularityCase& c : cases) {
    WAVEFORMATEX wfx = c.wfx;
    // Neither -1 nor 77 is an expected result, so the refused rows prove that the function cleared
    // both outputs itself.
    double ms = -1;
    DWORD bytes = 77;
    EXPECT_EQ(AcmGetGranularityFromFormat(&wfx, &ms, &bytes), c.expected) << wfx.wFormatTag;
    EXPECT_DOUBLE_EQ(ms, c.ms) << wfx.wFormatTag;
    EXPECT_EQ(bytes, c.bytes) << wfx.wFormatTag;
  }
}

// Starts from a complete record and then takes away one thing at a time: the frame count, the
// extra fields, and finally each pointer.
TEST(Granularity, MpegLayer3UsesItsOwnFieldsAndRefusesARecordWithoutThem) {
  MPEGLAYER3WAVEFORMAT mp3{};
  // The cbSize announces the MPEG fields; without it the function refuses before it looks at them.
  mp3.wfx = Wfx(0x55, 1, 22050, 4000, 1, 0, MPEGLAYER3_WFX_EXTRA_BYTES);
  mp3.nBlockSize = 418;
  mp3.nFramesPerBlock = 2;
  double ms = 0;
  DWORD bytes = 0;
  ASSERT_EQ(AcmGetGranularityFromFormat(&mp3.wfx, &ms, &bytes), MMSYSERR_NOERROR);
  // 418 / 2 = 209 bytes per frame, which at 4000 bytes per second lasts 52.25 ms.
  EXPECT_EQ(bytes, 209u);
  EXPECT_DOUBLE_EQ(ms, 209.0 / 4000.0 * 1000.0);
  mp3.nFramesPerBlock = 0;
  EXPECT_EQ(AcmGetGranularityFromFormat(&mp3.wfx, &ms, &bytes), MMSYSERR_INVALPARAM);
  // `bytes` held 209 from the call before, so the 0 shows that a refusal clears an old result.
  EXPECT_EQ(bytes, 0u);
  // Only the 18 fixed bytes exist here, so the cbSize check has to stop the function before it
  // reads behind them.
  WAVEFORMATEX bare = Wfx(0x55, 1, 22050, 4000, 1, 0, 0);
  EXPECT_EQ(AcmGetGranularityFromFormat(&bare, &ms, &bytes), MMSYSERR_INVALPARAM);
  EXPECT_EQ(AcmGetGranularityFromFormat(nullptr, &ms, &bytes), MMSYSERR_INVALPARAM);
  EXPECT_EQ(AcmGetGranularityFromFormat(&bare, nullptr, &bytes), MMSYSERR_INVALPARAM);
  EXPECT_EQ(AcmGetGranularityFromFormat(&bare, &ms, nullptr), MMSYSERR_INVALPARAM);
}

TEST(WfxEqual, ComparesTheSevenFieldsOnly) {
  // Two bytes longer than the fixed record, which gives each side an extra word to differ in.
  BYTE a[20] = {}, b[20] = {};
  auto* x = reinterpret_cast<WAVEFORMATEX*>(a);
  auto* y = reinterpret_cast<WAVEFORMATEX*>(b);
  *x = *y = Wfx(0x11, 1, 8000, 4055, 256, 4, 2);
  a[18] = 1;  // extra bytes differ
  EXPECT_EQ(AcmWfxEqual(x, y), TRUE);
  // cbSize is one of the seven compared fields, although the bytes it counts are not.
  y->cbSize = 0;
  EXPECT_EQ(AcmWfxEqual(x, y), FALSE);
  EXPECT_EQ(AcmWfxEqual(x, nullptr), FALSE);
}

// The dispatch on engine 0 runs on the manager's own PCM converter.
TEST(Dispatch, ManagerStreamOpensSizesConvertsAndCloses) {
  // Halving the rate at the same sample size makes the expected lengths easy to follow: 320 bytes
  // in, 160 out.
  WAVEFORMATEX source = Pcm(16000), destination = Pcm(8000);
  HACMSTREAM has = nullptr;
  ASSERT_EQ(AcmSyncStreamOpen(&has, &source, &destination, ACM_STREAMOPENF_NONREALTIME, CODEC_TYPE_ACM), 0u);
  DWORD size = 0;
  ASSERT_EQ(AcmStreamSize(has, 320, &size, 0, CODEC_TYPE_ACM), 0u);
  // A lower bound only, because the manager may suggest more room than the conversion uses.
  EXPECT_GE(size, 160u);
  std::vector<BYTE> in(320, 0), out(size, 0xEE);
  // Starts at 99 so that the 0 after the empty conversion is seen to be written, not left over.
  DWORD used = 99;
  ASSERT_EQ(AcmSyncStreamConvert(has, in.data(), 0, out.data(), size, &used, CODEC_TYPE_ACM), 0u);
  EXPECT_EQ(used, 0u);
  ASSERT_EQ(AcmSyncStreamConvert(has, in.data(), 320, out.data(), size, &used, CODEC_TYPE_ACM), 0u);
  EXPECT_EQ(used, 160u);  // every other of 160 frames
  // The drain converts what is left with the frame the manager carries and
  // reports it in both count words: 161 frames give 81.
  AcmAudioBufferInfo src{}, dst{};
  src.pbData = in.data();
  dst.pbData = out.data();
  // Passes 2 of the buffer's 320 bytes, one more frame on the same stream. Frame 161 raises the
  // total from 80 output frames to 81, so this call delivers one frame of 2 bytes.
  ASSERT_EQ(AcmGetPendingData(has, &src, 320, 2, &dst, size, CODEC_TYPE_ACM), 0u);
  EXPECT_EQ(dst.dwBytesWritten, 2u);
  EXPECT_EQ(dst.dwBytesWrittenToo, 2u);
  // The lengths are swapped: 320 bytes from a buffer said to hold 2 is refused.
  EXPECT_EQ(AcmGetPendingData(has, &src, 2, 320, &dst, size, CODEC_TYPE_ACM), MMSYSERR_INVALPARAM);
  // Nothing was left prepared: the manager closes the stream.
  EXPECT_EQ(AcmStreamClose(has, CODEC_TYPE_ACM), 0u);
  // The first close ended the handle's life, and the manager recognises it as invalid.
  EXPECT_EQ(AcmStreamClose(has, CODEC_TYPE_ACM), MMSYSERR_INVALHANDLE);
}

// A driver of the manager whose every conversion fails.
constexpr WORD kFailingTag = 0x7778;

// Answers just enough messages for a stream to open and then fail at the conversion. Messages
// without a case of their own report success, so an error in the test can come from the conversion
// alone.
LRESULT FailingDriver(DWORD_PTR, HACMDRIVERID, UINT message, LPARAM first, LPARAM) {
  switch (message) {
    case DRV_OPEN:
      // A driver procedure reports a successful open with a non-zero value; 0 would refuse the
      // load.
      return 1;
    case ACMDM_STREAM_OPEN:
      // Accepts only the private tag, so the driver does not take over streams between ordinary
      // formats while it is registered.
      return reinterpret_cast<ACMDRVSTREAMINSTANCE*>(first)->pwfxSrc->wFormatTag == kFailingTag
                 ? MMSYSERR_NOERROR
                 : ACMERR_NOTPOSSIBLE;
    case ACMDM_STREAM_CONVERT:
      return MMSYSERR_ERROR;
    case ACMDM_FORMATTAG_DETAILS:
    case ACMDM_FORMAT_SUGGEST:
      // Keeps the driver out of format listing and suggestion.
      return MMSYSERR_NOTSUPPORTED;
    default:
      return MMSYSERR_NOERROR;
  }
}

// Drives both conversion paths, the whole buffer and the final drain, into the driver's error.
// Each must pass MMSYSERR_ERROR on and still unprepare its header.
TEST(Dispatch, FailedConversionsLeaveNoHeaderPrepared) {
  HACMDRIVERID id = nullptr;
  // With ACM_DRIVERADDF_FUNCTION the LPARAM carries the driver's function address, so no module is
  // needed.
  ASSERT_EQ(acmDriverAddA(&id, nullptr, reinterpret_cast<LPARAM>(&FailingDriver), 0, ACM_DRIVERADDF_FUNCTION),
            0u);
  WAVEFORMATEX coded = Wfx(kFailingTag, 1, 8000, 1000, 10, 0, 0), pcm = Pcm(8000);
  HACMSTREAM has = nullptr;
  ASSERT_EQ(AcmSyncStreamOpen(&has, &coded, &pcm, 4, CODEC_TYPE_ACM), 0u);
  BYTE in[40] = {}, out[80] = {};
  DWORD used = 0;
  EXPECT_EQ(AcmSyncStreamConvert(has, in, 40, out, 80, &used, CODEC_TYPE_ACM), MMSYSERR_ERROR);
  AcmAudioBufferInfo src{}, dst{};
  src.pbData = in;
  dst.pbData = out;
  EXPECT_EQ(AcmGetPendingData(has, &src, 40, 10, &dst, 80, CODEC_TYPE_ACM), MMSYSERR_ERROR);
  // Closing comes last on purpose: its 0 is the test's evidence that neither failed conversion
  // left the stream in use.
  EXPECT_EQ(AcmStreamClose(has, CODEC_TYPE_ACM), 0u);
  // The registration reaches beyond this test, so the driver is taken out again once its stream is
  // closed.
  EXPECT_EQ(acmDriverRemove(id, 0), 0u);
}

// Opens with 7 and closes with -1. Both must go to the manager, or the handle would reach an
// engine that did not create it.
TEST(Dispatch, UnknownEngineValuesMeanTheManager) {
  WAVEFORMATEX pcm = Pcm(16000);
  HACMSTREAM has = nullptr;
  ASSERT_EQ(AcmSyncStreamOpen(&has, &pcm, &pcm, 0, static_cast<ECodecType>(7)), 0u);
  EXPECT_EQ(AcmStreamClose(has, static_cast<ECodecType>(-1)), 0u);
}

// The name becomes the test's suffix and the engine is passed to each call.
struct NullCase {
  const char* name;
  ECodecType engine;
};

class DispatchNulls : public testing::TestWithParam<NullCase> {};

// Sends null handles and pointers through the calls on one engine, then looks for the error lines
// they left in the captured log.
TEST_P(DispatchNulls, RefusedWithTheirCodesAndOneErrorLine) {
  const ECodecType engine = GetParam().engine;
  codec_test::TempFolder folder;
  codec_test::LogCapture log(folder);
  WAVEFORMATEX pcm = Pcm(16000);
  // A non-null dummy, so that the null after the refused open is seen to be written by the
  // function.
  HACMSTREAM has = reinterpret_cast<HACMSTREAM>(1);
  EXPECT_EQ(AcmSyncStreamOpen(&has, nullptr, &pcm, 0, engine), MMSYSERR_INVALPARAM);
  EXPECT_EQ(has, nullptr);
  EXPECT_EQ(AcmStreamClose(nullptr, engine), MMSYSERR_INVALHANDLE);
  DWORD out = 0;
  EXPECT_EQ(AcmStreamSize(nullptr, 100, &out, 0, engine), MMSYSERR_INVALHANDLE);
  ACMSTREAMHEADER header{};
  EXPECT_EQ(AcmStreamPrepareHeader(nullptr, &header, engine), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(AcmStreamUnprepareHeader(nullptr, &header, engine), MMSYSERR_INVALHANDLE);
  BYTE data[4] = {};
  // The handle is null as well, yet 11 comes back: the pointer checks precede the use of the
  // handle.
  EXPECT_EQ(AcmSyncStreamConvert(nullptr, data, 4, data, 4, nullptr, engine), MMSYSERR_INVALPARAM);
  EXPECT_EQ(AcmSyncStreamConvert(nullptr, nullptr, 4, data, 4, &out, engine), MMSYSERR_INVALPARAM);
  // With buffers and output in order, the null handle is the only thing left to refuse, and the
  // code changes to 5.
  EXPECT_EQ(AcmSyncStreamConvert(nullptr, data, 4, data, 4, &out, engine), MMSYSERR_INVALHANDLE);
  EXPECT_EQ(AcmGetPendingData(nullptr, nullptr, 4, 4, nullptr, 4, engine), MMSYSERR_INVALPARAM);
  // Read after the last call, so one text holds the lines of all the refusals above.
  const std::string text = log.Text();
  EXPECT_NE(text.find("ERROR (11) Error acm stream open"), std::string::npos) << text;
  EXPECT_NE(text.find("ERROR (5) Error acm stream close"), std::string::npos) << text;
  EXPECT_NE(text.find("ERROR (5) Error acm stream size"), std::string::npos) << text;
  EXPECT_NE(text.find("ERROR (5) Error stream prepare header"), std::string::npos) << text;
}

// The same codes and texts are expected from the manager and both built-in engines, so a caller
// need not know which one refused.
INSTANTIATE_TEST_SUITE_P(Engines, DispatchNulls,
                         testing::Values(NullCase{"Manager", CODEC_TYPE_ACM},
                                         NullCase{"Speex", CODEC_TYPE_SPEEX},
                                         NullCase{"Celp", CODEC_TYPE_CELP}),
                         [](const testing::TestParamInfo<NullCase>& param) {
                           return std::string(param.param.name);
                         });

// Without a destination the call fails, but the engine output is written first. Starting it at 5
// makes the change to the manager visible.
TEST(Suggest, NullDestinationAsksTheManagerAlone) {
  WAVEFORMATEX pcm = Pcm(16000);
  auto engine = static_cast<ECodecType>(5);
  EXPECT_EQ(AcmFormatWfxSuggest(&pcm, nullptr, 18, &engine), MMSYSERR_INVALPARAM);
  EXPECT_EQ(engine, CODEC_TYPE_ACM);
  EXPECT_EQ(AcmFormatWfxSuggest(nullptr, &pcm, 18, &engine), MMSYSERR_INVALPARAM);
  EXPECT_EQ(AcmFormatWfxSuggest(&pcm, &pcm, 18, nullptr), MMSYSERR_INVALPARAM);
}

// The built-in streams pass on 8-bit PCM, so the manager answers, here with the source format
// itself. The engine starts as Speex to show that it is overwritten.
TEST(Suggest, EightBitPcmIsLeftToTheManager) {
  WAVEFORMATEX pcm = Pcm(11025, 8), answer{};
  ECodecType engine = CODEC_TYPE_SPEEX;
  ASSERT_EQ(AcmFormatWfxSuggest(&pcm, &answer, sizeof answer, &engine), MMSYSERR_NOERROR);
  EXPECT_EQ(engine, CODEC_TYPE_ACM);
  EXPECT_EQ(AcmWfxEqual(&answer, &pcm), TRUE);
  DWORD largest = 0;
  ASSERT_EQ(AcmMetricsWfxSize(&largest), MMSYSERR_NOERROR);
  // The manager's largest record has to hold at least the plain WAVEFORMATEX.
  EXPECT_GE(largest, sizeof(WAVEFORMATEX));
  EXPECT_EQ(AcmMetricsWfxSize(nullptr), MMSYSERR_INVALPARAM);
}

// One unit's setup function with the ini name it must hand over, an action that logs, and a text
// that action leaves in the log.
struct InitLoggingCase {
  const char* name;
  MMRESULT (*init)();
  const char* ini;
  // A plain function pointer; the lambdas below convert to it because they capture nothing.
  void (*write_a_line)();
  const char* line;
};

class InitLogging : public testing::TestWithParam<InitLoggingCase> {};

// The unit's channel reads its own ini file beside the executable.
TEST_P(InitLogging, HandsTheUnitsIniFileToTheLoggingDll) {
  // The order matters: write the ini, reset the logging, confirm it is off, run the setup, then
  // log a line and read the file.
  const InitLoggingCase& c = GetParam();
  char exe[MAX_PATH] = {};
  const DWORD length = GetModuleFileNameA(nullptr, exe, MAX_PATH);
  ASSERT_GT(length, 0u);
  // A length equal to MAX_PATH would mean a cut-off path, and the ini would then land in the wrong
  // folder.
  ASSERT_LT(length, MAX_PATH);
  const std::filesystem::path ini = std::filesystem::path(exe).parent_path() / c.ini;
  codec_test::TempFolder folder;
  const std::string log = folder.File("unit.log");
  // The temporary stream closes the file at the end of this statement, so the text is on disk
  // before the setup function runs.
  std::ofstream(ini) << "[BRXLOG]\nLoggingEnabled=1\nLogFile=" << log << "\n";
  BrxLogReconfigure();
  // Proves that logging is off after the reset, so the later TRUE must come from the setup call.
  EXPECT_EQ(BrxLogIsEnabled("QlAcmDriver"), FALSE);
  EXPECT_EQ(c.init(), 0u);
  // Removed before the remaining checks so that a failure in them leaves no ini beside the
  // executable. What follows relies on the settings already taken in.
  std::filesystem::remove(ini);
  EXPECT_EQ(BrxLogIsEnabled("QlAcmDriver"), TRUE);
  c.write_a_line();
  BrxLogReconfigure();
  const std::string text = codec_test::ReadText(log);
  // The log must name the ini file as well as hold the unit's line, which ties the output to the
  // file this case wrote.
  EXPECT_NE(text.find(c.ini), std::string::npos) << text;
  EXPECT_NE(text.find(c.line), std::string::npos) << text;
}

// Both units pass through the same steps and differ only in setup function, ini name and logging
// action.
INSTANTIATE_TEST_SUITE_P(
    Units, InitLogging,
    testing::Values(InitLoggingCase{"QlAcmDriver", AcmDriverInitLogging, "QlAcmDriver.ini",
                                    [] {
                                      // A record compared with itself gives the "equal" text
                                      // without opening a stream.
                                      WAVEFORMATEX pcm = Pcm(8000);
                                      AcmWfxEqual(&pcm, &pcm);
                                    },
                                    "Wfx structures equal"},
                    InitLoggingCase{"QlCELPDriver", CELPDriverInitLogging, "QlCELPDriver.ini",
                                    [] {
                                      // The suggestion's result is ignored; the call is made for
                                      // the line it logs.
                                      WAVEFORMATEX pcm = Pcm(8000), answer{};
                                      CELPDriverFormatSuggest(&pcm, &answer, sizeof answer);
                                    },
                                    "CCELPStream::FormatSuggest()"}),
    [](const testing::TestParamInfo<InitLoggingCase>& param) { return std::string(param.param.name); });

}  // namespace
