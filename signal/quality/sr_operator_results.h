// The result objects of the stages of the quality-check chain: the measured
// values, their report lines in a stage's log file, the verdict of one
// result and the label line of a block result.
//
// A new result holds 0 in every value unless stated. Print and WriteLabel do
// nothing without a log file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "signal/convert/sr_audio_format.h"
#include "signal/quality/sr_histogram.h"
#include "signal/quality/sr_sound_block.h"
#include "signal/srt_base/qllogfile.h"

// "1" for true, "0" for false.
std::string BoolToString(bool value);

struct SRSoundOperatorResult {
  SRSoundOperatorResult() = default;
  SRSoundOperatorResult(const SRSoundOperatorResult&) = default;
  SRSoundOperatorResult& operator=(const SRSoundOperatorResult&) = default;
  virtual ~SRSoundOperatorResult();

  // The result's report lines, one WriteLine each.
  virtual void Print(SRT_BASE::CQlLogFile* log) const;
  virtual bool IsBad() const { return false; }
  // One line: the position, " :" and the label of the verdict.
  virtual void WriteLabel(SRT_BASE::CQlLogFile* log, const std::int32_t& position) const;
};

// The two labels of a result that labels its blocks.
enum class SRVerdictLabels { kSilence, kSpeech, kTone, kAgc, kClick };

// The label text of a verdict, " :sil" and the like.
const char* VerdictLabel(SRVerdictLabels labels, bool bad);

// The label line of WriteLabel for a result with these labels.
void WriteVerdictLabel(SRT_BASE::CQlLogFile* log, std::int32_t position, SRVerdictLabels labels, bool bad);

struct SRCPDetectorResult : SRSoundOperatorResult {
  void Print(SRT_BASE::CQlLogFile* log) const override;
  bool IsBad() const override { return cp_ratio >= 50.0; }
  void WriteLabel(SRT_BASE::CQlLogFile* log, const std::int32_t& position) const override;

  double cp_ratio = 0.0;        // %
  double short_cp_ratio = 0.0;  // %
};

struct SRSilDetectorResult : SRSoundOperatorResult {
  void Print(SRT_BASE::CQlLogFile* log) const override;
  // The lines of Print after the ratio line: the silent-period statistics.
  void PrintPeriodLines(SRT_BASE::CQlLogFile* log) const;
  bool IsBad() const override { return sil_ratio >= 50.0; }
  void WriteLabel(SRT_BASE::CQlLogFile* log, const std::int32_t& position) const override;

  double sil_ratio = 0.0;           // %
  double avg_sil_period = 0.0;      // ms
  double std_sil_period = 0.0;      // ms
  double rel_std_sil_period = 0.0;  // standard deviation / average
};

struct SRSNRResult : SRSoundOperatorResult {
  void Print(SRT_BASE::CQlLogFile* log) const override;

  std::int32_t signal_level = 0;  // dB
  std::int32_t noise_level = 0;   // dB
  std::int32_t snr = 0;           // dB
};

struct SRSSNRResult : SRSNRResult {
  void Print(SRT_BASE::CQlLogFile* log) const override;

  double moment = 0.0;
  bool confident = true;
};

struct SRDisDResult : SRSoundOperatorResult {
  void Print(SRT_BASE::CQlLogFile* log) const override;

  double distortion = 0.0;
};

struct SRClippingDResult : SRSoundOperatorResult {
  void Print(SRT_BASE::CQlLogFile* log) const override;
  // The lines of Print after the clipping line: period statistics and
  // overflow rate.
  void PrintPeriodLines(SRT_BASE::CQlLogFile* log) const;
  bool IsBad() const override { return clipping >= 50.0; }
  void WriteLabel(SRT_BASE::CQlLogFile* log, const std::int32_t& position) const override;

  double clipping = 0.0;        // %
  double avg_period = 0.0;      // ms; exactly -1.0 when the clipping is a plain percentage
  double std_period = 0.0;      // ms
  double rel_std_period = 0.0;  // standard deviation / average
  double overflow_rate = 0.0;   // %
};

struct SRSignalStatDResult : SRSoundOperatorResult {
  void Print(SRT_BASE::CQlLogFile* log) const override;

  double min_value = 0.0;        // %
  double max_value = 0.0;        // %
  double dc_value = 0.0;         // %
  std::int32_t min_energy = 0;   // dB
  std::int32_t max_energy = 0;   // dB
  std::int32_t mean_energy = 0;  // dB
};

struct SRLimiterDResult : SRSoundOperatorResult {
  enum State : std::int32_t { kShort = 0, kOk = 1, kLimited = 2, kError = 3 };
  void Print(SRT_BASE::CQlLogFile* log) const override;

  std::int32_t state = kShort;
};

struct SRClickDResult : SRSoundOperatorResult {
  void Print(SRT_BASE::CQlLogFile* log) const override;
  bool IsBad() const override { return click_ratio >= 50.0; }
  void WriteLabel(SRT_BASE::CQlLogFile* log, const std::int32_t& position) const override;

  double click_ratio = 0.0;  // %
};

struct SRLabelerToneResult : SRSoundOperatorResult {
  void Print(SRT_BASE::CQlLogFile* log) const override;
  bool IsBad() const override { return tones_ratio >= 50.0; }
  void WriteLabel(SRT_BASE::CQlLogFile* log, const std::int32_t& position) const override;

  double tones_ratio = 0.0;  // %
};

struct SRLabelerAGCResult : SRSoundOperatorResult {
  void Print(SRT_BASE::CQlLogFile* log) const override;
  bool IsBad() const override { return agc_ratio >= 50.0; }
  void WriteLabel(SRT_BASE::CQlLogFile* log, const std::int32_t& position) const override;

  double agc_ratio = 0.0;  // %
};

struct SRHistoBuilderResult : SRSoundOperatorResult {
  // Dumps the histogram, the log file's path as the dump's name suffix.
  void Print(SRT_BASE::CQlLogFile* log) const override;

  SRHistogram* histogram = nullptr;  // the builder's, not owned
};

// What a collected block can be handed to: a format and a block intake.
class SRSoundBlockConsumer {
 public:
  virtual ~SRSoundBlockConsumer();
  virtual SRAudioFormat GetFormat() const = 0;
  virtual void InputSoundBlock(const SRSoundBlock& block) = 0;
};

struct SRCollectSBResult : SRSoundOperatorResult {
  // Hands the output bytes to the consumer as one block of the consumer's
  // format (of the unset format when that format's blocks do not divide the
  // 14112 bytes a block starts with). False, and nothing handed over, without
  // consumer or output, or when the bytes are no whole blocks of the block's
  // format.
  virtual bool ForwardBlock(SRSoundBlockConsumer* consumer) const;

  std::vector<std::uint8_t>* output = nullptr;  // the caller's, not owned
};
