/*
 * Judges each 16-bit sample by how little its neighbours differ and sends it on late, in the order
 * it came. InputSample16 stores the sample in a ring and keeps a running sum of differences;
 * Decide then judges the sample half a window back and lets it go or leaves it in the ring while
 * its run may still prove short. Samples leave through PassOldest, which hands them to the virtual
 * PassSample, where the filter class can replace or drop them. PassSample there reads active_, so
 * active_ must be set before anything is released.
 */
#include "signal/quality/sr_constant_pass_detector.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

#include "signal/quality/sr_ring_slot.h"

namespace {

void Require(bool ok, const char* what) {
  RequirePars(ok, "SRConstantPassDetector", what);
}

const SRConstantPDPars& CheckedPars(const SRSoundFilterPars& pars) {
  const auto& own = StageParsAs<SRConstantPDPars>(pars, "SRConstantPassDetector");
  Require(own.window_length >= 1, "a window of no samples");
  Require(own.activity_threshold > 0.0, "an activity threshold not above 0");
  Require(own.short_pass_length >= 0, "a negative short-pass length");
  return own;
}

// Room for the window's look-back and for a held short pass behind the
// samples not yet decided.
std::size_t RingSize(const SRConstantPDPars& pars) {
  const std::int64_t n = pars.window_length;
  // Up to short length + n / 2 samples can be waiting when one more arrives, and taking a
  // difference out of the sum needs n + 2 samples in the ring. Window 160 with short length 0
  // gives 162 slots; window 4 with short length 50 gives 53.
  const std::int64_t size = std::max<std::int64_t>(std::int64_t{pars.short_pass_length} + n / 2, n + 1) + 1;
  // The bytes held must fit the chain's delay.
  Require(size <= std::numeric_limits<std::int32_t>::max() / 2, "a ring beyond 2^30 samples");
  return static_cast<std::size_t>(size);
}

// The least sum of differences whose mean over the window reaches the
// threshold, so that the decision needs no division per sample.
std::int64_t LeastActiveSum(double threshold, std::int32_t window) {
  const double n = window;
  // No sum of 16-bit differences reaches this.
  const double beyond = 65536.0 * n;
  const double guess = std::ceil(threshold * n);
  // Catches a huge or infinite threshold before the cast to an integer could overflow; a full
  // window can then never be active.
  if (!(guess < beyond)) return static_cast<std::int64_t>(beyond);
  // Rounding in the product can put the guess off, so the loops settle it with the division
  // itself: 0.25 over 160 gives 40, as 39 / 160 is still below 0.25.
  auto sum = std::max<std::int64_t>(0, static_cast<std::int64_t>(guess));
  while (sum > 0 && static_cast<double>(sum - 1) / n >= threshold) --sum;
  while (static_cast<double>(sum) / n < threshold) ++sum;
  return sum;
}

}  // namespace

SRConstantPassDetector::SRConstantPassDetector(const SRSoundFilterPars& pars,
                                               std::unique_ptr<SRSoundFilter> downstream)
    : SRSoundOperator(pars, std::move(downstream)),
      window_(CheckedPars(pars).window_length),
      active_sum_(LeastActiveSum(CheckedPars(pars).activity_threshold, window_)),
      short_length_(CheckedPars(pars).short_pass_length),
      noise_level_(CheckedPars(pars).noise_level),
      noise_(CheckedPars(pars).use_generator ? SRNoiseSource::Generator::kMersenneTwister
                                             : SRNoiseSource::Generator::kFifteenBit),
      ring_(RingSize(CheckedPars(pars)), 0) {}

SRConstantPassDetector::~SRConstantPassDetector() = default;

void SRConstantPassDetector::InputSample16(std::int16_t sample) {
  const std::size_t size = ring_.size();
  const std::size_t previous = write_slot_ == 0 ? size - 1 : write_slot_ - 1;
  ring_[write_slot_] = sample;
  if (written_ > 0) sum_ += std::abs(sample - ring_[previous]);
  // The sum is full with n differences at index n, so index n + 1 is the first to push one out:
  // that between samples 0 and 1, with leaving_slot_ still 0.
  if (written_ > window_) {
    // The window keeps the latest window differences.
    const std::size_t next = NextRingSlot(leaving_slot_, size);
    sum_ -= std::abs(ring_[next] - ring_[leaving_slot_]);
    leaving_slot_ = next;
  }
  // written_ is still the index of the new sample here, so the one decided is written_ - window_ /
  // 2.
  if (written_ >= window_ / 2) Decide();
  write_slot_ = NextRingSlot(write_slot_, size);
  ++written_;
}

