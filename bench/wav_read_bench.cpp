// Reading a 100 MB PCM WAV file (52 minutes of 16 kHz speech): CWavFile
// against libsndfile, the same read size for both, in the same run, from
// 4 KiB to 1 MiB a call; libsndfile both as raw bytes (sf_read_raw) and as
// frames (sf_readf_short, the same bytes a call).
#include <benchmark/benchmark.h>
#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/mmio/win_mmio.h"
#include "snxapi/wav_file.h"

namespace {

// The size is a whole number of the 1 MiB blocks written below, 100 of them, so the file's sound
// data is exactly this long and the readers can test their totals for equality.
constexpr DWORD kDataBytes = 100u * 1024 * 1024;

// The file is written once, through the library's writer.
const std::string& TestFile() {
  // The initializer runs once, on the first call, and later calls return the same path. The
  // benchmarks call TestFile() ahead of their timed loops, so writing the file is not measured.
  static const std::string path = [] {
    const std::string file = (std::filesystem::temp_directory_path() /
                              ("wav_read_bench_" + std::to_string(std::random_device{}()) + ".wav"))
                                 .string();
    // One channel of 16 bits is 2 bytes a frame, and 16000 frames a second make 32000 bytes a
    // second.
    const WAVEFORMATEX format{WAVE_FORMAT_PCM, 1, 16000, 32000, 2, 16, 0};
    CWavFile wav;
    wav.create_new_wave_file(file.c_str(), MMIO_CREATE | MMIO_READWRITE | MMIO_EXCLUSIVE, &format);
    std::vector<BYTE> block(1 << 20);
    // A fixed seed gives the same bytes in each run of the program.
    std::mt19937 gen(1);
    for (auto& b : block) b = static_cast<BYTE>(gen());
    for (DWORD written = 0; written < kDataBytes; written += static_cast<DWORD>(block.size())) {
      wav.write_data(block.data(), static_cast<DWORD>(block.size()));
    }
    wav.closing_work(nullptr);
    std::atexit([] { std::filesystem::remove(TestFile()); });
    return file;
  }();
  return path;
}

void BM_CWavFile(benchmark::State& state) {
  const std::string& path = TestFile();
  std::vector<BYTE> buffer(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    // A new object for each iteration puts the open and the close into the measured time, as in
    // the two libsndfile loops.
    CWavFile wav;
    wav.open_file(path.c_str(), 0);
    size_t total = 0;
    // A return of 0 ends the loop. With 4096-byte reads that is 25600 full calls and a last empty
    // one, with 1 MiB reads 100 and one.
    for (DWORD n; (n = wav.read_data(buffer.data(), static_cast<DWORD>(buffer.size()))) > 0;) total += n;
    wav.close_file();
    // A reader that stopped early would look faster than it is, so its result is marked as an
    // error.
    if (total != kDataBytes) state.SkipWithError("short read");
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kDataBytes);
}

void BM_Sndfile(benchmark::State& state) {
  const std::string& path = TestFile();
  std::vector<BYTE> buffer(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    // libsndfile wants the format field zero when a file other than a headerless one is opened for
    // reading.
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    size_t total = 0;
    for (sf_count_t n; (n = sf_read_raw(file, buffer.data(), static_cast<sf_count_t>(buffer.size()))) > 0;) {
      total += static_cast<size_t>(n);
    }
    sf_close(file);
    if (total != kDataBytes) state.SkipWithError("short read");
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kDataBytes);
}

void BM_SndfileFrames(benchmark::State& state) {
  const std::string& path = TestFile();
  // The buffer holds half as many shorts as the call has bytes, 2048 for 4096. The file is mono,
  // so a frame is one short and the buffer's length can serve as the frame count; with two
  // channels the same count would run past its end.
  std::vector<short> buffer(static_cast<size_t>(state.range(0)) / sizeof(short));
  for (auto _ : state) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    size_t total = 0;
    for (sf_count_t n;
         (n = sf_readf_short(file, buffer.data(), static_cast<sf_count_t>(buffer.size()))) > 0;) {
      // The call returns frames, which are turned back into bytes so that the total compares with
      // kDataBytes.
      total += static_cast<size_t>(n) * sizeof(short);
    }
    sf_close(file);
    if (total != kDataBytes) state.SkipWithError("short read");
    benchmark::DoNotOptimize(buffer.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kDataBytes);
}

// 4 KiB to 1 MiB a call, each size for all three in turn.
void CallSizes(benchmark::internal::Benchmark* b) {
  // Doubling from 4096 to 1048576 gives nine sizes, all of them divisors of the file's data size,
  // so no read in the middle of the file is a short one.
  b->RangeMultiplier(2)->Range(4096, 1 << 20)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_CWavFile)->Apply(CallSizes);
BENCHMARK(BM_Sndfile)->Apply(CallSizes);
BENCHMARK(BM_SndfileFrames)->Apply(CallSizes);

}  // namespace
