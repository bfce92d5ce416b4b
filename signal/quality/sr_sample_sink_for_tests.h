// For tests: the end of a chain that keeps every sample it is given.
#pragma once

#include <cstdint>
#include <vector>

#include "signal/quality/sr_sound_filter.h"

class SRSampleSink : public SRSoundFilter {
 public:
  SRSampleSink() : SRSoundFilter(SRSoundFilterPars(), nullptr) {}
  void InputSample16(std::int16_t sample) override { samples.push_back(sample); }
  // The samples so far, emptying the sink.
  std::vector<std::int16_t> Take() {
    std::vector<std::int16_t> taken;
    taken.swap(samples);
    return taken;
  }

  std::vector<std::int16_t> samples;
};
