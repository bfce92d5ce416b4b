/*
 * Checks the conversion stage from both sides: the paths that need no converter get null handles
 * and streams, while the PCM and Speex tests open a real one, size the buffer, convert and close
 * it. Sizes are asked for before the buffers are made, the order a caller follows too.
 */
#include "snxapi/intconv.h"

#include <gtest/gtest.h>

#include <vector>

#include "signal/convert/afc_stream.h"
#include "snxapi/snx_result.h"

namespace {

// Builds a 16-bit mono format, so a frame is 2 bytes: a rate of 16000 gives 32000 bytes per
// second.
WAVEFORMATEX Pcm(DWORD rate) {
  return WAVEFORMATEX{WAVE_FORMAT_PCM, 1, rate, 2 * rate, 2, 16, 0};
}

TEST(ConversionStage, CelpFbFramesKeepTheirCelpPart) {
  std::vector<BYTE> source(100);
  // Each source byte holds its own index, so an output byte tells where it was copied from.
  for (std::size_t i = 0; i < source.size(); ++i) source[i] = static_cast<BYTE>(i);
  std::vector<BYTE> destination(48, 0xEE);
  DWORD produced = 0;
  ASSERT_EQ(process_single_stream(CELPFB_CELP_CONV, source.data(), 100, destination.data(), 48, &produced,
                                  nullptr, nullptr, nullptr),
            SNX_OK);
  EXPECT_EQ(produced, 48u);  // two whole frames; the part frame is dropped
  EXPECT_EQ(destination[23], 23);
  // The second frame starts at source offset 40, and its last kept byte is 40 + 23 = 63.
  EXPECT_EQ(destination[24], 40);
  EXPECT_EQ(destination[47], 63);
}

TEST(ConversionStage, EmptySourceProducesNothingForEveryType) {
  DWORD produced = 77;
  for (INT type : {0, 1, 2, 3, 9}) {
    // Set again for each type, so the 0 below must come from this call and not from the one
    // before.
    produced = 77;
    EXPECT_EQ(process_single_stream(type, nullptr, 0, nullptr, 0, &produced, nullptr, nullptr, nullptr),
              SNX_OK);
    EXPECT_EQ(produced, 0u);
  }
}

TEST(ConversionStage, UnknownTypesAndBackwardsPcmSizingAreRefused) {
  BYTE byte = 0;
  DWORD size = 0;
  // The source size must be at least 1 here, because an empty source succeeds before the type is
  // looked at.
  EXPECT_EQ(process_single_stream(9, &byte, 1, &byte, 1, &size, nullptr, nullptr, nullptr),
            SNX_ERR_OPEN_STREAM);
  EXPECT_EQ(size_conv_stream(CELPFB_CELP_CONV, 40, &size, nullptr, nullptr, nullptr), SNX_ERR_OPEN_STREAM);
  EXPECT_EQ(size_conv_stream_backwards(AFC_CONV, &size, 100, nullptr, nullptr), 11u);
  EXPECT_EQ(size_conv_stream_backwards(CELPFB_CELP_CONV, &size, 100, nullptr, nullptr), SNX_ERR_OPEN_STREAM);
}

TEST(ConversionStage, PcmConverterStageRunsAndSizes) {
  const WAVEFORMATEX from = Pcm(16000), to = Pcm(8000);
  DWORD afc = 0;
  ASSERT_EQ(AFC_streamOpen(&afc, &from, &to), 0);
  DWORD size = 0;
  ASSERT_EQ(size_conv_stream(AFC_CONV, 32000, &size, &afc, nullptr, nullptr), SNX_OK);
  // 32000 bytes are 16000 samples, which become 8000 samples or 16000 bytes at half the rate; the
  // converter may ask for more room than that.
  EXPECT_GE(size, 16000u);
  std::vector<BYTE> source(32000, 0), destination(size);
  DWORD produced = 0;
  ASSERT_EQ(process_single_stream(AFC_CONV, source.data(), 32000, destination.data(), size, &produced, &afc,
                                  nullptr, nullptr),
            SNX_OK);
  EXPECT_LE(produced, size);
  AFC_streamClose(&afc);
}

TEST(ConversionStage, SpeexStreamsRunOnTheirOwnEngine) {
  WAVEFORMATEX pcm = Pcm(16000);
  std::vector<BYTE> suggested(64, 0);
  auto* speex = reinterpret_cast<WAVEFORMATEX*>(suggested.data());
  ECodecType engine = CODEC_TYPE_ACM;
  ASSERT_EQ(suggest_conv_format(&pcm, speex, static_cast<DWORD>(suggested.size()), &engine), SNX_OK);
  ASSERT_EQ(speex->wFormatTag, WAVE_FORMAT_ORVANE_SPEEX);
  EXPECT_EQ(engine, CODEC_TYPE_SPEEX);
  ConvStream encode;
  // A ConvStream starts out on CODEC_TYPE_ACM, so the suggested engine has to be stored before the
  // stream is used.
  encode.eEngine = engine;
  ASSERT_EQ(AcmSyncStreamOpen(&encode.hStream, &pcm, speex, ACM_STREAMOPENF_NONREALTIME, engine),
            MMSYSERR_NOERROR);
  DWORD size = 0;
  ASSERT_EQ(size_conv_stream(PCM_YFMT_CONV, 1280, &size, nullptr, nullptr, &encode), SNX_OK);
  EXPECT_EQ(size, 139u);
  DWORD back = 0;
  // Sizing backwards from the 139 bytes must lead to the same 1280 input bytes.
  ASSERT_EQ(size_conv_stream_backwards(PCM_YFMT_CONV, &back, 139, nullptr, &encode), SNX_OK);
  EXPECT_EQ(back, 1280u);
  std::vector<BYTE> source(1280, 0), coded(139);
  DWORD produced = 0;
  ASSERT_EQ(process_single_stream(PCM_YFMT_CONV, source.data(), 1280, coded.data(), 139, &produced, nullptr,
                                  nullptr, &encode),
            SNX_OK);
  EXPECT_EQ(produced, 139u);
  AcmStreamClose(encode.hStream, engine);
}

TEST(ConversionStage, SuggestionThatDoesNotFitIsRefused) {
  WAVEFORMATEX pcm = Pcm(16000);
  WAVEFORMATEX small{};
  // One byte less than the bare record is too small whatever cbSize is suggested. The null engine
  // pointer is accepted as well.
  EXPECT_EQ(suggest_conv_format(&pcm, &small, sizeof small - 1, nullptr), SNX_ERR_OPEN_STREAM);
  EXPECT_EQ(small.wFormatTag, 0) << "nothing is copied into a record too small";
}

}  // namespace
