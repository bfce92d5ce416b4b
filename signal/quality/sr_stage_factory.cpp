/*
 * Turns a stage type into the matching stage object, giving it its parameters and the stage that
 * follows it. CreateStage first sorts out types that name no stage, then null parameters, and then
 * picks one instantiation of Make, which builds the object. Since a stage receives its downstream
 * at construction, a chain has to be built from its last stage to its first.
 */
#include "signal/quality/sr_stage_factory.h"

#include <stdexcept>
#include <string>
#include <utility>

#include "signal/quality/sr_click_detector.h"
#include "signal/quality/sr_clipping_detector.h"
#include "signal/quality/sr_collect_sound_block.h"
#include "signal/quality/sr_constant_pass_detector.h"
#include "signal/quality/sr_dc_filter.h"
#include "signal/quality/sr_distortion_detector.h"
#include "signal/quality/sr_histogram_builder.h"
#include "signal/quality/sr_labeler.h"
#include "signal/quality/sr_limiter_detector.h"
#include "signal/quality/sr_moving_average_filter.h"
#include "signal/quality/sr_sampled_snr.h"
#include "signal/quality/sr_signal_statistic_detector.h"
#include "signal/quality/sr_silence_detector.h"
#include "signal/quality/sr_snr_estimator.h"

namespace {

// The parameters arrive as the base class and nothing here checks that they fit Stage. A mismatch
// surfaces in the constructor of Stage, whose exception passes through to the caller of
// CreateStage.
template <class Stage>
std::unique_ptr<SRSoundFilter> Make(const SRSoundFilterPars& pars,
                                    std::unique_ptr<SRSoundFilter>& downstream) {
  // Only here is the caller's pointer given up; the earlier returns and throws in CreateStage
  // leave it as it was.
  return std::make_unique<Stage>(pars, std::move(downstream));
}

}  // namespace

std::unique_ptr<SRSoundFilter> CreateStage(SROperatorType type, const SRSoundFilterPars* pars,
                                           std::unique_ptr<SRSoundFilter>& downstream) {
  // Tested before pars, so type 3 with null parameters gives null and no exception. 3 lies inside
  // the range and therefore needs its own condition.
  if (type < SROP_COLLECT_SOUND_BLOCK || type > SROP_LIMITER_DETECTOR || type == 3) return nullptr;
  if (pars == nullptr) {
    throw std::invalid_argument("stage type " + std::to_string(type) + " without parameters");
  }
  switch (type) {
    case SROP_COLLECT_SOUND_BLOCK:
      return Make<SRCollectSoundBlock>(*pars, downstream);
    case SROP_MOVING_AVERAGE_FILTER:
      return Make<SRMovingAverageFilter>(*pars, downstream);
    case SROP_DC_FILTER:
      return Make<SRDCFilter>(*pars, downstream);
    case SROP_CONSTANT_PASS_FILTER:
      return Make<SRConstantPassFilter>(*pars, downstream);
    case SROP_SILENCE_FILTER:
      return Make<SRSilenceFilter>(*pars, downstream);
    case SROP_CLICK_FILTER:
      return Make<SRClickFilter>(*pars, downstream);
    case SROP_LABELER_TONE:
      return Make<SRLabelerTone>(*pars, downstream);
    case SROP_LABELER_AGC:
      return Make<SRLabelerAGC>(*pars, downstream);
    case SROP_CONSTANT_PASS_DETECTOR:
      return Make<SRConstantPassDetector>(*pars, downstream);
    case SROP_SILENCE_DETECTOR:
      return Make<SRSilenceDetector>(*pars, downstream);
    case SROP_CLICK_DETECTOR:
      return Make<SRClickDetector>(*pars, downstream);
    case SROP_HISTOGRAM_BUILDER:
      return Make<SRHistogramBuilder>(*pars, downstream);
    case SROP_SNR_ESTIMATOR:
      return Make<SRSNREstimator>(*pars, downstream);
    case SROP_SAMPLED_SNR:
      return Make<SRSampledSNR>(*pars, downstream);
    case SROP_DISTORTION_DETECTOR:
      return Make<SRDistortionDetector>(*pars, downstream);
    case SROP_CLIPPING_DETECTOR:
      return Make<SRClippingDetector>(*pars, downstream);
    case SROP_SIGNAL_STATISTIC_DETECTOR:
      return Make<SRSignalStatisticDetector>(*pars, downstream);
    case SROP_LIMITER_DETECTOR:
      return Make<SRLimiterDetector>(*pars, downstream);
    default:
      // Reached by a type that passes the range check but has no case above. Make has not run, so
      // downstream still belongs to the caller.
      throw std::logic_error("stage type " + std::to_string(type) + " is not available");
  }
}
