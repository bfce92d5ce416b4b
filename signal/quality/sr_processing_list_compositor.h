// Turns a chain description, (stage type, variant) pairs, into the parameter
// objects of its stages and the empty result objects they report into.
#pragma once

#include <cstdint>

#include "signal/convert/sr_audio_format.h"
#include "signal/quality/sr_def_params_entry.h"
#include "signal/quality/sr_operator_type.h"
#include "signal/quality/sr_result_list.h"

class SRProcessingListCompositor {
 public:
  SRProcessingListCompositor() = default;
  SRProcessingListCompositor(const SRProcessingListCompositor&) = delete;
  SRProcessingListCompositor& operator=(const SRProcessingListCompositor&) = delete;
  virtual ~SRProcessingListCompositor();

  // Appends one parameter pair per list entry and one result pair per stage
  // with a result, from the default parameters of `format` and
  // `block_length_ms`, every stage logging as `log_flag` says; callers Clear
  // first. A moving-average filter of variant v > 0 averages over R / v
  // samples.
  //
  // Errors: the default-parameter builder's exceptions (a silence detector
  // whose blocks are no whole frames) and the parameter objects'
  // (std::invalid_argument for a variant without built-in values) leave
  // Compose; the lists then hold the pairs of the entries before, and the
  // format is not taken.
  virtual void Compose(const SROperatorList& list, const SRAudioFormat& format, bool log_flag,
                       std::int32_t block_length_ms);
  virtual const SRParsList& GetParsList() const { return pars_list_; }
  // The same object across compositions: a chain may keep a reference.
  virtual SRResultList& GetResultList() { return result_list_; }
  virtual const SRAudioFormat& GetFormat() const { return format_; }
  // Deletes the objects of both lists, empties them and sets the cursor to 0.
  virtual void Clear();
  // The entry's parameter object from `defaults`, and for types 4 to 18 a new
  // result object, appended to the lists; a type without stage appends a
  // pair without object and no result pair. Throws as Compose does, and then
  // appends nothing.
  virtual void CreateOperatorPars(const SROperatorEntry& entry, const SRDefParamsEntry& defaults);

 private:
  SRParsList pars_list_;
  SRResultList result_list_;
  SRAudioFormat format_;
};
