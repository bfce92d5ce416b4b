// A named semaphore taken and given back without contention, as the
// diagnostic log files do around every line: ours (shared by the user's
// processes, surviving a holder's death) against a POSIX named semaphore,
// and the code-page conversion against iconv on the same text.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <iconv.h>
#include <semaphore.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/system/kernel_object.h"
#include "platform/system/named_semaphore.h"
#include "platform/system/win_sync.h"
#include "platform/system/win_text.h"

namespace {

std::string UniqueName(const char* what) {
  return std::string("ql-bench-") + what + "-" + std::to_string(::getpid());
}

void BM_NamedSemaphoreWaitRelease(benchmark::State& state) {
  const std::string folder = (std::filesystem::temp_directory_path() / UniqueName("objects")).string();
  std::filesystem::create_directories(folder);
  std::filesystem::permissions(folder, std::filesystem::perms::owner_all);
  setenv(platform::kObjectFolderVariable, folder.c_str(), 1);
  HANDLE semaphore = CreateSemaphoreA(nullptr, 1, 1, UniqueName("sem").c_str());
  for (auto _ : state) {
    WaitForSingleObject(semaphore, INFINITE);
    ReleaseSemaphore(semaphore, 1, nullptr);
  }
  CloseHandle(semaphore);
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_NamedSemaphoreWaitRelease);

void BM_PosixSemaphoreWaitRelease(benchmark::State& state) {
  const std::string name = "/" + UniqueName("posix");
  sem_t* semaphore = sem_open(name.c_str(), O_CREAT, 0600, 1);
  for (auto _ : state) {
    sem_wait(semaphore);
    sem_post(semaphore);
  }
  sem_close(semaphore);
  sem_unlink(name.c_str());
}
BENCHMARK(BM_PosixSemaphoreWaitRelease);

const std::string& AnsiText() {
  static const std::string text = [] {
    // Characters both code pages hold, so that iconv converts all of them.
    const std::string piece = "Diktat \xE4\xF6\xFC\xDF \xE9\xE8\xE7\xF1 0123456789 ";
    std::string t;
    while (t.size() < 4096) t += piece;
    return t;
  }();
  return text;
}

void BM_AnsiToOem(benchmark::State& state) {
  std::string out(AnsiText().size(), '\0');
  for (auto _ : state) {
    CharToOemBuffA(AnsiText().data(), out.data(), static_cast<DWORD>(out.size()));
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * AnsiText().size()));
}
BENCHMARK(BM_AnsiToOem);

void BM_IconvAnsiToOem(benchmark::State& state) {
  iconv_t cd = iconv_open("IBM850", "WINDOWS-1252");
  std::string out(AnsiText().size() * 4, '\0');
  for (auto _ : state) {
    char* in = const_cast<char*>(AnsiText().data());
    std::size_t in_left = AnsiText().size();
    char* out_ptr = out.data();
    std::size_t out_left = out.size();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    iconv(cd, &in, &in_left, &out_ptr, &out_left);
    benchmark::DoNotOptimize(out.data());
  }
  iconv_close(cd);
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * AnsiText().size()));
}
BENCHMARK(BM_IconvAnsiToOem);

}  // namespace

BENCHMARK_MAIN();
