// The compressed container against a bare zlib loop over the same 100 MB:
// packing (read the file, gzwrite it) and unpacking (gzread, write the file),
// in the 16384-byte chunks the sound-file library uses. The ratio of the
// container's time to the bare loop's is the figure that counts.
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Tessel/brx_base/ql_file_name.h"
#include "Tessel/brx_base/ql_gz_container.h"
#include "platform/system/win_path.h"

namespace fs = std::filesystem;

namespace {

// Four benchmarks move the same generated recording between plain and compressed form, two through
// the QlGz functions and two through plain zlib calls. The first benchmark to run creates the
// Files object, which writes the source into a scratch folder and removes the folder at program
// exit. The unpacking runs need a compressed file and make it themselves, untimed, when the
// packing runs have not left one. All four report the uncompressed size as bytes processed, so
// packing and unpacking rates share one scale. The size is 104857600 bytes, exactly 6400 chunks.
constexpr size_t kFileSize = 100u << 20;
constexpr uint32_t kChunk = 16384;

// A folder of the run's own with the source: 16-bit audio-like samples, a
// tone with noise, compressible as recordings are.
class Files {
 public:
  Files()
      : root_(fs::temp_directory_path() / ("ql_container_bench_" + std::to_string(std::random_device{}()))) {
    fs::create_directories(root_ / "bare");
    fs::create_directories(root_ / "out");
    std::ofstream out(Source(), std::ios::binary);
    // The fixed seed makes the source identical from run to run, so compression always faces the
    // same data.
    std::mt19937 noise(42);
    std::vector<int16_t> block(kChunk / 2);
    size_t sample = 0;
    for (size_t done = 0; done < kFileSize; done += kChunk) {
      for (auto& v : block) {
        // The sample number runs on across blocks, so the tone has no jump at a chunk border. One
        // period is about 100 samples.
        double tone = 6000.0 * std::sin(static_cast<double>(sample++) * 0.0625);
        // The noise lies between -256 and 255, so with the tone's 6000 the sum stays within 6256
        // either way and fits 16 bits.
        v = static_cast<int16_t>(tone + static_cast<double>(noise() % 512) - 256.0);
      }
      out.write(reinterpret_cast<const char*>(block.data()), kChunk);
    }
  }
  ~Files() {
    std::error_code ignored;
    // The overload with an error code does not report failures by throwing, which matters because
    // an exception leaving a destructor ends the program.
    fs::remove_all(root_, ignored);
  }
  // A second object with the same root would delete the folder while the first still uses it.
  Files(const Files&) = delete;
  Files& operator=(const Files&) = delete;

  std::string Source() const { return (root_ / "memo.wav").string(); }
  std::string Container() const { return (root_ / "memo.zrd").string(); }
  std::string BareGz() const { return (root_ / "bare" / "memo.gz").string(); }
  std::string BareOut() const { return (root_ / "bare" / "memo.wav").string(); }
  // The unpacked file has the source's name, so it goes to a separate folder and leaves the source
  // intact.
  std::string Out() const { return (root_ / "out" / "memo.wav").string(); }
  CQlFileName Name(const std::string& native, bool folder = false) const {
    CQlFileName name;
    name.SetFullName(CQlString(platform::ToWindowsPath(native).c_str()), folder);
    return name;
  }

 private:
  fs::path root_;
};

const Files& TheFiles() {
  static const Files files;
  return files;
}

void BM_ContainerPack(benchmark::State& state) {
  const Files& f = TheFiles();
  const CQlFileName source = f.Name(f.Source());
  for (auto _ : state) {
    if (QlGzPackFile(source, nullptr, nullptr, kChunk) != kQlGzOk) state.SkipWithError("pack failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}

void BM_BareGzWrite(benchmark::State& state) {
  const Files& f = TheFiles();
  std::vector<char> buffer(kChunk);
  for (auto _ : state) {
    std::ifstream in(f.Source(), std::ios::binary);
    gzFile gz = gzopen(f.BareGz().c_str(), "wb");
    // A short last read sets the stream's fail state but still delivers bytes; gcount lets them
    // through. The next read yields 0 and ends the loop.
    while (in.read(buffer.data(), kChunk) || in.gcount() > 0)
      gzwrite(gz, buffer.data(), static_cast<unsigned>(in.gcount()));
    // Closing writes out what zlib still holds, so it belongs inside the timed loop.
    gzclose(gz);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}

void BM_ContainerUnpack(benchmark::State& state) {
  const Files& f = TheFiles();
  // Needed when a benchmark filter selects this run without the packing one.
  if (!fs::exists(f.Container())) QlGzPackFile(f.Name(f.Source()), nullptr, nullptr, kChunk);
  const CQlFileName container = f.Name(f.Container());
  // Appending an empty component leaves a trailing separator, and the flag marks the name as a
  // folder rather than a file.
  const CQlFileName destination = f.Name((fs::path(f.Out()).parent_path() / "").string(), true);
  for (auto _ : state) {
    if (QlGzUnpackFile(container, &destination, nullptr, kChunk) != kQlGzOk)
      state.SkipWithError("unpack failed");
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}

void BM_BareGzRead(benchmark::State& state) {
  const Files& f = TheFiles();
  if (!fs::exists(f.BareGz())) {
    std::ifstream in(f.Source(), std::ios::binary);
    gzFile gz = gzopen(f.BareGz().c_str(), "wb");
    std::vector<char> block(kChunk);
    while (in.read(block.data(), kChunk) || in.gcount() > 0)
      gzwrite(gz, block.data(), static_cast<unsigned>(in.gcount()));
    gzclose(gz);
  }
  std::vector<char> buffer(kChunk);
  for (auto _ : state) {
    gzFile gz = gzopen(f.BareGz().c_str(), "rb");
    std::ofstream out(f.BareOut(), std::ios::binary | std::ios::trunc);
    // gzread returns 0 at the end and -1 on an error, and either stops the loop.
    int n = 0;
    while ((n = gzread(gz, buffer.data(), kChunk)) > 0) out.write(buffer.data(), n);
    gzclose(gz);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kFileSize));
}

}  // namespace

// Fixed iteration counts give each bare run and its container peer the same number of passes.
BENCHMARK(BM_BareGzWrite)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ContainerPack)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BareGzRead)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ContainerUnpack)->Unit(benchmark::kMillisecond)->Iterations(5);
