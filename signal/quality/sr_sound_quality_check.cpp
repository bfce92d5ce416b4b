/*
 * Builds a chain of sound stages from a processing list, pushes PCM bytes into its head sample by
 * sample, and reduces what the stages measured to one summary with four verdicts. A change of list
 * or format goes through Recompose, which swaps the compositor, the chain and the raw pointers
 * into them together. GetSummary collects the stages' results, copies them field by field and
 * passes them to EvaluateSummary, which needs thresholds to be set. The running SNR and level live
 * in the check, so they carry on from one summary to the next.
 */
#include "signal/quality/sr_sound_quality_check.h"

#include <bit>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "signal/quality/sr_operator_results.h"

namespace {

constexpr std::int32_t kDefaultBlockLengthMs = -10;
constexpr std::int32_t kDefaultAveragingLength = 3;
// By position: lowest SNR, highest clipping, highest constant passage ratio, lowest signal level,
// highest distortion.
constexpr SRQualityThresholds kDefaultThresholds{23, 2.0, 0.0, 56, 0.0};
const SRProcessingList kDefaultList = {
    {SQC_DC_FILTER, 0}, {SQC_CLIPPING_DETECTOR, 3}, {SQC_SNR_ESTIMATOR, 3}};

bool CheckTakes(const SRAudioFormat& format) {
  return format.channels == 1 && format.kind == kSrFormatPcm;
}

std::int16_t LittleEndian16(const std::uint8_t* bytes) {
  if constexpr (std::endian::native == std::endian::little) {
    // Copied rather than read through a cast pointer, because a byte buffer need not be aligned
    // for 16-bit reads.
    std::int16_t sample;
    std::memcpy(&sample, bytes, sizeof sample);
    return sample;
  } else {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8));
  }
}

// The mean of the first results, rounded half up.
std::int32_t RoundedMean(std::int32_t sum, std::int32_t n) {
  // `n` must not be 0; EvaluateSnr passes at least 1. For 50, 60 and 61 the sum 171 gives 57 +
  // 0.5, cut to 57.
  return static_cast<std::int32_t>(static_cast<double>(sum) / n + 0.5);
}

// One more result blended into the running value.
std::int32_t Blended(std::int32_t value, std::int32_t running, std::int32_t n) {
  // The cast to double keeps the fraction of the step: from 57 towards 40 with n = 3 the sum is
  // -5.67 + 57 + 0.4999 = 51.83, cut to 51. With 0.4999 in place of 0.5 an exact half goes down:
  // 21.5 gives 21.
  return static_cast<std::int32_t>(static_cast<double>(value - running) / n + running + 0.4999);
}

// Copies what the summary holds of a result of `type` into it; false for a
// type the summary holds nothing of.
bool TakeResult(SROperatorType type, const SRSoundOperatorResult* result, SRQualitySummary& s) {
  // The type alone decides the return value. When the record is null or of another class, the cast
  // gives null and the summary's fields keep what they held.
  switch (type) {
    case SROP_CONSTANT_PASS_FILTER:
    case SROP_CONSTANT_PASS_DETECTOR:
      if (const auto* r = dynamic_cast<const SRCPDetectorResult*>(result)) s.cp_ratio = r->cp_ratio;
      return true;
    case SROP_SILENCE_FILTER:
    case SROP_SILENCE_DETECTOR:
      if (const auto* r = dynamic_cast<const SRSilDetectorResult*>(result)) s.sil_ratio = r->sil_ratio;
      return true;
    case SROP_SNR_ESTIMATOR:
      if (const auto* r = dynamic_cast<const SRSNRResult*>(result)) {
        s.signal_level = r->signal_level;
        s.noise_level = r->noise_level;
        s.snr = r->snr;
      }
      return true;
    case SROP_DISTORTION_DETECTOR:
      if (const auto* r = dynamic_cast<const SRDisDResult*>(result)) s.distortion = r->distortion;
      return true;
    case SROP_CLIPPING_DETECTOR:
      if (const auto* r = dynamic_cast<const SRClippingDResult*>(result)) s.clipping = r->clipping;
      return true;
    case SROP_SIGNAL_STATISTIC_DETECTOR:
      if (const auto* r = dynamic_cast<const SRSignalStatDResult*>(result)) {
        s.min_value = r->min_value;
        s.max_value = r->max_value;
        s.dc_value = r->dc_value;
        s.min_energy = r->min_energy;
        s.max_energy = r->max_energy;
        s.mean_energy = r->mean_energy;
      }
      return true;
    case SROP_LIMITER_DETECTOR:
      if (const auto* r = dynamic_cast<const SRLimiterDResult*>(result)) s.limiter_state = r->state;
      return true;
    default:
      return false;  // click stages, labelers, histogram builders, sampled SNR
  }
}

}  // namespace

