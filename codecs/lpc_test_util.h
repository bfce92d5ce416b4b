// Helpers of the LPC codec tests: the encoder's DC filter as a reference and
// the SNR of decoded output against it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace codec_test {

// The LPC encoder's DC filter over the whole input, from rest.
inline std::vector<float> LpcDcFiltered(const std::vector<int16_t>& pcm) {
  std::vector<float> out(pcm.size());
  float x1 = 0, y1 = 0;
  for (std::size_t i = 0; i < pcm.size(); ++i) {
    const float x = pcm[i];
    const float y = 0.980601f * y1 + 0.9903004f * (x - x1);
    out[i] = y;
    x1 = x;
    y1 = y;
  }
  return out;
}

// The SNR in dB of `decoded` from sample `delay` on against `reference`.
inline double SnrDb(const std::vector<float>& reference, const std::vector<int16_t>& decoded,
                    std::size_t delay) {
  double signal = 0, error = 0;
  for (std::size_t i = 0; i + delay < decoded.size() && i < reference.size(); ++i) {
    signal += static_cast<double>(reference[i]) * reference[i];
    const double e = decoded[i + delay] - reference[i];
    error += e * e;
  }
  return 10 * std::log10(signal / std::max(error, 1e-9));
}

}  // namespace codec_test
