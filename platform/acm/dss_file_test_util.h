// DSS files for the tests and benchmarks of the DSS decoders, built from the
// format's description: two 512-byte file headers, then 512-byte data blocks
// of a 6-byte block header and the frames back to back (a frame may run on
// into the next block), every 16-bit word of a block stored byte-swapped
// against the codec order in which a DSS reader hands the frames over.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace dss_test {

using Bytes = std::vector<std::uint8_t>;

inline constexpr std::size_t kBlockBytes = 512;
inline constexpr std::size_t kBlockHeaderBytes = 6;
// Where ffmpeg's DSS reader looks for its codec: 0 standard play, 2 G.723.1.
inline constexpr std::size_t kFfmpegCodecOffset = 0x2A4;

inline void SwapPairs(std::uint8_t* bytes, std::size_t size) {
  for (std::size_t i = 0; i + 1 < size; i += 2) std::swap(bytes[i], bytes[i + 1]);
}

// A frame as a DSS reader hands it over: in a zero-filled unit of the block
// align, the last byte 1 for the compression ids 1 and 3.
inline Bytes Unit(const Bytes& frame, std::size_t block_align, bool marked) {
  Bytes unit(block_align, 0);
  std::copy_n(frame.begin(), std::min(frame.size(), block_align), unit.begin());
  if (marked) unit.back() = 1;
  return unit;
}

// A DSS file of `frames` (codec order) with compression id `id`.
inline Bytes BuildFile(const std::vector<Bytes>& frames, std::uint8_t id, std::uint8_t ffmpeg_codec) {
  Bytes file(2 * kBlockBytes, 0xFF);
  const char self[] = {2, 'd', 's', 's', 0};
  std::memcpy(file.data(), self, sizeof self);
  std::memset(file.data() + 12, 0, 16);               // author
  std::memcpy(file.data() + 38, "240105093000", 12);  // start time
  std::memcpy(file.data() + 50, "240105093512", 12);  // end time
  std::uint8_t* second = file.data() + kBlockBytes;
  std::memset(second, 0, 424);
  second[0] = 1;
  second[16] = id;
  file[kFfmpegCodecOffset] = ffmpeg_codec;

  Bytes stream;
  std::vector<std::size_t> starts;
  for (const Bytes& frame : frames) {
    starts.push_back(stream.size());
    stream.insert(stream.end(), frame.begin(), frame.end());
  }
  constexpr std::size_t kData = kBlockBytes - kBlockHeaderBytes;
  std::size_t next_frame = 0;
  for (std::size_t at = 0; at < stream.size(); at += kData) {
    std::uint8_t block[kBlockBytes] = {};
    const std::size_t take = std::min(kData, stream.size() - at);
    std::memcpy(block + kBlockHeaderBytes, stream.data() + at, take);
    std::size_t first = kBlockHeaderBytes;
    int begun = 0;
    while (next_frame < starts.size() && starts[next_frame] < at + kData) {
      if (begun == 0) first = kBlockHeaderBytes + (starts[next_frame] - at);
      ++begun;
      ++next_frame;
    }
    // The header in codec order: the frame pointer word (bits 15..4 the
    // pointer in bits), the frame count, 0xFF, 0xFF and the id.
    const auto word = static_cast<std::uint16_t>((first * 8) << 4 | 0xF);
    block[0] = static_cast<std::uint8_t>(word >> 8);
    block[1] = static_cast<std::uint8_t>(word & 0xFF);
    block[2] = 0xFF;
    block[3] = static_cast<std::uint8_t>(begun);
    block[4] = 0xFF;
    block[5] = id;
    SwapPairs(block, kBlockBytes);
    file.insert(file.end(), block, block + kBlockBytes);
  }
  return file;
}

}  // namespace dss_test
