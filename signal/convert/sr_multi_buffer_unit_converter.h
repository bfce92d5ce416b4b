// SRMultiBufferUnitConverter: a chain of stages run one after the other,
// with units derived so that every whole chain unit passes every stage in
// whole units.
#pragma once

#include <memory>
#include <vector>

#include "signal/convert/sr_buffer_unit_converter.h"

class SRMultiBufferUnitConverter : public virtual SRBufferUnitConverter {
 public:
  virtual void PlanStages() = 0;
  virtual void MakeStages() = 0;
  // Throws 401 when the units do not fit in 31 bits.
  virtual void ComputeUnits();

  void Reset() override;
  void Setup() override;
  void ConvertUnits(SRJBuffer& in, SRJBuffer& out) override;

  std::size_t StageCount() const { return stages_.size(); }
  SRBufferUnitConverter& Stage(std::size_t index) { return *stages_[index]; }

 protected:
  std::vector<std::unique_ptr<SRBufferUnitConverter>> stages_;

 private:
  // Between stages; kept so that a conversion allocates only while its
  // buffers grow.
  SRJBuffer first_temporary_;
  SRJBuffer second_temporary_;
};
