// Hostile A-law (0x0006) or mu-law (0x0007) bytes, chosen by the last byte,
// through the compression manager's decoder (see acm_decoder_fuzz.h).
#include "fuzz/acm_decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const WAVEFORMATEX coded{static_cast<WORD>(data[size - 1] & 1 ? 0x0007 : 0x0006), 1, 8000, 8000, 1, 8, 0};
  return acm_fuzz::DecodeHostileStream(coded, 8000, 2, data, size - 1);
}
