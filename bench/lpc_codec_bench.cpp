// The LPC_BB codec on 60 s of 16 kHz material (a resonance on noise, a tone
// and a DC offset under a changing envelope): encoding and decoding by the
// codec in 1 s calls, encoding through the compression manager with the
// LPC_BB driver added, and the CELPFB filter-bank step per 10 ms. The counter
// "x_realtime" is seconds of sound per second of time: real time is the peer,
// and encoding must reach 500.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "codecs/CQlLPCCodec.h"
#include "codecs/QlAcmDriver.h"
#include "codecs/QlLpcBbAcm/QlLpcBbAcm.h"

namespace {

// Measures four codec paths over one shared signal. Material builds the PCM once and Coded encodes
// it once; the benchmarks fetch these before their timed loops, so building them is not counted.
// An iteration covers the whole signal with its own codec or stream, which serves all calls of
// that iteration and is gone before the next, so iterations do equal work. RealTime turns the
// iteration count into the counter they share.
constexpr std::size_t kRate = 16000;
constexpr std::size_t kSeconds = 60;
constexpr int kFrame = CQlLPCCodec::kFrameSamples;
constexpr int kBytes = CQlLPCCodec::kFrameBytes;
constexpr int kFramesPerCall = 50;  // one second

// Built on the first call and kept: 16000 * 60 = 960000 samples. The fixed seed gives the same
// noise in each run, so timings stay comparable.
const std::vector<int16_t>& Material() {
  static const std::vector<int16_t> samples = [] {
    std::vector<int16_t> out(kRate * kSeconds);
    std::mt19937 random(1);
    std::normal_distribution<double> noise(0.0, 400.0);
    const double r = 0.9, w = 2 * std::numbers::pi * 800 / kRate;
    double y1 = 0, y2 = 0;
    for (std::size_t i = 0; i < out.size(); ++i) {
      const double t = static_cast<double>(i) / kRate;
      // Two-pole resonator at 800 Hz driven by the noise. The pole radius r must stay below 1, or
      // the recursion would grow without bound.
      const double y = 2 * r * std::cos(w) * y1 - r * r * y2 + noise(random);
      y2 = y1;
      y1 = y;
      const double envelope = 0.6 + 0.4 * std::sin(2 * std::numbers::pi * 1.5 * t);
      // The envelope swings between 0.2 and 1.0. The resonance has an RMS near 2100, so with the
      // tone and the offset the sum stays far inside 16 bits and the cast needs no clamp.
      out[i] = static_cast<int16_t>(envelope * (y + 900 * std::sin(2 * std::numbers::pi * 300 * t)) + 300);
    }
    return out;
  }();
  return samples;
}

const std::vector<uint8_t>& Coded() {
  static const std::vector<uint8_t> coded = [] {
    const auto& pcm = Material();
    std::vector<uint8_t> out(pcm.size() / kFrame * kBytes);
    CQlLPCCodec codec;
    uint32_t level = 0;
    // The third argument is a duration in milliseconds, 20 for each frame, not a count of samples
    // or bytes.
    codec.PCMToLPC(pcm.data(), out.data(), static_cast<int>(pcm.size() / kFrame * 20), &level);
    return out;
  }();
  return coded;
}

void RealTime(benchmark::State& state) {
  // One iteration stands for 60 s of sound, and kIsRate divides by the measured time: 0.12 s per
  // iteration gives 60 / 0.12 = 500.
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(state.iterations() * kSeconds), benchmark::Counter::kIsRate);
}

// Runs a fresh codec over the material in calls of one second.
template <typename In, typename Out, typename Call>
void CodecLoop(benchmark::State& state, const std::vector<In>& input, std::size_t in_per_call,
               std::size_t out_per_call, Call call) {
  // Holds one call's output and is overwritten by each call.
  std::vector<Out> out(out_per_call);
  // Whole calls only; a remainder shorter than in_per_call is left out.
  const std::size_t calls = input.size() / in_per_call;
  for (auto _ : state) {
    CQlLPCCodec codec;
    uint32_t level = 0;
    for (std::size_t c = 0; c < calls; ++c) call(codec, input.data() + c * in_per_call, out.data(), &level);
    benchmark::DoNotOptimize(out.data());
  }
  RealTime(state);
}

