// MPEG audio files for the reader's and the converter's tests: a leading
// ID3v2 tag whose picture holds bytes that look like frame headers, frames
// with a damaged header, and the frame offsets of a file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "snxapi/mp3_file.h"
#include "snxapi/snx_test_util.h"

namespace snx_test {

inline void PutBe32(Bytes& out, std::uint32_t v) {
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

// An ID3v2.3 tag with a PNG cover picture. Inside the picture stand two
// headers of 128 kbit/s, 48000 Hz frames, one frame apart, as picture data
// may hold them by chance.
inline Bytes Id3v2WithPicture() {
  Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  const Bytes noise = RandomBytes(1500, 77);
  png.insert(png.end(), noise.begin(), noise.end());
  const Bytes header = {0xFF, 0xFB, 0x94, 0xC4};
  for (size_t at : {size_t{200}, size_t{200 + 384}})
    std::copy(header.begin(), header.end(), png.begin() + static_cast<long>(at));
  Bytes picture = {0};
  for (char c : std::string("image/png")) picture.push_back(static_cast<std::uint8_t>(c));
  picture.insert(picture.end(), {0, 3, 0});
  picture.insert(picture.end(), png.begin(), png.end());
  Bytes frame = {'A', 'P', 'I', 'C'};
  PutBe32(frame, static_cast<std::uint32_t>(picture.size()));
  frame.insert(frame.end(), {0, 0});
  frame.insert(frame.end(), picture.begin(), picture.end());
  const auto size = static_cast<std::uint32_t>(frame.size());
  Bytes tag = {'I', 'D', '3', 3, 0, 0};
  for (int shift : {21, 14, 7, 0}) tag.push_back(static_cast<std::uint8_t>((size >> shift) & 0x7F));
  tag.insert(tag.end(), frame.begin(), frame.end());
  return tag;
}

// Where the frames begin after a leading ID3v2 tag (its size is stored in
// seven bits a byte).
inline size_t Id3v2End(const Bytes& file) {
  if (file.size() < 10 || file[0] != 'I' || file[1] != 'D' || file[2] != '3') return 0;
  return 10 + (static_cast<size_t>(file[6]) << 21 | file[7] << 14 | file[8] << 7 | file[9]);
}

// The file without the frame that follows its leading tag (the encoder's
// Info/Xing frame).
inline Bytes WithoutFirstFrame(const Bytes& file) {
  const size_t start = Id3v2End(file);
  const size_t size = snx::ParseMp3FrameHeader(file.data() + start).frame_size;
  Bytes out(file.begin(), file.begin() + static_cast<long>(start));
  out.insert(out.end(), file.begin() + static_cast<long>(start + size), file.end());
  return out;
}

// The offsets of the frames that follow each other from `start`, header to
// header, up to the first that is not a valid header.
inline std::vector<size_t> FrameOffsets(const Bytes& file, size_t start) {
  std::vector<size_t> offsets;
  for (size_t pos = start; pos + 4 <= file.size();) {
    const snx::Mp3FrameHeader header = snx::ParseMp3FrameHeader(file.data() + pos);
    if (!header.valid) break;
    offsets.push_back(pos);
    pos += header.frame_size;
  }
  return offsets;
}

}  // namespace snx_test
