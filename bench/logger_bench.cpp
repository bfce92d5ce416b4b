// Lines per second of the logger on a file channel (with and without the
// per-line file lock) and on the memory channel, and the cost of a log call on
// a disabled logger against the test of one plain flag, in one run.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "Tessel/brx_base/ql_logger.h"
#include "Tessel/brx_base/ql_string.h"

namespace {

class Scratch {
 public:
  Scratch() {
    std::random_device random;
    do {
      folder_ = std::filesystem::temp_directory_path() / ("logger-bench-" + std::to_string(random()));
    } while (!std::filesystem::create_directory(folder_));
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(folder_, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  std::unique_ptr<CQlLogger> Logger(const std::string& sections) const {
    const std::string ini = (folder_ / "baselog.ini").string();
    std::ofstream(ini) << "[LogSystem]\nLogDirectory=" << (folder_ / "logs").string() << "/\n" << sections;
    return std::make_unique<CQlLogger>(CQlString(ini.c_str()), 65536);
  }

 private:
  std::filesystem::path folder_;
};

void WriteLines(benchmark::State& state, CQlLogger& logger) {
  if (!logger.IsEnabled()) {
    state.SkipWithError("logger not enabled");
    return;
  }
  const uint64_t topic = 1;
  uint32_t n = 0;
  for (auto _ : state) {
    CQlLockedLogger line = logger.CreateLine("Kernel", &topic, 1, "bench", 1);
    line << "a typical line of the library, number " << ++n << " with some text after it";
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FileChannelLockedLines(benchmark::State& state) {
  Scratch scratch;
  auto logger = scratch.Logger("LogFile=locked.log\nPrefixFormat=%D %T %-8C \n");
  WriteLines(state, *logger);
}
BENCHMARK(BM_FileChannelLockedLines);

void BM_FileChannelUniqueLines(benchmark::State& state) {
  Scratch scratch;
  auto logger = scratch.Logger("LogFile=unique.log\nUniqueFile=1\nPrefixFormat=%D %T %-8C \n");
  WriteLines(state, *logger);
}
BENCHMARK(BM_FileChannelUniqueLines);

void BM_MemoryChannelLines(benchmark::State& state) {
  Scratch scratch;
  auto logger = scratch.Logger("[M]\nPrefixFormat=%D %T %-8C \n[A]\nOutput=M\n");
  WriteLines(state, *logger);
}
BENCHMARK(BM_MemoryChannelLines);

// The same without the clock escapes, to show what reading the local time costs.
void BM_MemoryChannelLinesWithoutClock(benchmark::State& state) {
  Scratch scratch;
  auto logger = scratch.Logger("[M]\nPrefixFormat=%-8C \n[A]\nOutput=M\n");
  WriteLines(state, *logger);
}
BENCHMARK(BM_MemoryChannelLinesWithoutClock);

// The call site as the library writes it, on a disabled logger.
void BM_DisabledLogCall(benchmark::State& state) {
  CQlLogger& logger = CQlLogger::GetLogger();  // no "baselog.ini" here: disabled
  if (logger.IsEnabled()) logger.DisableChannel(nullptr);
  const uint64_t topic = 1;
  uint32_t n = 0;
  for (auto _ : state) {
    CQlLogger& site = CQlLogger::GetLogger();
    if (site.IsEnabled()) {
      CQlLockedLogger line = site.CreateLine("Kernel", &topic, 1, "bench", 1);
      line << "never composed " << n;
    }
    benchmark::DoNotOptimize(++n);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DisabledLogCall);

// The peer: the same loop guarded by one plain flag.
void BM_OneFlagTest(benchmark::State& state) {
  bool flag = false;
  benchmark::DoNotOptimize(flag);
  std::string sink;
  uint32_t n = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(flag);
    if (flag) sink += "never composed";
    benchmark::DoNotOptimize(++n);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_OneFlagTest);

// Without the call site's test: an inert line is made and swallows its text.
void BM_DisabledCreateLine(benchmark::State& state) {
  Scratch scratch;
  auto logger = scratch.Logger("LogFile=off.log\n");
  logger->DisableChannel(nullptr);
  const uint64_t topic = 1;
  uint32_t n = 0;
  for (auto _ : state) {
    CQlLockedLogger line = logger->CreateLine("Kernel", &topic, 1, "bench", 1);
    line << "swallowed " << ++n;
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DisabledCreateLine);

}  // namespace
