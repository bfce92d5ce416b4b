// Builds the quality-check chain from a parameter list, owns it and runs the
// chain-wide operations.
//
// The chain runs in list order. The samples themselves go straight into the
// head stage (GetHead). The histograms the chain's measuring stages register
// are numbered in their dumps; a rebuilt chain carries each dump counter on
// by position.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "signal/quality/sr_collect_sound_block.h"
#include "signal/quality/sr_histogram.h"
#include "signal/quality/sr_result_list.h"
#include "signal/quality/sr_sound_filter.h"

class SRSoundProcessor {
 public:
  // The most entries a parameter list may hold: the result list's cursor is
  // a signed 16-bit number.
  static constexpr std::size_t kMaxEntries = 32767;

  // Builds the chain of `list`; throws as BuildChain does.
  explicit SRSoundProcessor(const SRParsList& list);
  SRSoundProcessor(const SRSoundProcessor&) = delete;
  SRSoundProcessor& operator=(const SRSoundProcessor&) = delete;
  virtual ~SRSoundProcessor();

  // Replaces the chain by one stage per entry, in list order; entries of a
  // type without stage make none. The parameter objects stay the caller's.
  //
  // Errors: std::invalid_argument for a list of more than kMaxEntries
  // entries, an entry without parameters or with another stage's
  // parameters; std::logic_error for a stage this build does not make; the
  // stages' own exceptions (std::bad_alloc among them). The processor is then
  // left without a chain.
  virtual void BuildChain(const SRParsList& list);
  // Null without chain.
  SRSoundFilter* GetHead() const { return head_.get(); }
  // The chain's collect block (the first one in list order); null when it has
  // none.
  virtual SRCollectSoundBlock* GetOutput() const { return output_; }

  // Without chain: nothing to end or reset, no result collected (false), no
  // delay.
  virtual void EndOfInput();
  virtual bool CollectResults(SRResultList& list);
  virtual bool CollectBlockResults(SRResultList& list);
  virtual void Reset();
  // Bytes of 16-bit samples the chain holds back.
  virtual std::int32_t GetDelay() const;

  // Every registered histogram dumps under `suffix`, numbered when `on`.
  virtual void SetHistogramLogging(const std::string& suffix, bool on);
  // True for the entries whose stage makes a result (types 4 and above).
  static bool HasResult(const SRParsListEntry& entry);
  virtual void DeleteChain();
  virtual void SaveHistogramState();
  virtual void RestoreHistogramState();
  // Each histogram takes the dump counter of the one at its position in
  // `previous` (a processor this one replaces), as a rebuild would.
  void CarryHistogramState(const SRSoundProcessor& previous);

  const std::vector<SRHistogram*>& GetRegisteredHistograms() const { return histograms_; }

 protected:
  // The stage of one entry, as CreateStage makes it.
  virtual std::unique_ptr<SRSoundFilter> MakeStage(SROperatorType type, const SRSoundFilterPars* pars,
                                                   std::unique_ptr<SRSoundFilter>& downstream);

 private:
  std::unique_ptr<SRSoundFilter> head_;
  SRCollectSoundBlock* output_ = nullptr;  // in the chain
  std::vector<SRHistogram*> histograms_;   // the stages'
  std::vector<std::uint32_t> saved_dump_counters_;
};
