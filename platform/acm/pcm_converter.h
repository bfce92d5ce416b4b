// The manager's own PCM to PCM converter: 8 or 16 bits, 1 or 2 channels, and
// the rates of kPcmRates. A change of rate interpolates linearly between
// neighbouring input frames; the last input frame of a call is carried into
// the next one and given out with ACM_STREAMCONVERTF_END.
#pragma once

#include <array>
#include <cstdint>

#include "platform/acm/acm_converter.h"

namespace platform::acm {

class PcmConverter final : public Converter {
 public:
  // True when `format` is PCM that this converter reads and writes.
  static bool Accepts(const WAVEFORMATEX& format);

  // Both formats must be accepted.
  PcmConverter(const WAVEFORMATEX& source, const WAVEFORMATEX& destination);

  MMRESULT Size(DWORD input, DWORD& output, DWORD flags) override;
  MMRESULT Convert(ACMSTREAMHEADER& header, DWORD flags) override;

 private:
  using Frame = std::array<int, 2>;  // 16-bit scale, one value per channel

  Frame ReadFrame(const BYTE* data) const;
  void WriteFrame(const Frame& frame, BYTE* data) const;
  // Outputs due between the carried frame and the next input frame.
  DWORD OutputsBeforeNext() const;

  WAVEFORMATEX source_;
  WAVEFORMATEX destination_;
  bool have_previous_ = false;
  Frame previous_{};
  // Position of the next output after the carried frame, in 1/destination
  // rate units of input frames.
  std::uint64_t phase_ = 0;
};

}  // namespace platform::acm
