#include "signal/quality/sr_operator_results.h"

#include <algorithm>
#include <limits>

#include "signal/runtime/number_text.h"

namespace {

// Every report line: a label padded to 22 characters with " = ", the value,
// a unit.
enum class Line {
  kConstantPass,
  kShortConstantPass,
  kSilRatio,
  kAverageSilPeriod,
  kStdSilPeriod,
  kRelStdSilPeriod,
  kSignalLevel,
  kNoiseLevel,
  kSnr,
  kMoment,
  kConfident,
  kDistortion,
  kClippingPercent,
  kClippingPeriod,
  kAveragePeriod,
  kStdPeriod,
  kRelStdPeriod,
  kOverflowRate,
  kMinValue,
  kMaxValue,
  kDcValue,
  kMinEnergy,
  kMaxEnergy,
  kMeanEnergy,
  kLimiter,
  kClick,
  kTones,
  kAgc,
};

struct LineText {
  Line line;
  const char* label;
  const char* unit;
};

constexpr LineText kLines[] = {
    {Line::kConstantPass, "Constant Pass ratio = ", " %  "},
    {Line::kShortConstantPass, "Short CP ratio      = ", " %  "},
    {Line::kSilRatio, "Sil ratio           = ", " %  "},
    {Line::kAverageSilPeriod, "Average SIL Period  = ", " ms "},
    {Line::kStdSilPeriod, "St.dev. SIL Period  = ", " ms "},
    {Line::kRelStdSilPeriod, "R.st.dev. SIL Period= ", "    "},
    {Line::kSignalLevel, "Signal level        = ", " dB  "},
    {Line::kNoiseLevel, "Noise level         = ", " dB  "},
    {Line::kSnr, "SNR                 = ", " dB  "},
    {Line::kMoment, "Moment              = ", "     "},
    {Line::kConfident, "Confident           = ", "      "},
    {Line::kDistortion, "Distortion          = ", " %  "},
    {Line::kClippingPercent, "Clipping            = ", " %  "},
    {Line::kClippingPeriod, "Clipping            = ", " msP"},
    {Line::kAveragePeriod, "Average PPeriod     = ", " ms "},
    {Line::kStdPeriod, "St.dev.  PPeriod    = ", " ms "},
    {Line::kRelStdPeriod, "Rel. st.dev. PPeriod= ", "    "},
    {Line::kOverflowRate, "Overflow rate       = ", " %  "},
    {Line::kMinValue, "Min. value          = ", " %  "},
    {Line::kMaxValue, "Max. value          = ", " %  "},
    {Line::kDcValue, "DC value            = ", " %  "},
    {Line::kMinEnergy, "Min. Energy         = ", " dB  "},
    {Line::kMaxEnergy, "Max. Energy         = ", " dB  "},
    {Line::kMeanEnergy, "Mean Energy         = ", " dB  "},
    {Line::kLimiter, "Limiter result      = ", ""},
    {Line::kClick, "Click               = ", " %  "},
    {Line::kTones, "Tones ratio         = ", " %  "},
    // The gain-control result has always reported under the tone label.
    {Line::kAgc, "Tones ratio         = ", " %  "},
};

const LineText& TextOf(Line line) {
  return *std::find_if(std::begin(kLines), std::end(kLines),
                       [line](const LineText& t) { return t.line == line; });
}

void WriteText(SRT_BASE::CQlLogFile& log, Line line, const std::string& value) {
  const LineText& text = TextOf(line);
  log.WriteLine(text.label + value + text.unit);
}

void WriteReal(SRT_BASE::CQlLogFile& log, Line line, double value) {
  WriteText(log, line, DoubleToString(value, "%4.2f", 40));
}

void WriteInt(SRT_BASE::CQlLogFile& log, Line line, std::int32_t value) {
  WriteText(log, line, IntToString(value));
}

struct VerdictLabelText {
  SRVerdictLabels labels;
  const char* bad;
  const char* good;
};

constexpr VerdictLabelText kVerdictLabels[] = {
    {SRVerdictLabels::kSilence, " :sil", " :nonsil"},   {SRVerdictLabels::kSpeech, " :nonspeech", " :speech"},
    {SRVerdictLabels::kTone, " :tone", " :nontone"},    {SRVerdictLabels::kAgc, " :AGC", " :nonAGC"},
    {SRVerdictLabels::kClick, " :click", " :nonClick"},
};

// The limiter's states 0 to 3, by number.
constexpr const char* kLimiterStates[] = {"SHORT  ", "OK     ", "LIMITED", "ERROR  "};
constexpr const char* kLimiterInvalid = "invalid";

constexpr std::uint32_t kForwardBlockStartBytes = 14112;

}  // namespace

