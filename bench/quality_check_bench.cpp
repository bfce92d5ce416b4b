// The sound quality check of one hour of 16 kHz speech against ffmpeg's
// audio statistics of the same file (`ffmpeg -af astats -f null -`), both
// timed on the wall clock in every iteration of the same run; the counter
// `ratio` is the check's time over ffmpeg's.
//
// Arg 0: the library's standard check (the WAV file read through CWavFile,
// the standard chain). Arg 1: `qlx check`, which adds the constant-pass
// detector and prints the verdict.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "signal/quality/sr_sound_quality_check.h"
#include "snxapi/wav_file.h"
#include "tools/cli.h"

namespace {

namespace fs = std::filesystem;

constexpr int kRate = 16000;
constexpr int kSeconds = 3600;

const fs::path& Folder() {
  static const fs::path folder = [] {
    fs::path path =
        fs::temp_directory_path() / ("quality_check_bench_" + std::to_string(std::random_device{}()));
    fs::create_directories(path);
    std::atexit([] { fs::remove_all(Folder()); });
    return path;
  }();
  return folder;
}

void Put(std::ofstream& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.put(static_cast<char>(value >> (8 * i) & 0xFF));
}

// A few sentences of espeak-ng, repeated to an hour, over a microphone's
// noise floor; written once as a 16-bit mono WAV file. Empty when espeak-ng
// or sox is missing.
const std::string& HourOfSpeech() {
  static const std::string file = []() -> std::string {
    const fs::path raw = Folder() / "speech.raw";
    const std::string command =
        "espeak-ng -v en -s 150 --stdout 'Dear Doctor Miller, thank you for referring your patient, who was "
        "seen "
        "in the clinic today. She reports three weeks of intermittent chest pain on exertion, relieved by "
        "rest. "
        "Examination was unremarkable; blood pressure one hundred and thirty over eighty. Please repeat the "
        "electrocardiogram and arrange a follow-up visit in six weeks. Yours sincerely.' 2>/dev/null | sox "
        "-q -t "
        "wav - -t raw -r 16000 -e signed-integer -b 16 -c 1 -L '" +
        raw.string() + "' 2>/dev/null";
    if (std::system(command.c_str()) != 0) return {};
    std::ifstream in(raw, std::ios::binary);
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::int16_t> voice(bytes.size() / 2);
    for (std::size_t i = 0; i < voice.size(); ++i) {
      voice[i] = static_cast<std::int16_t>(static_cast<std::uint8_t>(bytes[2 * i]) |
                                           static_cast<std::uint8_t>(bytes[2 * i + 1]) << 8);
    }
    if (voice.empty()) return {};

    const fs::path wav = Folder() / "hour.wav";
    std::ofstream out(wav, std::ios::binary);
    const std::uint32_t data = 2u * kRate * kSeconds;
    out.write("RIFF", 4);
    Put(out, 36 + data, 4);
    out.write("WAVEfmt ", 8);
    Put(out, 16, 4);
    Put(out, 1, 2);
    Put(out, 1, 2);
    Put(out, kRate, 4);
    Put(out, 2 * kRate, 4);
    Put(out, 2, 2);
    Put(out, 16, 2);
    out.write("data", 4);
    Put(out, data, 4);
    std::mt19937 random(1);
    std::normal_distribution<double> floor(0.0, 3.0);
    std::vector<char> block;
    for (std::uint32_t i = 0; i < data / 2; ++i) {
      const double v = voice[i % voice.size()] + floor(random);
      const auto s = static_cast<std::uint16_t>(
          static_cast<std::int16_t>(std::lround(std::clamp(v, -32768.0, 32767.0))));
      block.push_back(static_cast<char>(s & 0xFF));
      block.push_back(static_cast<char>(s >> 8));
      if (block.size() >= 1 << 20) {
        out.write(block.data(), static_cast<std::streamsize>(block.size()));
        block.clear();
      }
    }
    out.write(block.data(), static_cast<std::streamsize>(block.size()));
    return out ? wav.string() : std::string();
  }();
  return file;
}

// The standard check over the file, read as the sound-file library reads it.
bool StandardCheck(const std::string& path) {
  CWavFile wav;
  wav.open_file(path.c_str(), 0);
  bool accepted = false;
  SRSoundQualityCheck check(&accepted, SRAudioFormat(*wav.get_format()), 0, false);
  check.SetThresholds({20, 1.0, 1.0, 56, 1.5});
  std::vector<BYTE> buffer(65536);
  for (;;) {
    const auto n = static_cast<std::int32_t>(wav.read_data(buffer.data(), static_cast<DWORD>(buffer.size())));
    check.Process(buffer.data(), &n, n == 0);
    if (n == 0) break;
  }
  SRQualitySummary summary;
  return accepted && check.GetSummary(summary);
}

bool QlxCheck(const std::string& path) {
  std::ostringstream out, err;
  const std::vector<std::string> args = {"check", path};
  const int status = qlx::Run(args, out, err, false);
  return status == 0 || status == 3;
}

double Seconds(std::chrono::steady_clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

void BM_QualityCheckHourAgainstFfmpegAstats(benchmark::State& state) {
  const std::string& path = HourOfSpeech();
  if (path.empty()) return state.SkipWithError("espeak-ng or sox could not make the speech");
  const std::string ffmpeg = "ffmpeg -nostdin -v error -i '" + path + "' -af astats -f null - 2>/dev/null";
  double check_total = 0.0;
  double ffmpeg_total = 0.0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    if (std::system(ffmpeg.c_str()) != 0) return state.SkipWithError("ffmpeg failed");
    const auto t1 = std::chrono::steady_clock::now();
    const bool done = state.range(0) == 0 ? StandardCheck(path) : QlxCheck(path);
    const auto t2 = std::chrono::steady_clock::now();
    if (!done) return state.SkipWithError("the check gave no verdict");
    ffmpeg_total += Seconds(t1 - t0);
    check_total += Seconds(t2 - t1);
    state.SetIterationTime(Seconds(t2 - t1));
  }
  const auto n = static_cast<double>(state.iterations());
  state.counters["check_s"] = check_total / n;
  state.counters["ffmpeg_astats_s"] = ffmpeg_total / n;
  state.counters["ratio"] = check_total / ffmpeg_total;
  state.counters["sound_s"] = kSeconds;
}

BENCHMARK(BM_QualityCheckHourAgainstFfmpegAstats)
    ->ArgName("qlx")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

}  // namespace
