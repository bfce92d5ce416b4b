/*
 * Turns a stage type and a variant into a filled parameter entry by looking up a table and
 * evaluating its cells against the sound format the creator holds. CreateParamList drives the
 * path: FindRow picks a row, Evaluate turns each Term into a double, SetBlockLength adds the
 * length in samples, and CheckWholeSilenceFrames may refuse the result. The table holds formulas
 * rather than finished numbers, so one table serves all formats. The entry is shared state: a new
 * call overwrites what the pointer from an earlier call shows.
 */
#include "signal/quality/sr_def_params_creator.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "signal/srt_base/qlexception.h"

namespace {

// One value of a default entry, by the sound format.
struct Term {
  enum Kind {
    kConstant,    // a
    kRateScaled,  // R * a / 1000, multiplied first
    kRatePerMs,   // R / 1000
    kRate,        // R
    kKind,        // K
    kBits,        // B
    kMono,        // 1 when N is 1, else 0
    kByBits,      // a when B is 8, else b
  };
  // The kind decides whether a and b are read at all; kinds that take their value from the format
  // alone leave both at 0.
  Kind kind;
  double a = 0.0;
  double b = 0.0;
};

constexpr Term C(double value) {
  return {Term::kConstant, value};
}
// The factor acts as a length in milliseconds and the result is not rounded: 10 gives 160 at 16000
// Hz and 110.25 at 11025 Hz.
constexpr Term RateScaled(double factor) {
  return {Term::kRateScaled, factor};
}
constexpr Term kR{Term::kRate};
constexpr Term kRPerMs{Term::kRatePerMs};
// Only a depth of exactly 8 picks the first value; any other depth, 0 included, gets the second.
constexpr Term ByBits(double at_8_bits, double otherwise) {
  return {Term::kByBits, at_8_bits, otherwise};
}

// One line of the table. The order of the terms is the contract with the stages, because the
// resulting values carry no names.
struct DefaultsRow {
  std::vector<SROperatorType> types;
  bool any_variant;  // the row of every variant without a row of its own
  // Not read when any_variant is set; AnyRow stores 0 here.
  std::int32_t variant;
  const char* log_name;  // null: the name stays
  std::vector<Term> values;
};

DefaultsRow Row(std::vector<SROperatorType> types, std::int32_t variant, const char* log_name,
                std::vector<Term> values) {
  return {std::move(types), false, variant, log_name, std::move(values)};
}

// The values may be left out, so that a row exists just to set the log name: a silence variant
// without its own row still gets "sil.log" along with an empty value list.
DefaultsRow AnyRow(std::vector<SROperatorType> types, const char* log_name, std::vector<Term> values = {}) {
  return {std::move(types), true, 0, log_name, std::move(values)};
}

const std::vector<DefaultsRow>& Defaults() {
  // The filter and the detector of one kind share their parameters.
  const std::vector<SROperatorType> kCp = {SROP_CONSTANT_PASS_FILTER, SROP_CONSTANT_PASS_DETECTOR};
  const std::vector<SROperatorType> kSil = {SROP_SILENCE_FILTER, SROP_SILENCE_DETECTOR};
  const std::vector<SROperatorType> kClick = {SROP_CLICK_FILTER, SROP_CLICK_DETECTOR};
  // Built during the first call and kept until the program ends, so the row pointers FindRow
  // returns stay valid. The lists above are locals that the rows copy.
  static const std::vector<DefaultsRow> rows = {
      AnyRow({SROP_COLLECT_SOUND_BLOCK}, "csb.log", {{Term::kKind}, kR, {Term::kBits}, {Term::kMono}}),
      Row({SROP_MOVING_AVERAGE_FILTER}, 0, nullptr, {C(16), C(0)}),
      Row({SROP_MOVING_AVERAGE_FILTER}, 1, nullptr, {kRPerMs, C(1000)}),
      AnyRow({SROP_DC_FILTER}, nullptr, {kR, C(150)}),
      Row(kCp, 0, "cp.log", {RateScaled(10), C(1), C(0), C(0), C(1)}),
      Row(kCp, 1, "cp.log", {RateScaled(10), C(0.25), C(0), C(2), C(1)}),
      Row(kCp, 101, "cp.log", {RateScaled(10), C(0.25), C(0), C(2), C(0)}),
      AnyRow(kCp, "cp.log"),
      Row(kSil, 0, "sil.log",
          {RateScaled(10), C(2), C(6), C(16), C(4), C(12), C(100), C(600), C(40), C(0.1), C(0.3), kR, C(0)}),
      Row(kSil, 1, "sil.log",
          {RateScaled(10), C(2), C(6), C(40), C(0), C(0), C(150), C(600), C(40), C(0.1), C(0.3), kR, C(0)}),
      Row(kSil, 2, "sil.log",
          {RateScaled(10), C(2), C(6), C(40), C(12), C(36), C(150), C(600), C(40), C(0.1), C(0.3), kR, C(0)}),
      Row(kSil, 3, "sil.log",
          {RateScaled(10), C(2), C(6), C(16), C(4), C(12), C(100), C(600), C(30), C(0.1), C(0.3), kR, C(0)}),
      AnyRow(kSil, "sil.log"),
      Row(kClick, 0, "cf.log",
          {RateScaled(5), C(3), C(8), C(7), C(30), C(25), C(2), C(0), C(0), C(0), C(0.34), C(4), C(1), C(20),
           kR, C(0)}),
      Row(kClick, 1, "cf.log",
          {RateScaled(5), C(3), C(8), C(7), C(30), C(25), C(2), C(0), C(0), C(0), C(0.34), C(4), C(1), C(20),
           kR, C(1)}),
      Row(kClick, 2, "cf.log",
          {RateScaled(5), C(3), C(7), C(7), C(30), C(25), C(0), C(0), C(0), C(0), C(0.34), C(4), C(1), C(20),
           kR, C(0)}),
      Row(kClick, 3, "cf.log",
          {RateScaled(5), C(3), C(7), C(7), C(30), C(25), C(0), C(0), C(0), C(0), C(0.3), C(4), C(1), C(20),
           kR, C(0)}),
      AnyRow(kClick, "cf.log"),
      AnyRow({SROP_LABELER_TONE}, "tone.log", {kR}),
      AnyRow({SROP_LABELER_AGC}, "AGC.log", {kR}),
      Row({SROP_HISTOGRAM_BUILDER}, 0, "eHisto.log", {C(90), C(0), C(90), C(320), C(1), C(0), C(0), C(0)}),
      Row({SROP_HISTOGRAM_BUILDER}, 1, "aHisto.log",
          {C(65536), C(-32768), C(32768), C(1), C(0), C(0), C(0), C(0)}),
      Row({SROP_HISTOGRAM_BUILDER}, 2, "aHisto.log",
          {C(100), C(-32768), C(32768), C(1), C(0), C(0), C(0), C(0)}),
      Row({SROP_SNR_ESTIMATOR}, 0, "snr.log", {RateScaled(10), C(0), C(0), C(10), C(50), C(0)}),
      Row({SROP_SNR_ESTIMATOR}, 1, "snr_sliding.log", {C(320), C(1), C(300), C(10), C(50), C(0)}),
      Row({SROP_SNR_ESTIMATOR}, 2, "snr_sliding.log", {C(320), C(1), C(300), C(10), C(50), C(1)}),
      Row({SROP_SNR_ESTIMATOR}, 3, "snr_20ms.log", {RateScaled(20), C(0), C(0), C(10), C(50), C(0)}),
      Row({SROP_SNR_ESTIMATOR}, 4, "snr_10ms.log", {RateScaled(10), C(0), C(0), C(10), C(50), C(0)}),
      Row({SROP_SNR_ESTIMATOR}, 5, "snr_sliding.log", {RateScaled(20), C(1), C(300), C(10), C(50), C(0)}),
      Row({SROP_SNR_ESTIMATOR}, 6, "snr.log", {C(320), C(0), C(0), C(10), C(50), C(0)}),
      Row({SROP_SNR_ESTIMATOR}, 7, "snr_ol.log", {RateScaled(10), C(1), C(600), C(10), C(50), C(1)}),
      AnyRow({SROP_SAMPLED_SNR}, "ssnr.log",
             {C(320), C(0), C(0), C(10), C(50), C(0), RateScaled(2000), C(90), C(0), C(90), C(20)}),
      Row({SROP_DISTORTION_DETECTOR}, 0, "dd.log",
          {C(1), C(0), C(0), C(64000), C(65536), C(4), C(6), C(12), C(0)}),
      Row({SROP_DISTORTION_DETECTOR}, 1, "dd.log",
          {C(1), C(0), C(0), C(64000), C(65536), C(4), C(6), C(12), C(1)}),
      Row({SROP_DISTORTION_DETECTOR}, 2, "dd_sliding.log",
          {C(1), C(1), C(96000), C(16000), C(65536), C(4), C(6), C(12), C(0)}),
      Row({SROP_CLIPPING_DETECTOR}, 0, "clipd.log",
          {C(-32000), C(32000), C(0), C(0), kRPerMs, C(0), C(0), C(0)}),
      Row({SROP_CLIPPING_DETECTOR}, 3, "clipd.log",
          {C(-32000), C(32000), C(0), C(0), kRPerMs, C(0), C(0), C(0)}),
      Row({SROP_CLIPPING_DETECTOR}, 1, "clipd.log",
          {C(-32767), ByBits(32511, 32766), C(1), C(0), kRPerMs, C(0), C(0), C(0)}),
      Row({SROP_CLIPPING_DETECTOR}, 2, "clipd.log",
          {C(-32668), ByBits(32000, 32668), C(0), C(0), kRPerMs, C(1), C(8000), C(1600)}),
      Row({SROP_CLIPPING_DETECTOR}, 4, "clipd.log",
          {C(-32000), C(32000), C(2), RateScaled(2.5), kRPerMs, C(0), C(0), C(0)}),
      Row({SROP_CLIPPING_DETECTOR}, 5, "clipd.log",
          {C(-32000), C(32000), C(0), C(0), kRPerMs, C(1), RateScaled(500), RateScaled(100)}),
      Row({SROP_CLIPPING_DETECTOR}, 6, "clipd.log",
          {C(-32668), ByBits(32000, 32668), C(0), C(0), kRPerMs, C(0), C(0), C(0)}),
      AnyRow({SROP_CLIPPING_DETECTOR}, "clipd.log"),
      AnyRow({SROP_SIGNAL_STATISTIC_DETECTOR}, "sigStat.log", {RateScaled(40)}),
      Row({SROP_LIMITER_DETECTOR}, 0, "LIM.log",
          {kR, C(250), C(5), C(-100), C(10), C(10), C(100), C(-60), C(10), C(75), C(0.05), C(0.7), C(4.3)}),
      AnyRow({SROP_LIMITER_DETECTOR}, "LIM.log"),
  };
  return rows;
}

bool HasType(const DefaultsRow& row, SROperatorType type) {
  for (SROperatorType t : row.types) {
    if (t == type) return true;
  }
  return false;
}

// An exact variant match returns at once, while a row for any variant is only remembered, so the
// specific row wins wherever the two stand in the table. Clipping variant 5 finds its own row,
// variant 7 falls back to the general one, and SNR variant 8 has neither and gives null.
const DefaultsRow* FindRow(SROperatorType type, std::int32_t variant) {
  const DefaultsRow* fallback = nullptr;
  for (const DefaultsRow& row : Defaults()) {
    if (!HasType(row, type)) continue;
    if (!row.any_variant && row.variant == variant) return &row;
    if (row.any_variant) fallback = &row;
  }
  return fallback;
}

double Evaluate(const Term& term, const SRAudioFormat& format) {
  const double rate = format.rate;
  switch (term.kind) {
    case Term::kConstant:
      return term.a;
    case Term::kRateScaled:
      // Multiplying first keeps whole products exact; dividing a rate such as 11025 by 1000 first
      // would round before the factor is applied.
      return rate * term.a / 1000.0;
    case Term::kRatePerMs:
      return rate / 1000.0;
    case Term::kRate:
      return rate;
    case Term::kKind:
      return format.kind;
    case Term::kBits:
      return format.bits;
    case Term::kMono:
      return format.channels == 1 ? 1.0 : 0.0;
    case Term::kByBits:
      return format.bits == 8 ? term.a : term.b;
  }
  return 0.0;
}

// Drops the fraction toward zero: 33.075 gives 33, -33.075 gives -33, and anything strictly
// between -1 and 1 gives 0.
std::int32_t TruncToBlockLength(double samples) {
  const double whole = std::trunc(samples);
  // The negated range test also catches NaN, which fails both comparisons. It has to precede the
  // cast, since converting an out-of-range double to an integer is undefined behaviour.
  if (!(whole >= std::numeric_limits<std::int32_t>::min() &&
        whole <= std::numeric_limits<std::int32_t>::max())) {
    throw std::invalid_argument("SRDefParamsCreator: a block length of " + std::to_string(samples) +
                                " samples does not fit");
  }
  return static_cast<std::int32_t>(whole);
}

}  // namespace

