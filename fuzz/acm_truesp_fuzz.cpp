// Hostile DSS G.723.1 units (0xFFFC, ids 2 and 3: 25 bytes, 240 samples)
// through the compression manager's decoder (see acm_decoder_fuzz.h).
#include "fuzz/acm_decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const WAVEFORMATEX coded{0xFFFC, 1, 8000, 834, 25, 0, 0};
  return acm_fuzz::DecodeHostileStream(coded, 8000, 480, data, size);
}
