// The driver's coded formats: what it can do with a wave format, and the
// streams that decode a file's data into the 16-bit working copy and encode
// the working copy back, on the codec stream layer's flat functions (the
// engine each format needs is the one the layer suggests for it).
//
// The working copy of a coded format is 16-bit mono PCM at the format's own
// rate; a coded block stands for a fixed number of samples (the format's
// granularity), and a recording that ends inside a block is padded with
// silence when it is encoded.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/audiodrv/SoundBuffer.h"
#include "platform/audiodrv/SoundFormat.h"
#include "platform/system/win_types.h"

namespace qlaudiodrv {

enum class Coding {
  kPcm,         // held and stored as it is: 8 or 16 bits, one or two channels
  kCoded,       // decoded when loaded, encoded when saved
  kDecodeOnly,  // decoded when loaded; such a file can only be played
  kNone,        // neither: refused with the unsupported-format answer
};

// Asks the codec stream layer which streams it can open for `format`.
Coding CodingOf(const SoundFormat& format);

// A format the control names by its table row only (tag, channels, rate,
// byte rate, block, bits): completed with the extra bytes the codec stream
// layer gives that coding (the samples per block of GSM 6.10 and IMA ADPCM,
// the extra word of CELP and LPC_BB). PCM is made consistent. False when the
// layer does not know the coding; `format` is then left as given.
bool CompleteFormat(SoundFormat& format);

class CodecStream;

// Decodes coded bytes handed in any amounts; only whole blocks are decoded,
// a block cut at the end is dropped.
class SoundDecoder {
 public:
  SoundDecoder();
  ~SoundDecoder();
  SoundDecoder(const SoundDecoder&) = delete;
  SoundDecoder& operator=(const SoundDecoder&) = delete;

  // 0, or QLERR_UNSUPPORTED_WAVE_FORMAT when no engine decodes `format`.
  DWORD Open(const SoundFormat& format);
  // Appends what `coded` completes to `sound`. 0 or MCIERR_INVALID_FILE
  // when the engine refuses the data.
  DWORD Decode(std::span<const BYTE> coded, SoundBuffer& sound);
  // Decodes what is left as the stream's last conversion.
  DWORD Finish(SoundBuffer& sound);

 private:
  DWORD Convert(std::size_t bytes, bool last, SoundBuffer& sound);

  std::unique_ptr<CodecStream> stream_;
  std::size_t blockBytes_ = 0;
  std::size_t chunkBytes_ = 0;
  std::vector<BYTE> pending_;
  std::size_t start_ = 0;  // bytes of pending_ already decoded
  std::vector<BYTE> output_;
  std::vector<std::int16_t> samples_;
};

// Encodes 16-bit samples handed in any amounts into the coded bytes of a
// format, appended to the caller's vector.
class SoundEncoder {
 public:
  SoundEncoder();
  ~SoundEncoder();
  SoundEncoder(const SoundEncoder&) = delete;
  SoundEncoder& operator=(const SoundEncoder&) = delete;

  // 0, or QLERR_UNSUPPORTED_WAVE_FORMAT when no engine encodes `format`.
  DWORD Open(const SoundFormat& format);
  // The length of `frames` samples padded to whole blocks.
  std::size_t PaddedLength(std::size_t frames) const;
  // 0 or MCIERR_FILE_NOT_SAVED when the engine refuses.
  DWORD Encode(std::span<const std::int16_t> samples, std::vector<BYTE>& coded);
  // Pads the rest to a whole block and encodes it as the last conversion.
  DWORD Finish(std::vector<BYTE>& coded);

 private:
  DWORD Convert(std::size_t start, std::size_t count, bool last, std::vector<BYTE>& coded);

  std::unique_ptr<CodecStream> stream_;
  std::size_t samplesPerBlock_ = 0;
  std::size_t chunkSamples_ = 0;
  std::vector<std::int16_t> pending_;
  std::vector<BYTE> output_;
};

}  // namespace qlaudiodrv
