// RIFF WAVE files built chunk by chunk for the tests.
#pragma once

#include <sndfile.h>

#include <cstring>
#include <string>
#include <vector>

#include "snxapi/snx_test_util.h"

namespace snx_test {

inline void Put32(Bytes& out, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

inline Bytes Chunk(const std::string& id, const Bytes& body) {
  Bytes out(id.begin(), id.end());
  Put32(out, static_cast<std::uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  if (body.size() & 1) out.push_back(0);
  return out;
}

inline Bytes Text(const std::string& text) {
  return Bytes(text.begin(), text.end());
}

inline Bytes Riff(const std::string& form, const std::vector<Bytes>& chunks) {
  Bytes body = Text(form);
  for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  return Chunk("RIFF", body);
}

inline Bytes Fmt(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                 size_t size = 16) {
  Bytes body;
  const std::uint16_t align = static_cast<std::uint16_t>(channels * bits / 8);
  const std::uint32_t bytes = rate * align;
  body.push_back(static_cast<std::uint8_t>(tag));
  body.push_back(static_cast<std::uint8_t>(tag >> 8));
  body.push_back(static_cast<std::uint8_t>(channels));
  body.push_back(0);
  Put32(body, rate);
  Put32(body, bytes);
  body.push_back(static_cast<std::uint8_t>(align));
  body.push_back(static_cast<std::uint8_t>(align >> 8));
  body.push_back(static_cast<std::uint8_t>(bits));
  body.push_back(0);
  body.resize(size, 0);
  return Chunk("fmt ", body);
}

inline Bytes List(const std::vector<Bytes>& subchunks) {
  Bytes body = Text("INFO");
  for (const Bytes& c : subchunks) body.insert(body.end(), c.begin(), c.end());
  return Chunk("LIST", body);
}

// The chunk ids of a RIFF file in order, with their sizes ("fmt :18").
inline std::vector<std::string> ChunkList(const Bytes& file) {
  std::vector<std::string> out;
  size_t pos = 12;
  while (pos + 8 <= file.size()) {
    const std::uint32_t size = Le32(file, pos + 4);
    out.push_back(
        std::string(file.begin() + static_cast<long>(pos), file.begin() + static_cast<long>(pos) + 4) + ":" +
        std::to_string(size));
    pos += 8 + size + (size & 1);
  }
  return out;
}

// The body of the first chunk `id` (searched at the top level and inside
// LIST/INFO), or empty.
inline Bytes FindChunk(const Bytes& file, const std::string& id, size_t from = 12, size_t to = 0) {
  if (to == 0) to = file.size();
  size_t pos = from;
  while (pos + 8 <= to) {
    const std::string here(file.begin() + static_cast<long>(pos), file.begin() + static_cast<long>(pos) + 4);
    const std::uint32_t size = Le32(file, pos + 4);
    if (pos + 8 + size > to) break;
    if (here == id)
      return Bytes(file.begin() + static_cast<long>(pos) + 8,
                   file.begin() + static_cast<long>(pos + 8 + size));
    if (here == "LIST") {
      Bytes inner = FindChunk(file, id, pos + 12, pos + 8 + size);
      if (!inner.empty()) return inner;
    }
    pos += 8 + size + (size & 1);
  }
  return {};
}

// A "cue " chunk with one cue point in the data chunk whose block start is
// `block_start`.
inline Bytes CueChunk(std::uint32_t block_start, std::uint32_t sample_offset = 0) {
  Bytes body;
  Put32(body, 1);
  Put32(body, 1);  // identifier
  Put32(body, 0);  // position
  const Bytes data = Text("data");
  body.insert(body.end(), data.begin(), data.end());
  Put32(body, 0);  // chunk start
  Put32(body, block_start);
  Put32(body, sample_offset);
  return Chunk("cue ", body);
}

inline Bytes Samples16(size_t count, std::uint32_t seed) {
  return RandomBytes(2 * count, seed, 0xFF);
}

// A recorder file: format, comment (stored with its zero byte), data and,
// when `cue` is not negative, one cue point with that block start.
inline Bytes RecorderWav(const std::string& comment, const Bytes& data, long long cue, const Bytes& fmt) {
  std::vector<Bytes> chunks = {fmt};
  if (!comment.empty()) {
    Bytes text = Text(comment);
    text.push_back(0);
    chunks.push_back(List({Chunk("ICMT", text)}));
  }
  chunks.push_back(Chunk("data", data));
  if (cue >= 0) chunks.push_back(CueChunk(static_cast<std::uint32_t>(cue)));
  return Riff("WAVE", chunks);
}

// The samples libsndfile reads from a file, with its rate and channels.
struct Decoded {
  bool ok = false;
  int rate = 0;
  int channels = 0;
  std::vector<std::int16_t> samples;
};

inline Decoded DecodeWithLibsndfile(const std::string& path) {
  Decoded out;
  SF_INFO info{};
  SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
  if (!file) return out;
  out.rate = info.samplerate;
  out.channels = info.channels;
  out.samples.resize(static_cast<size_t>(info.frames * info.channels));
  const sf_count_t n = sf_read_short(file, out.samples.data(), static_cast<sf_count_t>(out.samples.size()));
  sf_close(file);
  out.ok = n == static_cast<sf_count_t>(out.samples.size());
  return out;
}

}  // namespace snx_test
