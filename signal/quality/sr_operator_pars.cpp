/*
 * Turns the flat list of numbers in a default-parameter entry into the typed fields of each
 * stage's parameter class. Every constructor first lets the base copy the log settings and block
 * length, then reads its values by fixed position through EntryValues, which refuses entries that
 * are too short. The positions are the contract with whoever fills the entries: inserting or
 * reordering one shifts the meaning of those after it. Ranges are mostly left to the stages that
 * use the values.
 */
#include "signal/quality/sr_operator_pars.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace {

// The entry's values as one parameter struct reads them.
class EntryValues {
 public:
  // Checking the size once here is what lets Real index without a check, so the needed count must
  // be above the highest position read. The values are held by reference, so the entry has to
  // outlive this object.
  EntryValues(const SRDefParamsEntry& entry, std::size_t needed, const char* struct_name)
      : values_(entry.values), struct_name_(struct_name) {
    if (values_.size() < needed) {
      throw std::invalid_argument(std::string(struct_name_) + ": the default-parameter entry holds " +
                                  std::to_string(values_.size()) + " values, " + std::to_string(needed) +
                                  " needed");
    }
  }

  double Real(std::size_t position) const { return values_[position]; }

  std::int32_t Int(std::size_t position) const {
    const double whole = std::trunc(values_[position]);
    // Drops the fraction toward zero, so 2.9 gives 2 and -0.9 gives 0. The negated comparison also
    // refuses NaN, and the throw comes before a cast that would be undefined.
    if (!(whole >= std::numeric_limits<std::int32_t>::min() &&
          whole <= std::numeric_limits<std::int32_t>::max())) {
      throw std::invalid_argument(std::string(struct_name_) + ": value #" + std::to_string(position) + " (" +
                                  std::to_string(values_[position]) + ") is no 32-bit whole number");
    }
    return static_cast<std::int32_t>(whole);
  }

  // Goes through Int, so a fraction such as 0.7 counts as false.
  bool Flag(std::size_t position) const { return Int(position) != 0; }

 private:
  const std::vector<double>& values_;
  const char* struct_name_;
};

// Works on its own copy and returns it, so a histogram can be built and named in one expression.
SRHistoPars WithSuffix(SRHistoPars pars, const char* suffix) {
  pars.SetLogNameSuffix(suffix);
  return pars;
}

}  // namespace

SRSoundFilterPars::SRSoundFilterPars(const SRDefParamsEntry& entry)
    : log_flag(entry.log_flag), log_file_name(entry.log_file_name), block_length(entry.block_length) {}

SRSoundFilterPars::~SRSoundFilterPars() = default;

SRCollectSBPars::SRCollectSBPars(const SRDefParamsEntry& entry) : SRSoundFilterPars(entry) {
  const EntryValues v(entry, 4, "SRCollectSBPars");
  // The last argument is 1 for any nonzero value and 2 for zero.
  output_format = SRAudioFormat(static_cast<std::uint32_t>(v.Int(0)), v.Real(1),
                                static_cast<std::uint16_t>(v.Int(2)), v.Int(3) != 0 ? 1 : 2);
}

SRMovingAFPars::SRMovingAFPars(const SRDefParamsEntry& entry) : SRSoundFilterPars(entry) {
  const EntryValues v(entry, 2, "SRMovingAFPars");
  // Not range-checked here; SRMovingAverageFilter refuses a length below 1.
  length = v.Int(0);
  divisor = v.Int(1);
}

SRDCFPars::SRDCFPars(const SRDefParamsEntry& entry) : SRSoundFilterPars(entry) {
  const EntryValues v(entry, 2, "SRDCFPars");
  sample_rate = v.Real(0);
  second_value = v.Int(1);
}

