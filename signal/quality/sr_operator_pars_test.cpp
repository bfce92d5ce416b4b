#include "signal/quality/sr_operator_pars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

SRDefParamsEntry Entry(std::vector<double> values, bool log = true, const char* name = "stage.log",
                       std::int32_t block_length = 160) {
  SRDefParamsEntry entry;
  entry.values = std::move(values);
  entry.log_flag = log;
  entry.log_file_name = name;
  entry.block_length = block_length;
  return entry;
}

TEST(OperatorPars, TheBaseTakesLoggingAndBlockLength) {
  const SRSignalStatDPars pars(Entry({640}, true, "sigStat.log", -110));
  EXPECT_TRUE(pars.log_flag);
  EXPECT_EQ(pars.log_file_name, "sigStat.log");
  EXPECT_EQ(pars.block_length, -110);
  EXPECT_EQ(pars.frame_length, 640);

  const SRSoundFilterPars empty;
  EXPECT_FALSE(empty.log_flag);
  EXPECT_TRUE(empty.log_file_name.empty());
  EXPECT_EQ(empty.block_length, 0);
  const SRHistoBuilderPars builder;
  EXPECT_EQ(builder.histo.number_of_bins, 0);
  EXPECT_TRUE(builder.histo.log_file_name.empty());
  EXPECT_EQ(builder.frame_length, 0);
}

TEST(OperatorPars, CollectBlockFormat) {
  const SRCollectSBPars stereo(Entry({1, 16000, 16, 0}));
  EXPECT_EQ(stereo.output_format, SRAudioFormat(1, 16000.0, 16, 2));
  const SRCollectSBPars mono(Entry({1, 16000, 16, 1}));
  EXPECT_EQ(mono.output_format, SRAudioFormat(1, 16000.0, 16, 1));
  const SRCollectSBPars odd(Entry({1, 11025.5, 8.9, -0.5}));  // -0.5 truncates to 0
  EXPECT_EQ(odd.output_format, SRAudioFormat(1, 11025.5, 8, 2));
}

TEST(OperatorPars, IntegersTruncateTowardZeroAndFlagsTestThem) {
  const SRSilenceDPars silence(Entry({110.25, 2, 6, 16, 4, 12, 100, 600, 40, 0.1, 0.3, 11025, 0.7}));
  EXPECT_EQ(silence.frame_length, 110);
  EXPECT_EQ(silence.sample_rate, 11025);
  EXPECT_DOUBLE_EQ(silence.spread, 40);
  EXPECT_DOUBLE_EQ(silence.fraction, 0.1);
  EXPECT_DOUBLE_EQ(silence.position, 0.3);
  EXPECT_FALSE(silence.labels);  // 0.7 truncates to 0
  EXPECT_EQ(SRSilenceDPars(Entry({-7.9, 2, 6, 16, 4, 12, 100, 600, 40, 0.1, 0.3, 8000, -1})).frame_length,
            -7);
  EXPECT_TRUE(SRSilenceDPars(Entry({80, 2, 6, 16, 4, 12, 100, 600, 40, 0.1, 0.3, 8000, -1})).labels);

  // The constant-pass generator flag compares the value itself.
  EXPECT_TRUE(SRConstantPDPars(Entry({160, 1, 0, 0, 0.6})).use_generator);
  EXPECT_FALSE(SRConstantPDPars(Entry({160, 1, 0, 0, 0.5})).use_generator);
  const SRConstantPDPars cp(Entry({160, 0.25, 3, 2, 1}));
  EXPECT_EQ(cp.window_length, 160);
  EXPECT_DOUBLE_EQ(cp.activity_threshold, 0.25);
  EXPECT_EQ(cp.short_pass_length, 3);
  EXPECT_EQ(cp.noise_level, 2);
}

