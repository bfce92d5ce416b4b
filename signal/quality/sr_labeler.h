// The chain stages that label a recording's frames from the pre-processing
// pipeline: the tone labeler (frames that carry a steady spectral line) and
// the AGC labeler (frames in which a level creeps upward as an automatic gain
// control leaves its trace).
//
// A labeler feeds every sample into its chain's pipeline and holds the
// samples back by the pipeline's look-ahead, so that a sample leaves only
// when its frame's flag is final; the output is the input, delayed and
// complete once the input has ended. At the first sample of every label
// frame (the block length in samples; one shorter than a millisecond is
// taken as 10 ms) it counts the frame, and counts it as marked when the
// pipeline flagged the 10 ms frame in which it begins. The result is the
// share of marked label frames in percent.
//
// The labelers of one chain share one pipeline, which the first labeler
// level with the stream feeds; two chains never share one. With the log flag
// set, every end of input appends the pipeline's debug series to the files
// "DEBUG_<n>.txt" in the log folder.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "signal/quality/sr_sound_operator.h"
#include "signal/srprep/prep_main.h"

class SRLabeler : public SRSoundOperator {
 public:
  ~SRLabeler() override;

  void InputSample16(std::int16_t sample) override;
  // Adds the bytes of the samples held back.
  std::int32_t GetDelay(std::int32_t accumulated) const override;
  // Before the first label frame the ratio keeps its last value (0 at
  // first); false for a result of another stage's class.
  bool GetResult(SRSoundOperatorResult* result) override;
  // The label frame counts; the ratio last computed stays.
  void ResetStatistics() override;

  // Null when the pipeline could not be made: the labeler then passes every
  // sample on at once and counts nothing.
  SRPREP::SRPrep_Main* GetPipeline() const { return pipeline_.get(); }
  std::int32_t GetLabelFrame() const { return label_frame_; }
  // Samples held back.
  std::int32_t GetLookAhead() const { return look_ahead_; }

 protected:
  enum class Analysis { kTone, kAgc };

  // `rate` is the parameter object's sample rate. Throws
  // std::invalid_argument for a rate that is not above 0 or beyond 1 MHz.
  SRLabeler(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream, Analysis analysis,
            double rate);

  // Releases the held samples after the pipeline's last frames, then starts
  // the counts of samples afresh for the next input.
  void Flush() override;
  virtual void PassSample(std::int16_t sample);
  // The pipeline's flag of 10 ms frame `frame`.
  virtual bool IsMarked(std::int64_t frame) const = 0;
  // The ratio into the stage's own result class; false for another class.
  virtual bool StoreRatio(SRSoundOperatorResult* result, double ratio) const = 0;

 private:
  // The pipeline of the first labeler behind, or a new one.
  static std::shared_ptr<SRPREP::SRPrep_Main> ChainPipeline(const SRSoundFilter* behind);
  void Emit(std::int16_t sample);
  void WriteDebugSeries() const;

  bool debug_series_;
  std::shared_ptr<SRPREP::SRPrep_Main> pipeline_;
  std::vector<std::int16_t> held_;  // the last D + 1 input samples
  std::int64_t samples_out_ = 0;
  std::int64_t samples_in_ = 0;
  std::int32_t look_ahead_ = 0;  // D
  std::int32_t label_frame_ = 0;
  std::int32_t hop_ = 0;  // samples of the pipeline's 10 ms frames
  std::int64_t label_frames_ = 0;
  std::int64_t marked_frames_ = 0;
  double ratio_ = 0.0;
};

class SRLabelerTone final : public SRLabeler {
 public:
  // Takes an SRLabelerTonePars; throws std::invalid_argument for parameters
  // of another class and as SRLabeler does.
  SRLabelerTone(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream);
  std::unique_ptr<SRSoundOperatorResult> CreateResult() const override;

 protected:
  bool IsMarked(std::int64_t frame) const override;
  bool StoreRatio(SRSoundOperatorResult* result, double ratio) const override;
};

// Marks the 10 ms frames in which a level seen creeping upward has moved up
// more than twice.
class SRLabelerAGC final : public SRLabeler {
 public:
  // Takes an SRLabelerAGCPars; throws as SRLabelerTone does.
  SRLabelerAGC(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream);
  std::unique_ptr<SRSoundOperatorResult> CreateResult() const override;

 protected:
  bool IsMarked(std::int64_t frame) const override;
  bool StoreRatio(SRSoundOperatorResult* result, double ratio) const override;
};
