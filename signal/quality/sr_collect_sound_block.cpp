/*
 * Keeps a byte copy of the stream while passing it on unchanged. The input methods store first and
 * then forward, and TakeOutput hands the bytes gathered since the last Clear to the caller and
 * starts over.
 */
#include "signal/quality/sr_collect_sound_block.h"

#include <utility>

namespace {

constexpr std::size_t kReservedBytes = 1000;

}  // namespace

SRCollectSoundBlock::SRCollectSoundBlock(const SRSoundFilterPars& pars,
                                         std::unique_ptr<SRSoundFilter> downstream)
    : SRSoundFilter(pars, std::move(downstream)),
      output_bits_(StageParsAs<SRCollectSBPars>(pars, "SRCollectSoundBlock").output_format.bits) {
  bytes_.reserve(kReservedBytes);
}

SRCollectSoundBlock::~SRCollectSoundBlock() = default;

void SRCollectSoundBlock::InputRawByte(std::uint8_t byte) {
  StoreByte(byte);
  OutputRawByte(byte);
}

void SRCollectSoundBlock::InputSample8(std::uint8_t sample) {
  StoreByte(sample);
  OutputSample8(sample);
}

void SRCollectSoundBlock::InputSample16(std::int16_t sample) {
  // The conversion affects only the stored copy; the next stage still gets the 16-bit sample.
  if (output_bits_ == 8) {
    StoreByte(ConvertSample16To8(sample));
  } else {
    StoreSample16(sample);
  }
  OutputSample16(sample);
}

bool SRCollectSoundBlock::TakeOutput(SRSoundOperatorResult* result) {
  auto* block = dynamic_cast<SRCollectSBResult*>(result);
  // A refused call returns before Clear, so the gathered bytes are kept.
  if (block == nullptr || block->output == nullptr) return false;
  block->output->assign(bytes_.begin(), bytes_.end());
  Clear();
  return true;
}

void SRCollectSoundBlock::Clear() {
  bytes_.clear();
  samples_ = 0;
}

void SRCollectSoundBlock::StoreByte(std::uint8_t byte) {
  bytes_.push_back(byte);
  ++samples_;
}

void SRCollectSoundBlock::StoreSample16(std::int16_t sample) {
  // The low byte goes first, so 0x1234 is stored as 0x34, 0x12. The unsigned copy keeps the shift
  // free of sign bits.
  const auto bits = static_cast<std::uint16_t>(sample);
  bytes_.push_back(static_cast<std::uint8_t>(bits & 0xFF));
  bytes_.push_back(static_cast<std::uint8_t>(bits >> 8));
  ++samples_;
}
