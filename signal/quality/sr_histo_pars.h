// The parameters of a histogram: its bins, its range and the name of its
// dump file.
#pragma once

#include <cstdint>
#include <string>
#include <utility>

struct SRHistoPars {
  SRHistoPars() = default;
  SRHistoPars(std::int32_t bins, double lower, double upper, std::string log_name = {})
      : number_of_bins(bins), lower_bound(lower), upper_bound(upper), log_file_name(std::move(log_name)) {}
  SRHistoPars(const SRHistoPars&) = default;
  SRHistoPars& operator=(const SRHistoPars&) = default;
  virtual ~SRHistoPars();

  // The suffix goes into the log file name's name part, before the
  // extension; an empty name becomes the suffix alone.
  virtual void SetLogNameSuffix(const std::string& suffix);

  std::int32_t number_of_bins = 0;
  double lower_bound = 0.0;
  double upper_bound = 0.0;
  std::string log_file_name;
};
