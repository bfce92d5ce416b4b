#include "platform/acm/av_unit_coders.h"

#include <algorithm>
#include <stdexcept>

namespace platform::acm {
namespace {

std::int16_t ReadSample(const BYTE* bytes) {
  return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | (bytes[1] << 8)));
}

void WriteSamples(const std::int16_t* samples, std::size_t count, BYTE* bytes) {
  for (std::size_t i = 0; i < count; ++i) {
    const auto value = static_cast<std::uint16_t>(samples[i]);
    bytes[2 * i] = static_cast<BYTE>(value & 0xFF);
    bytes[2 * i + 1] = static_cast<BYTE>(value >> 8);
  }
}

}  // namespace

AvUnitDecoder::AvUnitDecoder(const AvDecoderPlan& plan, std::unique_ptr<FrameResampler> resampler,
                             int resampled_unit_samples)
    : plan_(plan),
      codec_(plan.codec),
      resampler_(std::move(resampler)),
      out_samples_(resampler_ ? resampled_unit_samples : plan.unit_samples),
      packet_(plan.unit_bytes * plan.units_per_packet) {}

void AvUnitDecoder::Reset() {
  codec_.Reset();
  if (resampler_) resampler_->Reset();
}

void AvUnitDecoder::DecodePacket(const BYTE* source, DWORD units) {
  samples_.clear();
  std::size_t length = plan_.unit_bytes * units;
  const BYTE* packet = source;
  if (plan_.packer != nullptr) {
    length = plan_.packer(source, packet_.data());
    packet = packet_.data();
  }
  if (length > 0 && !codec_.DecodeSamples(packet, length, samples_)) {
    ++refused_;
    samples_.clear();
  }
  // A decoder that gives more or less than a unit's samples must not move
  // the units after it: the stream keeps one unit's length per unit.
  samples_.resize(static_cast<std::size_t>(plan_.unit_samples) * units, 0);
}

void AvUnitDecoder::Convert(const BYTE* source, BYTE* destination, DWORD units) {
  const DWORD out_bytes = destination_unit_bytes();
  for (DWORD done = 0; done < units;) {
    const DWORD batch = std::min(units - done, plan_.units_per_packet);
    DecodePacket(source + static_cast<std::size_t>(done) * plan_.unit_bytes, batch);
    BYTE* out = destination + static_cast<std::size_t>(done) * out_bytes;
    if (resampler_) {
      resampled_.resize(static_cast<std::size_t>(out_samples_));
      resampler_->Process(samples_.data(), resampled_.data());
      WriteSamples(resampled_.data(), resampled_.size(), out);
    } else {
      WriteSamples(samples_.data(), samples_.size(), out);
    }
    done += batch;
  }
}

AvUnitEncoder::AvUnitEncoder(const AvEncoderPlan& plan) : plan_(plan), codec_(plan.codec) {
  if (codec_.frame_size() != 0 && codec_.frame_size() != plan.unit_samples)
    throw std::runtime_error("encoder frame is not the unit");
}

void AvUnitEncoder::Reset() {
  codec_.Reset();
}

void AvUnitEncoder::Convert(const BYTE* source, BYTE* destination, DWORD units) {
  const auto in_bytes = static_cast<std::size_t>(source_unit_bytes());
  for (DWORD done = 0; done < units;) {
    const DWORD batch = std::min(units - done, plan_.units_per_packet);
    const std::size_t count = static_cast<std::size_t>(plan_.unit_samples) * batch;
    samples_.resize(count);
    const BYTE* in = source + done * in_bytes;
    for (std::size_t i = 0; i < count; ++i) samples_[i] = ReadSample(in + 2 * i);
    bytes_.clear();
    codec_.Encode(samples_.data(), static_cast<int>(count), bytes_);
    // Exactly the units' bytes, whatever the encoder gave.
    const std::size_t length = static_cast<std::size_t>(plan_.unit_bytes) * batch;
    bytes_.resize(length, 0);
    std::copy_n(bytes_.begin(), length, destination + static_cast<std::size_t>(done) * plan_.unit_bytes);
    done += batch;
  }
}

}  // namespace platform::acm
