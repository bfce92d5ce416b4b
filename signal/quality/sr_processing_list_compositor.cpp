/*
 * Builds the parameter and result objects for a chain of stages. Compose asks one defaults creator
 * for the values of each entry, adjusts them and passes them to CreateOperatorPars, which picks
 * the concrete classes by stage type and appends them to the two lists. Composing adds to what is
 * there, so Clear has to come between two separate chains.
 */
#include "signal/quality/sr_processing_list_compositor.h"

#include <memory>

#include "signal/quality/sr_def_params_creator.h"

namespace {

// A filter and the detector of the same kind share one parameter class. The constructors read the
// values out of the defaults and may throw, which leaves through this function.
std::unique_ptr<SRSoundFilterPars> MakePars(SROperatorType type, const SRDefParamsEntry& defaults) {
  switch (type) {
    case SROP_COLLECT_SOUND_BLOCK:
      return std::make_unique<SRCollectSBPars>(defaults);
    case SROP_MOVING_AVERAGE_FILTER:
      return std::make_unique<SRMovingAFPars>(defaults);
    case SROP_DC_FILTER:
      return std::make_unique<SRDCFPars>(defaults);
    case SROP_CONSTANT_PASS_FILTER:
    case SROP_CONSTANT_PASS_DETECTOR:
      return std::make_unique<SRConstantPDPars>(defaults);
    case SROP_SILENCE_FILTER:
    case SROP_SILENCE_DETECTOR:
      return std::make_unique<SRSilenceDPars>(defaults);
    case SROP_CLICK_FILTER:
    case SROP_CLICK_DETECTOR:
      return std::make_unique<SRClickFPars>(defaults);
    case SROP_LABELER_TONE:
      return std::make_unique<SRLabelerTonePars>(defaults);
    case SROP_LABELER_AGC:
      return std::make_unique<SRLabelerAGCPars>(defaults);
    case SROP_HISTOGRAM_BUILDER:
      return std::make_unique<SRHistoBuilderPars>(defaults);
    case SROP_SNR_ESTIMATOR:
      return std::make_unique<SRSNRPars>(defaults);
    case SROP_SAMPLED_SNR:
      return std::make_unique<SRSampledSNRPars>(defaults);
    case SROP_DISTORTION_DETECTOR:
      return std::make_unique<SRDistortionDPars>(defaults);
    case SROP_CLIPPING_DETECTOR:
      return std::make_unique<SRClippingDPars>(defaults);
    case SROP_SIGNAL_STATISTIC_DETECTOR:
      return std::make_unique<SRSignalStatDPars>(defaults);
    case SROP_LIMITER_DETECTOR:
      return std::make_unique<SRLimiterDPars>(defaults);
  }
  // Reached for values that name no stage, such as 3 or 42; the enum's fixed underlying type lets
  // it hold them.
  return nullptr;
}

// Yields an object for the same types 4 to 18 that OperatorTypeHasResult accepts, so a new stage
// type needs both places kept in agreement.
std::unique_ptr<SRSoundOperatorResult> MakeResult(SROperatorType type) {
  switch (type) {
    case SROP_CONSTANT_PASS_FILTER:
    case SROP_CONSTANT_PASS_DETECTOR:
      return std::make_unique<SRCPDetectorResult>();
    case SROP_SILENCE_FILTER:
    case SROP_SILENCE_DETECTOR:
      return std::make_unique<SRSilDetectorResult>();
    case SROP_CLICK_FILTER:
    case SROP_CLICK_DETECTOR:
      return std::make_unique<SRClickDResult>();
    case SROP_LABELER_TONE:
      return std::make_unique<SRLabelerToneResult>();
    case SROP_LABELER_AGC:
      return std::make_unique<SRLabelerAGCResult>();
    case SROP_HISTOGRAM_BUILDER:
      return std::make_unique<SRHistoBuilderResult>();
    case SROP_SNR_ESTIMATOR:
      return std::make_unique<SRSNRResult>();
    case SROP_SAMPLED_SNR:
      return std::make_unique<SRSSNRResult>();
    case SROP_DISTORTION_DETECTOR:
      return std::make_unique<SRDisDResult>();
    case SROP_CLIPPING_DETECTOR:
      return std::make_unique<SRClippingDResult>();
    case SROP_SIGNAL_STATISTIC_DETECTOR:
      return std::make_unique<SRSignalStatDResult>();
    case SROP_LIMITER_DETECTOR:
      return std::make_unique<SRLimiterDResult>();
    case SROP_COLLECT_SOUND_BLOCK:
    case SROP_MOVING_AVERAGE_FILTER:
    case SROP_DC_FILTER:
      break;
  }
  return nullptr;
}

}  // namespace

SRProcessingListCompositor::~SRProcessingListCompositor() = default;

void SRProcessingListCompositor::Compose(const SROperatorList& list, const SRAudioFormat& format,
                                         bool log_flag, std::int32_t block_length_ms) {
  // One creator serves the whole list, and its state carries over: a DC filter placed after a
  // silence detector gets the log name "sil.log".
  SRDefParamsCreator creator(format, block_length_ms);
  for (const SROperatorEntry& entry : list) {
    SRDefParamsEntry* defaults = nullptr;
    if (entry.type == SROP_MOVING_AVERAGE_FILTER) {
      // Averaging over a millisecond unless the variant names the divisor.
      defaults = creator.CreateParamList(entry, 1);
      if (entry.variant > 0) {
        // Slot 1 holds the divisor and slot 0 the length in samples: variant 160 at 16000 Hz gives
        // 16000 / 160 = 100. Zero and negative variants keep the defaults, and the check also
        // prevents a division by zero.
        defaults->values[1] = entry.variant;
        defaults->values[0] = creator.GetFormat().rate / entry.variant;
      }
    } else {
      defaults = creator.CreateParamList(entry, entry.variant);
    }
    // Must be set before the next call, because the parameter object is built from these defaults
    // there.
    defaults->log_flag = log_flag;
    CreateOperatorPars(entry, *defaults);
  }
  // Comes after the loop, so an exception from any entry leaves the earlier format in place.
  format_ = creator.GetFormat();
}

// Empties the result list in place, since callers may hold a reference to it. The cursor goes back
// along with the entries it refers to; the format stays.
void SRProcessingListCompositor::Clear() {
  pars_list_.clear();
  result_list_.entries.clear();
  result_list_.cursor = 0;
}

void SRProcessingListCompositor::CreateOperatorPars(const SROperatorEntry& entry,
                                                    const SRDefParamsEntry& defaults) {
  // Both objects are made before the first append, so a throwing constructor leaves the lists as
  // they were.
  SRParsListEntry pars{entry.type, MakePars(entry.type, defaults)};
  std::unique_ptr<SRSoundOperatorResult> result = MakeResult(entry.type);
  pars_list_.push_back(std::move(pars));
  // Stages without a result leave no gap, so positions differ between the lists: for a DC filter
  // followed by an SNR estimator, the estimator is parameter pair 1 but result pair 0.
  if (result != nullptr) result_list_.entries.push_back({entry.type, std::move(result)});
}
