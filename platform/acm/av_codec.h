// One libavcodec decoder or encoder of mono audio, opened by codec name, with
// the decoder's complaints about damaged input kept out of the host's error
// output (damaged frames are expected input here).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/system/win_types.h"

struct AVFrame;

namespace platform::acm {

struct AvCodecSettings {
  const char* name = nullptr;  // "gsm_ms", "libgsm_ms", ...
  bool encoder = false;
  int sample_rate = 8000;
  int channels = 1;
  int block_align = 0;            // 0: not set
  int bits_per_coded_sample = 0;  // 0: not set
  int block_size = 0;             // the encoder's "block_size" option; 0: not set
};

class AvCodec {
 public:
  // Throws std::runtime_error when the codec is missing or refuses the
  // settings, std::bad_alloc when libavcodec runs out of memory.
  explicit AvCodec(const AvCodecSettings& settings);
  ~AvCodec();
  AvCodec(const AvCodec&) = delete;
  AvCodec& operator=(const AvCodec&) = delete;

  // Decodes one packet and hands each frame it gives to `on_frame`; false
  // when the decoder refuses the packet (its frames so far were handed on).
  template <typename OnFrame>
  bool Decode(const BYTE* packet, std::size_t size, OnFrame&& on_frame) {
    if (!Send(packet, size)) return false;
    while (AVFrame* frame = Receive()) on_frame(*frame);
    return true;
  }
  // Encodes `count` samples (a whole frame of the encoder, or any count for
  // an encoder without frames), appending the packets it gives to `bytes`.
  bool Encode(const std::int16_t* samples, int count, std::vector<BYTE>& bytes);

  // The encoder's samples per packet; 0 when it takes any count.
  int frame_size() const;

  // Forgets everything the codec carries between packets.
  void Reset();

 private:
  struct State;

  bool Send(const BYTE* packet, std::size_t size);
  // The next decoded frame, valid until the next call; null when none.
  AVFrame* Receive();

  std::unique_ptr<State> state_;
};

// A float sample of full scale 1.0 as a 16-bit sample, rounded and clipped.
std::int16_t SampleFromFloat(float value);

// Copies the first channel of `frame` as 16-bit little-endian samples into
// `out`, at most `room` of them (16-bit or float, interleaved or planar;
// other formats copy nothing); answers the samples copied.
std::size_t CopyFirstChannel(const AVFrame& frame, BYTE* out, std::size_t room);

}  // namespace platform::acm