TEST(OperatorPars, ClickAndClippingFieldsInOrder) {
  const SRClickFPars click(Entry({80, 3, 8, 7, 30, 25, 2, 0.5, 9, 10, 0.34, 4, 1, 20, 16000, 1}));
  EXPECT_EQ(click.frame_length, 80);
  EXPECT_EQ(click.min_click_frames, 3);
  EXPECT_EQ(click.max_segment_frames, 8);
  EXPECT_EQ(click.quiet_frames_before_click, 7);
  EXPECT_EQ(click.hangover, 30);
  EXPECT_EQ(click.max_extra_segments, 25);
  EXPECT_DOUBLE_EQ(click.click_margin_db, 2);
  EXPECT_DOUBLE_EQ(click.offline_margin_db, 0.5);
  EXPECT_EQ(click.look_back_frames, 9);
  EXPECT_EQ(click.tail_frames, 10);
  EXPECT_DOUBLE_EQ(click.level_weight, 0.34);
  EXPECT_DOUBLE_EQ(click.min_distance_db, 4);
  EXPECT_TRUE(click.adaptive);
  EXPECT_EQ(click.quiet_ring_length, 20);
  EXPECT_EQ(click.analysis_length, 16000);
  EXPECT_TRUE(click.replace);

  const SRClippingDPars clip(Entry({-32668, 32668, 2, 40, 16, 1, 8000, 1600}));
  EXPECT_EQ(clip.low_threshold, -32668);
  EXPECT_EQ(clip.high_threshold, 32668);
  EXPECT_EQ(clip.mode, 2);
  EXPECT_EQ(clip.min_period, 40);
  EXPECT_DOUBLE_EQ(clip.samples_per_ms, 16);
  EXPECT_TRUE(clip.sliding);
  EXPECT_EQ(clip.window_length, 8000);
  EXPECT_EQ(clip.min_count, 1600);
}

TEST(OperatorPars, HistogramBuilderNamesItsHistogramByKind) {
  const SRHistoBuilderPars energy(Entry({90, 0, 90, 320, 1, 0, 7, 9}));
  EXPECT_EQ(energy.histo.number_of_bins, 90);
  EXPECT_DOUBLE_EQ(energy.histo.lower_bound, 0);
  EXPECT_DOUBLE_EQ(energy.histo.upper_bound, 90);
  EXPECT_EQ(energy.histo.log_file_name, "_ehisto");
  EXPECT_EQ(energy.frame_length, 320);
  EXPECT_TRUE(energy.energy);
  EXPECT_FALSE(energy.sliding);
  EXPECT_EQ(energy.window_length, 7);
  EXPECT_EQ(energy.look_ahead_frames, 9);

  const SRHistoBuilderPars amplitude(Entry({65536, -32768, 32768, 1, 0, 1, 0, 0}));
  EXPECT_EQ(amplitude.histo.log_file_name, "_ahisto");
  EXPECT_DOUBLE_EQ(amplitude.histo.lower_bound, -32768);
  EXPECT_TRUE(amplitude.sliding);
}

TEST(OperatorPars, SnrParametersFixTheirHistogram) {
  const SRSNRPars snr(Entry({320, 1, 300, 10, 50, 1}));
  EXPECT_EQ(snr.histo.number_of_bins, 90);
  EXPECT_DOUBLE_EQ(snr.histo.lower_bound, 0.0);
  EXPECT_DOUBLE_EQ(snr.histo.upper_bound, 90.0);
  EXPECT_EQ(snr.histo.log_file_name, "_histo");
  EXPECT_TRUE(snr.energy);
  EXPECT_EQ(snr.frame_length, 320);
  EXPECT_TRUE(snr.sliding);
  EXPECT_EQ(snr.window_length, 300);
  EXPECT_DOUBLE_EQ(snr.percentile, 10);
  EXPECT_EQ(snr.min_frames, 50);
  EXPECT_EQ(snr.look_ahead_frames, 50);
  EXPECT_TRUE(snr.use_silence_filter);
  EXPECT_EQ(snr.block_length, 160);

  const SRSampledSNRPars sampled(Entry({320, 0, 0, 10, 50, 0, 32000, 45, -10, 80, 20}));
  EXPECT_EQ(sampled.frame_length, 320);
  EXPECT_EQ(sampled.min_frames, 50);
  EXPECT_EQ(sampled.histo.log_file_name, "_histo");
  EXPECT_EQ(sampled.samples_per_block, 32000);
  EXPECT_EQ(sampled.snr_histo.number_of_bins, 45);
  EXPECT_DOUBLE_EQ(sampled.snr_histo.lower_bound, -10);
  EXPECT_DOUBLE_EQ(sampled.snr_histo.upper_bound, 80);
  EXPECT_EQ(sampled.snr_histo.log_file_name, "_snrhisto");
  EXPECT_DOUBLE_EQ(sampled.confidence_threshold, 20);
}

