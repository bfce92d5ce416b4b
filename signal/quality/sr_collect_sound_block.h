// The stage that gathers the samples passing it into an output block, as
// 8-bit or 16-bit PCM, until the block is taken. It makes no result.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "signal/quality/sr_operator_results.h"
#include "signal/quality/sr_sound_filter.h"

class SRCollectSoundBlock : public SRSoundFilter {
 public:
  // Takes an SRCollectSBPars (std::invalid_argument for another class): 8
  // bits per sample in its output format give 8-bit output, anything else
  // 16-bit.
  SRCollectSoundBlock(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream);
  ~SRCollectSoundBlock() override;

  // Stored as it comes (8-bit samples are not converted whatever the output
  // bits), then passed on.
  void InputRawByte(std::uint8_t byte) override;
  void InputSample8(std::uint8_t sample) override;
  // Stored in the output bits, passed on unchanged.
  void InputSample16(std::int16_t sample) override;

  // Copies the collected bytes into the SRCollectSBResult's byte array and
  // empties the block; false, and the block kept, when `result` is no such
  // result or names no array.
  virtual bool TakeOutput(SRSoundOperatorResult* result);
  virtual void Clear();

  // sample / 256 (toward zero) + 128: -32768 gives 0, -255 to 255 give 128.
  static std::uint8_t ConvertSample16To8(std::int16_t sample) {
    return static_cast<std::uint8_t>(sample / 256 + 128);
  }

  const std::vector<std::uint8_t>& GetCollectedBytes() const { return bytes_; }
  std::int32_t GetCollectedSamples() const { return samples_; }

 private:
  void StoreByte(std::uint8_t byte);
  void StoreSample16(std::int16_t sample);

  std::uint32_t output_bits_;
  std::vector<std::uint8_t> bytes_;
  std::int32_t samples_ = 0;
};
