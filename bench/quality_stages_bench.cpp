// Every measuring and filtering stage of the quality check at 16000 Hz with
// its standard parameters, alone and as the check's standard chain, over 10 s
// of speech-like sound: tone bursts in quiet noise, with a click and a
// constant pass now and then. The budget is 10 ns per sample for each stage.
// Counters: "per_sample", the time per sample fed (end of input included);
// "allocs", heap allocations per sample while the samples flow.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "bench/allocation_count.h"
#include "signal/quality/sr_processing_list_compositor.h"
#include "signal/quality/sr_sound_processor.h"

namespace {

constexpr double kRate = 16000;
constexpr std::size_t kSamples = 10 * 16000;

const std::vector<std::int16_t>& Speechlike() {
  static const std::vector<std::int16_t> samples = [] {
    std::vector<std::int16_t> s(kSamples);
    std::uint32_t seed = 1;
    for (std::size_t i = 0; i < kSamples; ++i) {
      seed = seed * 1664525u + 1013904223u;
      const double noise = (static_cast<double>(seed >> 16) - 32768.0) / 256.0;
      const bool talking = (i / 4000) % 3 != 0;
      const double tone =
          talking ? 6000.0 * std::sin(2.0 * std::numbers::pi * 220.0 * static_cast<double>(i) / kRate) : 0.0;
      s[i] = static_cast<std::int16_t>(noise + tone);
    }
    // A click of 400 samples every two seconds, a constant pass of 1000
    // samples every three.
    for (std::size_t at = 12000; at + 400 < kSamples; at += 32000) {
      for (std::size_t i = at; i < at + 400; ++i)
        s[i] = static_cast<std::int16_t>(i % 2 == 0 ? 20000 : -20000);
    }
    for (std::size_t at = 20000; at + 1000 < kSamples; at += 48000) {
      for (std::size_t i = at; i < at + 1000; ++i) s[i] = 300;
    }
    return s;
  }();
  return samples;
}

void Run(benchmark::State& state, const SROperatorList& list) {
  SRProcessingListCompositor compositor;
  compositor.Compose(list, SRAudioFormat(1, kRate, 16, 1), false, 0);
  SRSoundProcessor processor(compositor.GetParsList());
  SRSoundFilter* head = processor.GetHead();
  if (head == nullptr) {
    state.SkipWithError("no chain");
    return;
  }
  const std::vector<std::int16_t>& input = Speechlike();
  std::uint64_t allocations = 0;
  for (auto _ : state) {
    const std::uint64_t before = g_allocations.load(std::memory_order_relaxed);
    for (std::int16_t x : input) head->InputSample16(x);
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
    processor.EndOfInput();
  }
  const auto samples = static_cast<double>(state.iterations()) * static_cast<double>(input.size());
  state.SetItemsProcessed(static_cast<std::int64_t>(samples));
  state.counters["per_sample"] =
      benchmark::Counter(samples, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["allocs"] = benchmark::Counter(static_cast<double>(allocations) / samples);
}

void BM_Stage(benchmark::State& state, SROperatorType type) {
  Run(state, {{type, 0}});
}

// Limiter, DC filter, silence filter, clipping, distortion, SNR.
void BM_StandardChain(benchmark::State& state) {
  Run(state, {{SROP_LIMITER_DETECTOR, 0},
              {SROP_DC_FILTER, 0},
              {SROP_SILENCE_FILTER, 0},
              {SROP_CLIPPING_DETECTOR, 0},
              {SROP_DISTORTION_DETECTOR, 0},
              {SROP_SNR_ESTIMATOR, 0}});
}

// The sound-file library's list with both filters: click filter, constant
// pass, DC filter, clipping, silence filter, distortion, SNR.
void BM_LibraryChain(benchmark::State& state) {
  Run(state, {{SROP_CLICK_FILTER, 0},
              {SROP_CONSTANT_PASS_DETECTOR, 0},
              {SROP_DC_FILTER, 0},
              {SROP_CLIPPING_DETECTOR, 0},
              {SROP_SILENCE_FILTER, 0},
              {SROP_DISTORTION_DETECTOR, 0},
              {SROP_SNR_ESTIMATOR, 0}});
}

BENCHMARK_CAPTURE(BM_Stage, DcFilter, SROP_DC_FILTER)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, SilenceDetector, SROP_SILENCE_DETECTOR)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, SilenceFilter, SROP_SILENCE_FILTER)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, ClippingDetector, SROP_CLIPPING_DETECTOR)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, ConstantPassDetector, SROP_CONSTANT_PASS_DETECTOR)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, ConstantPassFilter, SROP_CONSTANT_PASS_FILTER)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, ClickDetector, SROP_CLICK_DETECTOR)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, ClickFilter, SROP_CLICK_FILTER)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, HistogramBuilder, SROP_HISTOGRAM_BUILDER)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, SnrEstimator, SROP_SNR_ESTIMATOR)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, SampledSnr, SROP_SAMPLED_SNR)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, DistortionDetector, SROP_DISTORTION_DETECTOR)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, SignalStatisticDetector, SROP_SIGNAL_STATISTIC_DETECTOR)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Stage, LimiterDetector, SROP_LIMITER_DETECTOR)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StandardChain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibraryChain)->Unit(benchmark::kMillisecond);

}  // namespace
