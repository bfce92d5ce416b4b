// WMA to WAV: the library's conversion of a 10- and a 60-minute file against
// ffmpeg's own decoding of the same file (the ffmpeg command, to 16-bit PCM
// thrown away), in the same run.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <random>
#include <string>

#include "snxapi/snx_result.h"
#include "snxapi/wma_convert.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
  static const fs::path folder = [] {
    fs::path path =
        fs::temp_directory_path() / ("wma_convert_bench_" + std::to_string(std::random_device{}()));
    fs::create_directories(path);
    std::atexit([] { fs::remove_all(Folder()); });
    return path;
  }();
  return folder;
}

// A stereo 22050 Hz wmav2 file of speech-like noise and tones, made once.
const std::string& WmaFile(int minutes) {
  static std::map<int, std::string> files;
  // The subscript adds an empty string for a length not seen before. Empty therefore means not
  // made yet or failed, and a failed file is tried again on the next call. References into a
  // std::map survive later insertions, so the returned one stays valid.
  auto& file = files[minutes];
  if (file.empty()) {
    file = (Folder() / ("letter_" + std::to_string(minutes) + ".wma")).string();
    // Noise and a 440 Hz tone, one channel each, are merged into the two channels. For 10 minutes
    // both sources run for 600 seconds.
    const std::string command = "ffmpeg -nostdin -v error -y -f lavfi -i \"anoisesrc=r=22050:a=0.1:d=" +
                                std::to_string(minutes * 60) +
                                "\" -f lavfi -i \"sine=f=440:r=22050:d=" + std::to_string(minutes * 60) +
                                "\" -filter_complex amerge=inputs=2 -c:a wmav2 -b:a 64k '" + file + "'";
    if (std::system(command.c_str()) != 0) file.clear();
  }
  return file;
}

void BM_CWmaConvert(benchmark::State& state) {
  const std::string& wma = WmaFile(static_cast<int>(state.range(0)));
  if (wma.empty()) return state.SkipWithError("ffmpeg could not make the file");
  const std::string wav = (Folder() / "out.wav").string();
  for (auto _ : state) {
    // The output of the previous iteration is removed so that each conversion starts without one.
    fs::remove(wav);
    CWmaConvert convert;
    DWORD result = convert.init(wma.c_str(), wav.c_str(), nullptr, 0, FALSE, 0, 100);
    // The conversion runs only after a successful init, while cleanup runs in both cases.
    if (result == SNX_OK) result = convert.conversion();
    convert.cleanup();
    if (result != SNX_OK) state.SkipWithError("conversion failed");
  }
  // The counter holds seconds of sound, 600 for the 10-minute file, so that times can be related
  // to the length.
  state.counters["sound_s"] = static_cast<double>(state.range(0) * 60);
}

void BM_FfmpegDecode(benchmark::State& state) {
  const std::string& wma = WmaFile(static_cast<int>(state.range(0)));
  if (wma.empty()) return state.SkipWithError("ffmpeg could not make the file");
  // The measured time includes starting the shell and the ffmpeg process.
  const std::string command = "ffmpeg -nostdin -v error -y -i '" + wma + "' -f s16le /dev/null";
  for (auto _ : state) {
    if (std::system(command.c_str()) != 0) state.SkipWithError("ffmpeg failed");
  }
  state.counters["sound_s"] = static_cast<double>(state.range(0) * 60);
}

// Wall-clock time is needed because ffmpeg works in a child process, whose processor time is not
// counted as this one's. Three fixed iterations bound the length of the run.
BENCHMARK(BM_CWmaConvert)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
BENCHMARK(BM_FfmpegDecode)->Arg(10)->Arg(60)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
