// Any bytes as a recording through the sound quality check: a format, a
// processing list of any steps and variants, then the samples in buffers of
// any size, the last one flagged, and the summary. Lists the compositor
// refuses leave the check as it was; nothing reads or writes outside its
// buffers, and every value of the summary comes from a finished stream.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <vector>

#include "signal/quality/sr_sound_quality_check.h"

namespace {

class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  std::uint8_t Byte() { return position_ < size_ ? data_[position_++] : 0; }
  const std::uint8_t* Rest() const { return data_ + position_; }
  std::size_t Left() const { return position_ < size_ ? size_ - position_ : 0; }
  void Skip(std::size_t n) { position_ += n; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

// The rates the converters know, and two they do not.
constexpr double kRates[] = {8000,  11025, 12000, 16000,  22050, 32000,
                             44100, 64000, 88200, 176400, 1000,  48000};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  const double rate = kRates[in.Byte() % std::size(kRates)];
  const std::uint16_t bits = in.Byte() % 2 == 0 ? 16 : 8;
  const std::int32_t collect = in.Byte() % 2;
  bool accepted = false;
  SRSoundQualityCheck check(&accepted, SRAudioFormat(kSrFormatPcm, rate, bits, 1), collect, false);
  if (!accepted) std::abort();

  // Up to eight steps of any id (negative and unknown ones too), variants 0
  // to 3 mostly.
  const int entries = in.Byte() % 9;
  if (entries > 0) {
    SRProcessingList list;
    for (int i = 0; i < entries; ++i) {
      const auto step = static_cast<std::int32_t>(static_cast<std::int8_t>(in.Byte())) % 16;
      const std::uint8_t v = in.Byte();
      list.push_back({step, v < 250 ? v % 4 : v});
    }
    const SRProcessingList before = check.GetProcessingList();
    try {
      check.SetProcessingList(list);
    } catch (const std::invalid_argument&) {
      if (check.GetProcessingList() != before) std::abort();
    }
  }
  check.SetThresholds({20, 1.0, 1.0, 56, 1.5});

  std::vector<std::uint8_t> out;
  while (in.Left() > 0) {
    const auto n = static_cast<std::int32_t>(std::min<std::size_t>(in.Byte() * 16 + 1, in.Left()));
    check.ProcessAndForward(in.Rest(), &n, &out, false);
    in.Skip(static_cast<std::size_t>(n));
  }
  const std::int32_t none = 0;
  check.ProcessAndForward(nullptr, &none, &out, true);
  SRQualitySummary summary;
  if (check.GetSummary(summary) && summary.overall > 1) std::abort();
  return 0;
}
