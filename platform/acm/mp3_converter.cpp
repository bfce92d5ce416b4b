/*
 * Decodes a Layer III byte stream to 16-bit PCM, however the caller cuts the source into buffers.
 * Convert gathers bytes in input_ until a whole frame is there, has it decoded into held_ and
 * copies out what fits. Samples that do not fit wait in held_ from held_start_ on and go out first
 * at the next call; no source is taken while they wait. Size adds both carries when asked for an
 * output size, and Reset empties them together with the decoder.
 */
#include "platform/acm/mp3_converter.h"

#include <algorithm>
#include <array>
#include <cstring>

extern "C" {
#include <libavutil/frame.h>
}

namespace platform::acm {
namespace {

// The rates of MPEG-1, MPEG-2 and MPEG-2.5 by the version bits' value (11,
// 10, 00; 01 is reserved) and the rate index.
constexpr std::array<std::array<DWORD, 3>, 4> kRates{{
    {11025, 12000, 8000},   // 00 MPEG-2.5
    {0, 0, 0},              // 01 reserved
    {22050, 24000, 16000},  // 10 MPEG-2
    {44100, 48000, 32000},  // 11 MPEG-1
}};
// Layer III bit rates in kbit/s by index: MPEG-1, then MPEG-2 and 2.5.
constexpr std::array<std::array<DWORD, 16>, 2> kBitRates{{
    {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 0},
    {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160, 0},
}};

// The rate alone tells the versions apart: MPEG-1 starts at 32000 Hz and the others end at 24000
// Hz.
bool IsMpeg1Rate(DWORD rate) {
  return rate >= 32000;
}

bool IsMpegRate(DWORD rate) {
  for (const auto& row : kRates)
    if (rate != 0 && std::find(row.begin(), row.end(), rate) != row.end()) return true;
  return false;
}

// The byte length of the layer III frame whose header starts `bytes`, or 0
// when it is none of a stream at `rate`.
DWORD FrameLength(const BYTE* bytes, DWORD rate) {
  if (bytes[0] != 0xFF || (bytes[1] & 0xE0) != 0xE0) return 0;
  const int version = (bytes[1] >> 3) & 3;
  const int layer = (bytes[1] >> 1) & 3;
  const int bit_rate_index = bytes[2] >> 4;
  const int rate_index = (bytes[2] >> 2) & 3;
  if (version == 1 || layer != 1 || rate_index == 3) return 0;
  // Checking the rate as well as the sync bits rejects many chance matches inside other data.
  if (kRates[static_cast<std::size_t>(version)][static_cast<std::size_t>(rate_index)] != rate) return 0;
  const bool mpeg1 = version == 3;
  const DWORD kbits = kBitRates[mpeg1 ? 0 : 1][static_cast<std::size_t>(bit_rate_index)];
  // Covers index 0 (free format, whose length the header does not give) and the invalid index 15.
  if (kbits == 0) return 0;
  const DWORD padding = (bytes[2] >> 1) & 1;
  // A frame of 1152 samples holds 144 bytes per kbit/s and kHz, one of 576 samples 72. At 128
  // kbit/s and 44100 Hz that is 417 bytes, or 418 with padding.
  return (mpeg1 ? 144000 : 72000) * kbits / rate + padding;
}

}  // namespace

bool Mp3Converter::Accepts(const WAVEFORMATEX& source, const WAVEFORMATEX& destination) {
  if (source.wFormatTag != WAVE_FORMAT_MPEGLAYER3 || source.cbSize < MPEGLAYER3_WFX_EXTRA_BYTES) return false;
  WORD id = 0;
  // The id lies right behind the base record; the cbSize check above must come first, as it says
  // those bytes exist.
  std::memcpy(&id, reinterpret_cast<const BYTE*>(&source) + sizeof(WAVEFORMATEX), sizeof id);
  if (id != MPEGLAYER3_ID_MPEG) return false;
  if (source.nChannels != 1 && source.nChannels != 2) return false;
  if (!IsMpegRate(source.nSamplesPerSec)) return false;
  if (destination.wFormatTag != WAVE_FORMAT_PCM || destination.wBitsPerSample != 16) return false;
  if (destination.nChannels != 1 && destination.nChannels != source.nChannels) return false;
  return destination.nSamplesPerSec == source.nSamplesPerSec &&
         destination.nBlockAlign == destination.nChannels * 2 &&
         destination.nAvgBytesPerSec == destination.nSamplesPerSec * destination.nBlockAlign;
}

Mp3Converter::Mp3Converter(const WAVEFORMATEX& source, const WAVEFORMATEX& destination)
    : destination_channels_(destination.nChannels),
      rate_(source.nSamplesPerSec),
      samples_per_frame_(IsMpeg1Rate(rate_) ? 1152 : 576),
      smallest_frame_(IsMpeg1Rate(rate_) ? 144000 * 32 / rate_ : 72000 * 8 / rate_),
      decoder_(std::make_unique<AvCodec>(
          AvCodecSettings{"mp3float", false, static_cast<int>(rate_), source.nChannels})) {}

Mp3Converter::~Mp3Converter() = default;

MMRESULT Mp3Converter::Size(DWORD input, DWORD& output, DWORD flags) {
  const DWORD frame_bytes = samples_per_frame_ * destination_channels_ * 2;
  if ((flags & ACM_STREAMSIZEF_QUERYMASK) == ACM_STREAMSIZEF_DESTINATION) {
    // Assumes the smallest frames, so the source cannot decode to more than fits: at 44100 Hz
    // stereo, 10000 bytes hold 2 frames of 4608, and 2 * 104 gives 208.
    output = input / frame_bytes * smallest_frame_;
    return output == 0 ? ACMERR_NOTPOSSIBLE : MMSYSERR_NOERROR;
  }
  // Smallest frames mean the most output, and the extra frame covers the remainder of the
  // division. With nothing carried, 1000 bytes at 44100 Hz count as 9 + 1 frames, in stereo 46080
  // bytes.
  const std::uint64_t frames = (static_cast<std::uint64_t>(input) + input_.size()) / smallest_frame_ + 1;
  const std::uint64_t bytes = frames * frame_bytes + (held_.size() - held_start_) * 2;
  output = static_cast<DWORD>(std::min<std::uint64_t>(bytes, 0xFFFFFFFFu));
  return MMSYSERR_NOERROR;
}

void Mp3Converter::Reset() {
  input_.clear();
  held_.clear();
  held_start_ = 0;
  // Layer III frames can draw on data from earlier ones, so the decoder must forget them too.
  decoder_->Reset();
}

// Answers how many bytes input_ still needs, first for a 4-byte header and then for the frame it
// announces; 0 means a whole frame lies at the front.
DWORD Mp3Converter::MissingFrameBytes() {
  for (;;) {
    if (input_.size() < 4) return static_cast<DWORD>(4 - input_.size());
    const DWORD length = FrameLength(input_.data(), rate_);
    if (length == 0) {
      // Not a frame here: resume at the next byte that may begin one.
      auto next = std::find(input_.begin() + 1, input_.end(), BYTE{0xFF});
      // The search began one byte in, so each pass drops at least one byte and the loop ends. With
      // no 0xFF left, everything goes and a new header is asked for.
      input_.erase(input_.begin(), next);
      continue;
    }
    return length > input_.size() ? static_cast<DWORD>(length - input_.size()) : 0;
  }
}

// Needs a whole frame at the front of input_, which MissingFrameBytes confirms by answering 0.
void Mp3Converter::DecodeCarriedFrame() {
  const DWORD length = FrameLength(input_.data(), rate_);
  decoder_->Decode(input_.data(), length, [&](const AVFrame& frame) {
    const int channels = frame.ch_layout.nb_channels;
    if (frame.format != AV_SAMPLE_FMT_FLTP || channels < 1 || channels > 2) return;
    // For a mono frame both entries name the same plane, so a stereo destination gets it on both
    // sides.
    const std::array<const float*, 2> planes{
        reinterpret_cast<const float*>(frame.extended_data[0]),
        reinterpret_cast<const float*>(frame.extended_data[channels == 2 ? 1 : 0])};
    AppendSamples(planes.data(), channels, frame.nb_samples);
  });
  // Removed even if no samples came out, so that Convert moves on to the next frame.
  input_.erase(input_.begin(), input_.begin() + length);
}

void Mp3Converter::AppendSamples(const float* const* planes, int channels, int samples) {
  // The storage is emptied only once all of it is given out; until then held_start_ moves instead
  // of the samples.
  if (held_start_ == held_.size()) {
    held_.clear();
    held_start_ = 0;
  }
  held_.reserve(held_.size() + static_cast<std::size_t>(samples) * destination_channels_);
  for (int i = 0; i < samples; ++i) {
    if (destination_channels_ == 1) {
      // Halving the sum keeps the mix within the range of its inputs: 0.8 and 0.4 give 0.6.
      const float mixed = channels == 2 ? (planes[0][i] + planes[1][i]) * 0.5f : planes[0][i];
      held_.push_back(SampleFromFloat(mixed));
    } else {
      held_.push_back(SampleFromFloat(planes[0][i]));
      held_.push_back(SampleFromFloat(planes[1][i]));
    }
  }
}

DWORD Mp3Converter::DrainInto(BYTE* destination, DWORD room) {
  const std::size_t frame_values = destination_channels_;
  // Rounds down to whole sample frames so that left and right stay together: 10 bytes of stereo
  // room take 4 values, 8 bytes.
  const std::size_t whole = room / (2 * frame_values) * frame_values;
  const std::size_t count = std::min(whole, held_.size() - held_start_);
  if (count == 0) return 0;
  std::memcpy(destination, held_.data() + held_start_, count * 2);
  held_start_ += count;
  return static_cast<DWORD>(count * 2);
}

MMRESULT Mp3Converter::Convert(ACMSTREAMHEADER& header, DWORD flags) {
  if (flags & ACM_STREAMCONVERTF_START) Reset();
  DWORD used = 0;
  DWORD written = DrainInto(header.pbDst, header.cbDstLength);
  // Goes on only while no samples wait, so a full destination ends the loop. A frame that yields
  // nothing leads straight to the next one.
  while (held_start_ == held_.size()) {
    const DWORD missing = MissingFrameBytes();
    if (missing == 0) {
      DecodeCarriedFrame();
      written += DrainInto(header.pbDst + written, header.cbDstLength - written);
      continue;
    }
    if (used == header.cbSrcLength) break;
    // Takes no more than the frame lacks, so the bytes behind it stay with the caller and are
    // reported as unused.
    const DWORD take = std::min(missing, header.cbSrcLength - used);
    input_.insert(input_.end(), header.pbSrc + used, header.pbSrc + used + take);
    used += take;
  }
  // A part frame cannot be completed after the end of the stream, so it must not run into whatever
  // comes next.
  if ((flags & ACM_STREAMCONVERTF_END) && held_start_ == held_.size()) input_.clear();
  header.cbSrcLengthUsed = used;
  header.cbDstLengthUsed = written;
  return MMSYSERR_NOERROR;
}

}  // namespace platform::acm
