// Unit coders on libavcodec: a decoder from coded units to 16-bit mono PCM
// and an encoder from 16-bit mono PCM to coded units.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/acm/av_codec.h"
#include "platform/acm/frame_resampler.h"
#include "platform/acm/unit_coder.h"

namespace platform::acm {

// Writes the decoder's packet of one unit into `packet` (room for the
// unit's bytes) and answers its length; 0 when the unit holds no frame
// that the decoder reads (it decodes as silence).
using UnitPacker = std::size_t (*)(const BYTE* unit, BYTE* packet);

struct AvDecoderPlan {
  AvCodecSettings codec;
  DWORD unit_bytes = 0;
  int unit_samples = 0;  // what the decoder gives for one unit
  // Units handed to the decoder in one packet (a coding without frames, such
  // as A-law, takes many at once); 1 with a packer.
  DWORD units_per_packet = 1;
  UnitPacker packer = nullptr;  // null: the unit is the packet
};

class AvUnitDecoder final : public UnitCoder {
 public:
  // With a resampler every unit gives its `unit_out` samples instead.
  // Throws as AvCodec does.
  explicit AvUnitDecoder(const AvDecoderPlan& plan, std::unique_ptr<FrameResampler> resampler = nullptr,
                         int resampled_unit_samples = 0);

  DWORD source_unit_bytes() const override { return plan_.unit_bytes; }
  DWORD destination_unit_bytes() const override { return static_cast<DWORD>(2 * out_samples_); }
  void Convert(const BYTE* source, BYTE* destination, DWORD units) override;
  void Reset() override;

  // Units whose packet the decoder refused; they were given out as silence.
  DWORD refused_units() const { return refused_; }

 private:
  // Decodes `units` units (one packet) into exactly their samples at `out`.
  void DecodePacket(const BYTE* source, DWORD units, BYTE* out);

  AvDecoderPlan plan_;
  AvCodec codec_;
  std::unique_ptr<FrameResampler> resampler_;
  int out_samples_;
  std::vector<BYTE> packet_;
  std::vector<std::int16_t> samples_;
  std::vector<std::int16_t> resampled_;
  DWORD refused_ = 0;
};

struct AvEncoderPlan {
  AvCodecSettings codec;  // `encoder` set
  DWORD unit_bytes = 0;
  int unit_samples = 0;
  DWORD units_per_packet = 1;  // for an encoder without frames
};

class AvUnitEncoder final : public UnitCoder {
 public:
  // Throws as AvCodec does, and std::runtime_error when the encoder's frame
  // is not the plan's unit.
  explicit AvUnitEncoder(const AvEncoderPlan& plan);

  DWORD source_unit_bytes() const override { return static_cast<DWORD>(2 * plan_.unit_samples); }
  DWORD destination_unit_bytes() const override { return plan_.unit_bytes; }
  void Convert(const BYTE* source, BYTE* destination, DWORD units) override;
  void Reset() override;

 private:
  AvEncoderPlan plan_;
  AvCodec codec_;
  std::vector<std::int16_t> samples_;
  std::vector<BYTE> bytes_;
};

}  // namespace platform::acm