TEST(OperatorPars, DistortionDetectorHistogramAndLookAhead) {
  const SRDistortionDPars pars(Entry({3, 1, 96000, 16000, 65536, 4, 6, 12, 1}, true, "dd.log", 160));
  EXPECT_EQ(pars.block_length, 0);
  EXPECT_TRUE(pars.log_flag);
  EXPECT_EQ(pars.histo.number_of_bins, 65536);
  EXPECT_DOUBLE_EQ(pars.histo.lower_bound, -32768.0);
  EXPECT_DOUBLE_EQ(pars.histo.upper_bound, 32768.0);
  EXPECT_EQ(pars.histo.log_file_name, "_histo");
  EXPECT_FALSE(pars.energy);
  EXPECT_EQ(pars.frame_length, 3);
  EXPECT_TRUE(pars.sliding);
  EXPECT_EQ(pars.window_length, 96000);
  EXPECT_EQ(pars.min_frames, 16000);
  EXPECT_EQ(pars.look_ahead_frames, 5333);
  EXPECT_EQ(pars.number_of_bins, 65536);
  EXPECT_EQ(pars.first_width_exponent, 4);
  EXPECT_EQ(pars.second_width_exponent, 6);
  EXPECT_EQ(pars.third_width_exponent, 12);
  EXPECT_TRUE(pars.debug_dump);
  // A frame length that would divide by zero is refused.
  EXPECT_THROW(SRDistortionDPars(Entry({0, 0, 0, 64000, 65536, 4, 6, 12, 0})), std::invalid_argument);
  EXPECT_THROW(SRDistortionDPars(Entry({-1, 0, 0, 64000, 65536, 4, 6, 12, 0})), std::invalid_argument);
}

TEST(OperatorPars, OtherStructsInOrder) {
  const SRMovingAFPars moving(Entry({100, 160}));
  EXPECT_EQ(moving.length, 100);
  EXPECT_EQ(moving.divisor, 160);
  const SRDCFPars dc(Entry({11025, 150}));
  EXPECT_DOUBLE_EQ(dc.sample_rate, 11025);
  EXPECT_EQ(dc.second_value, 150);
  EXPECT_DOUBLE_EQ(SRLabelerTonePars(Entry({22050})).sample_rate, 22050);
  EXPECT_DOUBLE_EQ(SRLabelerAGCPars(Entry({8000.5})).sample_rate, 8000.5);
  const SRLimiterDPars limiter(Entry({16000, 250, 5, -100, 10, 10, 100, -60, 10, 75, 0.05, 0.7, 4.3}));
  EXPECT_DOUBLE_EQ(limiter.sample_rate, 16000);
  EXPECT_EQ(limiter.bins, 250);
  EXPECT_EQ(limiter.smoothing_width, 5);
  EXPECT_DOUBLE_EQ(limiter.range_db, -100);
  EXPECT_DOUBLE_EQ(limiter.window_ms, 10);
  EXPECT_DOUBLE_EQ(limiter.hop_ms, 10);
  EXPECT_DOUBLE_EQ(limiter.highpass_hz, 100);
  EXPECT_DOUBLE_EQ(limiter.search_range_db, -60);
  EXPECT_DOUBLE_EQ(limiter.peak_distance_db, 10);
  EXPECT_DOUBLE_EQ(limiter.peak_threshold, 75);
  EXPECT_DOUBLE_EQ(limiter.lower_width_factor, 0.05);
  EXPECT_DOUBLE_EQ(limiter.upper_width_factor, 0.7);
  EXPECT_DOUBLE_EQ(limiter.reference_width_db, 4.3);
}