std::string BoolToString(bool value) {
  return value ? "1" : "0";
}

const char* VerdictLabel(SRVerdictLabels labels, bool bad) {
  const VerdictLabelText& text =
      *std::find_if(std::begin(kVerdictLabels), std::end(kVerdictLabels),
                    [labels](const VerdictLabelText& t) { return t.labels == labels; });
  return bad ? text.bad : text.good;
}

void WriteVerdictLabel(SRT_BASE::CQlLogFile* log, std::int32_t position, SRVerdictLabels labels, bool bad) {
  if (log == nullptr) return;
  log->WriteLine(IntToString(position) + " :" + VerdictLabel(labels, bad));
}

SRSoundOperatorResult::~SRSoundOperatorResult() = default;

void SRSoundOperatorResult::Print(SRT_BASE::CQlLogFile* /*log*/) const {}

void SRSoundOperatorResult::WriteLabel(SRT_BASE::CQlLogFile* /*log*/,
                                       const std::int32_t& /*position*/) const {}

void SRCPDetectorResult::Print(SRT_BASE::CQlLogFile* log) const {
  if (log == nullptr) return;
  WriteReal(*log, Line::kConstantPass, cp_ratio);
  WriteReal(*log, Line::kShortConstantPass, short_cp_ratio);
}

void SRCPDetectorResult::WriteLabel(SRT_BASE::CQlLogFile* log, const std::int32_t& position) const {
  WriteVerdictLabel(log, position, SRVerdictLabels::kSilence, IsBad());
}

void SRSilDetectorResult::Print(SRT_BASE::CQlLogFile* log) const {
  if (log == nullptr) return;
  WriteReal(*log, Line::kSilRatio, sil_ratio);
  PrintPeriodLines(log);
}

void SRSilDetectorResult::PrintPeriodLines(SRT_BASE::CQlLogFile* log) const {
  if (log == nullptr) return;
  WriteReal(*log, Line::kAverageSilPeriod, avg_sil_period);
  WriteReal(*log, Line::kStdSilPeriod, std_sil_period);
  WriteReal(*log, Line::kRelStdSilPeriod, rel_std_sil_period);
}

void SRSilDetectorResult::WriteLabel(SRT_BASE::CQlLogFile* log, const std::int32_t& position) const {
  WriteVerdictLabel(log, position, SRVerdictLabels::kSilence, IsBad());
}

void SRSNRResult::Print(SRT_BASE::CQlLogFile* log) const {
  if (log == nullptr) return;
  WriteInt(*log, Line::kSignalLevel, signal_level);
  WriteInt(*log, Line::kNoiseLevel, noise_level);
  WriteInt(*log, Line::kSnr, snr);
}

void SRSSNRResult::Print(SRT_BASE::CQlLogFile* log) const {
  if (log == nullptr) return;
  SRSNRResult::Print(log);
  WriteReal(*log, Line::kMoment, moment);
  WriteText(*log, Line::kConfident, BoolToString(confident));
}

void SRDisDResult::Print(SRT_BASE::CQlLogFile* log) const {
  if (log == nullptr) return;
  WriteReal(*log, Line::kDistortion, distortion);
}

