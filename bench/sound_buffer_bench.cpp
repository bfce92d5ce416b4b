// Inserting one second of recording (10 ms blocks, as the driver records)
// into the middle of a dictation: an hour must cost about what a minute does.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/audiodrv/SoundBuffer.h"

namespace {

constexpr std::size_t kRate = 16000;
constexpr std::size_t kBlock = kRate / 100;

qlaudiodrv::SoundBuffer Dictation(std::size_t seconds) {
  qlaudiodrv::SoundBuffer buffer;
  std::vector<std::int16_t> second(kRate, 100);
  for (std::size_t s = 0; s < seconds; ++s) buffer.Insert(buffer.size(), second);
  return buffer;
}

void BM_InsertOneSecondInTheMiddle(benchmark::State& state) {
  const auto base = Dictation(static_cast<std::size_t>(state.range(0)));
  const std::vector<std::int16_t> block(kBlock, 7);
  for (auto _ : state) {
    state.PauseTiming();
    qlaudiodrv::SoundBuffer buffer = base;  // shares the blocks: cheap
    state.ResumeTiming();
    std::size_t at = buffer.size() / 2;
    for (std::size_t i = 0; i < kRate / kBlock; ++i) {
      buffer.Insert(at, block);
      at += kBlock;
    }
    benchmark::DoNotOptimize(buffer.size());
  }
}
BENCHMARK(BM_InsertOneSecondInTheMiddle)->Arg(60)->Arg(3600)->Unit(benchmark::kMicrosecond);

}  // namespace
