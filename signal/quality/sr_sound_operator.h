// The base of every stage of the quality-check chain that measures.
//
// An operator reports into the result-list entry at the list's cursor and
// moves the cursor on. Its block length (samples) decides what it reports:
// above 0, one result per block of that many samples it passes on (queued
// until collected; a partial block at the end gives none); 0, one result for
// the whole input, its statistics cleared after each collection; below 0, one
// result for the whole input, its statistics kept until Reset. A block result
// covers everything since the statistics were last cleared unless the
// stage's GetResult starts afresh.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "signal/quality/sr_histogram.h"
#include "signal/quality/sr_operator_results.h"
#include "signal/quality/sr_sound_filter.h"

class SRSoundOperator : public SRSoundFilter {
 public:
  SRSoundOperator(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream);
  ~SRSoundOperator() override;

  // Whole-input result into the entry at the cursor (when the block length
  // is 0 or less), then WriteStatistics; an entry beyond the list or without
  // object is left alone, the cursor still moves on.
  bool CollectResults(SRResultList& list) override;
  // The oldest queued block result, labelled in the log, replaces the
  // entry's object (the list owns it then). False, and the cursor back at 0,
  // as soon as a stage that makes block results has none queued.
  bool CollectBlockResults(SRResultList& list) override;
  // Drops the queued block results and the partial block, clears the
  // statistics, then resets the stages behind.
  void Reset() override;

  // Fills `result` from the statistics without clearing them; false when
  // `result` is null or of another stage's class.
  virtual bool GetResult(SRSoundOperatorResult* result) = 0;
  // Further statistics into the stage's log file, after GetResult.
  virtual void WriteStatistics() {}
  // Appends the stage's histograms (which it keeps owning).
  virtual void RegisterHistograms(std::vector<SRHistogram*>& /*list*/) {}
  virtual void ResetStatistics() = 0;
  // A new zeroed result of the stage's result class; null makes no block
  // results.
  virtual std::unique_ptr<SRSoundOperatorResult> CreateResult() const { return nullptr; }

  std::int32_t GetBlockLength() const { return block_length_; }
  std::size_t GetQueuedBlockResults() const { return block_results_.size(); }
  std::int32_t GetBlocksHandedOver() const { return blocks_handed_over_; }

 protected:
  // Closes a block on every block-length-th sample passed on. Final and
  // defined here, so that the stages' calls bind directly.
  void OutputSample16(std::int16_t sample) final {
    if (block_length_ > 0) CountBlockSample();
    SRSoundFilter::OutputSample16(sample);
  }

 private:
  void CountBlockSample();

  std::int32_t sample_counter_ = 0;
  std::int32_t block_length_;
  std::deque<std::unique_ptr<SRSoundOperatorResult>> block_results_;
  std::int32_t blocks_handed_over_ = 0;
};

// The entry at the list's cursor; null when the cursor lies outside the list.
SRResultListEntry* EntryAtCursor(SRResultList& list);
