/*
 * Feeds the same samples to two estimators: the inherited one covers the whole input, the inner
 * one is restarted after each full block. A full block adds one ratio to the histogram, and
 * GetResult reads the moment from there. Samples of a block still being filled therefore count in
 * the levels and the ratio, but not yet in the moment.
 */
#include "signal/quality/sr_sampled_snr.h"

#include <stdexcept>
#include <utility>

namespace {

const SRSampledSNRPars& CheckedPars(const SRSoundFilterPars& pars) {
  const auto& own = StageParsAs<SRSampledSNRPars>(pars, "SRSampledSNR");
  if (own.samples_per_block < 1) throw std::invalid_argument("SRSampledSNR: blocks of no samples");
  return own;
}

// The inner estimator never logs and never reports per block: it is asked
// for its result by this stage only.
std::unique_ptr<SRSNREstimator> InnerEstimator(const SRSampledSNRPars& pars) {
  // Works on a copy, so the two changes below leave the caller's parameters as they are.
  SRSNRPars inner = pars;
  inner.log_flag = false;
  inner.block_length = 0;
  return std::make_unique<SRSNREstimator>(inner, nullptr);
}

}  // namespace

SRSampledSNR::SRSampledSNR(const SRSoundFilterPars& pars, std::unique_ptr<SRSoundFilter> downstream)
    : SRSNREstimator(pars, std::move(downstream)),
      inner_(InnerEstimator(CheckedPars(pars))),
      snr_histogram_(CheckedPars(pars).snr_histo),
      samples_per_block_(CheckedPars(pars).samples_per_block),
      confidence_threshold_(CheckedPars(pars).confidence_threshold) {}

SRSampledSNR::~SRSampledSNR() = default;

void SRSampledSNR::InputSample16(std::int16_t sample) {
  SRSNREstimator::InputSample16(sample);
  // The inner estimator has nothing behind it to pass the sample to.
  inner_->Measure(sample);
  // With blocks of 3 samples the first two calls return here and the third goes on to close the
  // block.
  if (++in_block_ < samples_per_block_) return;
  in_block_ = 0;
  SRSNRResult block;
  inner_->GetResult(&block);
  inner_->Reset();
  snr_histogram_.AddValue(block.snr);
}

bool SRSampledSNR::GetResult(SRSoundOperatorResult* result) {
  // A null result fails the cast as well, so it also gives false.
  auto* own = dynamic_cast<SRSSNRResult*>(result);
  if (own == nullptr) return false;
  SRSNREstimator::GetResult(own);
  if (snr_histogram_.GetTotalCount() > 0) moment_ = snr_histogram_.GetPercentile(20.0);
  own->moment = moment_;
  if (moment_ > confidence_threshold_) own->confident = true;
  return true;
}

void SRSampledSNR::WriteStatistics() {
  if (GetLogFile() == nullptr) return;
  snr_histogram_.WriteToFile(GetLogFile()->GetFileName());
}

void SRSampledSNR::RegisterHistograms(std::vector<SRHistogram*>& list) {
  SRSNREstimator::RegisterHistograms(list);
  list.push_back(&snr_histogram_);
}

// The moment itself is not cleared: a result asked for before the next full block still shows the
// former one.
void SRSampledSNR::ResetStatistics() {
  SRSNREstimator::ResetStatistics();
  in_block_ = 0;
  inner_->Reset();
  snr_histogram_.Clear();
}

std::unique_ptr<SRSoundOperatorResult> SRSampledSNR::CreateResult() const {
  return std::make_unique<SRSSNRResult>();
}
