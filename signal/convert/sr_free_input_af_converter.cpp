/*
 * Cuts input of arbitrary length into whole chain units: flow_ joins its carry with the new bytes,
 * work_ receives the whole blocks and chain_ converts them into the caller's buffer. The leftover
 * waits in flow_ until a later Convert completes it or Flush drains it. Both paths use work_ as
 * scratch, so mutex_ stays held across both steps.
 */
#include "signal/convert/sr_free_input_af_converter.h"

namespace {

// Rounds up to started units: size 10 with from 4 and to 6 gives (10 + 3) / 4 = 3 units, so 18.
// The check also prevents division by zero.
std::uint64_t CeilUnits(std::uint64_t size, std::int32_t from, std::int32_t to) {
  if (from <= 0 || to <= 0) return 0;
  const auto unit = static_cast<std::uint64_t>(from);
  return (size + unit - 1) / unit * static_cast<std::uint64_t>(to);
}

}  // namespace

SRFreeInputAFConverter::SRFreeInputAFConverter(const SRAFConverterPars& pars)
    : SRAFConverter(pars),
      chain_(std::make_unique<SRMultiAFConverter>(pars)),
      flow_(std::make_unique<SRDataBlockFlowConverter<SRJBuffer>>(
          static_cast<std::uint32_t>(chain_->GetInputUnit()))) {
  input_unit_ = chain_->GetInputUnit();
  output_unit_ = chain_->GetOutputUnit();
}

SRFreeInputAFConverter::~SRFreeInputAFConverter() = default;

void SRFreeInputAFConverter::Convert(SRJBuffer& in, SRJBuffer& out) {
  SRMutexLock lock(mutex_);
  flow_->Put(in);
  flow_->GetBlocks(work_);
  if (work_.GetSizeBytes() == 0) {
    out.SetSizeBytes(0);
    return;
  }
  chain_->Convert(work_, out);
}

void SRFreeInputAFConverter::Reset() {
  SRMutexLock lock(mutex_);
  chain_->Reset();
  flow_->Reset();
}

std::uint64_t SRFreeInputAFConverter::GetOutputSize(std::uint64_t in_size) {
  SRMutexLock lock(mutex_);
  return CeilUnits(in_size, chain_->GetInputUnit(), chain_->GetOutputUnit());
}

std::uint64_t SRFreeInputAFConverter::GetInputSize(std::uint64_t out_size) {
  SRMutexLock lock(mutex_);
  return CeilUnits(out_size, chain_->GetOutputUnit(), chain_->GetInputUnit());
}

void SRFreeInputAFConverter::Flush(SRJBuffer& out) {
  SRMutexLock lock(mutex_);
  // GetRest also clears the carry, so a second Flush in a row starts with work_ empty.
  flow_->GetRest(work_);
  chain_->Convert(work_, out);
}

std::uint32_t SRFreeInputAFConverter::GetMaxFlushSize() {
  SRMutexLock lock(mutex_);
  return static_cast<std::uint32_t>(chain_->GetOutputUnit());
}

std::int32_t SRFreeInputAFConverter::ChainInputUnit() {
  return chain_->GetInputUnit();
}

std::int32_t SRFreeInputAFConverter::ChainOutputUnit() {
  return chain_->GetOutputUnit();
}
