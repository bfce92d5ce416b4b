// One default-parameter entry: the values of one stage's parameters, by
// position, with the stage's logging and block length.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct SRDefParamsEntry {
  // Their meaning is by position and differs per parameter class.
  std::vector<double> values;
  // The stage writes its diagnostic log file.
  bool log_flag = false;
  std::string log_file_name;
  // In samples: above 0, one result per block of that many samples; 0, one
  // result for the whole input, its statistics cleared at each collection;
  // below 0, one result for the whole input, the statistics kept.
  std::int32_t block_length = 0;
};
