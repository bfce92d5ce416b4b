/*
 * Each of the two tones is a complete RIFF WAVE image built in memory: Beep writes the 44-byte
 * header at fixed offsets, then fills the rest with samples. The accessors build their image on
 * the first call and hand out a reference to that same vector from then on.
 */
#include "audio/controls/qlaudio/CQlXAudBeepSounds.h"

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

constexpr std::uint32_t kRate = 22050;
constexpr std::size_t kImageSize = 12714;
constexpr std::size_t kHeaderSize = 44;
// (12714 - 44) / 2 = 6335 samples, about 0.29 seconds at 22050 Hz.
constexpr std::size_t kSamples = (kImageSize - kHeaderSize) / 2;

// Low byte first, as RIFF requires. The vector must already reach past at + 1.
void Put16(std::vector<std::uint8_t>& out, std::size_t at, std::uint16_t value) {
  out[at] = static_cast<std::uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void Put32(std::vector<std::uint8_t>& out, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i)
    out[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * i));
}

// A short tone that fades in and out, so that it does not click.
std::vector<std::uint8_t> Beep(double hz) {
  std::vector<std::uint8_t> out(kImageSize, 0);
  std::memcpy(out.data(), "RIFF", 4);
  Put32(out, 4, static_cast<std::uint32_t>(kImageSize - 8));
  std::memcpy(out.data() + 8, "WAVEfmt ", 8);
  Put32(out, 16, 16);
  Put16(out, 20, 1);  // PCM
  Put16(out, 22, 1);  // mono
  Put32(out, 24, kRate);
  Put32(out, 28, kRate * 2);
  Put16(out, 32, 2);
  Put16(out, 34, 16);
  std::memcpy(out.data() + 36, "data", 4);
  Put32(out, 40, static_cast<std::uint32_t>(kSamples * 2));
  for (std::size_t i = 0; i < kSamples; ++i) {
    const double t = static_cast<double>(i) / kRate;
    const double envelope = std::sin(std::numbers::pi * static_cast<double>(i) / kSamples);
    const double value = 12000.0 * envelope * std::sin(2 * std::numbers::pi * hz * t);
    // The peak of 12000 fits 16 bits, and going through int16_t keeps the sign pattern: -1 is
    // stored as 0xFFFF.
    Put16(out, kHeaderSize + 2 * i,
          static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(value))));
  }
  return out;
}

}  // namespace

const std::vector<std::uint8_t>& InsertBeepWave() {
  static const std::vector<std::uint8_t> image = Beep(1200.0);
  return image;
}

const std::vector<std::uint8_t>& OverwriteBeepWave() {
  static const std::vector<std::uint8_t> image = Beep(800.0);
  return image;
}
