// The manager's own MPEG layer-3 decoder: MPEG-1, MPEG-2 and MPEG-2.5 layer
// III frames, 1 or 2 channels, to 16-bit PCM at the source's rate with the
// source's channels or mixed down to one.
//
// The source is a byte stream of frames: a frame cut by the end of one
// conversion is carried into the next, bytes that are no frame of the
// stream's rate are skipped, and a frame the decoder refuses gives no
// samples. Decoded samples that do not fit the destination stay in the
// converter, and then the rest of the source is left unused for the caller
// to hand in again. ACM_STREAMCONVERTF_START forgets everything carried,
// ACM_STREAMCONVERTF_END drops a cut frame once its samples are out.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/acm/acm_converter.h"
#include "platform/acm/av_codec.h"

namespace platform::acm {

class Mp3Converter final : public Converter {
 public:
  // True when `source` is an MPEG layer-3 format record (with its 12 extra
  // bytes) that this decoder reads and `destination` PCM that it writes.
  static bool Accepts(const WAVEFORMATEX& source, const WAVEFORMATEX& destination);

  // Both formats must be accepted; throws std::runtime_error when the
  // decoder cannot be set up.
  Mp3Converter(const WAVEFORMATEX& source, const WAVEFORMATEX& destination);
  ~Mp3Converter() override;

  // Source to destination: room for every frame that many bytes can hold
  // (frames of the lowest bit rate), plus the samples still held. Destination
  // to source: the bytes of the lowest-rate frames whose samples fit.
  MMRESULT Size(DWORD input, DWORD& output, DWORD flags) override;
  MMRESULT Convert(ACMSTREAMHEADER& header, DWORD flags) override;

 private:
  void Reset();
  // Bytes of the carried input still needed for a whole frame at its start,
  // after dropping whatever cannot begin a frame; 0 once a frame is whole.
  DWORD MissingFrameBytes();
  void DecodeCarriedFrame();
  void AppendSamples(const float* const* planes, int channels, int samples);
  DWORD DrainInto(BYTE* destination, DWORD room);

  WORD destination_channels_;
  DWORD rate_;
  DWORD samples_per_frame_;
  DWORD smallest_frame_;
  std::unique_ptr<AvCodec> decoder_;
  std::vector<BYTE> input_;         // the start of a frame not yet whole
  std::vector<std::int16_t> held_;  // decoded samples not yet given out
  std::size_t held_start_ = 0;
};

}  // namespace platform::acm
