/*
 * Delays the samples in a ring by the pipeline's look-ahead, so that each one leaves once its
 * frame's flag can be read. InputSample16 stores and feeds a sample, then has Emit release the
 * oldest; Flush releases the rest when the input ends. Emit counts label frames on the way out,
 * and GetResult turns the counts into a percentage. The two subclasses choose the analysis, the
 * flag to read and the result field to fill.
 */
#include "signal/quality/sr_labeler.h"

#include <cstdio>
#include <exception>
#include <new>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>

#include "signal/srt_base/qllogfile.h"

namespace {

constexpr double kHighestRate = 1e6;

std::size_t At(std::int64_t i) {
  return static_cast<std::size_t>(i);
}

}  // namespace

SRLabeler::SRLabeler(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream,
                     Analysis analysis, double rate)
    : SRSoundOperator(pars, std::move(downstream)), debug_series_(pars.log_flag) {
  // Written as a negated range so that NaN, which fails every ordered comparison, is refused too.
  if (!(rate > 0.0 && rate <= kHighestRate)) throw std::invalid_argument("SRLabeler: no usable sample rate");
  hop_ = SRPREP::frame_samples(SRPREP::SRPrep_Main::kHopSeconds, rate);
  // A label frame must last a millisecond; a shorter one (the default
  // parameters give 0 or less for whole-input results) is one frame of the
  // pipeline.
  label_frame_ = pars.block_length >= rate / 1000.0 ? pars.block_length : hop_;
  // The base class already owns the downstream stage, so the search starts from GetDownstream()
  // and not from the moved-from argument.
  pipeline_ = ChainPipeline(GetDownstream());
  // held_ stays empty here; InputSample16 and Flush test pipeline_ before they take a remainder by
  // its size.
  if (pipeline_ == nullptr) return;
  if (analysis == Analysis::kTone) {
    pipeline_->SetToneAnalysis(true);
    pipeline_->SetUp(rate);
    pipeline_->RegisterTone();
  } else {
    pipeline_->SetAGCAnalysis(true);
    pipeline_->SetUp(rate);
    pipeline_->RegisterAGC();
  }
  // Read once: a labeler put in front later may add its analysis to the shared pipeline, but this
  // ring keeps the size set here.
  look_ahead_ = pipeline_->GetDelay();
  held_.assign(At(look_ahead_) + 1, 0);
}

SRLabeler::~SRLabeler() = default;

std::shared_ptr<SRPREP::SRPrep_Main> SRLabeler::ChainPipeline(const SRSoundFilter* behind) {
  // The chain is built from its end, so the labelers behind this one exist.
  for (const SRSoundFilter* stage = behind; stage != nullptr; stage = stage->GetDownstream()) {
    const auto* labeler = dynamic_cast<const SRLabeler*>(stage);
    if (labeler != nullptr && labeler->pipeline_ != nullptr) return labeler->pipeline_;
  }
  try {
    return std::make_shared<SRPREP::SRPrep_Main>();
  } catch (const std::bad_alloc&) {
    return nullptr;
  }
}

void SRLabeler::InputSample16(std::int16_t sample) {
  if (pipeline_ == nullptr) {
    PassSample(sample);
    return;
  }
  const std::size_t slots = held_.size();
  // With D = 240 there are 241 slots: input 240 releases sample 0, and input 241 then reuses slot
  // 0. Storing comes first because with D = 0 the sample released is the one just stored.
  held_[At(samples_in_) % slots] = sample;
  const float value = sample;
  // Must come before Emit, which reads the flags.
  pipeline_->Feed(samples_in_, 1, &value);
  if (samples_in_ >= look_ahead_) Emit(held_[At(samples_out_) % slots]);
  ++samples_in_;
}

void SRLabeler::Emit(std::int16_t sample) {
  // A frame counts from its first sample, so a cut-off last one counts in full: 500 samples in
  // label frames of 160 give 4. With label_frame_ 320 and hop_ 160, sample 640 reads flag 4, and
  // the odd frames are not looked at.
  if (samples_out_ % label_frame_ == 0) {
    ++label_frames_;
    // The pipeline's frame in which the label frame begins.
    if (IsMarked(samples_out_ / hop_)) ++marked_frames_;
  }
  PassSample(sample);
  ++samples_out_;
}

