// The file layer against the C library on the same file: sequential reads in
// the 16384-byte blocks of the safe copy (also while another handle holds a
// byte-range lock, when every read must look for it), and the cost of an
// open with share modes against a plain open.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/system/win_file.h"

namespace {

constexpr DWORD kBlock = 16384;
// 16 MiB is exactly 1024 blocks of 16384 bytes, so the file ends on a block border and the last
// read with data is a full one.
constexpr std::size_t kFileSize = 16 << 20;

const std::string& BenchFile() {
  static const std::string path = [] {
    const std::string name = (std::filesystem::temp_directory_path() / "ql_win_file_bench.bin").string();
    std::FILE* file = std::fopen(name.c_str(), "wb");
    std::vector<char> block(kBlock, 'x');
    for (std::size_t done = 0; done < kFileSize; done += kBlock) std::fwrite(block.data(), 1, kBlock, file);
    std::fclose(file);
    // This handler is registered before the static string is complete, so the string is destroyed
    // before the handler runs. That is why the handler builds the path again instead of calling
    // BenchFile().
    std::atexit(
        [] { std::remove((std::filesystem::temp_directory_path() / "ql_win_file_bench.bin").c_str()); });
    return name;
  }();
  return path;
}

// Both ReadFile benchmarks run this loop, so they differ only in whether a lock is held meanwhile.
// The open and the close are part of each iteration.
void ReadAllBlocks(benchmark::State& state) {
  std::vector<char> block(kBlock);
  for (auto _ : state) {
    HANDLE file =
        CreateFileA(BenchFile().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    DWORD got = 0;
    // At the end of the file ReadFile succeeds with a count of 0, so the count has to be tested
    // besides the result.
    while (ReadFile(file, block.data(), kBlock, &got, nullptr) && got > 0)
      benchmark::DoNotOptimize(block.data());
    CloseHandle(file);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}

void BM_ReadFileBlocks(benchmark::State& state) {
  ReadAllBlocks(state);
}
BENCHMARK(BM_ReadFileBlocks);

void BM_ReadFileBlocksWhileLocked(benchmark::State& state) {
  // This handle and the one in ReadAllBlocks both read and both share reading, so they can be open
  // together.
  HANDLE holder =
      CreateFileA(BenchFile().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  // The range begins at offset 16777216, one past the last byte, so it overlaps none of the data
  // being read and the reads still succeed.
  if (!LockFile(holder, kFileSize, 0, 1, 0)) state.SkipWithError("no lock");  // the byte after the end
  ReadAllBlocks(state);
  // An unlock has to name the same range as the lock.
  UnlockFile(holder, kFileSize, 0, 1, 0);
  CloseHandle(holder);
}
BENCHMARK(BM_ReadFileBlocksWhileLocked);

void BM_FreadBlocksUnbuffered(benchmark::State& state) {
  std::vector<char> block(kBlock);
  for (auto _ : state) {
    std::FILE* file = std::fopen(BenchFile().c_str(), "rb");
    // Buffering has to be turned off before the first read; then the C library does not put a
    // buffer of its own between the file and the block.
    std::setvbuf(file, nullptr, _IONBF, 0);
    while (std::fread(block.data(), 1, kBlock, file) > 0) benchmark::DoNotOptimize(block.data());
    std::fclose(file);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kFileSize));
}
BENCHMARK(BM_FreadBlocksUnbuffered);

// Nothing is read here, so the time is that of the open and close alone, to be held against
// BM_FopenAndClose.
void BM_CreateFileAndClose(benchmark::State& state) {
  for (auto _ : state) {
    HANDLE file =
        CreateFileA(BenchFile().c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    benchmark::DoNotOptimize(file);
    CloseHandle(file);
  }
}
BENCHMARK(BM_CreateFileAndClose);

void BM_FopenAndClose(benchmark::State& state) {
  for (auto _ : state) {
    std::FILE* file = std::fopen(BenchFile().c_str(), "rb");
    benchmark::DoNotOptimize(file);
    std::fclose(file);
  }
}
BENCHMARK(BM_FopenAndClose);

}  // namespace
