/*
 * Carries out block counting and the two collecting walks that measuring stages share. Samples
 * passed on drive the counter, which queues a result at each full block; a walk then goes down the
 * chain with the list's cursor, each measuring stage serving one entry before it hands over to the
 * next. The last stage sets the cursor back to 0 for the next walk.
 */
#include "signal/quality/sr_sound_operator.h"

#include <utility>

SRResultListEntry* EntryAtCursor(SRResultList& list) {
  if (list.cursor < 0 || static_cast<std::size_t>(list.cursor) >= list.entries.size()) return nullptr;
  return &list.entries[static_cast<std::size_t>(list.cursor)];
}

namespace {

void AdvanceCursor(SRResultList& list) {
  list.cursor = static_cast<std::int16_t>(list.cursor + 1);
}

}  // namespace

SRSoundOperator::SRSoundOperator(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream)
    : SRSoundFilter(pars, std::move(downstream)), block_length_(pars.block_length) {}

SRSoundOperator::~SRSoundOperator() = default;

void SRSoundOperator::CountBlockSample() {
  if (++sample_counter_ < block_length_) return;
  sample_counter_ = 0;
  std::unique_ptr<SRSoundOperatorResult> result = CreateResult();
  // A stage without a result class still restarts its counter but queues nothing.
  if (result != nullptr) {
    GetResult(result.get());
    block_results_.push_back(std::move(result));
  }
}

bool SRSoundOperator::CollectResults(SRResultList& list) {
  if (block_length_ <= 0) {
    SRResultListEntry* entry = EntryAtCursor(list);
    if (entry != nullptr && entry->result != nullptr) GetResult(entry->result.get());
    WriteStatistics();
  }
  AdvanceCursor(list);
  bool collected = true;
  if (GetDownstream() == nullptr) {
    list.cursor = 0;
  } else {
    collected = GetDownstream()->CollectResults(list);
  }
  // Comes after the result was filled and the statistics written, both of which read what is
  // cleared here.
  if (block_length_ == 0) ResetStatistics();
  return collected;
}

bool SRSoundOperator::CollectBlockResults(SRResultList& list) {
  bool ready = true;
  if (block_length_ > 0) {
    if (block_results_.empty()) {
      ready = false;
    } else {
      std::unique_ptr<SRSoundOperatorResult> result = std::move(block_results_.front());
      block_results_.pop_front();
      // The count is raised further down, so the labels run -2, -1, 0 and on. Reset leaves the
      // count alone, and the numbering continues after it.
      result->WriteLabel(GetLogFile(), blocks_handed_over_ - 2);
      SRResultListEntry* entry = EntryAtCursor(list);
      if (entry != nullptr) entry->result = std::move(result);
      ++blocks_handed_over_;
    }
  }
  AdvanceCursor(list);
  if (GetDownstream() == nullptr || !ready) {
    list.cursor = 0;
    return ready;
  }
  return GetDownstream()->CollectBlockResults(list);
}

void SRSoundOperator::Reset() {
  if (block_length_ > 0) {
    sample_counter_ = 0;
    block_results_.clear();
  }
  ResetStatistics();
  SRSoundFilter::Reset();
}