SRSoundQualityCheck::SRSoundQualityCheck(bool* accepted, SRAudioFormat format, std::int32_t collect_output,
                                         bool log_flag)
    : format_(format), collect_output_(collect_output), log_flag_(log_flag) {
  // Written before the format is looked at, so that a refusal or an exception from the composition
  // leaves it false.
  if (accepted != nullptr) *accepted = false;
  if (!CheckTakes(format)) return;
  // This first compositor marks the check as accepted; without it ComposeProcessingChain would
  // return at once. Recompose replaces it.
  compositor_ = std::make_unique<SRProcessingListCompositor>();
  InitStandardChain();
  if (accepted != nullptr) *accepted = true;
}

SRSoundQualityCheck::~SRSoundQualityCheck() = default;

void SRSoundQualityCheck::SetDefaultConfiguration() {
  if (!IsAccepted()) return;
  // Comes first because it may throw: averaging and thresholds then stay as they were.
  Recompose(kDefaultList, format_, kDefaultBlockLengthMs);
  averaging_ = true;
  SetThresholds(kDefaultThresholds);
  averaging_length_ = kDefaultAveragingLength;
}

void SRSoundQualityCheck::SetThresholds(const SRQualityThresholds& thresholds) {
  thresholds_ = thresholds;
  thresholds_set_ = true;
}

void SRSoundQualityCheck::SetSoundFormat(SRAudioFormat format) {
  if (!IsAccepted()) return;
  if (!CheckTakes(format)) throw std::invalid_argument("SRSoundQualityCheck: the check takes mono PCM only");
  Recompose(list_, format, block_length_ms_);
}

void SRSoundQualityCheck::SetProcessingList(const SRProcessingList& list) {
  if (!IsAccepted()) return;
  Recompose(list, format_, block_length_ms_);
}

void SRSoundQualityCheck::InitStandardChain() {
  SetStandardProcessingList();
  ComposeProcessingChain();
}

void SRSoundQualityCheck::SetStandardProcessingList() {
  // Only the stored list changes here; the chain in use stays until ComposeProcessingChain runs.
  list_ = {{SQC_LIMITER_DETECTOR, 0},
           {SQC_DC_FILTER, 0},
           {SQC_SILENCE_FILTER, 0},
           {SQC_CLIPPING_DETECTOR, 0},
           {SQC_DISTORTION_DETECTOR, 0}};
  if (collect_output_ != 0) list_.push_back({SQC_COLLECT_SOUND_BLOCK, 0});
  list_.push_back({SQC_SNR_ESTIMATOR, 0});
}

void SRSoundQualityCheck::ComposeProcessingChain() {
  if (!IsAccepted()) return;
  Recompose(list_, format_, block_length_ms_);
}

void SRSoundQualityCheck::Recompose(const SRProcessingList& list, const SRAudioFormat& format,
                                    std::int32_t block_length_ms) {
  SROperatorList operators;
  operators.reserve(list.size());
  for (const SRProcessingEntry& entry : list)
    operators.push_back({OperatorTypeOfStep(entry.step), entry.variant});

  // Everything new is made before anything old is given up.
  auto compositor = std::make_unique<SRProcessingListCompositor>();
  compositor->Compose(operators, format, log_flag_, block_length_ms);
  auto processor = std::make_unique<SRSoundProcessor>(compositor->GetParsList());
  if (processor_ != nullptr) processor->CarryHistogramState(*processor_);
  if (collect_output_ > 0 && output_record_ == nullptr)
    output_record_ = std::make_unique<SRCollectSBResult>();
  // Copied here because the copy can throw and must do so before the swap. `list` may also be
  // list_ itself, which is assigned below.
  SRProcessingList new_list = list;

  // The old chain goes before the parameters it was built from.
  processor_ = std::move(processor);
  compositor_ = std::move(compositor);
  list_ = std::move(new_list);
  format_ = format;
  block_length_ms_ = block_length_ms;
  // This pointer and output_block_ lead into the objects just taken; their former values would
  // dangle, since the old compositor and chain are gone.
  result_list_ = &compositor_->GetResultList();
  output_block_ = collect_output_ > 0 ? processor_->GetOutput() : nullptr;
  if (log_flag_) processor_->SetHistogramLogging("", true);
}

void SRSoundQualityCheck::FeedSamples(const std::uint8_t* buffer, const std::int32_t* byte_count, bool last) {
  if (processor_ == nullptr) return;
  SRSoundFilter* head = processor_->GetHead();
  // A null count is read as 0, so a call that only carries `last` still reaches EndOfInput.
  const std::int32_t n = byte_count == nullptr ? 0 : *byte_count;
  if (head != nullptr && buffer != nullptr && n > 0) {
    if (format_.bits == 8) {
      for (std::int32_t i = 0; i < n; ++i) head->InputSample8(buffer[i]);
    } else {
      // Seven bytes make three samples. The odd byte is not kept for the next buffer, so a 16-bit
      // stream has to be cut at even lengths to stay in step.
      const std::int32_t samples = n / 2;
      for (std::int32_t i = 0; i < samples; ++i) head->InputSample16(LittleEndian16(buffer + 2 * i));
    }
  }
  if (last) processor_->EndOfInput();
}

