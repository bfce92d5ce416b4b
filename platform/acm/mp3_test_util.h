// MP3 files for the tests, made and decoded by the ffmpeg tool: a generated
// WAV is encoded with the options given, and ffmpeg's own decoding of the
// result is the reference the decoders under test are held against.
#pragma once

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

namespace mp3_test {

using Samples = std::vector<std::int16_t>;

inline bool HaveFfmpeg() {
  static const bool found = std::system("ffmpeg -hide_banner -version >/dev/null 2>&1") == 0;
  return found;
}

inline void PutLe(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

// Two tones and a slow sweep, different on each channel, so that a lost,
// doubled or misplaced frame shows in the correlation.
inline Samples TestSignal(std::uint32_t rate, int channels, double seconds) {
  const auto frames = static_cast<std::size_t>(rate * seconds);
  Samples samples;
  samples.reserve(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    for (int c = 0; c < channels; ++c) {
      const double sweep = std::sin(2 * std::numbers::pi * (200.0 + 300.0 * t) * t * (c + 1));
      const double tone = std::sin(2 * std::numbers::pi * (440.0 + 110.0 * c) * t);
      samples.push_back(static_cast<std::int16_t>(std::lround(7000.0 * sweep + 5000.0 * tone)));
    }
  }
  return samples;
}

inline void WriteWav(const std::string& path, const Samples& samples, std::uint32_t rate, int channels) {
  std::vector<std::uint8_t> file;
  const auto data = static_cast<std::uint32_t>(samples.size() * 2);
  const auto block = static_cast<std::uint32_t>(channels * 2);
  file.insert(file.end(), {'R', 'I', 'F', 'F'});
  PutLe(file, 36 + data, 4);
  file.insert(file.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  PutLe(file, 16, 4);
  PutLe(file, 1, 2);
  PutLe(file, static_cast<std::uint32_t>(channels), 2);
  PutLe(file, rate, 4);
  PutLe(file, rate * block, 4);
  PutLe(file, block, 2);
  PutLe(file, 16, 2);
  file.insert(file.end(), {'d', 'a', 't', 'a'});
  PutLe(file, data, 4);
  for (std::int16_t s : samples) PutLe(file, static_cast<std::uint16_t>(s), 2);
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
}

inline std::vector<std::uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteAll(const std::string& path, const std::vector<std::uint8_t>& bytes) {
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Encodes the test signal to `path` with the ffmpeg output options given
// ("-c:a libmp3lame -b:a 64k"). False when ffmpeg fails.
inline bool EncodeWithFfmpeg(const std::string& path, std::uint32_t rate, int channels, double seconds,
                             const std::string& options) {
  const std::string wav = path + ".source.wav";
  WriteWav(wav, TestSignal(rate, channels, seconds), rate, channels);
  const std::string command =
      "ffmpeg -nostdin -hide_banner -v error -y -i '" + wav + "' " + options + " '" + path + "'";
  const bool made = std::system(command.c_str()) == 0;
  std::filesystem::remove(wav);
  return made;
}

// Encodes the test signal to `mp3_path`; `options` are ffmpeg output options
// ("-b:a 64k -write_xing 0"). False when ffmpeg fails.
inline bool MakeMp3(const std::string& mp3_path, std::uint32_t rate, int channels, double seconds,
                    const std::string& options) {
  return EncodeWithFfmpeg(mp3_path, rate, channels, seconds, "-c:a libmp3lame " + options);
}

// ffmpeg's decoding of `mp3_path` to 16-bit PCM with `channels` channels
// (mixed), or through the audio filter `filter` when one is given
// ("pan=mono|c0=c0": the first channel alone).
inline Samples DecodeWithFfmpeg(const std::string& mp3_path, int channels, const std::string& filter = "") {
  const std::string raw = mp3_path + ".reference.raw";
  const std::string shape = filter.empty() ? "-ac " + std::to_string(channels) : "-af '" + filter + "'";
  const std::string command =
      "ffmpeg -nostdin -hide_banner -v error -y -i '" + mp3_path + "' -f s16le " + shape + " '" + raw + "'";
  if (std::system(command.c_str()) != 0) return {};
  const auto bytes = ReadAll(raw);
  std::filesystem::remove(raw);
  Samples samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] =
        static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
  return samples;
}

struct Agreement {
  double correlation = 0;  // at the best lag
  double rms_error = 0;    // at that lag, in 16-bit units
  long lag = 0;            // samples of `decoded` before the reference's first
};

// Compares mono or interleaved sample streams over their common part at the
// lag (within +-`max_lag` sample frames) where they agree best.
inline Agreement Compare(const Samples& decoded, const Samples& reference, int channels, long max_lag) {
  Agreement best{-2, 0, 0};
  for (long lag = -max_lag; lag <= max_lag; ++lag) {
    const long shift = lag * channels;
    double xy = 0, xx = 0, yy = 0, err = 0;
    std::size_t n = 0;
    for (std::size_t i = 0; i < reference.size(); ++i) {
      const long j = static_cast<long>(i) + shift;
      if (j < 0 || j >= static_cast<long>(decoded.size())) continue;
      const double x = decoded[static_cast<std::size_t>(j)], y = reference[i];
      xy += x * y;
      xx += x * x;
      yy += y * y;
      err += (x - y) * (x - y);
      ++n;
    }
    if (n == 0 || xx == 0 || yy == 0) continue;
    const double r = xy / std::sqrt(xx * yy);
    if (r > best.correlation) best = {r, std::sqrt(err / static_cast<double>(n)), lag};
  }
  return best;
}

}  // namespace mp3_test
