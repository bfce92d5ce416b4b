// SRFreeInputAFConverter: converts input of any length. Whole chain units go
// through the chain; the rest (fewer bytes than one input unit) is carried
// into the next call. Every operation runs under the converter's own lock.
#pragma once

#include <cstdint>
#include <memory>

#include "signal/convert/s_simple_mutex.h"
#include "signal/convert/sr_af_converter.h"
#include "signal/convert/sr_data_block_flow_converter.h"
#include "signal/convert/sr_multi_af_converter.h"

class SRFreeInputAFConverter : public SRAFConverter {
 public:
  // Builds the chain; throws what the chain raises (101, 102, 202, 401, ...).
  explicit SRFreeInputAFConverter(const SRAFConverterPars& pars);
  ~SRFreeInputAFConverter() override;

  // The output for carry plus `in` (all of `in` is taken); `out` gets size 0
  // while no whole unit is there. Throws 303 when `out` wraps a buffer too
  // small for the output.
  void Convert(SRJBuffer& in, SRJBuffer& out) override;
  // Forgets the carry and the filter state.
  void Reset() override;
  // ceil(n / input unit) x output unit, and the reverse; 64-bit.
  virtual std::uint64_t GetOutputSize(std::uint64_t in_size);
  virtual std::uint64_t GetInputSize(std::uint64_t out_size);
  // Converts the carry, padded to one input unit with its last byte, into
  // `out`: nothing when nothing is carried. The filter state stays.
  virtual void Flush(SRJBuffer& out);
  // One output unit: a flush never makes more.
  virtual std::uint32_t GetMaxFlushSize();

  std::int32_t ChainInputUnit();
  std::int32_t ChainOutputUnit();
  SRMultiAFConverter& Chain() { return *chain_; }

 private:
  std::unique_ptr<SRMultiAFConverter> chain_;
  std::unique_ptr<SRDataBlockFlowConverter<SRJBuffer>> flow_;
  SRJBuffer work_;
  SSimpleMutex mutex_;
};
