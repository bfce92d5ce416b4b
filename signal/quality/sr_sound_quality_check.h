// The sound quality check: measures, judges and filters one mono PCM stream.
//
// A check is built for a format and composes its chain from a processing
// list, the standard one unless the caller gives another: limiter detector,
// DC filter, silence filter, clipping detector, distortion detector, a
// collect block when the filtered output is wanted, SNR estimator. The caller
// pushes the stream through buffer by buffer, the last one flagged, and then
// asks for the summary: the measured values and four verdicts against the
// thresholds.
//
// Every recomposition (a new list, format or the default configuration) is
// made whole before it replaces anything: a composition that is refused
// leaves the check as it was, its chain included, and its exception leaves
// the operation. A refused check (a format other than mono PCM) and a check
// whose list is empty have no chain: feeding them does nothing, and they
// give no summary.
//
// One check serves one stream on one thread at a time; two checks share
// nothing. No operation may be called from an event sink of the chain.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "signal/convert/sr_audio_format.h"
#include "signal/quality/sr_collect_sound_block.h"
#include "signal/quality/sr_processing_list_compositor.h"
#include "signal/quality/sr_quality_records.h"
#include "signal/quality/sr_sound_processor.h"

class SRSoundQualityCheck {
 public:
  // Accepts a format of kind PCM with one channel, at any rate and bits, and
  // composes the standard chain for it; *accepted tells whether it did (a
  // null `accepted` is allowed). `collect_output` above 0 asks for the
  // filtered output (non-zero puts the collect block into the standard
  // list). With `log_flag` every stage writes its diagnostic log file and
  // the histograms log too.
  //
  // Errors: the composition's exceptions (std::bad_alloc among them).
  SRSoundQualityCheck(bool* accepted, SRAudioFormat format, std::int32_t collect_output, bool log_flag);
  SRSoundQualityCheck(const SRSoundQualityCheck&) = delete;
  SRSoundQualityCheck& operator=(const SRSoundQualityCheck&) = delete;
  virtual ~SRSoundQualityCheck();

  // Averaging of the SNR and signal level over the summaries on, a block
  // length of -10 ms, the list DC filter, clipping detector (variant 3), SNR
  // estimator (variant 3), and the thresholds SNR 23 dB, clipping 2 %,
  // constant passages 0 %, signal level 56 dB, distortion 0. Nothing on a
  // refused check; a refused composition changes nothing.
  virtual void SetDefaultConfiguration();
  // Taken whole; also on a refused check.
  virtual void SetThresholds(const SRQualityThresholds& thresholds);
  // Recomposes for the format. Throws std::invalid_argument, the check
  // unchanged, for a format other than mono PCM. Nothing on a refused check.
  virtual void SetSoundFormat(SRAudioFormat format);
  // Recomposes with a copy of `list`. Nothing on a refused check.
  virtual void SetProcessingList(const SRProcessingList& list);

  // Feeds the buffer (see FeedSamples), then hands every byte the collect
  // block gathered since the last call over to `output` and empties the
  // block. False, `output` untouched, when the check has no collect block
  // (a refused check, collect output 0 or less, a list without one) or
  // `output` is null.
  virtual bool ProcessAndForward(const std::uint8_t* buffer, const std::int32_t* byte_count,
                                 std::vector<std::uint8_t>* output, bool last);
  // The same as FeedSamples.
  virtual void Process(const std::uint8_t* buffer, const std::int32_t* byte_count, bool last);
  // Fills `summary` from the chain's results and judges it (EvaluateSummary).
  // False, the summary untouched, when the chain has no results to give (a
  // refused check, an empty list); false with the values filled and the
  // verdicts as they were when no thresholds are set.
  virtual bool GetSummary(SRQualitySummary& summary);
  // Ends a stream that was fed without last, and resets the chain for a new
  // one. False on a refused check.
  virtual bool Finish();
  // Clears the chain's statistics and queued results. False on a refused
  // check.
  virtual bool Reset();

  virtual void InitStandardChain();
  virtual void SetStandardProcessingList();
  // Composes the chain for the stored list and format.
  virtual void ComposeProcessingChain();
  // The *byte_count bytes of the buffer as samples into the chain: one byte
  // each at 8 bits, else little-endian 16-bit samples (an odd last byte is
  // left out). A count of 0 or less, a null count or buffer feed nothing;
  // with `last` the input ends.
  virtual void FeedSamples(const std::uint8_t* buffer, const std::int32_t* byte_count, bool last);
  // Judges the summary's values against the thresholds and writes the four
  // verdicts; with averaging on, the SNR and signal level first become their
  // running values. False, the summary untouched, when no thresholds are set.
  virtual bool EvaluateSummary(SRQualitySummary& summary);

  bool IsAccepted() const { return compositor_ != nullptr; }
  const SRAudioFormat& GetSoundFormat() const { return format_; }
  const SRProcessingList& GetProcessingList() const { return list_; }
  const SRQualityThresholds& GetThresholds() const { return thresholds_; }
  bool ThresholdsSet() const { return thresholds_set_; }
  // Null on a refused check.
  const SRSoundProcessor* GetProcessor() const { return processor_.get(); }
  // Bytes of 16-bit samples the chain holds back; 0 without chain.
  std::int32_t GetDelay() const;

 private:
  // Composes `list` for `format` into a new compositor and chain, and only
  // then takes them, the list, the format and the block length.
  void Recompose(const SRProcessingList& list, const SRAudioFormat& format, std::int32_t block_length_ms);
  void EvaluateSnr(SRQualitySummary& summary, bool& snr_ok, bool& level_ok, bool& all_ok);

  SRAudioFormat format_;
  std::int32_t collect_output_;
  SRQualityThresholds thresholds_;
  bool thresholds_set_ = false;
  SRProcessingList list_;
  std::unique_ptr<SRProcessingListCompositor> compositor_;  // null on a refused check
  // Declared after the compositor: the chain goes before the parameters it
  // was built from.
  std::unique_ptr<SRSoundProcessor> processor_;
  SRResultList* result_list_ = nullptr;  // the compositor's
  std::unique_ptr<SRCollectSBResult> output_record_;
  SRCollectSoundBlock* output_block_ = nullptr;  // in the chain
  bool log_flag_;
  std::int32_t block_length_ms_ = 0;
  bool averaging_ = false;
  std::int32_t running_snr_ = 0;
  std::int32_t running_level_ = 0;
  std::int32_t averaging_count_ = 0;
  std::int32_t averaging_length_ = 0;
};