SRConstantPDPars::SRConstantPDPars(const SRDefParamsEntry& entry) : SRSoundFilterPars(entry) {
  const EntryValues v(entry, 5, "SRConstantPDPars");
  window_length = v.Int(0);
  activity_threshold = v.Real(1);
  short_pass_length = v.Int(2);
  noise_level = v.Int(3);
  // Compared as a real number, unlike the flags read through Flag: 0.7 is true here.
  use_generator = v.Real(4) > 0.5;
}

SRSilenceDPars::SRSilenceDPars(const SRDefParamsEntry& entry) : SRSoundFilterPars(entry) {
  const EntryValues v(entry, 13, "SRSilenceDPars");
  frame_length = v.Int(0);
  look_ahead = v.Int(1);
  onset = v.Int(2);
  hangover = v.Int(3);
  preroll = v.Int(4);
  tail = v.Int(5);
  warm_up = v.Int(6);
  window = v.Int(7);
  spread = v.Real(8);
  fraction = v.Real(9);
  position = v.Real(10);
  // Read as a whole number, so a fractional rate loses its fraction, whereas the other classes
  // here keep the rate as a real.
  sample_rate = v.Int(11);
  labels = v.Flag(12);
}

SRClickFPars::SRClickFPars(const SRDefParamsEntry& entry) : SRSoundFilterPars(entry) {
  const EntryValues v(entry, 16, "SRClickFPars");
  frame_length = v.Int(0);
  min_click_frames = v.Int(1);
  max_segment_frames = v.Int(2);
  quiet_frames_before_click = v.Int(3);
  hangover = v.Int(4);
  max_extra_segments = v.Int(5);
  click_margin_db = v.Real(6);
  offline_margin_db = v.Real(7);
  look_back_frames = v.Int(8);
  tail_frames = v.Int(9);
  level_weight = v.Real(10);
  min_distance_db = v.Real(11);
  adaptive = v.Flag(12);
  quiet_ring_length = v.Int(13);
  analysis_length = v.Int(14);
  replace = v.Flag(15);
}

SRLabelerTonePars::SRLabelerTonePars(const SRDefParamsEntry& entry) : SRSoundFilterPars(entry) {
  // The temporary reader lives to the end of the statement, long enough for its one value.
  sample_rate = EntryValues(entry, 1, "SRLabelerTonePars").Real(0);
}

SRLabelerAGCPars::SRLabelerAGCPars(const SRDefParamsEntry& entry) : SRSoundFilterPars(entry) {
  sample_rate = EntryValues(entry, 1, "SRLabelerAGCPars").Real(0);
}

// For derived classes whose entries have another layout: it reads no values, so they can fill the
// inherited fields from their own positions.
SRHistoBuilderPars::SRHistoBuilderPars(const SRDefParamsEntry& entry, BaseFieldsOnly)
    : SRSoundFilterPars(entry) {}

SRHistoBuilderPars::SRHistoBuilderPars(const SRDefParamsEntry& entry) : SRSoundFilterPars(entry) {
  const EntryValues v(entry, 8, "SRHistoBuilderPars");
  // Has to be set before the histogram, whose log name suffix depends on it.
  energy = v.Flag(4);
  histo = WithSuffix(SRHistoPars(v.Int(0), v.Real(1), v.Real(2)), energy ? "_ehisto" : "_ahisto");
  frame_length = v.Int(3);
  sliding = v.Flag(5);
  window_length = v.Int(6);
  look_ahead_frames = v.Int(7);
}

SRSNRPars::SRSNRPars(const SRDefParamsEntry& entry) : SRSNRPars(entry, 6, "SRSNRPars") {}

