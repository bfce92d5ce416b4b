/*
 * Scores how far a histogram departs from a smoother reference shape derived from that same
 * histogram. GetResult starts the work once enough counts are in: ComputeDistortion smooths the
 * working histogram into filtered_, BuildReference joins coarser versions of it into reference_,
 * and CompareHistograms reduces the difference to one number. FindCrossings hands its results over
 * through low_point_ and high_point_, so they must be used before it is called again.
 */
#include "signal/quality/sr_distortion_detector.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <utility>

namespace {

// The largest power of two a signed 32-bit integer can hold is 2 to the 30th.
constexpr std::int32_t kMaxWidthExponent = 30;

// An exponent of 6 gives a width of 64. The check comes before the shift because shifting by a
// negative or too large count is undefined.
std::int32_t WidthOf(std::int32_t exponent) {
  if (exponent < 0 || exponent > kMaxWidthExponent) {
    throw std::invalid_argument("SRDistortionDetector: a width exponent of " + std::to_string(exponent));
  }
  return std::int32_t{1} << exponent;
}

const SRDistortionDPars& Own(const SRSoundFilterPars& pars) {
  return StageParsAs<SRDistortionDPars>(pars, "SRDistortionDetector");
}

// Works on its own copy of the parameters, so the filtered and reference histograms start from the
// same settings and differ in their name suffix alone.
SRHistoPars WithSuffix(SRHistoPars pars, const char* suffix) {
  pars.SetLogNameSuffix(suffix);
  return pars;
}

// A crossing point as the bin position CopyBins takes.
std::int32_t TruncatedPoint(double x) {
  // Positions outside the 32-bit range are clamped before the cast, which would be undefined for
  // them; NaN fails the comparison and ends up at the minimum.
  if (!(x > std::numeric_limits<std::int32_t>::min())) return std::numeric_limits<std::int32_t>::min();
  if (!(x < std::numeric_limits<std::int32_t>::max())) return std::numeric_limits<std::int32_t>::max();
  return static_cast<std::int32_t>(x);
}

// Where the walks over a histogram start: at its fullest bin, the first one
// between `first` and `last` as GetMode takes it, moved to the middle of the
// run of bins that share its count. A smoothed clipping spike is such a run;
// starting at its first bin would start a signal's walks at one end of the
// spike and its negation's at the other.
double WalkStart(const SRHistogram& h, std::int32_t first, std::int32_t last) {
  std::int32_t fullest = -1;
  std::int32_t best = 0;
  for (std::int32_t i = first; i <= last; ++i) {
    // The strict comparison keeps the first of several equally full bins, which is where the run
    // measured below begins.
    if (h.GetCountAt(i) > best) {
      best = h.GetCountAt(i);
      fullest = i;
    }
  }
  if (fullest < 0) return h.BinCentre(-1);
  std::int32_t run_end = fullest;
  while (run_end < last && h.GetCountAt(run_end + 1) == best) ++run_end;
  // If bins 10 to 14 share the top count the walk starts at 12; for an even run such as 10 to 13
  // the division rounds down to 11.
  return h.BinCentre(fullest + (run_end - fullest) / 2);
}

// The share of b's count at x against a's crossed from below (even crossings)
// or from above (odd ones).
bool Crosses(std::int32_t crossings, std::int32_t a, std::int32_t b) {
  // Equal counts, such as two empty bins, never count as a crossing.
  return crossings % 2 == 0 ? a < b : a > b;
}

}  // namespace

// The base class is built before the members, so the working histogram can be asked for its upper
// bound here. A width exponent out of range throws from this list, and no detector comes into
// being.
SRDistortionDetector::SRDistortionDetector(const SRSoundFilterPars& pars,
                                           std::unique_ptr<SRSoundFilter> downstream)
    : SRHistogramBuilder(pars, std::move(downstream)),
      min_frames_(Own(pars).min_frames),
      first_width_(WidthOf(Own(pars).first_width_exponent)),
      second_width_(WidthOf(Own(pars).second_width_exponent)),
      third_width_(WidthOf(Own(pars).third_width_exponent)),
      filtered_(WithSuffix(Own(pars).histo, "_filtered")),
      reference_(WithSuffix(Own(pars).histo, "_ref")),
      range_limit_(GetWorkingHistogram().GetUpperBound()),
      debug_dump_(Own(pars).debug_dump) {}