void BM_LpcEncode(benchmark::State& state) {
  CodecLoop<int16_t, uint8_t>(state, Material(), kFramesPerCall * kFrame, kFramesPerCall * kBytes,
                              [](CQlLPCCodec& codec, const int16_t* in, uint8_t* out, uint32_t* level) {
                                codec.PCMToLPC(in, out, kFramesPerCall * 20, level);
                              });
}

void BM_LpcDecode(benchmark::State& state) {
  CodecLoop<uint8_t, int16_t>(state, Coded(), kFramesPerCall * kBytes, kFramesPerCall * kFrame,
                              [](CQlLPCCodec& codec, const uint8_t* in, int16_t* out, uint32_t* level) {
                                codec.LPCToPCM(in, out, kFramesPerCall * 20, level);
                              });
}

void BM_LpcBbDriverEncode(benchmark::State& state) {
  HACMDRIVERID id = nullptr;
  if (acmDriverAddA(&id, nullptr, reinterpret_cast<LPARAM>(&DriverProc), 0, ACM_DRIVERADDF_FUNCTION) !=
      MMSYSERR_NOERROR)
    state.SkipWithError("driver not added");
  WAVEFORMATEX pcm{WAVE_FORMAT_PCM, 1, 16000, 32000, 2, 16, 0};
  // The byte rate follows from the block size: 50 blocks a second of 243 bytes make 12150, against
  // 32000 for the PCM side.
  WAVEFORMATEX coded{WAVE_FORMAT_BRX_LPC_BB, 1, 16000, 12150, 243, 0, 2};
  auto source = reinterpret_cast<const BYTE*>(Material().data());
  // The stream counts bytes, so the samples of one second are doubled here and in the loop's
  // bound.
  const DWORD chunk = kFramesPerCall * kFrame * 2;
  std::vector<BYTE> out(kFramesPerCall * kBytes);
  for (auto _ : state) {
    HACMSTREAM has = nullptr;
    if (AcmSyncStreamOpen(&has, &pcm, &coded, ACM_STREAMOPENF_NONREALTIME, CODEC_TYPE_ACM) !=
        MMSYSERR_NOERROR) {
      state.SkipWithError("open failed");
      // SkipWithError does not leave the loop by itself, and without a stream there is nothing to
      // convert or close.
      break;
    }
    for (std::size_t at = 0; at + chunk <= Material().size() * 2; at += chunk) {
      DWORD written = 0;
      AcmSyncStreamConvert(has, const_cast<BYTE*>(source + at), chunk, out.data(),
                           static_cast<DWORD>(out.size()), &written, CODEC_TYPE_ACM);
    }
    AcmStreamClose(has, CODEC_TYPE_ACM);
    benchmark::DoNotOptimize(out.data());
  }
  if (id != nullptr) acmDriverRemove(id, 0);
  RealTime(state);
}

void BM_LpcAnalyseFB(benchmark::State& state) {
  const auto& pcm = Material();
  std::vector<float> samples(pcm.begin(), pcm.end());
  uint8_t out[CQlLPCCodec::kFbBytesPerAnalysis];
  for (auto _ : state) {
    CQlLPCCodec codec;
    // 160 samples are 10 ms at 16 kHz, so one iteration makes 960000 / 160 = 6000 steps.
    for (std::size_t at = 0; at + 160 <= samples.size(); at += 160)
      codec.AnalyseFB(samples.data() + at, out, 160);
    benchmark::DoNotOptimize(out);
  }
  RealTime(state);
}

// The unit changes only how times are printed; x_realtime stays per second.
BENCHMARK(BM_LpcEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LpcDecode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LpcBbDriverEncode)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LpcAnalyseFB)->Unit(benchmark::kMillisecond);

}  // namespace
