// Speech for the codec tests and benchmarks: a few sentences spoken by
// espeak-ng and brought to 16 or 8 kHz 16-bit mono by sox, made once per
// program and rate. sox runs repeatable and without dither, so that every
// run codes the same samples.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "codecs/codec_test_util.h"

namespace codec_test {

// The samples at `rate` Hz, or an empty vector when espeak-ng or sox is
// missing (both come with scripts/install-deps).
inline std::vector<int16_t> SpokenSentences(int rate) {
  TempFolder folder;
  const std::string raw = folder.File("speech.raw");
  const std::string command =
      "espeak-ng -v en -s 160 --stdout 'The quick brown fox jumps over the lazy dog. "
      "Please dictate the letter to the office before noon, and check the figures twice.' 2>/dev/null"
      " | sox -q -R -D -t wav - -t raw -r " +
      std::to_string(rate) + " -e signed-integer -b 16 -c 1 -L '" + raw + "' 2>/dev/null";
  std::vector<int16_t> samples;
  if (std::system(command.c_str()) != 0) return samples;
  std::ifstream in(raw, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  samples.resize(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(static_cast<uint8_t>(bytes[2 * i]) |
                                      static_cast<uint8_t>(bytes[2 * i + 1]) << 8);
  return samples;
}

inline const std::vector<int16_t>& Speech16k() {
  static const std::vector<int16_t> speech = SpokenSentences(16000);
  return speech;
}

inline const std::vector<int16_t>& Speech8k() {
  static const std::vector<int16_t> speech = SpokenSentences(8000);
  return speech;
}

}  // namespace codec_test
