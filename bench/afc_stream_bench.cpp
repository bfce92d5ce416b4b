// 60 s of 16 kHz noise to 8000 and 11025 Hz through the AFC_stream functions,
// and the same conversions through speexdsp's resampler at quality 3 and
// soxr at its low quality, fed in the same buffers. A third AFC case runs
// 1 s of noise and 59 s of silence (the decaying filters must cost no more).
// The counter "allocs" counts heap allocations per convert call after the
// first buffers.
#include <benchmark/benchmark.h>
#include <soxr.h>
#include <speex/speex_resampler.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include "bench/allocation_count.h"
#include "signal/convert/afc_stream.h"

namespace {

// Each iteration opens a fresh converter, pushes a whole minute of samples through it piece by
// piece and closes it, so set-up and tear-down belong to the measured time. The inputs are built
// before the timed loop and shared read-only by the runs. Afc, Speex and Soxr are the three loops
// of the same shape, and the small BM_ functions only bind a rate and an input to them. Items
// processed are input samples in all three, so their items per second compare directly. Only Afc
// reads g_allocations.
constexpr DWORD kInputRate = 16000;
constexpr std::size_t kSeconds = 60;
// 4096 samples are 256 ms at 16 kHz. AFC counts its buffers in bytes, so the same piece is 8192
// there.
constexpr std::size_t kChunkSamples = 4096;

// The vector has the full 960000 samples whatever the argument; only the leading seconds get noise
// and the rest stays zero. Signal(1) fills 16000 samples and leaves 944000 silent. noise_seconds
// must not exceed kSeconds, or the loop writes past the end.
std::vector<std::int16_t> Signal(std::size_t noise_seconds) {
  std::vector<std::int16_t> samples(kInputRate * kSeconds, 0);
  std::uint32_t seed = 1;
  for (std::size_t i = 0; i < kInputRate * noise_seconds; ++i) {
    // Unsigned arithmetic wraps at 32 bits by definition, and the fixed start value gives the same
    // noise in every run.
    seed = seed * 1664525u + 1013904223u;
    // The upper 16 bits are shifted to the signed range and halved, giving -16384 to 16383. The
    // first seed, 1015568748, has the upper half 15496, which becomes -17272 and then -8636.
    samples[i] = static_cast<std::int16_t>(static_cast<std::int32_t>(seed >> 16) - 32768) / 2;
  }
  return samples;
}

const std::vector<std::int16_t>& Noise() {
  static const std::vector<std::int16_t> noise = Signal(kSeconds);
  return noise;
}

WAVEFORMATEX Pcm16(DWORD rate) {
  WAVEFORMATEX wave{};
  wave.wFormatTag = WAVE_FORMAT_PCM;
  wave.nChannels = 1;
  wave.nSamplesPerSec = rate;
  wave.wBitsPerSample = 16;
  // Mono 16-bit samples take 2 bytes each, so 11025 Hz gives 22050 bytes per second.
  wave.nBlockAlign = 2;
  wave.nAvgBytesPerSec = rate * 2;
  return wave;
}

void Afc(benchmark::State& state, DWORD output_rate, const std::vector<std::int16_t>& input) {
  const WAVEFORMATEX source = Pcm16(kInputRate);
  const WAVEFORMATEX destination = Pcm16(output_rate);
  // 65536 bytes leave ample room: 4096 samples become about 2822 at 11025 Hz, some 5600 bytes.
  std::vector<BYTE> output(1 << 16);
  std::uint64_t steady_allocations = 0;
  std::uint64_t steady_calls = 0;
  for (auto _ : state) {
    DWORD handle = 0;
    if (AFC_streamOpen(&handle, &source, &destination) != 0) state.SkipWithError("open failed");
    const auto* bytes = reinterpret_cast<const BYTE*>(input.data());
    const std::size_t total = input.size() * 2;
    std::size_t produced = 0;
    std::size_t calls = 0;
    // The 1920000 bytes take 235 calls, and the last one carries only the remaining 3072 bytes.
    for (std::size_t offset = 0; offset < total; offset += kChunkSamples * 2, ++calls) {
      const auto size = static_cast<DWORD>(std::min(kChunkSamples * 2, total - offset));
      DWORD used = 0;
      DWORD made = 0;
      const std::uint64_t before = g_allocations.load(std::memory_order_relaxed);
      AFC_streamConvert(&handle, bytes + offset, size, &used, output.data(),
                        static_cast<DWORD>(output.size()), &made);
      // The first eight calls are left out so that buffers growing at the start of a stream do not
      // count. That leaves 227 counted calls per iteration.
      if (calls >= 8) {
        steady_allocations += g_allocations.load(std::memory_order_relaxed) - before;
        ++steady_calls;
      }
      produced += made;
    }
    AFC_streamClose(&handle);
    benchmark::DoNotOptimize(produced);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
  // The guard avoids dividing by zero when no call was counted.
  state.counters["allocs"] =
      benchmark::Counter(steady_calls == 0 ? 0.0 : static_cast<double>(steady_allocations) / steady_calls);
}

void Speex(benchmark::State& state, spx_uint32_t output_rate) {
  const auto& input = Noise();
  std::vector<spx_int16_t> output(kChunkSamples * 2);
  for (auto _ : state) {
    int error = 0;
    SpeexResamplerState* resampler = speex_resampler_init(1, kInputRate, output_rate, 3, &error);
    std::size_t produced = 0;
    for (std::size_t offset = 0; offset < input.size(); offset += kChunkSamples) {
      spx_uint32_t in_length = static_cast<spx_uint32_t>(std::min(kChunkSamples, input.size() - offset));
      // Both lengths are in and out parameters: room on entry, samples consumed and written on
      // return. They must be set again for every piece.
      spx_uint32_t out_length = static_cast<spx_uint32_t>(output.size());
      speex_resampler_process_int(resampler, 0, input.data() + offset, &in_length, output.data(),
                                  &out_length);
      produced += out_length;
    }
    speex_resampler_destroy(resampler);
    benchmark::DoNotOptimize(produced);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void Soxr(benchmark::State& state, double output_rate) {
  const auto& input = Noise();
  std::vector<std::int16_t> output(kChunkSamples * 2);
  // Both sides are interleaved 16-bit integers, so soxr reads and writes the same sample type as
  // the other two.
  const soxr_io_spec_t io = soxr_io_spec(SOXR_INT16_I, SOXR_INT16_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_LQ, 0);
  for (auto _ : state) {
    soxr_error_t error = nullptr;
    soxr_t resampler = soxr_create(kInputRate, output_rate, 1, &error, &io, &quality, nullptr);
    std::size_t produced = 0;
    for (std::size_t offset = 0; offset < input.size(); offset += kChunkSamples) {
      std::size_t in_done = 0;
      std::size_t out_done = 0;
      soxr_process(resampler, input.data() + offset, std::min(kChunkSamples, input.size() - offset), &in_done,
                   output.data(), output.size(), &out_done);
      produced += out_done;
    }
    soxr_delete(resampler);
    benchmark::DoNotOptimize(produced);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * input.size()));
}

void BM_Afc_16000_to_8000(benchmark::State& state) {
  Afc(state, 8000, Noise());
}
void BM_Speex3_16000_to_8000(benchmark::State& state) {
  Speex(state, 8000);
}
void BM_SoxrLQ_16000_to_8000(benchmark::State& state) {
  Soxr(state, 8000);
}
void BM_Afc_16000_to_11025(benchmark::State& state) {
  Afc(state, 11025, Noise());
}
void BM_Speex3_16000_to_11025(benchmark::State& state) {
  Speex(state, 11025);
}
void BM_SoxrLQ_16000_to_11025(benchmark::State& state) {
  Soxr(state, 11025);
}
void BM_Afc_16000_to_11025_MostlySilence(benchmark::State& state) {
  // Static because the library may call this function several times while it settles the number of
  // iterations; the signal is built only once.
  static const std::vector<std::int16_t> mostly_silence = Signal(1);
  Afc(state, 11025, mostly_silence);
}

BENCHMARK(BM_Afc_16000_to_8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Speex3_16000_to_8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoxrLQ_16000_to_8000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Afc_16000_to_11025)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Speex3_16000_to_11025)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoxrLQ_16000_to_11025)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Afc_16000_to_11025_MostlySilence)->Unit(benchmark::kMillisecond);

}  // namespace
