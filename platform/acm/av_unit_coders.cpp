/*
 * Converts whole units in batches of at most units_per_packet, each batch being one packet or
 * frame for the codec. Both directions write exactly the length the units call for, filling with
 * zeros where the codec gave too little, so a damaged unit cannot shift those after it. The
 * decoder can pass its samples through a resampler before they reach the destination.
 */
#include "platform/acm/av_unit_coders.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace platform::acm {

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

void AvUnitDecoder::DecodePacket(const BYTE* source, DWORD units, BYTE* out) {
  std::size_t length = plan_.unit_bytes * units;
  const BYTE* packet = source;
  if (plan_.packer != nullptr) {
    length = plan_.packer(source, packet_.data());
    packet = packet_.data();
  }
  const std::size_t room = static_cast<std::size_t>(plan_.unit_samples) * units;
  std::size_t made = 0;
  // Each frame lands behind the previous one and is limited to the space left. With room for 320
  // samples, a second frame of 160 starts at byte 320.
  if (length > 0 && !codec_.Decode(packet, length, [&](const AVFrame& frame) {
        made += CopyFirstChannel(frame, out + 2 * made, room - made);
      })) {
    ++refused_;
    // Drops what was decoded before the refusal, so the fill below silences the whole packet.
    made = 0;
  }
  // A decoder that gives less than the units' samples must not move the
  // units after them: the stream keeps one unit's length a unit.
  std::memset(out + 2 * made, 0, 2 * (room - made));
}

void AvUnitDecoder::Convert(const BYTE* source, BYTE* destination, DWORD units) {
  const DWORD out_bytes = destination_unit_bytes();
  for (DWORD done = 0; done < units;) {
    // Ten units at four a packet run as 4, 4 and 2; units_per_packet must be at least 1 for the
    // loop to advance.
    const DWORD batch = std::min(units - done, plan_.units_per_packet);
    const BYTE* in = source + static_cast<std::size_t>(done) * plan_.unit_bytes;
    BYTE* out = destination + static_cast<std::size_t>(done) * out_bytes;
    if (resampler_) {
      samples_.resize(static_cast<std::size_t>(plan_.unit_samples) * batch);
      DecodePacket(in, batch, reinterpret_cast<BYTE*>(samples_.data()));
      resampled_.resize(static_cast<std::size_t>(out_samples_));
      // Called once a batch for one unit's output, so a plan with a resampler needs one unit per
      // packet.
      resampler_->Process(samples_.data(), resampled_.data());
      std::memcpy(out, resampled_.data(), resampled_.size() * sizeof(std::int16_t));
    } else {
      DecodePacket(in, batch, out);
    }
    done += batch;
  }
}

AvUnitEncoder::AvUnitEncoder(const AvEncoderPlan& plan) : plan_(plan), codec_(plan.codec) {
  // Zero means any count is accepted, and the plan's batch size stands.
  if (codec_.frame_size() == 0) return;
  // An encoder of frames takes one frame, a unit, at a time.
  if (codec_.frame_size() != plan.unit_samples) throw std::runtime_error("encoder frame is not the unit");
  plan_.units_per_packet = 1;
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
    std::memcpy(samples_.data(), source + done * in_bytes, count * sizeof(std::int16_t));
    // Encode appends, so the previous batch has to be cleared first.
    bytes_.clear();
    codec_.Encode(samples_.data(), static_cast<int>(count), bytes_);
    // Exactly the units' bytes, whatever the encoder gave.
    const std::size_t length = static_cast<std::size_t>(plan_.unit_bytes) * batch;
    // Cuts a surplus and pads a shortfall: if a 65-byte unit got nothing, 65 zero bytes go out.
    bytes_.resize(length, 0);
    std::copy_n(bytes_.begin(), length, destination + static_cast<std::size_t>(done) * plan_.unit_bytes);
    done += batch;
  }
}

}  // namespace platform::acm
