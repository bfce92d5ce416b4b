/*
 * Samples take two paths here: one into the base builder's frames and histogram, the other
 * downstream. With the silence filter, the first path detours through silence_filter_, whose
 * redirector hands the kept samples back to InputRedirectedSample16. GetResult then reads both
 * levels off the histogram.
 */
#include "signal/quality/sr_snr_estimator.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "signal/quality/sr_redirector.h"

namespace {

// A level off the histogram, truncated to whole dB; 0 for one beyond the
// 32-bit range, which no finite histogram gives.
std::int32_t WholeDb(double level) {
  // Written as a negated range test so that NaN, which fails every comparison, also gives 0;
  // converting such values to an integer would be undefined.
  if (!(level > std::numeric_limits<std::int32_t>::min() &&
        level < std::numeric_limits<std::int32_t>::max())) {
    return 0;
  }
  return static_cast<std::int32_t>(level);
}

}  // namespace

SRSNREstimator::SRSNREstimator(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream)
    : SRHistogramBuilder(pars, std::move(downstream)) {
  const auto& own = StageParsAs<SRSNRPars>(pars, "SRSNREstimator");
  percentile_ = own.percentile;
  min_frames_ = own.min_frames;
  if (own.use_silence_filter) CreateSilenceFilter(own.frame_length);
}

SRSNREstimator::~SRSNREstimator() = default;

void SRSNREstimator::CreateSilenceFilter(std::int32_t frame_length) {
  // 10 ms frames: the rate is a hundred frames.
  if (frame_length > std::numeric_limits<std::int32_t>::max() / 100) {
    throw std::invalid_argument("SRSNREstimator: a frame too long for the silence filter");
  }
  SRDefParamsEntry entry;
  // A frame of 160 samples gives a rate of 16000.
  entry.values = {static_cast<double>(frame_length),         2, 6, 16, 4, 12, 100, 600, 40.0, 0.1, 0.3,
                  static_cast<double>(frame_length) * 100.0, 0};
  // The redirector refers back to this object, so the estimator must stay at its address while the
  // filter lives.
  silence_filter_ = std::make_unique<SRSilenceFilter>(
      SRSilenceDPars(entry), std::make_unique<SRRedirector>(SRSoundFilterPars(), *this));
}

void SRSNREstimator::InputSample16(std::int16_t sample) {
  Measure(sample);
  // Behind the silence filter the look-ahead does not apply.
  if (silence_filter_ == nullptr) {
    PassOn(sample);
  } else {
    OutputSample16(sample);
  }
}

void SRSNREstimator::MeasureBehindSilenceFilter(std::int16_t sample) {
  silence_filter_->InputSample16(sample);
}

void SRSNREstimator::InputRedirectedSample16(std::int16_t sample) {
  // The flag is fixed to true here, whereas Measure without the filter passes IsEnergy().
  AddToFrame(sample, true);
}

void SRSNREstimator::Flush() {
  // This must come first: ending the filter's input sends its last kept frames back into the
  // histogram before the base class flushes.
  if (silence_filter_ != nullptr) silence_filter_->EndOfInput();
  SRHistogramBuilder::Flush();
}

bool SRSNREstimator::GetResult(SRSoundOperatorResult* result) {
  // A null result fails the cast too and gives false.
  auto* own = dynamic_cast<SRSNRResult*>(result);
  if (own == nullptr) return false;
  const SRHistogram& histogram = GetWorkingHistogram();
  if (histogram.GetTotalCount() >= min_frames_) {
    noise_level_ = WholeDb(histogram.GetPercentile(percentile_));
    signal_level_ = WholeDb(histogram.GetPercentile(100.0 - percentile_));
    // Taken from the truncated levels, so the three values agree: 76.9 and 39.1 dB give 76 - 39 =
    // 37, not 37.8.
    snr_ = signal_level_ - noise_level_;
  }
  own->signal_level = signal_level_;
  own->noise_level = noise_level_;
  own->snr = snr_;
  return true;
}

void SRSNREstimator::WriteStatistics() {
  if (GetLogFile() == nullptr) return;
  WorkingHistogram().WriteToFile(GetLogFile()->GetFileName());
}

void SRSNREstimator::RegisterHistograms(std::vector<SRHistogram*>& list) {
  list.push_back(&WorkingHistogram());
}

void SRSNREstimator::ResetStatistics() {
  signal_level_ = 0;
  noise_level_ = 0;
  snr_ = 0;
  SRHistogramBuilder::ResetStatistics();
}

std::unique_ptr<SRSoundOperatorResult> SRSNREstimator::CreateResult() const {
  return std::make_unique<SRSNRResult>();
}
