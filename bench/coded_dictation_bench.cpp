// A dictation in a coded format in the audio driver: opening and saving an
// hour of it (MCI_OPEN, MCI_SAVE, MCI_CLOSE) against decoding and encoding
// the same data through the codec stream layer alone, in the same iteration
// (counter "ratio", at most 1.2); inserting one second of recording into the
// middle of an hour against the same into a minute (counter "ratio", at most
// 2). The format is CELP when the codec stream layer has the CELP stream,
// else Speex (the benchmark names the one it ran).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "codecs/QlAcmDriver.h"
#include "platform/audiodrv/AudioDriverSimulation.h"
#include "platform/audiodrv/QlAudioDriver.h"
#include "platform/audiodrv/WaveChunksTestSupport.h"
#include "platform/audiodrv/WaveStore.h"
#include "platform/msgloop/clock.h"
#include "platform/msgloop/scheduler.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Coding {
  const char* name;
  qlaudiodrv::SoundFormat format;
  ECodecType engine;
};

qlaudiodrv::SoundFormat Coded(WORD tag, DWORD bytes_per_second, WORD block, WORD bits) {
  qlaudiodrv::SoundFormat format;
  format.tag = tag;
  format.bytesPerSecond = bytes_per_second;
  format.blockAlign = block;
  format.bits = bits;
  qlaudiodrv::CompleteFormat(format);
  return format;
}

// CELP at 16 kHz when its stream is built, else Speex.
const Coding& TheCoding() {
  static const Coding coding = [] {
    Coding celp{"CELP", Coded(WAVE_FORMAT_BRX_CELP, 2400, 24, 0), CODEC_TYPE_CELP};
    if (qlaudiodrv::CodingOf(celp.format) == qlaudiodrv::Coding::kCoded) return celp;
    return Coding{"Speex", Coded(WAVE_FORMAT_ORVANE_SPEEX, 3475, 139, 16), CODEC_TYPE_SPEEX};
  }();
  return coding;
}

// A voice-like signal: two partials under a syllable envelope.
std::vector<std::int16_t> Voice(std::size_t samples, std::size_t offset) {
  std::vector<std::int16_t> out(samples);
  for (std::size_t i = 0; i < samples; ++i) {
    const double t = static_cast<double>(i + offset) / 16000;
    const double envelope = 0.55 + 0.45 * std::sin(2 * std::numbers::pi * 3 * t);
    out[i] = static_cast<std::int16_t>(envelope * (6000 * std::sin(2 * std::numbers::pi * 180 * t) +
                                                   2500 * std::sin(2 * std::numbers::pi * 560 * t)));
  }
  return out;
}

// A folder of the run's own, removed at its end.
struct ScratchFolder {
  ScratchFolder()
      : path(fs::temp_directory_path() /
             ("coded-dictation-bench-" + std::to_string(std::random_device{}()))) {
    fs::create_directories(path);
  }
  ~ScratchFolder() {
    std::error_code ignored;
    fs::remove_all(path, ignored);
  }
  fs::path path;
};

std::string Folder() {
  static const ScratchFolder folder;
  return folder.path.string();
}

// The coded dictation of `seconds`, saved once by the driver's own store.
const std::string& DictationFile(std::size_t seconds) {
  static std::vector<std::pair<std::size_t, std::string>> made;
  for (const auto& [length, path] : made)
    if (length == seconds) return path;
  qlaudiodrv::SoundFile file;
  file.format = TheCoding().format;
  file.coding = qlaudiodrv::Coding::kCoded;
  for (std::size_t s = 0; s < seconds; ++s) file.sound.Insert(file.sound.size(), Voice(16000, s * 16000));
  const std::string path = Folder() + "/dictation" + std::to_string(seconds) + ".wav";
  if (qlaudiodrv::SaveSoundFile(path, file) != 0) std::fprintf(stderr, "cannot write %s\n", path.c_str());
  made.emplace_back(seconds, path);
  return made.back().second;
}

// Runs the data through one stream in pieces of `piece` source bytes.
std::size_t Convert(HACMSTREAM stream, ECodecType engine, const BYTE* data, std::size_t size,
                    std::size_t piece, std::vector<BYTE>& out) {
  std::vector<BYTE> buffer;
  std::size_t written = 0;
  for (std::size_t at = 0; at < size; at += piece) {
    const auto length = static_cast<DWORD>(std::min(piece, size - at));
    DWORD room = 0;
    AcmStreamSize(stream, length, &room, 0, engine);
    buffer.resize(room);
    DWORD used = 0;
    AcmSyncStreamConvert(stream, const_cast<BYTE*>(data + at), length, buffer.data(), room, &used, engine);
    out.insert(out.end(), buffer.begin(), buffer.begin() + used);
    written += used;
  }
  return written;
}