void SRConstantPassDetector::Decide() {
  // Before n differences exist a sample counts as active, even in digital silence.
  active_ = written_ < window_ || sum_ >= active_sum_;
  if (active_) {
    // The held short pass is older than this sample and must leave first; active_ is already true,
    // so the filter passes it unchanged.
    EndRun();
    run_ = 0;
    ++total_;
    PassOldest();
    return;
  }
  ++run_;
  // A pass that outgrows the short length is no short one: what it held
  // leaves now, replaced when filtered.
  if (run_ == std::int64_t{short_length_} + 1) ReleaseSamples(short_length_, false, true);
  // The sample stays in the ring, not yet counted, because its pass may still end as a short one.
  if (run_ <= short_length_) return;
  ++constant_;
  ++total_;
  PassOldest();
}

void SRConstantPassDetector::EndRun() {
  // A run beyond the short length has left already. The caller sets run_ back to 0.
  if (run_ > 0 && run_ <= short_length_) ReleaseSamples(run_, false, false);
}

void SRConstantPassDetector::ReleaseSamples(std::int64_t count, bool not_constant, bool not_short) {
  for (std::int64_t i = 0; i < count; ++i) {
    if (!not_constant) ++constant_;
    if (!not_short) ++short_;
    ++total_;
    PassOldest();
  }
}

void SRConstantPassDetector::PassOldest() {
  const std::int16_t sample = ring_[read_slot_];
  read_slot_ = NextRingSlot(read_slot_, ring_.size());
  ++read_;
  PassSample(sample);
}

void SRConstantPassDetector::PassSample(std::int16_t sample) {
  OutputSample16(sample);
}

void SRConstantPassDetector::Flush() {
  // Set first so that the filter neither replaces nor drops the tail. EndRun still counts a held
  // pass as short; what remains after it is undecided, 80 samples for a window of 160.
  active_ = true;
  EndRun();
  run_ = 0;
  ReleaseSamples(written_ - read_, true, true);
  written_ = 0;
  read_ = 0;
  write_slot_ = 0;
  read_slot_ = 0;
  leaving_slot_ = 0;
  sum_ = 0;
  noise_.Restart();
}

std::int32_t SRConstantPassDetector::GetDelay(std::int32_t accumulated) const {
  // Two bytes for each sample held; the limit in RingSize keeps the product within 32 bits.
  return SRSoundOperator::GetDelay(accumulated + static_cast<std::int32_t>(2 * (written_ - read_)));
}

bool SRConstantPassDetector::GetResult(SRSoundOperatorResult* result) {
  auto* own = dynamic_cast<SRCPDetectorResult*>(result);
  if (own == nullptr) return false;
  if (total_ > 0) {
    const auto total = static_cast<double>(total_);
    cp_ratio_ = static_cast<double>(constant_) / total * 100.0;
    short_cp_ratio_ = static_cast<double>(short_) / total * 100.0;
  }
  own->cp_ratio = cp_ratio_;
  own->short_cp_ratio = short_cp_ratio_;
  return true;
}

// The window, the ring and the current run go on, so samples held across a reset are counted after
// it, when they leave.
void SRConstantPassDetector::ResetStatistics() {
  total_ = 0;
  constant_ = 0;
  short_ = 0;
}

std::unique_ptr<SRSoundOperatorResult> SRConstantPassDetector::CreateResult() const {
  return std::make_unique<SRCPDetectorResult>();
}

SRConstantPassFilter::SRConstantPassFilter(const SRSoundFilterPars& pars,
                                           std::unique_ptr<SRSoundFilter> downstream)
    : SRConstantPassDetector(pars, std::move(downstream)),
      amplitude_(SRNoiseSource::Amplitude(GetNoiseLevel())) {}

std::int16_t SRConstantPassFilter::MakeNoiseSample(double level_db) {
  return Noise().Sample(SRNoiseSource::Amplitude(level_db));
}

void SRConstantPassFilter::PassSample(std::int16_t sample) {
  if (IsActive()) {
    OutputSample16(sample);
    return;
  }
  // Below 1 dB the pass is dropped: the output gets shorter.
  if (GetNoiseLevel() >= 1) OutputSample16(Noise().Sample(amplitude_));
}
