// The safe copy of a 100 MB file (written through, read back and compared)
// against `cp` of the same file followed by `sync` of the copy and `cksum` of
// both, in the same run.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "snxapi/snxapi.h"

namespace {

namespace fs = std::filesystem;

// Times two ways of making a verified copy of one generated file. Folder writes the source on its
// first call, which both benchmarks make before their timed loops. Both count the source size once
// per iteration, however often the data is read back, so their byte rates compare directly.
constexpr std::size_t kBytes = 100u * 1000 * 1000;

const fs::path& Folder() {
  static const fs::path folder = [] {
    fs::path path =
        fs::temp_directory_path() / ("secure_copy_bench_" + std::to_string(std::random_device{}()));
    fs::create_directories(path);
    // One random block is repeated to fill the file; the fixed seed gives the same content in each
    // run.
    std::vector<char> block(1 << 20);
    std::mt19937 gen(3);
    for (auto& b : block) b = static_cast<char>(gen());
    std::ofstream out(path / "letter.wav", std::ios::binary);
    // The size is no multiple of the block: 95 full blocks make 99614720 bytes, and std::min cuts
    // the 96th write to 385280.
    for (std::size_t done = 0; done < kBytes; done += block.size())
      out.write(block.data(), static_cast<std::streamsize>(std::min(block.size(), kBytes - done)));
    std::atexit([] { fs::remove_all(Folder()); });
    return path;
  }();
  return folder;
}

void BM_SecureCopy(benchmark::State& state) {
  const std::string source = (Folder() / "letter.wav").string();
  const std::string copy = (Folder() / "copy.wav").string();
  for (auto _ : state) {
    // Each iteration creates the copy anew instead of overwriting the last one. In the first there
    // is nothing to remove, which is no error.
    fs::remove(copy);
    if (QLSNXSecureCopyFile(source.c_str(), copy.c_str(), TRUE) != SNX_OK) state.SkipWithError("copy failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

void BM_CpSyncCksum(benchmark::State& state) {
  const std::string source = (Folder() / "letter.wav").string();
  const std::string copy = (Folder() / "cp.wav").string();
  // The && chain stops at the first failing step and passes its status on to std::system.
  const std::string command = "cp '" + source + "' '" + copy + "' && sync '" + copy + "' && cksum '" +
                              source + "' '" + copy + "' >/dev/null";
  for (auto _ : state) {
    fs::remove(copy);
    if (std::system(command.c_str()) != 0) state.SkipWithError("cp failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kBytes));
}

// Wall-clock time is needed because waiting for the disk and the work of child processes do not
// show in this process's CPU time.
BENCHMARK(BM_SecureCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);
BENCHMARK(BM_CpSyncCksum)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