// Decodes the data and encodes the samples again through the codec stream
// layer alone, in the pieces the driver converts.
void CodecLayerRoundTrip(const std::vector<BYTE>& data) {
  const Coding& coding = TheCoding();
  std::vector<BYTE> coded = coding.format.Record();
  std::vector<BYTE> pcm = qlaudiodrv::SoundFormat::Pcm(16000).Record();
  auto* coded_format = reinterpret_cast<LPWAVEFORMATEX>(coded.data());
  auto* pcm_format = reinterpret_cast<LPWAVEFORMATEX>(pcm.data());
  HACMSTREAM decoder = nullptr, encoder = nullptr;
  AcmSyncStreamOpen(&decoder, coded_format, pcm_format, ACM_STREAMOPENF_NONREALTIME, coding.engine);
  AcmSyncStreamOpen(&encoder, pcm_format, coded_format, ACM_STREAMOPENF_NONREALTIME, coding.engine);
  std::vector<BYTE> samples, again;
  const std::size_t block = coding.format.blockAlign;
  Convert(decoder, coding.engine, data.data(), data.size(), 2000 / block * block, samples);
  Convert(encoder, coding.engine, samples.data(), samples.size(), 32000, again);
  benchmark::DoNotOptimize(again.data());
  AcmStreamClose(decoder, coding.engine);
  AcmStreamClose(encoder, coding.engine);
}

class Driver {
 public:
  Driver() : driver_(QlAudioDriverCreate()) {}
  UINT Open(const std::string& path) {
    MCI_OPEN_PARMS open{};
    open.lpstrDeviceType = "dictaudio";
    open.lpstrElementName = path.c_str();
    return Send(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_OPEN_ELEMENT, &open) == 0 ? open.wDeviceID : 0;
  }
  DWORD Send(UINT id, UINT command, DWORD flags, void* block) {
    return driver_->SendControlCommand(id, command, flags, reinterpret_cast<DWORD_PTR>(block));
  }

 private:
  std::unique_ptr<QlAudioDriver> driver_;
};

double Seconds(Clock::duration d) {
  return std::chrono::duration<double>(d).count();
}

void BM_OpenAndSaveAnHourAgainstTheCodecLayer(benchmark::State& state) {
  const std::string& path = DictationFile(3600);
  const std::vector<BYTE> data = audiodrv_test::ReadWaveChunks(path).data;
  const std::string copy = Folder() + "/saved.wav";
  Driver driver;
  double driver_time = 0, codec_time = 0;
  for (auto _ : state) {
    const auto start = Clock::now();
    const UINT id = driver.Open(path);
    MCI_SAVE_PARMS save{0, copy.c_str()};
    const DWORD saved = driver.Send(id, MCI_SAVE, MCI_SAVE_FILE, &save);
    driver.Send(id, MCI_CLOSE, 0, nullptr);
    const auto middle = Clock::now();
    CodecLayerRoundTrip(data);
    const auto end = Clock::now();
    if (id == 0 || saved != 0) state.SkipWithError("the driver did not open and save the dictation");
    driver_time += Seconds(middle - start);
    codec_time += Seconds(end - middle);
    state.SetIterationTime(Seconds(middle - start));
  }
  state.SetLabel(TheCoding().name);
  state.counters["codec_layer_s"] = codec_time / static_cast<double>(state.iterations());
  state.counters["ratio"] = driver_time / codec_time;
}
BENCHMARK(BM_OpenAndSaveAnHourAgainstTheCodecLayer)->UseManualTime()->Iterations(2)->Unit(benchmark::kSecond);

// Records one second (100 blocks of 10 ms, as the driver records) into the
// middle of the open dictation and restores it afterwards.
double InsertOneSecond(Driver& driver, UINT id, DWORD length) {
  MCI_SEEK_PARMS seek{0, length / 2};
  driver.Send(id, MCI_SEEK, MCI_TO, &seek);
  MCI_RECORD_PARMS record{};
  const auto start = Clock::now();
  driver.Send(id, MCI_RECORD, MCI_RECORD_INSERT, &record);
  platform::Scheduler::Current().RunFor(1000);
  driver.Send(id, MCI_STOP, 0, nullptr);
  const auto end = Clock::now();
  driver.Send(id, MCI_RESTORE_FILESTATUS, 0, nullptr);
  return Seconds(end - start);
}

void BM_InsertOneSecondIntoAnHourAgainstAMinute(benchmark::State& state) {
  platform::VirtualTimeScope time;
  GetAudioDriverSimulation().Reset();
  GetAudioDriverSimulation().microphone = {{8000, 3600000}};
  Driver driver;
  const UINT hour = driver.Open(DictationFile(3600));
  const UINT minute = driver.Open(DictationFile(60));
  driver.Send(hour, MCI_STORE_FILESTATUS, 0, nullptr);
  driver.Send(minute, MCI_STORE_FILESTATUS, 0, nullptr);
  double hour_time = 0, minute_time = 0;
  for (auto _ : state) {
    const double h = InsertOneSecond(driver, hour, 3600000);
    minute_time += InsertOneSecond(driver, minute, 60000);
    hour_time += h;
    state.SetIterationTime(h);
  }
  if (hour == 0 || minute == 0) state.SkipWithError("the driver did not open the dictations");
  driver.Send(hour, MCI_CLOSE, 0, nullptr);
  driver.Send(minute, MCI_CLOSE, 0, nullptr);
  state.SetLabel(TheCoding().name);
  state.counters["minute_ms"] = 1000 * minute_time / static_cast<double>(state.iterations());
  state.counters["ratio"] = hour_time / minute_time;
}
BENCHMARK(BM_InsertOneSecondIntoAnHourAgainstAMinute)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
