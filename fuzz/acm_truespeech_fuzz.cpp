// Hostile DSP Group TrueSpeech blocks (0x0022: 32 bytes, 240 samples)
// through the compression manager's decoder (see acm_decoder_fuzz.h).
#include "fuzz/acm_decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const WAVEFORMATEX coded{0x0022, 1, 8000, 1067, 32, 1, 0};
  return acm_fuzz::DecodeHostileStream(coded, 8000, 480, data, size);
}