SRDistortionDetector::~SRDistortionDetector() = default;

// A null result or one of another type is refused untouched. Below min_frames_ nothing is
// recomputed, and distortion_ is reported as it stands.
bool SRDistortionDetector::GetResult(SRSoundOperatorResult* result) {
  auto* own = dynamic_cast<SRDisDResult*>(result);
  if (own == nullptr) return false;
  if (GetWorkingHistogram().GetTotalCount() >= min_frames_) ComputeDistortion();
  own->distortion = distortion_;
  return true;
}

void SRDistortionDetector::ComputeDistortion() {
  GetWorkingHistogram().SmoothInto(first_width_, &filtered_);
  BuildReference(filtered_, reference_);
  distortion_ = CompareHistograms(filtered_, reference_) * 100.0;
}

const std::string* SRDistortionDetector::DumpSuffix() const {
  return GetLogFile() == nullptr ? nullptr : &GetLogFile()->GetFileName();
}

// Works outward from the mode, taking a coarser shape the further it gets, and smooths the joined
// pieces at the end. The variable coarse is the target of all three rebinnings, so each
// interpolation has to be taken before the next one.
void SRDistortionDetector::BuildReference(const SRHistogram& filtered, SRHistogram& reference) {
  // Near the mode the filtered histogram, outside the interpolation of its
  // first coarsening.
  SRHistogram coarse(filtered);
  filtered.Rebin(first_width_, &coarse);
  SRHistogram central(filtered);
  central.InterpolateFrom(coarse);
  FindCrossings(filtered, central, 1);
  // Has to follow the search directly, because the next FindCrossings call replaces both points.
  central.CopyBins(filtered, TruncatedPoint(low_point_), TruncatedPoint(high_point_));

  filtered.Rebin(second_width_, &coarse);
  SRHistogram tail(filtered);
  tail.InterpolateFrom(coarse);
  filtered.Rebin(third_width_, &coarse);
  SRHistogram outer_tail(filtered);
  outer_tail.InterpolateFrom(coarse);

  if (debug_dump_ && DumpSuffix() != nullptr) {
    central.SetLogNameSuffix("_modus_");
    tail.SetLogNameSuffix("_tail_");
    outer_tail.SetLogNameSuffix("_tail2_");
    central.WriteToFile(*DumpSuffix());
    tail.WriteToFile(*DumpSuffix());
    outer_tail.WriteToFile(*DumpSuffix());
  }

  // Each coarser tail joins the finer shape where the two have crossed twice.
  FindCrossings(central, tail, 2);
  SRHistogram joined(tail);
  joined.CopyBins(central, TruncatedPoint(low_point_), TruncatedPoint(high_point_));
  FindCrossings(joined, outer_tail, 2);
  SRHistogram shape(outer_tail);
  shape.CopyBins(joined, TruncatedPoint(low_point_), TruncatedPoint(high_point_));
  shape.SmoothInto(first_width_, &reference);
}

