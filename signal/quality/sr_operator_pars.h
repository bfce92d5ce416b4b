// The parameter objects of the stages of the quality-check chain.
//
// Each is made from a default-parameter entry: the base takes the entry's log
// flag, log file name and block length, the derived struct its own fields
// from the entry's values by position. A value taken as an integer is
// truncated toward zero; as a flag it is true when that integer is not 0.
//
// Errors: a constructor throws std::invalid_argument when the entry holds
// fewer values than the struct takes, when a value taken as an integer is not
// a number or lies outside the 32-bit range, or (SRDistortionDPars) when the
// frame length is below 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "signal/convert/sr_audio_format.h"
#include "signal/quality/sr_def_params_entry.h"
#include "signal/quality/sr_histo_pars.h"

// Throws std::invalid_argument "<stage>: <what>" unless `ok`: parameters the
// stage cannot work with.
inline void RequirePars(bool ok, const char* stage, const char* what) {
  if (!ok) throw std::invalid_argument(std::string(stage) + ": " + what);
}

struct SRSoundFilterPars {
  SRSoundFilterPars() = default;
  explicit SRSoundFilterPars(const SRDefParamsEntry& entry);
  SRSoundFilterPars(const SRSoundFilterPars&) = default;
  SRSoundFilterPars& operator=(const SRSoundFilterPars&) = default;
  virtual ~SRSoundFilterPars();

  bool log_flag = false;
  std::string log_file_name;
  std::int32_t block_length = 0;  // samples
};

struct SRCollectSBPars : SRSoundFilterPars {
  explicit SRCollectSBPars(const SRDefParamsEntry& entry);
  // Kind #0, rate #1, bits #2; #3 not 0 is mono, 0 stereo.
  SRAudioFormat output_format;
};

struct SRMovingAFPars : SRSoundFilterPars {
  explicit SRMovingAFPars(const SRDefParamsEntry& entry);
  std::int32_t length = 0;   // samples
  std::int32_t divisor = 0;  // what the rate was divided by to give the length
};

struct SRDCFPars : SRSoundFilterPars {
  explicit SRDCFPars(const SRDefParamsEntry& entry);
  double sample_rate = 0.0;
  std::int32_t second_value = 0;  // 150 in every default; the filter does not use it
};

struct SRConstantPDPars : SRSoundFilterPars {
  explicit SRConstantPDPars(const SRDefParamsEntry& entry);
  std::int32_t window_length = 0;
  double activity_threshold = 0.0;
  std::int32_t short_pass_length = 0;
  std::int32_t noise_level = 0;
  bool use_generator = false;  // value #4 above 0.5
};

struct SRSilenceDPars : SRSoundFilterPars {
  explicit SRSilenceDPars(const SRDefParamsEntry& entry);
  std::int32_t frame_length = 0;
  std::int32_t look_ahead = 0;
  std::int32_t onset = 0;
  std::int32_t hangover = 0;
  std::int32_t preroll = 0;
  std::int32_t tail = 0;
  std::int32_t warm_up = 0;
  std::int32_t window = 0;
  double spread = 0.0;
  double fraction = 0.0;
  double position = 0.0;
  std::int32_t sample_rate = 0;
  bool labels = false;
};

struct SRClickFPars : SRSoundFilterPars {
  explicit SRClickFPars(const SRDefParamsEntry& entry);
  std::int32_t frame_length = 0;
  std::int32_t min_click_frames = 0;
  std::int32_t max_segment_frames = 0;
  std::int32_t quiet_frames_before_click = 0;
  std::int32_t hangover = 0;
  std::int32_t max_extra_segments = 0;
  double click_margin_db = 0.0;
  double offline_margin_db = 0.0;
  std::int32_t look_back_frames = 0;
  std::int32_t tail_frames = 0;
  double level_weight = 0.0;
  double min_distance_db = 0.0;
  bool adaptive = false;
  std::int32_t quiet_ring_length = 0;
  std::int32_t analysis_length = 0;  // samples
  bool replace = false;
};

