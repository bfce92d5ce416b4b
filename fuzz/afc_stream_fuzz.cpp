// Arbitrary formats and buffer splits through the AFC_stream functions: open,
// size, convert (sometimes into too small a destination), flush and close.
// No crash, no sanitizer report, no hang; a produced size never exceeds the
// destination, and DestLength always suffices.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "signal/convert/afc_stream.h"

namespace {

// The closing 0 is a rate too, so a format with no sample rate also reaches the open call.
constexpr DWORD kRates[] = {8000, 11025, 12000, 16000, 22050, 32000, 44100, 64000, 88200, 176400, 48000, 0};

// Reading past the end yields zeros instead of failing, so even an empty input gives two complete
// formats.
class Reader {
 public:
  Reader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return offset_ < size_ ? data_[offset_++] : 0; }
  std::uint16_t Word() { return static_cast<std::uint16_t>(Byte() | (Byte() << 8)); }
  std::size_t Left() const { return size_ - offset_; }
  // Returns a pointer into the input, not a copy, and checks nothing: the caller must keep n
  // within Left().
  const std::uint8_t* Take(std::size_t n) {
    const std::uint8_t* p = data_ + offset_;
    offset_ += n;
    return p;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t offset_ = 0;
};

// Uses three bytes per format. Block alignment and byte rate stay zero.
WAVEFORMATEX Format(Reader& in) {
  const std::uint8_t a = in.Byte();
  WAVEFORMATEX wave{};
  wave.wFormatTag = (a & 0x80) != 0 ? static_cast<WORD>(a & 0x3) : WAVE_FORMAT_PCM;
  wave.nChannels = (a & 0x40) != 0 ? 2 : 1;
  const std::uint8_t b = in.Byte();
  // With bit 7 set, odd widths get through: 0x94 gives 20 bits. Otherwise bit 0 picks 16 or 8.
  wave.wBitsPerSample = (b & 0x80) != 0 ? static_cast<WORD>(b & 0x1F) : ((b & 1) != 0 ? 16 : 8);
  wave.nSamplesPerSec = kRates[in.Byte() % std::size(kRates)];
  return wave;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Reader in(data, size);
  const WAVEFORMATEX source = Format(in);
  const WAVEFORMATEX destination = Format(in);
  DWORD handle = 0;
  if (AFC_streamOpen(&handle, &source, &destination) != 0) return 0;
  std::vector<BYTE> output;
  // Each pass reads a control word first, so the input shrinks even when nothing is converted.
  while (in.Left() > 0 && handle != 0) {
    const std::uint16_t control = in.Word();
    // The low 13 bits ask for up to 8191 bytes, cut to what is left: 0x8005 means five bytes and a
    // short destination. Zero means flush.
    const std::size_t chunk = std::min<std::size_t>(control & 0x1FFF, in.Left());
    if (chunk == 0) {
      DWORD made = 0;
      output.resize(1 << 16);
      const WORD r = AFC_streamFlush(&handle, output.data(), static_cast<DWORD>(output.size()), &made);
      if (r == 0 && made > output.size()) std::abort();
      continue;
    }
    DWORD length = 0;
    if (AFC_streamDestLength(&handle, static_cast<DWORD>(chunk), &length) != 0) break;
    // Bit 15 asks for a destination one byte short, which must fail cleanly.
    const bool short_destination = (control & 0x8000) != 0 && length > 1;
    output.resize(short_destination ? length - 1 : length);
    DWORD used = 0;
    DWORD made = 0;
    const BYTE* bytes = in.Take(chunk);
    const WORD r = AFC_streamConvert(&handle, bytes, static_cast<DWORD>(chunk), &used, output.data(),
                                     static_cast<DWORD>(output.size()), &made);
    if (r == 0 && (used != chunk || made > output.size())) std::abort();
    // A failure is accepted only for a shortened destination, with code 303 and the handle zeroed,
    // which also ends the loop. A shortened destination may still succeed.
    if (r != 0 && (!short_destination || r != 303 || handle != 0)) std::abort();
  }
  AFC_streamClose(&handle);
  return 0;
}