// Each struct refuses an entry one value short of what it takes.
TEST(OperatorPars, EntriesWithTooFewValuesAreRefused) {
  struct Case {
    const char* name;
    std::size_t needed;
    std::function<void(const SRDefParamsEntry&)> make;
  };
  const Case cases[] = {
      {"collect", 4, [](const SRDefParamsEntry& e) { SRCollectSBPars{e}; }},
      {"moving", 2, [](const SRDefParamsEntry& e) { SRMovingAFPars{e}; }},
      {"dc", 2, [](const SRDefParamsEntry& e) { SRDCFPars{e}; }},
      {"constant", 5, [](const SRDefParamsEntry& e) { SRConstantPDPars{e}; }},
      {"silence", 13, [](const SRDefParamsEntry& e) { SRSilenceDPars{e}; }},
      {"click", 16, [](const SRDefParamsEntry& e) { SRClickFPars{e}; }},
      {"tone", 1, [](const SRDefParamsEntry& e) { SRLabelerTonePars{e}; }},
      {"agc", 1, [](const SRDefParamsEntry& e) { SRLabelerAGCPars{e}; }},
      {"builder", 8, [](const SRDefParamsEntry& e) { SRHistoBuilderPars{e}; }},
      {"snr", 6, [](const SRDefParamsEntry& e) { SRSNRPars{e}; }},
      {"sampled", 11, [](const SRDefParamsEntry& e) { SRSampledSNRPars{e}; }},
      {"distortion", 9, [](const SRDefParamsEntry& e) { SRDistortionDPars{e}; }},
      {"clipping", 8, [](const SRDefParamsEntry& e) { SRClippingDPars{e}; }},
      {"statistics", 1, [](const SRDefParamsEntry& e) { SRSignalStatDPars{e}; }},
      {"limiter", 13, [](const SRDefParamsEntry& e) { SRLimiterDPars{e}; }},
  };
  for (const Case& c : cases) {
    EXPECT_NO_THROW(c.make(Entry(std::vector<double>(c.needed, 1.0)))) << c.name;
    EXPECT_THROW(c.make(Entry(std::vector<double>(c.needed - 1, 1.0))), std::invalid_argument) << c.name;
    EXPECT_THROW(c.make(Entry({})), std::invalid_argument) << c.name;
  }
}

TEST(OperatorPars, IntegerValuesOutsideTheirRangeAreRefused) {
  const double nan = std::nan("");
  const double values[] = {nan, 2147483648.0, -2147483649.0, std::numeric_limits<double>::infinity(), 1e300};
  for (double bad : values) {
    EXPECT_THROW(SRSignalStatDPars(Entry({bad})), std::invalid_argument) << bad;
    // As a flag too.
    EXPECT_THROW(SRHistoBuilderPars(Entry({90, 0, 90, 320, bad, 0, 0, 0})), std::invalid_argument) << bad;
  }
  EXPECT_EQ(SRSignalStatDPars(Entry({2147483647.9})).frame_length, 2147483647);
  EXPECT_EQ(SRSignalStatDPars(Entry({-2147483648.5})).frame_length, -2147483647 - 1);
  // Values taken as they are may be anything.
  EXPECT_TRUE(std::isnan(SRLabelerTonePars(Entry({nan})).sample_rate));
}

}  // namespace
