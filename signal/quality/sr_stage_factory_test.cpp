/*
 * Checks that stage types lead to the right stage classes and that whole chains run on a generated
 * signal. The positive cases go through SRProcessingListCompositor and SRSoundProcessor, which
 * turn a list of type and variant pairs into a chain; only the last test calls CreateStage
 * directly, for the null result and the exceptions. RunChain is the shared path: compose, feed,
 * end the input, collect.
 */
#include "signal/quality/sr_stage_factory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "signal/quality/sr_click_detector.h"
#include "signal/quality/sr_clipping_detector.h"
#include "signal/quality/sr_collect_sound_block.h"
#include "signal/quality/sr_constant_pass_detector.h"
#include "signal/quality/sr_dc_filter.h"
#include "signal/quality/sr_distortion_detector.h"
#include "signal/quality/sr_histogram_builder.h"
#include "signal/quality/sr_limiter_detector.h"
#include "signal/quality/sr_moving_average_filter.h"
#include "signal/quality/sr_processing_list_compositor.h"
#include "signal/quality/sr_sampled_snr.h"
#include "signal/quality/sr_signal_statistic_detector.h"
#include "signal/quality/sr_silence_detector.h"
#include "signal/quality/sr_snr_estimator.h"
#include "signal/quality/sr_sound_processor.h"
#include "signal/quality/sr_test_signals_for_tests.h"