// Derived classes pass their own count and name, so a short entry is refused in the name of the
// class being built. Positions 0 to 5 are read here; those from 6 on belong to the derived class.
SRSNRPars::SRSNRPars(const SRDefParamsEntry& entry, std::size_t values_needed, const char* struct_name)
    : SRHistoBuilderPars(entry, BaseFieldsOnly{}) {
  const EntryValues v(entry, values_needed, struct_name);
  // The histogram is fixed here and takes nothing from the entry.
  histo = WithSuffix(SRHistoPars(90, 0.0, 90.0), "_histo");
  energy = true;
  frame_length = v.Int(0);
  sliding = v.Flag(1);
  window_length = v.Int(2);
  percentile = v.Real(3);
  min_frames = v.Int(4);
  // One entry value serves both as the minimum and as the look-ahead, in frames.
  look_ahead_frames = min_frames;
  use_silence_filter = v.Flag(5);
}

SRSampledSNRPars::SRSampledSNRPars(const SRDefParamsEntry& entry) : SRSNRPars(entry, 11, "SRSampledSNRPars") {
  const EntryValues v(entry, 11, "SRSampledSNRPars");
  samples_per_block = v.Int(6);
  snr_histo = WithSuffix(SRHistoPars(v.Int(7), v.Real(8), v.Real(9)), "_snrhisto");
  confidence_threshold = v.Real(10);
}

SRDistortionDPars::SRDistortionDPars(const SRDefParamsEntry& entry)
    : SRHistoBuilderPars(entry, BaseFieldsOnly{}) {
  const EntryValues v(entry, 9, "SRDistortionDPars");
  // Replaces the block length that the base has just copied from the entry.
  block_length = 0;
  frame_length = v.Int(0);
  // The look-ahead is the minimum frames in whole frames.
  if (frame_length < 1) {
    throw std::invalid_argument("SRDistortionDPars: frame length " + std::to_string(frame_length) +
                                ", at least 1 needed");
  }
  histo = WithSuffix(SRHistoPars(v.Int(4), -32768.0, 32768.0), "_histo");
  energy = false;
  sliding = v.Flag(1);
  window_length = v.Int(2);
  min_frames = v.Int(3);
  // Here the minimum is divided by the frame length: 8100 with frames of 160 gives 50, the rest
  // being dropped.
  look_ahead_frames = min_frames / frame_length;
  number_of_bins = v.Int(4);
  first_width_exponent = v.Int(5);
  second_width_exponent = v.Int(6);
  third_width_exponent = v.Int(7);
  debug_dump = v.Flag(8);
}

SRClippingDPars::SRClippingDPars(const SRDefParamsEntry& entry) : SRSoundFilterPars(entry) {
  const EntryValues v(entry, 8, "SRClippingDPars");
  low_threshold = v.Int(0);
  high_threshold = v.Int(1);
  mode = v.Int(2);
  min_period = v.Int(3);
  // Kept as a real so that rates like 11025 Hz, 11.025 samples per millisecond, stay exact enough.
  samples_per_ms = v.Real(4);
  sliding = v.Flag(5);
  window_length = v.Int(6);
  min_count = v.Int(7);
}

SRSignalStatDPars::SRSignalStatDPars(const SRDefParamsEntry& entry) : SRSoundFilterPars(entry) {
  frame_length = EntryValues(entry, 1, "SRSignalStatDPars").Int(0);
}

// SRLimiterModel checks these when it is built. It divides the search range by the range, so both
// need the same sign: -40 of -100 dB searches 40 percent of the bins, while opposite signs would
// search none. The peak distance takes the opposite sign to the range.
SRLimiterDPars::SRLimiterDPars(const SRDefParamsEntry& entry) : SRSoundFilterPars(entry) {
  const EntryValues v(entry, 13, "SRLimiterDPars");
  sample_rate = v.Real(0);
  bins = v.Int(1);
  smoothing_width = v.Int(2);
  range_db = v.Real(3);
  window_ms = v.Real(4);
  hop_ms = v.Real(5);
  highpass_hz = v.Real(6);
  search_range_db = v.Real(7);
  peak_distance_db = v.Real(8);
  peak_threshold = v.Real(9);
  lower_width_factor = v.Real(10);
  upper_width_factor = v.Real(11);
  reference_width_db = v.Real(12);
}
