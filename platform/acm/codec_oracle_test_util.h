// ffmpeg as the oracle of the speech codecs' tests: coded WAV files with a
// given format record, files decoded by the ffmpeg tool to 16-bit mono
// samples, and ffmpeg's own encoding of a signal.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/acm/mp3_test_util.h"
#include "platform/system/win_types.h"

namespace codec_oracle {

using Bytes = std::vector<std::uint8_t>;
using Samples = mp3_test::Samples;

// Deterministic bytes from a linear congruential generator.
inline Bytes PseudoRandom(std::size_t count, std::uint32_t seed) {
  Bytes bytes(count);
  for (auto& b : bytes) {
    seed = seed * 1664525u + 1013904223u;
    b = static_cast<std::uint8_t>(seed >> 24);
  }
  return bytes;
}

inline bool Run(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

inline std::string Quoted(const std::string& path) {
  return "'" + path + "'";
}

// A WAV file of `format` (with the cbSize extra bytes that follow it in
// `format_bytes`) around `data`.
inline Bytes CodedWav(const Bytes& format_bytes, const Bytes& data) {
  Bytes file;
  file.reserve(64 + format_bytes.size() + data.size());
  const auto put = [&](std::uint32_t value, int bytes) { mp3_test::PutLe(file, value, bytes); };
  const auto tag = [&](const char* id) {
    for (int i = 0; i < 4; ++i) file.push_back(static_cast<std::uint8_t>(id[i]));
  };
  const auto fmt = static_cast<std::uint32_t>(format_bytes.size());
  tag("RIFF");
  put(4 + 8 + fmt + (fmt & 1) + 8 + static_cast<std::uint32_t>(data.size()), 4);
  tag("WAVE");
  tag("fmt ");
  put(fmt, 4);
  for (std::uint8_t b : format_bytes) file.push_back(b);
  if (fmt & 1) file.push_back(0);
  tag("data");
  put(static_cast<std::uint32_t>(data.size()), 4);
  for (std::uint8_t b : data) file.push_back(b);
  return file;
}

// The bytes of a format record and the `extra` bytes its cbSize counts.
inline Bytes FormatBytes(const WAVEFORMATEX& format, const Bytes& extra = {}) {
  WAVEFORMATEX record = format;
  record.cbSize = static_cast<WORD>(extra.size());
  const auto* raw = reinterpret_cast<const std::uint8_t*>(&record);
  Bytes bytes(raw, raw + sizeof record);
  for (std::uint8_t b : extra) bytes.push_back(b);
  return bytes;
}

// The body of the first chunk `id` of a RIFF file, empty when there is none.
inline Bytes Chunk(const Bytes& riff, const char* id) {
  for (std::size_t at = 12; at + 8 <= riff.size();) {
    const std::uint32_t size = riff[at + 4] | (riff[at + 5] << 8) | (riff[at + 6] << 16) |
                               (static_cast<std::uint32_t>(riff[at + 7]) << 24);
    if (std::memcmp(riff.data() + at, id, 4) == 0) {
      const std::size_t end = std::min<std::size_t>(riff.size(), at + 8 + size);
      return Bytes(riff.begin() + static_cast<long>(at + 8), riff.begin() + static_cast<long>(end));
    }
    at += 8 + size + (size & 1);
  }
  return {};
}

inline Samples ToSamples(const Bytes& bytes) {
  Samples samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] =
        static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8)));
  return samples;
}

inline Bytes ToBytes(const Samples& samples) {
  Bytes bytes;
  bytes.reserve(samples.size() * 2);
  for (std::int16_t s : samples) mp3_test::PutLe(bytes, static_cast<std::uint16_t>(s), 2);
  return bytes;
}

// ffmpeg's decoding of `path` to 16-bit mono samples; `input_options` go
// before the input ("-f g723_1"), `filters` after it ("-af aresample=12000").
// Empty when ffmpeg fails.
inline Samples Decode(const std::string& path, const std::string& input_options = "",
                      const std::string& filters = "") {
  const std::string raw = path + ".decoded.raw";
  if (!Run("ffmpeg -nostdin -hide_banner -v error -y " + input_options + " -i " + Quoted(path) + " " +
           filters + " -f s16le -ac 1 " + Quoted(raw)))
    return {};
  const Bytes bytes = mp3_test::ReadAll(raw);
  std::filesystem::remove(raw);
  return ToSamples(bytes);
}

// ffmpeg's encoding of mono `samples` at `rate` with `output_options`
// ("-c:a libgsm_ms -f wav") into the file's bytes; empty when it fails.
inline Bytes Encode(const std::string& path, const Samples& samples, std::uint32_t rate,
                    const std::string& output_options) {
  const std::string wav = path + ".source.wav";
  mp3_test::WriteWav(wav, samples, rate, 1);
  const bool made = Run("ffmpeg -nostdin -hide_banner -v error -y -i " + Quoted(wav) + " " + output_options +
                        " " + Quoted(path));
  std::filesystem::remove(wav);
  return made ? mp3_test::ReadAll(path) : Bytes{};
}

// The largest difference between two sample runs over their common length.
inline int LargestDifference(const Samples& a, const Samples& b, std::size_t offset_in_a = 0) {
  int largest = 0;
  for (std::size_t i = 0; i + offset_in_a < a.size() && i < b.size(); ++i)
    largest = std::max(largest, std::abs(a[i + offset_in_a] - b[i]));
  return largest;
}

}  // namespace codec_oracle
