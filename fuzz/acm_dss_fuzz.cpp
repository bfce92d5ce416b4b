// Hostile DSS standard-play units (0x0121 at 12000 Hz, ids 0 and 1, 42
// bytes) through the compression manager's decoder, to the PCM rate the
// last byte chooses (see acm_decoder_fuzz.h).
#include "fuzz/acm_decoder_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  constexpr DWORD kRates[] = {16000, 12000, 8000};
  const DWORD rate = kRates[data[size - 1] % 3];
  const WAVEFORMATEX coded{0x0121, 1, 12000, 1750, 42, 0, 0};
  return acm_fuzz::DecodeHostileStream(coded, rate, 2 * 264 * rate / 11000, data, size - 1);
}
