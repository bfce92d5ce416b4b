// Round trip of real speech: espeak-ng speaks two sentences, sox resamples
// them to the codec's rate, the codec codes and decodes them. The segmental
// SNR floors sit a little below what this coder measured.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "codecs/CQlCELPCodec.h"
#include "codecs/CelpFrame.h"
#include "codecs/celp_test_util.h"
#include "codecs/speech_test_util.h"

namespace {

struct SpeechCase {
  int32_t rate;
  int delay;
  double floor_db;  // segmental SNR, dB
};

class CelpSpeechTest : public testing::TestWithParam<SpeechCase> {};

TEST_P(CelpSpeechTest, RoundTripKeepsTheSegmentalSnrAboveItsFloor) {
  const std::vector<int16_t>& speech =
      GetParam().rate == 16000 ? codec_test::Speech16k() : codec_test::Speech8k();
  ASSERT_GT(speech.size(), static_cast<size_t>(GetParam().rate * 3))
      << "espeak-ng and sox make the speech (scripts/install-deps)";

  CQlCELPCodec codec;
  ASSERT_TRUE(codec.ResetCodec(GetParam().rate));
  const int frame = codec.geometry().frame;
  const int frames = static_cast<int>(speech.size()) / frame;
  std::vector<uint8_t> coded(static_cast<size_t>(frames) * kCelpFrameBytes);
  std::vector<int16_t> decoded(static_cast<size_t>(frames) * frame);
  uint32_t level = 0;
  codec.PCMToCELP(speech.data(), coded.data(), frames * 10, &level);
  EXPECT_GT(level, 0u);
  codec.CELPToPCM(coded.data(), decoded.data(), frames * 10, &level);

  const double snr = celp_test::SegmentalSnr(speech, decoded, GetParam().delay, frame);
  RecordProperty("segmental_snr_db", std::to_string(snr));
  EXPECT_GE(snr, GetParam().floor_db);
}

INSTANTIATE_TEST_SUITE_P(Rates, CelpSpeechTest,
                         testing::Values(SpeechCase{16000, 220, 7.5}, SpeechCase{8000, 110, 7.3}),
                         [](const testing::TestParamInfo<SpeechCase>& param) {
                           return "Hz" + std::to_string(param.param.rate);
                         });

}  // namespace
