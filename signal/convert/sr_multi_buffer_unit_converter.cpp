/*
 * Runs a list of stages as one converter. Setup has the derived class plan and build the stages,
 * then works out how many bytes one chain unit takes and gives, which needs the finished stages.
 * ConvertUnits passes the data along through two temporaries.
 */
#include "signal/convert/sr_multi_buffer_unit_converter.h"

#include <cstdint>

#include "signal/convert/sexception.h"

void SRMultiBufferUnitConverter::Setup() {
  PlanStages();
  MakeStages();
  ComputeUnits();
}

void SRMultiBufferUnitConverter::ComputeUnits() {
  if (stages_.empty()) {
    input_unit_ = output_unit_ = 1;
    return;
  }
  constexpr std::uint64_t kLimit = 0x7FFFFFFF;
  auto fail = [] { ThrowSException(kSrNaturalNumberNotFound, "SRMultiBufferUnitConverter", "ComputeUnits"); };
  // k counts the front-stage units in one chain unit. For stages of 14 to 16, 6 to 8, 14 to 10 and
  // 6 to 8 bytes it grows 1, 3, 21, 63, so the input unit is 14 * 63 = 882.
  std::uint64_t k = 1;
  for (std::size_t i = 0; i + 1 < stages_.size(); ++i) {
    const std::int32_t out = stages_[i]->GetOutputUnit();
    const std::int32_t next_in = stages_[i + 1]->GetInputUnit();
    if (out <= 0 || next_in <= 0) fail();
    bool wrapped = false;
    const std::uint32_t lcm =
        Natural().LeastComMult(static_cast<std::uint32_t>(next_in), static_cast<std::uint32_t>(out), wrapped);
    if (wrapped) fail();
    k = k * lcm / static_cast<std::uint32_t>(out);
    if (k > kLimit) fail();
  }
  const std::uint64_t input = static_cast<std::uint64_t>(stages_.front()->GetInputUnit()) * k;
  std::uint64_t m = k;
  for (std::size_t i = 0; i + 1 < stages_.size(); ++i) {
    // m becomes the number of units the next stage runs; the division is exact because k holds
    // every lcm / out. In the same example it goes 63, 168, 96, 160, and the output unit is 8 *
    // 160 = 1280.
    m = static_cast<std::uint64_t>(stages_[i]->GetOutputUnit()) * m /
        static_cast<std::uint64_t>(stages_[i + 1]->GetInputUnit());
    if (m > kLimit) fail();
  }
  const std::uint64_t output = static_cast<std::uint64_t>(stages_.back()->GetOutputUnit()) * m;
  if (input > kLimit || output > kLimit) fail();
  input_unit_ = static_cast<std::int32_t>(input);
  output_unit_ = static_cast<std::int32_t>(output);
}

void SRMultiBufferUnitConverter::Reset() {
  for (auto& stage : stages_) stage->Reset();
}

void SRMultiBufferUnitConverter::ConvertUnits(SRJBuffer& in, SRJBuffer& out) {
  if (stages_.empty()) {
    out = in;
    return;
  }
  if (stages_.size() == 1) {
    stages_.front()->Convert(in, out);
    return;
  }
  // The two buffers swap roles after each middle stage, so source is the one last written. Four
  // stages run in to first, first to second, second to first, first to out.
  SRJBuffer* source = &first_temporary_;
  SRJBuffer* target = &second_temporary_;
  stages_.front()->Convert(in, *source);
  for (std::size_t i = 1; i + 1 < stages_.size(); ++i) {
    stages_[i]->Convert(*source, *target);
    std::swap(source, target);
  }
  stages_.back()->Convert(*source, out);
}
