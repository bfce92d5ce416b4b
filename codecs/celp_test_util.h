// Test material of the CELP tests and benchmarks: a synthetic voiced signal,
// the segmental signal-to-noise ratio of a coded round trip and the delay
// that best aligns output with input. (Speech: speech_test_util.h.)
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "codecs/speech_test_util.h"

namespace celp_test {

// A voiced, speech-like signal: a glottal pulse train with a drifting pitch
// through two drifting formant resonators, with a little noise and a
// syllable envelope. Deterministic for a seed.
inline std::vector<int16_t> VoicedSignal(int rate, double seconds, unsigned seed = 1) {
  std::mt19937 random(seed);
  std::normal_distribution<double> noise(0.0, 1.0);
  const auto n = static_cast<size_t>(rate * seconds);
  std::vector<int16_t> out(n);
  double y1 = 0, y2 = 0, z1 = 0, z2 = 0, phase = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / rate;
    const double pitch = 120.0 + 30.0 * std::sin(2 * std::numbers::pi * 0.7 * t);
    phase += pitch / rate;
    double source = 0.1 * noise(random);
    if (phase >= 1.0) {
      phase -= 1.0;
      source += 60.0;
    }
    auto resonate = [rate](double x, double f, double bw, double& m1, double& m2) {
      const double r = std::exp(-std::numbers::pi * bw / rate);
      const double y = x + 2 * r * std::cos(2 * std::numbers::pi * f / rate) * m1 - r * r * m2;
      m2 = m1;
      m1 = y;
      return y;
    };
    const double f1 = 500.0 + 200.0 * std::sin(2 * std::numbers::pi * 1.3 * t);
    const double f2 = 1500.0 + 400.0 * std::cos(2 * std::numbers::pi * 0.9 * t);
    const double v = resonate(resonate(source, f1, 80.0, y1, y2), f2, 120.0, z1, z2);
    const double envelope = 0.55 + 0.45 * std::sin(2 * std::numbers::pi * 3.0 * t);
    out[i] = static_cast<int16_t>(std::clamp(v * 12.0 * envelope, -32000.0, 32000.0));
  }
  return out;
}

// The spoken sentences at 16 or 8 kHz, or 8 s of a synthetic voiced signal
// when espeak-ng or sox is missing (benchmarks run without them too).
inline const std::vector<int16_t>& SpeechOrVoicedSignal(int rate) {
  static const std::vector<int16_t> synthetic_wide = VoicedSignal(16000, 8.0);
  static const std::vector<int16_t> synthetic_narrow = VoicedSignal(8000, 8.0);
  const std::vector<int16_t>& spoken = rate == 16000 ? codec_test::Speech16k() : codec_test::Speech8k();
  if (!spoken.empty()) return spoken;
  return rate == 16000 ? synthetic_wide : synthetic_narrow;
}

// Mean over the 10 ms frames whose input is not near silence (mean square
// at least 100^2) of the frame's SNR in dB, each limited to -10..35 dB;
// output sample n + delay is compared with input sample n.
inline double SegmentalSnr(const std::vector<int16_t>& in, const std::vector<int16_t>& out, int delay,
                           int frame) {
  double sum = 0;
  int frames = 0;
  for (size_t start = 0; start + frame + delay <= std::min(in.size() + delay, out.size()); start += frame) {
    double signal = 0, error = 0;
    for (int n = 0; n < frame; ++n) {
      const double x = in[start + n];
      const double e = x - out[start + n + delay];
      signal += x * x;
      error += e * e;
    }
    if (signal < 100.0 * 100.0 * frame) continue;
    sum += std::clamp(10 * std::log10(signal / std::max(error, 1e-9)), -10.0, 35.0);
    ++frames;
  }
  return frames == 0 ? 0 : sum / frames;
}

// The lag 0..max_lag at which the output best matches the input.
inline int BestLag(const std::vector<int16_t>& in, const std::vector<int16_t>& out, int max_lag) {
  int best = 0;
  double best_value = -1e300;
  for (int lag = 0; lag <= max_lag; ++lag) {
    double sum = 0;
    for (size_t n = 0; n + lag < out.size() && n < in.size(); ++n)
      sum += static_cast<double>(in[n]) * out[n + lag];
    if (sum > best_value) {
      best_value = sum;
      best = lag;
    }
  }
  return best;
}

}  // namespace celp_test