void SRClippingDResult::Print(SRT_BASE::CQlLogFile* log) const {
  if (log == nullptr) return;
  WriteReal(*log, avg_period == -1.0 ? Line::kClippingPercent : Line::kClippingPeriod, clipping);
  PrintPeriodLines(log);
}

void SRClippingDResult::PrintPeriodLines(SRT_BASE::CQlLogFile* log) const {
  if (log == nullptr) return;
  WriteReal(*log, Line::kAveragePeriod, avg_period);
  WriteReal(*log, Line::kStdPeriod, std_period);
  WriteReal(*log, Line::kRelStdPeriod, rel_std_period);
  WriteReal(*log, Line::kOverflowRate, overflow_rate);
}

void SRClippingDResult::WriteLabel(SRT_BASE::CQlLogFile* log, const std::int32_t& position) const {
  WriteVerdictLabel(log, position, SRVerdictLabels::kSpeech, IsBad());
}

void SRSignalStatDResult::Print(SRT_BASE::CQlLogFile* log) const {
  if (log == nullptr) return;
  WriteReal(*log, Line::kMinValue, min_value);
  WriteReal(*log, Line::kMaxValue, max_value);
  WriteReal(*log, Line::kDcValue, dc_value);
  WriteInt(*log, Line::kMinEnergy, min_energy);
  WriteInt(*log, Line::kMaxEnergy, max_energy);
  WriteInt(*log, Line::kMeanEnergy, mean_energy);
}

void SRLimiterDResult::Print(SRT_BASE::CQlLogFile* log) const {
  if (log == nullptr) return;
  const bool known = state >= 0 && state < static_cast<std::int32_t>(std::size(kLimiterStates));
  WriteText(*log, Line::kLimiter, known ? kLimiterStates[state] : kLimiterInvalid);
}

void SRClickDResult::Print(SRT_BASE::CQlLogFile* log) const {
  if (log == nullptr) return;
  WriteReal(*log, Line::kClick, click_ratio);
}

void SRClickDResult::WriteLabel(SRT_BASE::CQlLogFile* log, const std::int32_t& position) const {
  WriteVerdictLabel(log, position, SRVerdictLabels::kSpeech, IsBad());
}

void SRLabelerToneResult::Print(SRT_BASE::CQlLogFile* log) const {
  if (log == nullptr) return;
  WriteReal(*log, Line::kTones, tones_ratio);
}

void SRLabelerToneResult::WriteLabel(SRT_BASE::CQlLogFile* log, const std::int32_t& position) const {
  WriteVerdictLabel(log, position, SRVerdictLabels::kTone, IsBad());
}

void SRLabelerAGCResult::Print(SRT_BASE::CQlLogFile* log) const {
  if (log == nullptr) return;
  WriteReal(*log, Line::kAgc, agc_ratio);
}

void SRLabelerAGCResult::WriteLabel(SRT_BASE::CQlLogFile* log, const std::int32_t& position) const {
  WriteVerdictLabel(log, position, SRVerdictLabels::kAgc, IsBad());
}

void SRHistoBuilderResult::Print(SRT_BASE::CQlLogFile* log) const {
  if (log == nullptr || histogram == nullptr) return;
  histogram->WriteToFile(log->GetFileName());
}

SRSoundBlockConsumer::~SRSoundBlockConsumer() = default;

bool SRCollectSBResult::ForwardBlock(SRSoundBlockConsumer* consumer) const {
  if (consumer == nullptr || output == nullptr) return false;
  if (output->size() > std::numeric_limits<std::uint32_t>::max()) return false;
  SRSoundBlock block(kForwardBlockStartBytes, false);
  block.SetFormat(consumer->GetFormat());
  // A size the block refuses would leave it holding other bytes than the
  // output's: such a block is not handed on.
  if (!block.SetSize(static_cast<std::uint32_t>(output->size()))) return false;
  if (!output->empty()) std::copy(output->begin(), output->end(), block.GetData());
  consumer->InputSoundBlock(block);
  return true;
}
