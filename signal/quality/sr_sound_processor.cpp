/*
 * Turns a parameter list into a linked chain of stages and forwards chain-wide calls to its head,
 * from where the stages pass them on. The head owns the stages behind it, so the output and
 * histogram pointers kept here are borrowed and last only as long as the chain. Dump counters are
 * kept apart from the chain in order to outlive a rebuild.
 */
#include "signal/quality/sr_sound_processor.h"

#include <stdexcept>
#include <utility>

#include "signal/quality/sr_sound_operator.h"
#include "signal/quality/sr_stage_factory.h"

SRSoundProcessor::SRSoundProcessor(const SRParsList& list) {
  BuildChain(list);
}

SRSoundProcessor::~SRSoundProcessor() {
  DeleteChain();
}

void SRSoundProcessor::BuildChain(const SRParsList& list) {
  // Must precede DeleteChain, which empties the histogram list the counters are read from.
  if (head_ != nullptr) SaveHistogramState();
  DeleteChain();
  if (list.size() > kMaxEntries) throw std::invalid_argument("SRSoundProcessor: too many stages");

  std::unique_ptr<SRSoundFilter> chain;
  SRCollectSoundBlock* output = nullptr;
  std::vector<SRHistogram*> histograms;
  // Built from the tail, so that each stage is handed the one behind it.
  for (auto entry = list.rbegin(); entry != list.rend(); ++entry) {
    std::unique_ptr<SRSoundFilter> stage = MakeStage(entry->type, entry->pars.get(), chain);
    // Relies on MakeStage leaving `chain` in place when it makes no stage; the next entry then
    // links to the same stages behind.
    if (stage == nullptr) continue;
    // The walk goes from tail to head, so a later assignment wins and the first collect block of
    // the list remains.
    if (entry->type == SROP_COLLECT_SOUND_BLOCK) output = static_cast<SRCollectSoundBlock*>(stage.get());
    if (HasResult(*entry)) {
      auto* op = dynamic_cast<SRSoundOperator*>(stage.get());
      if (op == nullptr) throw std::logic_error("SRSoundProcessor: a measuring stage that measures nothing");
      op->RegisterHistograms(histograms);
    }
    chain = std::move(stage);
  }
  // The members are set only once every stage exists. An exception in the loop destroys the
  // partial chain and leaves them empty.
  head_ = std::move(chain);
  output_ = output;
  histograms_ = std::move(histograms);
  // Growing from two histograms to four turns {5, 7} into {5, 7, 0, 0}; shrinking drops the
  // surplus counters for good.
  saved_dump_counters_.resize(histograms_.size(), 0);
  RestoreHistogramState();
}

std::unique_ptr<SRSoundFilter> SRSoundProcessor::MakeStage(SROperatorType type, const SRSoundFilterPars* pars,
                                                           std::unique_ptr<SRSoundFilter>& downstream) {
  return CreateStage(type, pars, downstream);
}

void SRSoundProcessor::EndOfInput() {
  if (head_ != nullptr) head_->EndOfInput();
}

bool SRSoundProcessor::CollectResults(SRResultList& list) {
  return head_ != nullptr && head_->CollectResults(list);
}

bool SRSoundProcessor::CollectBlockResults(SRResultList& list) {
  return head_ != nullptr && head_->CollectBlockResults(list);
}

void SRSoundProcessor::Reset() {
  if (head_ != nullptr) head_->Reset();
}

std::int32_t SRSoundProcessor::GetDelay() const {
  return head_ == nullptr ? 0 : head_->GetDelay(0);
}

void SRSoundProcessor::SetHistogramLogging(const std::string& suffix, bool on) {
  for (SRHistogram* histogram : histograms_) {
    histogram->SetLogNameSuffix(suffix);
    histogram->SetNumberedDumps(on);
  }
}

bool SRSoundProcessor::HasResult(const SRParsListEntry& entry) {
  return OperatorTypeHasResult(entry.type);
}

void SRSoundProcessor::DeleteChain() {
  // The borrowed pointers go first, before the stages they point into are destroyed.
  output_ = nullptr;
  histograms_.clear();
  head_.reset();
}

void SRSoundProcessor::SaveHistogramState() {
  for (std::size_t i = 0; i < histograms_.size() && i < saved_dump_counters_.size(); ++i) {
    saved_dump_counters_[i] = histograms_[i]->GetDumpCounter();
  }
}

void SRSoundProcessor::CarryHistogramState(const SRSoundProcessor& previous) {
  const std::vector<SRHistogram*>& theirs = previous.histograms_;
  for (std::size_t i = 0; i < histograms_.size() && i < theirs.size(); ++i) {
    saved_dump_counters_[i] = theirs[i]->GetDumpCounter();
  }
  RestoreHistogramState();
}

void SRSoundProcessor::RestoreHistogramState() {
  for (std::size_t i = 0; i < histograms_.size() && i < saved_dump_counters_.size(); ++i) {
    histograms_[i]->SetDumpCounter(saved_dump_counters_[i]);
  }
}
