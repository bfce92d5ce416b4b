// Hostile GSM 6.10 blocks (0x0031 at 8000 Hz: 65 bytes, 320 samples)
// through the compression manager's decoder (see acm_decoder_fuzz.h).
#include "fuzz/acm_decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const WAVEFORMATEX coded{0x0031, 1, 8000, 1625, 65, 0, 0};
  return acm_fuzz::DecodeHostileStream(coded, 8000, 640, data, size);
}