// Walks from near the mode of a, first down and then up, and stores where the requested crossing
// occurs on each side. A side with too few crossings keeps the histogram's bound. With a count of
// 2, b must first rise above a and then fall below it again.
void SRDistortionDetector::FindCrossings(const SRHistogram& a, const SRHistogram& b, std::int32_t count) {
  const double lower = a.GetLowerBound();
  const double upper = a.GetUpperBound();
  const double width = a.GetBinWidth();
  low_point_ = lower;
  high_point_ = upper;
  // Keeps the start in the middle half, so that both walks have bins to cover. With bounds of
  // -32768 and 32768 the quarter is 16384, and a mode at 20000 is replaced by the mode between
  // -16384 and 16384.
  const double quarter = (upper - lower) * 0.25;
  double start = a.GetMode();
  if (start < lower + quarter || start > upper - quarter)
    start = a.GetModeInRange(lower + quarter, upper - quarter);

  std::int32_t crossings = 0;
  for (std::int64_t i = 0;; ++i) {
    // Computed from i each time rather than by repeated subtraction, so rounding errors do not
    // build up along the walk.
    const double x = start - static_cast<double>(i) * width;
    if (!(x > lower)) break;
    if (Crosses(crossings, a.GetBinCount(x), b.GetBinCount(x))) ++crossings;
    if (crossings == count) {
      low_point_ = x;
      break;
    }
  }
  crossings = 0;
  for (std::int64_t i = 0;; ++i) {
    const double x = start + static_cast<double>(i) * width;
    if (!(upper > x)) break;
    if (Crosses(crossings, a.GetBinCount(x), b.GetBinCount(x))) ++crossings;
    if (crossings == count) {
      high_point_ = x;
      break;
    }
  }
}

// Each side of the start is summed with its sign and made absolute afterwards, so differences can
// cancel within a side but not between the two.
double SRDistortionDetector::CompareHistograms(const SRHistogram& a, const SRHistogram& b) const {
  const auto n1 = static_cast<double>(a.GetTotalCount());
  const auto n2 = static_cast<double>(b.GetTotalCount());
  const double lower = a.GetLowerBound();
  const double upper = a.GetUpperBound();
  const double width = a.GetBinWidth();
  const double start = WalkStart(a, 0, a.GetNumberOfBins() - 1);
  double norm = 0.0;
  // Counts are divided by their own histogram's total, which compares shares rather than raw
  // counts; norm collects the reference's weighted share over both walks.
  auto add = [&](double x, double& sum) {
    const double weight = UniformWeight(x);
    const double count_b = b.GetBinCount(x);
    sum += weight * (a.GetBinCount(x) / n1 - count_b / n2);
    norm += count_b * weight / n2;
  };
  double down = 0.0;
  for (std::int64_t i = 0;; ++i) {
    const double x = start - static_cast<double>(i) * width;
    if (!(x > lower)) break;
    add(x, down);
  }
  double up = 0.0;
  for (std::int64_t i = 0;; ++i) {
    const double x = start + static_cast<double>(i) * width;
    if (!(upper > x)) break;
    add(x, up);
  }
  return (std::abs(down) + std::abs(up)) / norm;
}

// For a limit of 32768 the weight is 1/65536 inside the range. CompareHistograms has this constant
// in both its sums and its norm, where it cancels, so what remains is the cut-off beyond the
// limit.
double SRDistortionDetector::UniformWeight(double x) const {
  return std::abs(x) > range_limit_ ? 0.0 : 1.0 / (2.0 * range_limit_);
}

double SRDistortionDetector::LogWeight(double x) const {
  if (std::abs(x) > range_limit_) return 0.0;
  return std::log(std::abs(x) + 1.0) /
         (2.0 * ((range_limit_ + 1.0) * std::log(range_limit_ + 1.0) - range_limit_));
}

void SRDistortionDetector::WriteStatistics() {
  const std::string* suffix = DumpSuffix();
  if (suffix == nullptr) return;
  WorkingHistogram().WriteToFile(*suffix);
  filtered_.WriteToFile(*suffix);
  reference_.WriteToFile(*suffix);
}

// The pointers lead into this detector, which keeps ownership, so the list must not be used after
// the detector is gone.
void SRDistortionDetector::RegisterHistograms(std::vector<SRHistogram*>& list) {
  list.push_back(&WorkingHistogram());
  list.push_back(&filtered_);
  list.push_back(&reference_);
}

void SRDistortionDetector::ResetStatistics() {
  // The same threshold as in GetResult: counts too few for a result are kept and go on
  // accumulating, and only a histogram large enough to be scored is cleared.
  if (GetWorkingHistogram().GetTotalCount() < min_frames_) return;
  SRHistogramBuilder::ResetStatistics();
  filtered_.Clear();
  reference_.Clear();
}
