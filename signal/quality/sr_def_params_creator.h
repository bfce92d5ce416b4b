// The default parameters of every stage of the quality check.
//
// No file or setting feeds them: each entry follows from the sound format
// (rate R, bits B, kind K, channels N), from a block length in milliseconds
// and from the variant, which picks one of a few built-in sets per stage type.
#pragma once

#include <cstdint>

#include "signal/convert/sr_audio_format.h"
#include "signal/quality/sr_def_params_entry.h"
#include "signal/quality/sr_operator_type.h"

class SRDefParamsCreator {
 public:
  SRDefParamsCreator(const SRAudioFormat& format, std::int32_t block_length_ms);
  SRDefParamsCreator(const SRDefParamsCreator&) = delete;
  SRDefParamsCreator& operator=(const SRDefParamsCreator&) = delete;
  virtual ~SRDefParamsCreator();

  // Refills the creator's one entry for the entry's type and `variant` (the
  // entry's own variant is not looked at) and returns it. The values are
  // emptied, the log flag cleared; the log file name is left as the last call
  // set it when the type's table sets none. A type or variant without
  // built-in values gives an entry without values.
  //
  // Throws SRT_BASE::CQlSeriousException (code 0, "CreateParamList",
  // "SRDefParamsCreator") when a silence detector's block length is above 0
  // and no whole number of its frames; std::invalid_argument when a block
  // length in samples does not fit 32 bits.
  virtual SRDefParamsEntry* CreateParamList(const SROperatorEntry& entry, std::int32_t variant);
  virtual SRDefParamsEntry* GetParamEntry() { return &entry_; }
  virtual const SRAudioFormat& GetFormat() const { return format_; }

 private:
  void SetBlockLength(SROperatorType type);
  void CheckWholeSilenceFrames(SROperatorType type) const;

  SRAudioFormat format_;
  SRDefParamsEntry entry_;
  std::int32_t block_length_ms_;
};