namespace {

using sr_test::Samples;

// The 16000.0 has to agree with the rate Speechlike passes to Sine, or its 32000 samples would no
// longer be two seconds.
const SRAudioFormat kPcm16k(1, 16000.0, 16, 1);

struct StageClass {
  SROperatorType type;
  std::vector<std::int32_t> variants;
  // A reference because std::type_info can't be copied; the object typeid yields lives until the
  // program ends.
  const std::type_info& stage;
};

// Each variant of a row is run as a list of its own, so {0, 1, 101} stands for three one-stage
// chains.
const StageClass kStages[] = {
    {SROP_COLLECT_SOUND_BLOCK, {0}, typeid(SRCollectSoundBlock)},
    {SROP_MOVING_AVERAGE_FILTER, {0, 1}, typeid(SRMovingAverageFilter)},
    {SROP_DC_FILTER, {0}, typeid(SRDCFilter)},
    {SROP_CONSTANT_PASS_FILTER, {0, 1, 101}, typeid(SRConstantPassFilter)},
    {SROP_SILENCE_FILTER, {0, 1, 2, 3}, typeid(SRSilenceFilter)},
    {SROP_CLICK_FILTER, {0, 1, 2, 3}, typeid(SRClickFilter)},
    {SROP_CONSTANT_PASS_DETECTOR, {0, 1, 101}, typeid(SRConstantPassDetector)},
    {SROP_SILENCE_DETECTOR, {0, 1, 2, 3}, typeid(SRSilenceDetector)},
    {SROP_CLICK_DETECTOR, {0, 1, 2, 3}, typeid(SRClickDetector)},
    {SROP_HISTOGRAM_BUILDER, {0, 1, 2}, typeid(SRHistogramBuilder)},
    {SROP_SNR_ESTIMATOR, {0, 1, 2, 3, 4, 5, 6, 7}, typeid(SRSNREstimator)},
    {SROP_SAMPLED_SNR, {0}, typeid(SRSampledSNR)},
    {SROP_DISTORTION_DETECTOR, {0, 1, 2}, typeid(SRDistortionDetector)},
    {SROP_CLIPPING_DETECTOR, {0, 1, 2, 3, 4, 5, 6}, typeid(SRClippingDetector)},
    {SROP_SIGNAL_STATISTIC_DETECTOR, {0}, typeid(SRSignalStatisticDetector)},
    {SROP_LIMITER_DETECTOR, {0}, typeid(SRLimiterDetector)},
};

// Two seconds of speech-like stretches: tone bursts in quiet noise.
Samples Speechlike() {
  Samples s = sr_test::Noise(32000, 50);
  const Samples tone = sr_test::Sine(32000, 8000, 440, 16000);
  for (std::size_t i = 0; i < s.size(); ++i) {
    // Integer division numbers the stretches of 4000 samples, a quarter of a second each, and the
    // odd ones get the tone: samples 0 to 3999 are noise only, 4000 to 7999 noise plus tone. The
    // sum is an int, which Clamped brings back into the 16-bit range.
    if ((i / 4000) % 2 == 1) s[i] = sr_test::Clamped(s[i] + tone[i]);
  }
  return s;
}

// Runs the chain of `list` over the input and collects its results.
void RunChain(const SROperatorList& list, std::int32_t block_length_ms) {
  // Compose has to come first, since it fills the parameter list the processor is built from. The
  // same compositor later supplies the result list, so it stays alive for the whole run.
  SRProcessingListCompositor compositor;
  compositor.Compose(list, kPcm16k, false, block_length_ms);
  SRSoundProcessor processor(compositor.GetParsList());
  // A failed ASSERT leaves only this function, not the calling test, which goes on with its next
  // list.
  ASSERT_NE(processor.GetHead(), nullptr);
  for (std::int16_t x : Speechlike()) processor.GetHead()->InputSample16(x);
  processor.EndOfInput();
  // Checked after EndOfInput, when the chain should hold no more delay.
  EXPECT_EQ(processor.GetDelay(), 0);
  // Only a positive length collects by block; 0 and negative lengths both take the whole-input
  // path.
  if (block_length_ms > 0) {
    EXPECT_TRUE(processor.CollectBlockResults(compositor.GetResultList()));
  } else {
    EXPECT_TRUE(processor.CollectResults(compositor.GetResultList()));
  }
}

TEST(StageFactory, MakesTheStageOfEveryTypeAndVariant) {
  for (const StageClass& c : kStages) {
    for (std::int32_t variant : c.variants) {
      SCOPED_TRACE(std::to_string(c.type) + "/" + std::to_string(variant));
      SRProcessingListCompositor compositor;
      compositor.Compose({{c.type, variant}}, kPcm16k, false, 0);
      SRSoundProcessor processor(compositor.GetParsList());
      ASSERT_NE(processor.GetHead(), nullptr);
      const SRSoundFilter& head = *processor.GetHead();
      // For a polymorphic object typeid gives the dynamic class, so this compares the stage really
      // made, not SRSoundFilter.
      EXPECT_EQ(typeid(head), c.stage);
      // Builds a second, fresh chain: the processor above served only to look at the head and got
      // no samples.
      RunChain({{c.type, variant}}, 0);
    }
  }
}

// The quality check's standard list and the lists the sound-file library
// builds, each for the whole input and in blocks of a second.
TEST(StageFactory, StandardAndLibraryListsRun) {
  const SROperatorList lists[] = {
      // Limiter, DC filter, silence filter, clipping, distortion, SNR.
      {{SROP_LIMITER_DETECTOR, 0},
       {SROP_DC_FILTER, 0},
       {SROP_SILENCE_FILTER, 0},
       {SROP_CLIPPING_DETECTOR, 0},
       {SROP_DISTORTION_DETECTOR, 0},
       {SROP_SNR_ESTIMATOR, 0}},
      // Click filter, constant pass, DC filter, clipping, silence filter,
      // distortion, collect block, SNR.
      {{SROP_CLICK_FILTER, 0},
       {SROP_CONSTANT_PASS_DETECTOR, 0},
       {SROP_DC_FILTER, 0},
       {SROP_CLIPPING_DETECTOR, 0},
       {SROP_SILENCE_FILTER, 0},
       {SROP_DISTORTION_DETECTOR, 0},
       {SROP_COLLECT_SOUND_BLOCK, 0},
       {SROP_SNR_ESTIMATOR, 0}},
      {{SROP_SILENCE_DETECTOR, 0}},
      // The default configuration.
      {{SROP_DC_FILTER, 0}, {SROP_CLIPPING_DETECTOR, 3}, {SROP_SNR_ESTIMATOR, 3}},
  };
  for (const SROperatorList& list : lists) {
    // The lists have 6, 8, 1 and 3 entries, so the size alone tells which one failed.
    SCOPED_TRACE(list.size());
    RunChain(list, 0);
    // A negative length must behave as a whole-input run, so RunChain expects CollectResults to
    // succeed here too.
    RunChain(list, -10);
  }
  // The one run that reaches CollectBlockResults; the input is two blocks of 1000 ms long.
  RunChain({{SROP_DC_FILTER, 0}, {SROP_CLIPPING_DETECTOR, 3}, {SROP_SNR_ESTIMATOR, 3}}, 1000);
}

TEST(StageFactory, TypesWithoutStageMakeNothing) {
  // The gap inside the range and the nearest value beyond each end of 0 to 18.
  for (std::int32_t type : {3, -1, 19}) {
    std::unique_ptr<SRSoundFilter> downstream;
    const SRSoundFilterPars pars;
    EXPECT_EQ(CreateStage(static_cast<SROperatorType>(type), &pars, downstream), nullptr);
  }
  std::unique_ptr<SRSoundFilter> downstream;
  // Needs a type that names a stage, because for the others null is returned before the parameters
  // are looked at.
  EXPECT_THROW(CreateStage(SROP_SNR_ESTIMATOR, nullptr, downstream), std::invalid_argument);
  const SRSoundFilterPars plain;
  // The base class alone is not enough: the pointer is valid, yet the click detector must refuse
  // parameters that are not its own.
  EXPECT_THROW(CreateStage(SROP_CLICK_DETECTOR, &plain, downstream), std::invalid_argument);
}

}  // namespace