// Nothing is computed or checked here; a length that does not fit the format shows up as an
// exception from CreateParamList.
SRDefParamsCreator::SRDefParamsCreator(const SRAudioFormat& format, std::int32_t block_length_ms)
    : format_(format), block_length_ms_(block_length_ms) {}

SRDefParamsCreator::~SRDefParamsCreator() = default;

// The values and the block length must both be in place before the silence check, which compares
// one with the other. If that check or the length conversion throws, the shared entry has already
// lost its previous contents.
SRDefParamsEntry* SRDefParamsCreator::CreateParamList(const SROperatorEntry& entry, std::int32_t variant) {
  entry_.values.clear();
  entry_.log_flag = false;
  entry_.block_length = 0;
  if (const DefaultsRow* row = FindRow(entry.type, variant)) {
    for (const Term& term : row->values) entry_.values.push_back(Evaluate(term, format_));
    if (row->log_name != nullptr) entry_.log_file_name = row->log_name;
  }
  // Runs even when no row was found, because the length depends on the type and not on the
  // variant: SNR variant 8 has no values but still gets a block length.
  SetBlockLength(entry.type);
  CheckWholeSilenceFrames(entry.type);
  return &entry_;
}

// Types that fall to the default branch keep the 0 that CreateParamList has just stored.
void SRDefParamsCreator::SetBlockLength(SROperatorType type) {
  const double ms = block_length_ms_;
  const double rate = format_.rate;
  switch (type) {
    case SROP_LABELER_TONE:
    case SROP_LABELER_AGC:
      // The rate is divided first here and the product last in the other branch. The two orders
      // can differ in the last bit, which truncation may turn into a whole sample, so they are not
      // interchangeable.
      entry_.block_length = TruncToBlockLength(ms * (rate / 1000.0));
      break;
    case SROP_CONSTANT_PASS_DETECTOR:
    case SROP_SILENCE_DETECTOR:
    case SROP_CLICK_DETECTOR:
    case SROP_SNR_ESTIMATOR:
    case SROP_CLIPPING_DETECTOR:
      entry_.block_length = TruncToBlockLength(ms * rate / 1000.0);
      break;
    default:
      break;
  }
}

// Lengths of 0 or below mean one result for the whole input and pass, as does an entry without
// values, which offers no frame length. At 8000 Hz the frame is 80 samples: a 20 ms block of 160
// passes, a 25 ms block of 200 leaves 40 over and throws.
void SRDefParamsCreator::CheckWholeSilenceFrames(SROperatorType type) const {
  if (type != SROP_SILENCE_DETECTOR || entry_.block_length <= 0 || entry_.values.empty()) return;
  // Blocks close on whole frames only; a frame shorter than one sample (a
  // rate below 100 Hz) divides no block.
  const double frame = std::trunc(entry_.values[0]);
  // Both sides are whole numbers by now. At 11025 Hz the frame of 110.25 counts as 110, so a 10 ms
  // block of 110 passes, while a 40 ms block of 441 leaves 1 and is refused.
  if (frame >= 1.0 && std::fmod(static_cast<double>(entry_.block_length), frame) == 0.0) return;
  throw SRT_BASE::CQlSeriousException(0, "CreateParamList", "SRDefParamsCreator", "", "");
}
