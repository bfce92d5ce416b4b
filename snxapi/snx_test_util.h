// Helpers of the sound-file library's tests: a scratch folder per test and
// DSS files built byte by byte.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "platform/system/win_system.h"

namespace snx_test {

using Bytes = std::vector<std::uint8_t>;

// A folder of its own for one test, removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    static std::atomic<int> counter{0};
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    path_ = std::filesystem::temp_directory_path() /
            ("snx_" + name + "_" + std::to_string(std::random_device{}()) + "_" + std::to_string(counter++));
    std::filesystem::create_directories(path_);
  }
  ~ScratchFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  std::string File(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// The process's time zone for one test ("UTC0", "XST-1" one hour east).
class ScopedTimeZone {
 public:
  explicit ScopedTimeZone(const char* zone) {
    char old[128] = {};
    had_ = GetEnvironmentVariableA("TZ", old, sizeof old) > 0;
    old_ = old;
    SetEnvironmentVariableA("TZ", zone);
  }
  ~ScopedTimeZone() { SetEnvironmentVariableA("TZ", had_ ? old_.c_str() : nullptr); }
  ScopedTimeZone(const ScopedTimeZone&) = delete;
  ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

 private:
  bool had_ = false;
  std::string old_;
};

// The lines of a text whose lines end in CR LF; false in `all_crlf` when a
// line ends otherwise.
inline std::vector<std::string> CrLfLines(const std::string& text, bool* all_crlf) {
  std::vector<std::string> lines;
  *all_crlf = true;
  size_t start = 0;
  while (start < text.size()) {
    const size_t lf = text.find('\n', start);
    const size_t end = lf == std::string::npos ? text.size() : lf;
    if (end == start || text[end - 1] != '\r' || lf == std::string::npos) *all_crlf = false;
    const size_t cut = end > start && text[end - 1] == '\r' ? end - 1 : end;
    lines.push_back(text.substr(start, cut - start));
    start = end + 1;
  }
  return lines;
}

inline Bytes ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void WriteAll(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline std::uint32_t Le32(const Bytes& b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}
inline std::uint16_t Le16(const Bytes& b, size_t at) {
  return static_cast<std::uint16_t>(b[at] | b[at + 1] << 8);
}

// A DSS header 1 with `count` headers and the value 3 at offset 8.
inline Bytes DssHeader1(std::uint8_t count, std::uint32_t kind = 3) {
  Bytes h(512, 0xFF);
  h[0] = count;
  h[1] = 'd';
  h[2] = 's';
  h[3] = 's';
  h[4] = 1;
  h[5] = 0;
  for (int i = 0; i < 4; ++i) h[8 + i] = static_cast<std::uint8_t>(kind >> (8 * i));
  return h;
}

// One data block as it lies on disk, built from its codec-order form: the
// frame pointer, the number of frames beginning in it, the id and the bytes
// from offset 6 on.
inline Bytes DssBlock(std::uint16_t frame_pointer, std::uint8_t frames, std::uint8_t id,
                      const Bytes& payload) {
  Bytes codec(512, 0);
  const std::uint16_t word = static_cast<std::uint16_t>((frame_pointer << 7) | 0xF);
  codec[0] = static_cast<std::uint8_t>(word >> 8);
  codec[1] = static_cast<std::uint8_t>(word & 0xFF);
  codec[2] = 0xFF;
  codec[3] = frames;
  codec[4] = 0xFF;
  codec[5] = id;
  std::copy_n(payload.begin(), std::min<size_t>(payload.size(), 506), codec.begin() + 6);
  for (size_t i = 0; i < 512; i += 2) std::swap(codec[i], codec[i + 1]);
  return codec;
}

inline Bytes RandomBytes(size_t n, std::uint32_t seed, std::uint8_t max = 0xFE) {
  std::mt19937 gen(seed);
  std::uniform_int_distribution<int> dist(0, max);
  Bytes out(n);
  for (auto& b : out) b = static_cast<std::uint8_t>(dist(gen));
  return out;
}

// The first `size` bytes of a file, as a cut copy holds them.
inline Bytes Cut(Bytes bytes, size_t size) {
  bytes.resize(size);
  return bytes;
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

}  // namespace snx_test
