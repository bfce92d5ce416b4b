// For tests: known signals and a stage driven sample by sample into a sink.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <random>
#include <utility>
#include <vector>

#include "signal/quality/sr_sample_sink_for_tests.h"

namespace sr_test {

using Samples = std::vector<std::int16_t>;

inline std::int16_t Clamped(double value) {
  return static_cast<std::int16_t>(std::lround(std::clamp(value, -32768.0, 32767.0)));
}

// Gaussian values of deviation `sigma`, the same on every platform.
class Gaussian {
 public:
  explicit Gaussian(std::uint32_t seed = 1) : engine_(seed) {}
  double operator()(double sigma) {
    // Box-Muller from the engine's exactly specified output.
    const double u1 = (static_cast<double>(engine_()) + 1.0) / 4294967296.0;
    const double u2 = static_cast<double>(engine_()) / 4294967296.0;
    return sigma * std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
  }

 private:
  std::mt19937 engine_;
};

inline Samples Noise(std::size_t n, double sigma, std::uint32_t seed = 1) {
  Gaussian gauss(seed);
  Samples s(n);
  for (auto& x : s) x = Clamped(gauss(sigma));
  return s;
}

inline Samples Sine(std::size_t n, double amplitude, double hz, double rate) {
  Samples s(n);
  for (std::size_t i = 0; i < n; ++i) {
    s[i] = Clamped(amplitude * std::sin(2.0 * std::numbers::pi * hz * static_cast<double>(i) / rate));
  }
  return s;
}

inline Samples Negated(const Samples& input) {
  Samples out(input.size());
  std::transform(input.begin(), input.end(), out.begin(),
                 [](std::int16_t x) { return Clamped(-static_cast<double>(x)); });
  return out;
}

inline void Append(Samples& to, const Samples& more) {
  to.insert(to.end(), more.begin(), more.end());
}

// A stage of class Stage with the given parameters, ending in a sink.
template <class Stage>
struct StageWithSink {
  template <class Pars>
  explicit StageWithSink(const Pars& pars) {
    auto sink_owned = std::make_unique<SRSampleSink>();
    sink = sink_owned.get();
    stage = std::make_unique<Stage>(pars, std::move(sink_owned));
  }
  void Feed(const Samples& input) {
    for (std::int16_t x : input) stage->InputSample16(x);
  }
  // Feeds the input, ends it and hands back what came out.
  Samples Run(const Samples& input) {
    Feed(input);
    stage->EndOfInput();
    return sink->Take();
  }
  std::unique_ptr<Stage> stage;
  SRSampleSink* sink = nullptr;
};

}  // namespace sr_test
