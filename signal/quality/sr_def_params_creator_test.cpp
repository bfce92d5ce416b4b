/*
 * Checks the default entries against expected numbers written out by hand, for a range of formats,
 * stage types and variants. Most tests run a table of cases through Make, which uses a fresh
 * creator each time so that nothing carries over. The last two keep one creator alive instead, to
 * pin down what its single entry retains and what it resets between calls.
 */
#include "signal/quality/sr_def_params_creator.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "signal/srt_base/qlexception.h"

namespace {

// The arguments are kind, rate, bits and channels. At 16000 Hz the frame lengths come out whole: 1
// ms is 16 samples and 10 ms is 160.
const SRAudioFormat kPcm16k(1, 16000.0, 16, 1);

// Returns a copy, because the pointer from CreateParamList leads into the local creator, which is
// gone once this function returns.
SRDefParamsEntry Make(const SRAudioFormat& format, std::int32_t block_ms, SROperatorType type,
                      std::int32_t variant) {
  SRDefParamsCreator creator(format, block_ms);
  return *creator.CreateParamList({type, variant}, variant);
}

// Samples one position per case to show which values scale with the rate: at 16000 Hz a factor of
// 10 gives 160, 20 gives 320 and 2.5 gives 40. SNR variant 6 also expects 320, but from a
// constant. The tone labeler's variant 9 reaches its row for any variant.
TEST(DefaultParams, FrameLengthsFollowTheRate) {
  struct Case {
    SROperatorType type;
    std::int32_t variant;
    // Zero-based index into the entry's values; position 11 of a silence row, for example, holds
    // the plain rate.
    std::size_t position;
    double value;
  };
  const Case cases[] = {
      {SROP_CONSTANT_PASS_DETECTOR, 0, 0, 160}, {SROP_CONSTANT_PASS_FILTER, 101, 0, 160},
      {SROP_SILENCE_DETECTOR, 0, 0, 160},       {SROP_SILENCE_FILTER, 3, 11, 16000},
      {SROP_SNR_ESTIMATOR, 0, 0, 160},          {SROP_SNR_ESTIMATOR, 4, 0, 160},
      {SROP_SNR_ESTIMATOR, 3, 0, 320},          {SROP_SNR_ESTIMATOR, 5, 0, 320},
      {SROP_SNR_ESTIMATOR, 6, 0, 320},          {SROP_CLICK_DETECTOR, 0, 0, 80},
      {SROP_CLICK_FILTER, 2, 14, 16000},        {SROP_CLIPPING_DETECTOR, 0, 4, 16},
      {SROP_CLIPPING_DETECTOR, 4, 3, 40},       {SROP_CLIPPING_DETECTOR, 5, 6, 8000},
      {SROP_CLIPPING_DETECTOR, 5, 7, 1600},     {SROP_SIGNAL_STATISTIC_DETECTOR, 0, 0, 640},
      {SROP_SAMPLED_SNR, 0, 6, 32000},          {SROP_LIMITER_DETECTOR, 0, 0, 16000},
      {SROP_LABELER_TONE, 9, 0, 16000},         {SROP_DC_FILTER, 0, 0, 16000},
  };
  for (const Case& c : cases) {
    const SRDefParamsEntry entry = Make(kPcm16k, 0, c.type, c.variant);
    // Ends the test here if the list is too short, so the index below cannot run past its end.
    ASSERT_GT(entry.values.size(), c.position) << c.type << "/" << c.variant;
    EXPECT_DOUBLE_EQ(entry.values[c.position], c.value) << c.type << "/" << c.variant;
  }
  // Frame lengths stay fractional in the values; only block lengths are cut to whole samples.
  EXPECT_DOUBLE_EQ(Make(SRAudioFormat(1, 11025, 16, 1), 0, SROP_SILENCE_DETECTOR, 0).values[0], 110.25);
}

TEST(DefaultParams, WholeEntriesOfSomeRows) {
  const SRAudioFormat pcm8(1, 22050.0, 8, 1);
  struct Case {
    SROperatorType type;
    std::int32_t variant;
    const char* name;
    std::vector<double> values;
  };
  const Case cases[] = {
      {SROP_COLLECT_SOUND_BLOCK, 5, "csb.log", {1, 22050, 8, 1}},
      {SROP_MOVING_AVERAGE_FILTER, 0, "", {16, 0}},
      {SROP_CONSTANT_PASS_DETECTOR, 1, "cp.log", {220.5, 0.25, 0, 2, 1}},
      {SROP_SILENCE_FILTER, 2, "sil.log", {220.5, 2, 6, 40, 12, 36, 150, 600, 40, 0.1, 0.3, 22050, 0}},
      {SROP_CLICK_DETECTOR, 3, "cf.log", {110.25, 3, 7, 7, 30, 25, 0, 0, 0, 0, 0.3, 4, 1, 20, 22050, 0}},
      {SROP_LABELER_AGC, 0, "AGC.log", {22050}},
      {SROP_HISTOGRAM_BUILDER, 1, "aHisto.log", {65536, -32768, 32768, 1, 0, 0, 0, 0}},
      {SROP_SNR_ESTIMATOR, 7, "snr_ol.log", {220.5, 1, 600, 10, 50, 1}},
      {SROP_SAMPLED_SNR, 0, "ssnr.log", {320, 0, 0, 10, 50, 0, 44100, 90, 0, 90, 20}},
      {SROP_DISTORTION_DETECTOR, 2, "dd_sliding.log", {1, 1, 96000, 16000, 65536, 4, 6, 12, 0}},
      {SROP_CLIPPING_DETECTOR, 5, "clipd.log", {-32000, 32000, 0, 0, 22.05, 1, 11025, 2205}},
      {SROP_LIMITER_DETECTOR, 0, "LIM.log", {22050, 250, 5, -100, 10, 10, 100, -60, 10, 75, 0.05, 0.7, 4.3}},
  };
  for (const Case& c : cases) {
    const SRDefParamsEntry entry = Make(pcm8, 0, c.type, c.variant);
    EXPECT_EQ(entry.log_file_name, c.name) << c.type << "/" << c.variant;
    // The sizes must agree before the loop, which indexes both lists by the expected one's length.
    ASSERT_EQ(entry.values.size(), c.values.size()) << c.type << "/" << c.variant;
    for (std::size_t i = 0; i < c.values.size(); ++i) {
      EXPECT_DOUBLE_EQ(entry.values[i], c.values[i]) << c.type << "/" << c.variant << " #" << i;
    }
    EXPECT_FALSE(entry.log_flag);
  }
}

// Position 1 holds the upper threshold. Variants 1, 2 and 6 choose it by bit depth, while 0 and 3
// keep 32000 whatever the depth.
TEST(DefaultParams, ClippingThresholdsDependOnTheBits) {
  struct Case {
    std::int32_t variant;
    std::uint16_t bits;
    double upper;
  };
  const Case cases[] = {{1, 16, 32766}, {1, 8, 32511}, {2, 16, 32668}, {2, 8, 32000},
                        {6, 16, 32668}, {6, 8, 32000}, {0, 8, 32000},  {3, 16, 32000}};
  for (const Case& c : cases) {
    const SRDefParamsEntry entry =
        Make(SRAudioFormat(1, 16000, c.bits, 1), 0, SROP_CLIPPING_DETECTOR, c.variant);
    ASSERT_EQ(entry.values.size(), 8u);
    EXPECT_DOUBLE_EQ(entry.values[1], c.upper) << c.variant << " " << c.bits;
  }
}

// Two channels must give 0 and one channel 1 in the last position. The third check looks at the
// front instead, where the format's kind is passed through as a number.
TEST(DefaultParams, CollectBlockValuesEndInTheMonoFlag) {
  EXPECT_DOUBLE_EQ(Make(SRAudioFormat(1, 16000, 16, 2), 0, SROP_COLLECT_SOUND_BLOCK, 0).values.back(), 0);
  EXPECT_DOUBLE_EQ(Make(SRAudioFormat(1, 16000, 16, 1), 0, SROP_COLLECT_SOUND_BLOCK, 0).values.back(), 1);
  EXPECT_DOUBLE_EQ(Make(SRAudioFormat(3, 16000, 0, 1), 0, SROP_COLLECT_SOUND_BLOCK, 0).values.front(), 3);
}

// The expected counts are milliseconds times rate over 1000, cut toward zero: at 11025 Hz, -10 ms
// is -110.25 and gives -110, while 3 ms is 33.075 and gives 33.
TEST(DefaultParams, BlockLengthsInSamples) {
  struct Case {
    SRAudioFormat format;
    std::int32_t ms;
    SROperatorType type;
    std::int32_t samples;
  };
  const Case cases[] = {
      {kPcm16k, 10, SROP_SILENCE_DETECTOR, 160},
      {SRAudioFormat(1, 11025, 16, 1), -10, SROP_SNR_ESTIMATOR, -110},
      {SRAudioFormat(1, 11025, 16, 1), 3, SROP_LABELER_TONE, 33},
      {SRAudioFormat(1, 11025, 16, 1), -3, SROP_LABELER_AGC, -33},
      {kPcm16k, 10, SROP_CONSTANT_PASS_DETECTOR, 160},
      {kPcm16k, 10, SROP_CLICK_DETECTOR, 160},
      {kPcm16k, 10, SROP_CLIPPING_DETECTOR, 160},
      // The filters and the other detectors report over the whole input.
      {kPcm16k, 10, SROP_SILENCE_FILTER, 0},
      {kPcm16k, 10, SROP_CONSTANT_PASS_FILTER, 0},
      {kPcm16k, 10, SROP_CLICK_FILTER, 0},
      {kPcm16k, 10, SROP_DISTORTION_DETECTOR, 0},
      {kPcm16k, 10, SROP_SAMPLED_SNR, 0},
      {kPcm16k, 10, SROP_LIMITER_DETECTOR, 0},
      {kPcm16k, 10, SROP_SIGNAL_STATISTIC_DETECTOR, 0},
      {kPcm16k, 10, SROP_COLLECT_SOUND_BLOCK, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Make(c.format, c.ms, c.type, 0).block_length, c.samples) << c.type << " " << c.ms;
  }
  // A length of 0 ms must stay 0 for each type number in this span, whether or not the table has a
  // row for it. The silence detector cannot throw here, as its frame check skips lengths of 0.
  for (std::int32_t type = -1; type <= 20; ++type) {
    EXPECT_EQ(Make(kPcm16k, 0, static_cast<SROperatorType>(type), 0).block_length, 0) << type;
  }
}

TEST(DefaultParams, SilenceDetectorBlocksMustBeWholeFrames) {
  const SRAudioFormat pcm8k(1, 8000, 16, 1);
  // Caught by hand rather than with EXPECT_THROW, because the fields of the exception are checked
  // too.
  try {
    Make(pcm8k, 25, SROP_SILENCE_DETECTOR, 0);  // 200 samples, 80-sample frames
    FAIL() << "not refused";
  } catch (const SRT_BASE::CQlSeriousException& e) {
    EXPECT_EQ(e.GetCode(), 0u);
    EXPECT_EQ(e.GetFunction(), "CreateParamList");
    EXPECT_EQ(e.GetClass(), "SRDefParamsCreator");
    EXPECT_EQ(e.GetSeverity(), SRT_BASE::CQlException::kSerious);
  }
  // 160 samples are exactly two frames of 80.
  EXPECT_EQ(Make(pcm8k, 20, SROP_SILENCE_DETECTOR, 0).block_length, 160);
  EXPECT_EQ(Make(pcm8k, -25, SROP_SILENCE_DETECTOR, 0).block_length, -200);  // whole input: not tested
  EXPECT_NO_THROW(Make(pcm8k, 25, SROP_SILENCE_FILTER, 0));
  EXPECT_NO_THROW(Make(pcm8k, 25, SROP_SILENCE_DETECTOR, 9));  // no values to test against
  // Frames of no whole sample divide no block.
  EXPECT_THROW(Make(SRAudioFormat(1, 50, 16, 1), 1000, SROP_SILENCE_DETECTOR, 0),
               SRT_BASE::CQlSeriousException);
}

// The product is 352,800,000,000 samples, against a 32-bit maximum of 2,147,483,647. It is
// computed in double, so it reaches the range check without wrapping.
TEST(DefaultParams, BlockLengthsBeyond32BitsAreRefused) {
  EXPECT_THROW(Make(SRAudioFormat(1, 176400, 16, 1), 2000000000, SROP_SNR_ESTIMATOR, 0),
               std::invalid_argument);
}

// The cases depend on their order because they share one creator. The first five types have a row
// for any variant that sets a name; the rest find no row and must still show the limiter's
// "LIM.log" left by the fifth case.
TEST(DefaultParams, VariantsWithoutRowsGiveNoValues) {
  SRDefParamsCreator creator(kPcm16k, 0);
  EXPECT_EQ(creator.CreateParamList({SROP_SNR_ESTIMATOR, 0}, 0)->log_file_name, "snr.log");
  struct Case {
    SROperatorType type;
    std::int32_t variant;
    const char* name;  // after a call that set "snr.log"
  };
  const Case cases[] = {
      {SROP_CONSTANT_PASS_FILTER, 2, "cp.log"},
      {SROP_SILENCE_DETECTOR, 4, "sil.log"},
      {SROP_CLICK_FILTER, -1, "cf.log"},
      {SROP_CLIPPING_DETECTOR, 7, "clipd.log"},
      {SROP_LIMITER_DETECTOR, 1, "LIM.log"},
      {SROP_SNR_ESTIMATOR, 8, "LIM.log"},
      {SROP_MOVING_AVERAGE_FILTER, 2, "LIM.log"},
      {SROP_HISTOGRAM_BUILDER, 3, "LIM.log"},
      {SROP_DISTORTION_DETECTOR, 3, "LIM.log"},
      {static_cast<SROperatorType>(3), 0, "LIM.log"},
      {static_cast<SROperatorType>(19), 0, "LIM.log"},
  };
  for (const Case& c : cases) {
    const SRDefParamsEntry* entry = creator.CreateParamList({c.type, c.variant}, c.variant);
    EXPECT_TRUE(entry->values.empty()) << c.type << "/" << c.variant;
    EXPECT_EQ(entry->log_file_name, c.name) << c.type << "/" << c.variant;
  }
}

TEST(DefaultParams, OneEntryRefilledByEveryCall) {
  SRDefParamsCreator creator(kPcm16k, 10);
  // Leaves a block length of 160, a full value list and a name behind, so the next call has
  // something to reset or keep.
  SRDefParamsEntry* first = creator.CreateParamList({SROP_SILENCE_DETECTOR, 0}, 0);
  // Raised by hand, since CreateParamList itself never sets the flag to true.
  first->log_flag = true;
  SRDefParamsEntry* second = creator.CreateParamList({SROP_DC_FILTER, 0}, 0);
  EXPECT_EQ(first, second);
  EXPECT_EQ(second, creator.GetParamEntry());
  EXPECT_FALSE(second->log_flag);
  EXPECT_EQ(second->block_length, 0);
  EXPECT_EQ(second->values, (std::vector<double>{16000, 150}));
  EXPECT_EQ(second->log_file_name, "sil.log");  // the DC filter sets no name
  // The variant argument, not the entry's, picks the row.
  EXPECT_EQ(creator.CreateParamList({SROP_SNR_ESTIMATOR, 3}, 6)->log_file_name, "snr.log");
  EXPECT_EQ(creator.GetFormat(), kPcm16k);
}

}  // namespace