struct SRLabelerTonePars : SRSoundFilterPars {
  explicit SRLabelerTonePars(const SRDefParamsEntry& entry);
  double sample_rate = 0.0;
};

struct SRLabelerAGCPars : SRSoundFilterPars {
  explicit SRLabelerAGCPars(const SRDefParamsEntry& entry);
  double sample_rate = 0.0;
};

struct SRHistoBuilderPars : SRSoundFilterPars {
  SRHistoBuilderPars() = default;
  // Bins #0 over #1 to #2, the log name "_ehisto" (energy) or "_ahisto";
  // then frame length #3, energy #4, sliding #5, window #6, look-ahead #7.
  explicit SRHistoBuilderPars(const SRDefParamsEntry& entry);

  SRHistoPars histo;
  std::int32_t frame_length = 0;
  bool energy = false;
  bool sliding = false;
  std::int32_t window_length = 0;
  std::int32_t look_ahead_frames = 0;

 protected:
  struct BaseFieldsOnly {};
  // The base fields only; the derived struct fills the rest.
  SRHistoBuilderPars(const SRDefParamsEntry& entry, BaseFieldsOnly);
};

struct SRSNRPars : SRHistoBuilderPars {
  // 90 bins over 0 to 90 dB of frame energies, log name "_histo"; frame
  // length #0, sliding #1, window #2, percentile #3, minimum frames #4 (also
  // the look-ahead), use silence filter #5.
  explicit SRSNRPars(const SRDefParamsEntry& entry);

  double percentile = 0.0;
  std::int32_t min_frames = 0;
  bool use_silence_filter = false;

 protected:
  SRSNRPars(const SRDefParamsEntry& entry, std::size_t values_needed, const char* struct_name);
};

struct SRSampledSNRPars : SRSNRPars {
  // The SNR fields #0 to #5; samples per block #6; the SNR histogram of bins
  // #7 over #8 to #9, log name "_snrhisto"; confidence threshold #10.
  explicit SRSampledSNRPars(const SRDefParamsEntry& entry);

  std::int32_t samples_per_block = 0;
  SRHistoPars snr_histo;
  double confidence_threshold = 0.0;
};

struct SRDistortionDPars : SRHistoBuilderPars {
  // Sample values into #4 bins over -32768 to 32768, log name "_histo";
  // frame length #0, sliding #1, window #2, minimum frames #3, bins #4,
  // width exponents #5 to #7, debug dump #8; the block length is always 0.
  explicit SRDistortionDPars(const SRDefParamsEntry& entry);

  std::int32_t min_frames = 0;
  std::int32_t number_of_bins = 0;
  std::int32_t first_width_exponent = 0;
  std::int32_t second_width_exponent = 0;
  std::int32_t third_width_exponent = 0;
  bool debug_dump = false;
};

struct SRClippingDPars : SRSoundFilterPars {
  explicit SRClippingDPars(const SRDefParamsEntry& entry);
  std::int32_t low_threshold = 0;
  std::int32_t high_threshold = 0;
  std::int32_t mode = 0;
  std::int32_t min_period = 0;
  double samples_per_ms = 0.0;
  bool sliding = false;
  std::int32_t window_length = 0;
  std::int32_t min_count = 0;
};

struct SRSignalStatDPars : SRSoundFilterPars {
  explicit SRSignalStatDPars(const SRDefParamsEntry& entry);
  std::int32_t frame_length = 0;
};

struct SRLimiterDPars : SRSoundFilterPars {
  explicit SRLimiterDPars(const SRDefParamsEntry& entry);
  double sample_rate = 0.0;
  std::int32_t bins = 0;
  std::int32_t smoothing_width = 0;
  double range_db = 0.0;
  double window_ms = 0.0;
  double hop_ms = 0.0;
  double highpass_hz = 0.0;
  double search_range_db = 0.0;
  double peak_distance_db = 0.0;
  double peak_threshold = 0.0;
  double lower_width_factor = 0.0;
  double upper_width_factor = 0.0;
  double reference_width_db = 0.0;
};