void SRLabeler::PassSample(std::int16_t sample) {
  OutputSample16(sample);
}

std::int32_t SRLabeler::GetDelay(std::int32_t accumulated) const {
  // Each sample still in the ring is two bytes.
  const std::int64_t held = pipeline_ == nullptr ? 0 : samples_in_ - samples_out_;
  return SRSoundFilter::GetDelay(accumulated + static_cast<std::int32_t>(2 * held));
}

void SRLabeler::Flush() {
  if (pipeline_ == nullptr) return;
  // Completes the last frames' flags before the loop below lets Emit read them.
  pipeline_->Flush();
  while (samples_out_ < samples_in_) Emit(held_[At(samples_out_) % held_.size()]);
  // Frame numbers restart at 0 for the next input, while label_frames_ and marked_frames_ keep
  // adding up until ResetStatistics.
  samples_in_ = 0;
  samples_out_ = 0;
  if (debug_series_) WriteDebugSeries();
}

void SRLabeler::WriteDebugSeries() const {
  for (int i = 0; i < SRPREP::SRPrep_Main::kDebugSeries; ++i) {
    const auto& series = pipeline_->DebugSeries(i).values;
    if (series.empty()) continue;
    std::ostringstream text;
    text << std::scientific;
    for (std::size_t v = 0; v < series.size(); ++v)
      text << (v == 0 ? "" : "\n") << static_cast<double>(series[v]);
    char name[32];
    std::snprintf(name, sizeof name, "DEBUG_%d.txt", i);
    // Diagnostics only: a file that cannot be written does not stop the
    // input's end.
    try {
      SRT_BASE::CQlLogFile log(name, "", true, false, true, false, false, false);
      log.WriteLine(text.str());
    } catch (const std::exception&) {
    }
  }
}

bool SRLabeler::GetResult(SRSoundOperatorResult* result) {
  if (label_frames_ > 0) {
    // 20 marked of 120 label frames give 16.67.
    ratio_ = static_cast<double>(marked_frames_) / static_cast<double>(label_frames_) * 100.0;
  }
  return StoreRatio(result, ratio_);
}

// The ring and the sample counts stay, so a reset in mid-input loses no held sample.
void SRLabeler::ResetStatistics() {
  label_frames_ = 0;
  marked_frames_ = 0;
}

SRLabelerTone::SRLabelerTone(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream)
    : SRLabeler(pars, std::move(downstream), Analysis::kTone,
                StageParsAs<SRLabelerTonePars>(pars, "SRLabelerTone").sample_rate) {}

std::unique_ptr<SRSoundOperatorResult> SRLabelerTone::CreateResult() const {
  return std::make_unique<SRLabelerToneResult>();
}

// Called from Emit, which runs only when there is a pipeline, so the pointer is not checked.
bool SRLabelerTone::IsMarked(std::int64_t frame) const {
  return GetPipeline()->ToneFlag(frame);
}

bool SRLabelerTone::StoreRatio(SRSoundOperatorResult* result, double ratio) const {
  // A null result also casts to null and is refused like one of another class.
  auto* own = dynamic_cast<SRLabelerToneResult*>(result);
  if (own == nullptr) return false;
  own->tones_ratio = ratio;
  return true;
}

SRLabelerAGC::SRLabelerAGC(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream)
    : SRLabeler(pars, std::move(downstream), Analysis::kAgc,
                StageParsAs<SRLabelerAGCPars>(pars, "SRLabelerAGC").sample_rate) {}

std::unique_ptr<SRSoundOperatorResult> SRLabelerAGC::CreateResult() const {
  return std::make_unique<SRLabelerAGCResult>();
}

bool SRLabelerAGC::IsMarked(std::int64_t frame) const {
  return GetPipeline()->AGCFrameFlag(frame);
}

bool SRLabelerAGC::StoreRatio(SRSoundOperatorResult* result, double ratio) const {
  auto* own = dynamic_cast<SRLabelerAGCResult*>(result);
  if (own == nullptr) return false;
  own->agc_ratio = ratio;
  return true;
}