void SRSoundQualityCheck::Process(const std::uint8_t* buffer, const std::int32_t* byte_count, bool last) {
  FeedSamples(buffer, byte_count, last);
}

bool SRSoundQualityCheck::ProcessAndForward(const std::uint8_t* buffer, const std::int32_t* byte_count,
                                            std::vector<std::uint8_t>* output, bool last) {
  // The input is fed even when the call then returns false for want of a collect block or an
  // output.
  FeedSamples(buffer, byte_count, last);
  if (output_block_ == nullptr || output_record_ == nullptr || output == nullptr) return false;
  output_record_->output = output;
  return output_block_->TakeOutput(output_record_.get());
}

bool SRSoundQualityCheck::GetSummary(SRQualitySummary& summary) {
  if (processor_ == nullptr || result_list_ == nullptr) return false;
  if (!processor_->CollectResults(*result_list_)) return false;
  summary.steps.clear();
  for (const SRResultListEntry& entry : result_list_->entries) {
    // Fields of stages that are not in the chain keep the caller's values; `steps` tells which
    // stages reported.
    if (TakeResult(entry.type, entry.result.get(), summary))
      summary.steps.push_back(StepOfOperatorType(entry.type));
  }
  return EvaluateSummary(summary);
}

bool SRSoundQualityCheck::EvaluateSummary(SRQualitySummary& summary) {
  if (!thresholds_set_) return false;
  bool all_ok = true;
  bool clipping_ok = true;
  bool snr_ok = true;
  bool level_ok = true;
  bool distortion_ok = true;
  // A comparison with a value that is not a number does not hold.
  for (const std::int32_t step : summary.steps) {
    switch (step) {
      case SQC_CONSTANT_PASS_FILTER:
      case SQC_CONSTANT_PASS_DETECTOR:
        // Written as a negated <= so that a NaN fails; a plain > would let it pass.
        if (!(summary.cp_ratio <= thresholds_.max_cp_ratio)) all_ok = false;
        break;
      case SQC_SNR_ESTIMATOR:
        EvaluateSnr(summary, snr_ok, level_ok, all_ok);
        break;
      case SQC_DISTORTION_DETECTOR:
        distortion_ok = summary.distortion <= thresholds_.max_distortion;
        break;
      case SQC_CLIPPING_DETECTOR:
        clipping_ok = summary.clipping <= thresholds_.max_clipping;
        if (!clipping_ok) all_ok = false;
        break;
      default:
        break;  // reported, not judged
    }
  }
  // A low level fails the whole only if the distortion is too high as well. Without a distortion
  // step distortion_ok stays true, so the level alone cannot fail it.
  summary.overall = all_ok && (level_ok || distortion_ok) ? 1 : 0;
  summary.clipping_ok = clipping_ok ? 1 : 0;
  summary.snr_ok = snr_ok ? 1 : 0;
  summary.level_ok = level_ok ? 1 : 0;
  return true;
}

// With averaging on, each call counts as one result, and from the n-th on the running values
// replace the measured ones in the summary.
void SRSoundQualityCheck::EvaluateSnr(SRQualitySummary& summary, bool& snr_ok, bool& level_ok, bool& all_ok) {
  std::int32_t snr = summary.snr;
  std::int32_t level = summary.signal_level;
  if (averaging_) {
    ++averaging_count_;
    const std::int32_t n = averaging_length_ < 1 ? 1 : averaging_length_;
    // Up to the n-th result the running fields hold sums; at the n-th they become means, and after
    // that each result moves them by 1/n of the difference.
    if (averaging_count_ <= n) {
      running_snr_ += snr;
      running_level_ += level;
    }
    if (averaging_count_ < n) {
      // Too few results to judge yet.
      level_ok = true;
      return;
    }
    if (averaging_count_ == n) {
      running_snr_ = RoundedMean(running_snr_, n);
      running_level_ = RoundedMean(running_level_, n);
    } else {
      running_snr_ = Blended(snr, running_snr_, n);
      running_level_ = Blended(level, running_level_, n);
    }
    snr = running_snr_;
    level = running_level_;
  }
  // A value of 0 or less was not measured and is not judged.
  if (snr > 0) {
    summary.snr = snr;
    snr_ok = snr >= thresholds_.min_snr;
    if (!snr_ok) all_ok = false;
  }
  if (level > 0) {
    summary.signal_level = level;
    level_ok = level >= thresholds_.min_signal_level;
  }
}

bool SRSoundQualityCheck::Finish() {
  if (processor_ == nullptr) return false;
  // The end of input has to come before the reset, so that samples held back in a stage are still
  // passed on.
  processor_->EndOfInput();
  processor_->Reset();
  return true;
}

bool SRSoundQualityCheck::Reset() {
  if (processor_ == nullptr) return false;
  processor_->Reset();
  return true;
}

std::int32_t SRSoundQualityCheck::GetDelay() const {
  return processor_ == nullptr ? 0 : processor_->GetDelay();
}
