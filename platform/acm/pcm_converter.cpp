/*
 * Converts PCM by bringing each source frame to a pair of 16-bit-scale values and writing that
 * pair in the destination's width and channel count. With equal rates Convert keeps nothing
 * between calls. With different rates previous_ and phase_ carry the position onward, so the
 * pieces of a stream must come in order. Both formats must have passed Accepts, because the other
 * methods divide by their block sizes and rates.
 */
#include "platform/acm/pcm_converter.h"

#include <algorithm>

namespace platform::acm {

namespace {

DWORD CeilDiv(std::uint64_t numerator, std::uint64_t denominator) {
  return static_cast<DWORD>(
      std::min<std::uint64_t>((numerator + denominator - 1) / denominator, 0xFFFFFFFFu));
}

}  // namespace

bool PcmConverter::Accepts(const WAVEFORMATEX& format) {
  if (format.wFormatTag != WAVE_FORMAT_PCM) return false;
  if (format.nChannels != 1 && format.nChannels != 2) return false;
  if (format.wBitsPerSample != 8 && format.wBitsPerSample != 16) return false;
  const DWORD rate = format.nSamplesPerSec;  // a copy: the record is packed
  if (std::find(std::begin(kPcmRates), std::end(kPcmRates), rate) == std::end(kPcmRates)) return false;
  // The derived fields must agree with the basic ones, since Size and Convert step by nBlockAlign:
  // 16-bit stereo at 44100 Hz needs 4 and 176400.
  const DWORD block = format.nChannels * format.wBitsPerSample / 8u;
  return format.nBlockAlign == block && format.nAvgBytesPerSec == block * format.nSamplesPerSec;
}

PcmConverter::PcmConverter(const WAVEFORMATEX& source, const WAVEFORMATEX& destination)
    : source_(source), destination_(destination) {}

MMRESULT PcmConverter::Size(DWORD input, DWORD& output, DWORD flags) {
  const bool to_source = (flags & ACM_STREAMSIZEF_QUERYMASK) == ACM_STREAMSIZEF_DESTINATION;
  const WAVEFORMATEX& from = to_source ? destination_ : source_;
  const WAVEFORMATEX& to = to_source ? source_ : destination_;
  const std::uint64_t frames = input / from.nBlockAlign;
  std::uint64_t out_frames = frames;
  if (from.nSamplesPerSec != to.nSamplesPerSec) {
    // Room for the frame carried over and the one given out at the end.
    out_frames = CeilDiv((frames + 1) * to.nSamplesPerSec, from.nSamplesPerSec) + (to_source ? 0 : 1);
  }
  const std::uint64_t bytes = out_frames * to.nBlockAlign;
  // Less than one whole block cannot be sized. At equal rates, 8-bit mono to 16-bit stereo grows
  // fourfold, so 0x40000000 bytes would pass a DWORD and are refused.
  if (frames == 0 || bytes > 0xFFFFFFFFu) return ACMERR_NOTPOSSIBLE;
  output = static_cast<DWORD>(bytes);
  return MMSYSERR_NOERROR;
}

PcmConverter::Frame PcmConverter::ReadFrame(const BYTE* data) const {
  Frame frame{};
  for (int channel = 0; channel < source_.nChannels; ++channel) {
    if (source_.wBitsPerSample == 8) {
      // Unsigned 8-bit silence is 128: 0 becomes -32768 and 255 becomes 32512.
      frame[channel] = (static_cast<int>(data[channel]) - 128) * 256;
    } else {
      const auto low = static_cast<unsigned>(data[2 * channel]);
      const auto high = static_cast<unsigned>(data[2 * channel + 1]);
      frame[channel] = static_cast<std::int16_t>(static_cast<std::uint16_t>(low | (high << 8)));
    }
  }
  // Fills the second channel for a stereo destination.
  if (source_.nChannels == 1) frame[1] = frame[0];
  return frame;
}

void PcmConverter::WriteFrame(const Frame& frame, BYTE* data) const {
  for (int channel = 0; channel < destination_.nChannels; ++channel) {
    int value =
        destination_.nChannels == 1 && source_.nChannels == 2 ? (frame[0] + frame[1]) / 2 : frame[channel];
    value = std::clamp(value, -32768, 32767);
    if (destination_.wBitsPerSample == 8) {
      // The shift rounds down, so 8-bit input comes back unchanged: 255 becomes 32512, then 127 +
      // 128.
      data[channel] = static_cast<BYTE>((value >> 8) + 128);
    } else {
      const auto bits = static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
      data[2 * channel] = static_cast<BYTE>(bits & 0xFF);
      data[2 * channel + 1] = static_cast<BYTE>(bits >> 8);
    }
  }
}

// Must match the loop count in emit_until, which writes without checking room. From 11025 to 22050
// Hz at phase 0 it is 22050 / 11025 = 2.
DWORD PcmConverter::OutputsBeforeNext() const {
  const std::uint64_t step = destination_.nSamplesPerSec;
  return phase_ >= step ? 0 : CeilDiv(step - phase_, source_.nSamplesPerSec);
}

MMRESULT PcmConverter::Convert(ACMSTREAMHEADER& header, DWORD flags) {
  if (flags & ACM_STREAMCONVERTF_START) {
    have_previous_ = false;
    phase_ = 0;
  }
  const DWORD in_block = source_.nBlockAlign;
  const DWORD out_block = destination_.nBlockAlign;
  DWORD used = 0;
  DWORD written = 0;
  if (source_.nSamplesPerSec == destination_.nSamplesPerSec) {
    while (header.cbSrcLength - used >= in_block && header.cbDstLength - written >= out_block) {
      WriteFrame(ReadFrame(header.pbSrc + used), header.pbDst + written);
      used += in_block;
      written += out_block;
    }
  } else {
    const std::uint64_t step = destination_.nSamplesPerSec;
    auto emit_until = [&](const Frame& next) {
      for (; phase_ < step; phase_ += source_.nSamplesPerSec) {
        Frame out{};
        // Weights the two frames by phase_ / step: halfway between 100 and 300 gives 200. The
        // product can pass 32 bits.
        for (int c = 0; c < 2; ++c)
          out[c] = previous_[c] +
                   static_cast<int>((static_cast<std::int64_t>(next[c]) - previous_[c]) *
                                    static_cast<std::int64_t>(phase_) / static_cast<std::int64_t>(step));
        WriteFrame(out, header.pbDst + written);
        written += out_block;
      }
      // Keeps the remainder. From 44100 to 11025 Hz, 33075 is left after one output, so the next
      // three frames give none.
      phase_ -= step;
      previous_ = next;
    };
    while (header.cbSrcLength - used >= in_block) {
      const Frame next = ReadFrame(header.pbSrc + used);
      if (!have_previous_) {
        previous_ = next;
        have_previous_ = true;
        phase_ = 0;
      } else {
        // A frame is taken only if all its outputs fit; otherwise it stays unused for the next
        // call.
        if (static_cast<std::uint64_t>(OutputsBeforeNext()) * out_block > header.cbDstLength - written) break;
        emit_until(next);
      }
      used += in_block;
    }
    const bool all_taken = header.cbSrcLength - used < in_block;
    if ((flags & ACM_STREAMCONVERTF_END) && all_taken && have_previous_ &&
        static_cast<std::uint64_t>(OutputsBeforeNext()) * out_block <= header.cbDstLength - written) {
      // With no next frame, the last one is held level. If room is short it stays carried, and a
      // later END call can give it out.
      emit_until(previous_);
      have_previous_ = false;
      phase_ = 0;
    }
  }
  header.cbSrcLengthUsed = used;
  header.cbDstLengthUsed = written;
  return MMSYSERR_NOERROR;
}

}  // namespace platform::acm
