// Hostile IMA ADPCM blocks (0x0011: 256 bytes, 505 samples)
// through the compression manager's decoder (see acm_decoder_fuzz.h).
#include "fuzz/acm_decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const WAVEFORMATEX coded{0x0011, 1, 8000, 4055, 256, 4, 0};
  return acm_fuzz::DecodeHostileStream(coded, 8000, 1010, data, size);
}
