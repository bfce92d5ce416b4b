/*
 * Composes short chains and inspects the parameter list, the result list and the format that come
 * out. The cases cover the class chosen for each stage type, values that name no stage, lengths
 * derived from variants and block times, and what remains after an exception. The last case
 * follows one compositor through Compose, Clear and further compositions, where the result list
 * must stay the same object.
 */
#include "signal/quality/sr_processing_list_compositor.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <typeinfo>
#include <vector>

#include "signal/srt_base/qlexception.h"

namespace {

const SRAudioFormat kPcm16k(1, 16000.0, 16, 1);

TEST(Compositor, OneParameterPairPerEntryAndOneResultPerStageWithResult) {
  // The expected parameter class is a reference because every stage listed has one; the result
  // class is a pointer so that null can mean no result.
  struct Stage {
    SROperatorType type;
    const std::type_info& pars;
    const std::type_info* result;
  };
  const Stage stages[] = {
      {SROP_COLLECT_SOUND_BLOCK, typeid(SRCollectSBPars), nullptr},
      {SROP_MOVING_AVERAGE_FILTER, typeid(SRMovingAFPars), nullptr},
      {SROP_DC_FILTER, typeid(SRDCFPars), nullptr},
      {SROP_CONSTANT_PASS_FILTER, typeid(SRConstantPDPars), &typeid(SRCPDetectorResult)},
      {SROP_SILENCE_FILTER, typeid(SRSilenceDPars), &typeid(SRSilDetectorResult)},
      {SROP_CLICK_FILTER, typeid(SRClickFPars), &typeid(SRClickDResult)},
      {SROP_LABELER_TONE, typeid(SRLabelerTonePars), &typeid(SRLabelerToneResult)},
      {SROP_LABELER_AGC, typeid(SRLabelerAGCPars), &typeid(SRLabelerAGCResult)},
      {SROP_CONSTANT_PASS_DETECTOR, typeid(SRConstantPDPars), &typeid(SRCPDetectorResult)},
      {SROP_SILENCE_DETECTOR, typeid(SRSilenceDPars), &typeid(SRSilDetectorResult)},
      {SROP_CLICK_DETECTOR, typeid(SRClickFPars), &typeid(SRClickDResult)},
      {SROP_HISTOGRAM_BUILDER, typeid(SRHistoBuilderPars), &typeid(SRHistoBuilderResult)},
      {SROP_SNR_ESTIMATOR, typeid(SRSNRPars), &typeid(SRSNRResult)},
      {SROP_SAMPLED_SNR, typeid(SRSampledSNRPars), &typeid(SRSSNRResult)},
      {SROP_DISTORTION_DETECTOR, typeid(SRDistortionDPars), &typeid(SRDisDResult)},
      {SROP_CLIPPING_DETECTOR, typeid(SRClippingDPars), &typeid(SRClippingDResult)},
      {SROP_SIGNAL_STATISTIC_DETECTOR, typeid(SRSignalStatDPars), &typeid(SRSignalStatDResult)},
      {SROP_LIMITER_DETECTOR, typeid(SRLimiterDPars), &typeid(SRLimiterDResult)},
  };
  SROperatorList list;
  for (const Stage& stage : stages) list.push_back({stage.type, 0});
  SRProcessingListCompositor compositor;
  // A negative block length is accepted by all the stages listed, and log_flag is true so that the
  // loop below can see it arrive in each parameter object.
  compositor.Compose(list, kPcm16k, true, -10);

  const SRParsList& pars = compositor.GetParsList();
  ASSERT_EQ(pars.size(), std::size(stages));
  std::vector<const std::type_info*> results;
  for (std::size_t i = 0; i < pars.size(); ++i) {
    EXPECT_EQ(pars[i].type, stages[i].type);
    // Stops before the pointer is dereferenced in the next line.
    ASSERT_NE(pars[i].pars, nullptr) << stages[i].type;
    // typeid applied to a reference to a polymorphic object gives its dynamic type, which is the
    // class the compositor picked.
    const SRSoundFilterPars& made = *pars[i].pars;
    EXPECT_EQ(typeid(made), stages[i].pars) << stages[i].type;
    EXPECT_TRUE(pars[i].pars->log_flag) << stages[i].type;
    // Skips the stages without a result, because the compositor leaves no gap for them. The
    // expected list built here therefore lines up index by index with the result list.
    if (stages[i].result != nullptr) results.push_back(stages[i].result);
  }
  const SRResultList& result_list = compositor.GetResultList();
  ASSERT_EQ(result_list.entries.size(), results.size());
  for (std::size_t i = 0; i < results.size(); ++i) {
    ASSERT_NE(result_list.entries[i].result, nullptr);
    const SRSoundOperatorResult& made = *result_list.entries[i].result;
    EXPECT_EQ(typeid(made), *results[i]) << i;
  }
  EXPECT_EQ(result_list.cursor, 0);
  EXPECT_EQ(compositor.GetFormat(), kPcm16k);
}

// Covers the gap at 3, a value above the range and a negative one. All five entries keep their
// place in the parameter list, but only the SNR estimator adds a result; the DC filter has
// parameters and no result.
TEST(Compositor, TypesWithoutStageCarryNoObjects) {
  SRProcessingListCompositor compositor;
  compositor.Compose({{SROP_DC_FILTER, 0},
                      {static_cast<SROperatorType>(3), 0},
                      {static_cast<SROperatorType>(42), 0},
                      {static_cast<SROperatorType>(-1), 0},
                      {SROP_SNR_ESTIMATOR, 0}},
                     kPcm16k, false, 0);
  const SRParsList& pars = compositor.GetParsList();
  ASSERT_EQ(pars.size(), 5u);
  EXPECT_NE(pars[0].pars, nullptr);
  EXPECT_EQ(pars[1].type, 3);
  EXPECT_EQ(pars[1].pars, nullptr);
  EXPECT_EQ(pars[2].pars, nullptr);
  EXPECT_EQ(pars[3].pars, nullptr);
  ASSERT_EQ(compositor.GetResultList().entries.size(), 1u);
  EXPECT_EQ(compositor.GetResultList().entries[0].type, SROP_SNR_ESTIMATOR);
}

TEST(Compositor, MovingAverageLengthFromTheVariant) {
  struct Case {
    std::int32_t variant;
    std::int32_t length;
    std::int32_t divisor;
  };
  // At 16000 Hz the default divisor 1000 gives 16 samples, for variant 0 as well as for -5.
  // Variant 160 gives 100 samples, and variant 3 gives 5333 because the fraction of 5333.33 is
  // dropped.
  const Case cases[] = {{0, 16, 1000}, {-5, 16, 1000}, {160, 100, 160}, {3, 5333, 3}};
  for (const Case& c : cases) {
    SRProcessingListCompositor compositor;
    compositor.Compose({{SROP_MOVING_AVERAGE_FILTER, c.variant}}, kPcm16k, false, 0);
    // A cast to a reference throws std::bad_cast if the object is of another class, so the test
    // fails instead of reading wrong fields.
    const auto& pars = dynamic_cast<const SRMovingAFPars&>(*compositor.GetParsList()[0].pars);
    EXPECT_EQ(pars.length, c.length) << c.variant;
    EXPECT_EQ(pars.divisor, c.divisor) << c.variant;
  }
}

// A DC filter brings no log name of its own and takes whatever the creator holds: empty at the
// start, "sil.log" once a silence detector has gone before. Reordering a chain can therefore
// change the log names of its stages.
TEST(Compositor, TheFirstEntryTakesTheCreatorsInitialEmptyName) {
  SRProcessingListCompositor compositor;
  compositor.Compose({{SROP_DC_FILTER, 0}, {SROP_SILENCE_DETECTOR, 0}, {SROP_DC_FILTER, 0}}, kPcm16k, false,
                     0);
  const SRParsList& pars = compositor.GetParsList();
  EXPECT_EQ(pars[0].pars->log_file_name, "");
  EXPECT_EQ(pars[1].pars->log_file_name, "sil.log");
  EXPECT_EQ(pars[2].pars->log_file_name, "sil.log");
  EXPECT_FALSE(pars[0].pars->log_flag);
  EXPECT_EQ(dynamic_cast<const SRSilenceDPars&>(*pars[1].pars).frame_length, 160);
}

TEST(Compositor, BlockLengthsReachTheStages) {
  SRProcessingListCompositor compositor;
  // 20 ms at 8000 Hz are 160 samples. The silence detector and the clipping detector receive that
  // length, while the silence filter stays at 0.
  compositor.Compose({{SROP_SILENCE_DETECTOR, 0}, {SROP_SILENCE_FILTER, 0}, {SROP_CLIPPING_DETECTOR, 3}},
                     SRAudioFormat(1, 8000, 16, 1), false, 20);
  const SRParsList& pars = compositor.GetParsList();
  EXPECT_EQ(pars[0].pars->block_length, 160);
  EXPECT_EQ(pars[1].pars->block_length, 0);
  EXPECT_EQ(pars[2].pars->block_length, 160);
}

TEST(Compositor, ARefusedCompositionKeepsThePairsBeforeIt) {
  SRProcessingListCompositor compositor;
  // A first composition that succeeds sets the format to 16 kHz. The last check then shows that
  // neither Clear nor the failed composition changes it.
  compositor.Compose({{SROP_DC_FILTER, 0}}, kPcm16k, false, 0);
  compositor.Clear();
  const SRAudioFormat pcm8k(1, 8000, 16, 1);
  // 25 ms at 8000 Hz are 200 samples, no whole number of the silence detector's frames, so the
  // second entry throws. The clipping detector before it stays in both lists, and the DC filter
  // after it is never reached.
  EXPECT_THROW(
      compositor.Compose({{SROP_CLIPPING_DETECTOR, 0}, {SROP_SILENCE_DETECTOR, 0}, {SROP_DC_FILTER, 0}},
                         pcm8k, false, 25),
      SRT_BASE::CQlSeriousException);
  ASSERT_EQ(compositor.GetParsList().size(), 1u);
  EXPECT_EQ(compositor.GetParsList()[0].type, SROP_CLIPPING_DETECTOR);
  EXPECT_EQ(compositor.GetResultList().entries.size(), 1u);
  EXPECT_EQ(compositor.GetFormat(), kPcm16k);
}

TEST(Compositor, AVariantWithoutValuesIsRefusedWithoutAPair) {
  SRProcessingListCompositor compositor;
  // Variant 0 is composed before variant 99 throws, which leaves one pair in each list.
  EXPECT_THROW(compositor.Compose({{SROP_SNR_ESTIMATOR, 0}, {SROP_SNR_ESTIMATOR, 99}}, kPcm16k, false, 0),
               std::invalid_argument);
  EXPECT_EQ(compositor.GetParsList().size(), 1u);
  EXPECT_EQ(compositor.GetResultList().entries.size(), 1u);

  // Default values left empty make the limiter's parameter object throw, so a direct call to
  // CreateOperatorPars appends nothing either.
  SRDefParamsEntry empty;
  EXPECT_THROW(compositor.CreateOperatorPars({SROP_LIMITER_DETECTOR, 0}, empty), std::invalid_argument);
  EXPECT_EQ(compositor.GetParsList().size(), 1u);
  // A type without stage needs no values.
  compositor.CreateOperatorPars({static_cast<SROperatorType>(3), 0}, empty);
  EXPECT_EQ(compositor.GetParsList().size(), 2u);
}

TEST(Compositor, ClearEmptiesTheListsButKeepsTheResultListObject) {
  SRProcessingListCompositor compositor;
  // Taken before the first composition, so the later checks prove that one reference stays usable
  // throughout.
  SRResultList& results = compositor.GetResultList();
  compositor.Compose({{SROP_SNR_ESTIMATOR, 0}, {SROP_CLIPPING_DETECTOR, 0}}, kPcm16k, false, 0);
  // Moved by hand, because Compose leaves the cursor alone and the reset in Clear would otherwise
  // not show.
  results.cursor = 1;
  compositor.Clear();
  EXPECT_TRUE(compositor.GetParsList().empty());
  EXPECT_TRUE(results.entries.empty());
  EXPECT_EQ(results.cursor, 0);
  compositor.Compose({{SROP_DISTORTION_DETECTOR, 0}}, kPcm16k, false, 0);
  EXPECT_EQ(&compositor.GetResultList(), &results);
  ASSERT_EQ(results.entries.size(), 1u);
  // Without Clear a composition appends.
  compositor.Compose({{SROP_DISTORTION_DETECTOR, 1}}, kPcm16k, false, 0);
  EXPECT_EQ(results.entries.size(), 2u);
  EXPECT_EQ(compositor.GetParsList().size(), 2u);
}

}  // namespace
