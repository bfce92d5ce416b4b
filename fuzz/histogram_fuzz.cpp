// Hostile numbers through the histogram: any bounds (reversed, equal,
// infinite, not a number), any values and any widths and factors for the
// derived histograms. Every value finds a bin inside, and no operation
// reads or writes outside the bins.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "signal/quality/sr_histogram.h"

namespace {

// Hands out raw bytes as typed values, so a double can be any bit pattern, infinities and NaN
// included.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  template <typename T>
  T Take() {
    T value{};
    // A value that doesn't fit in the remaining bytes comes back as zero, with no partial copy.
    // The position advances regardless, so Done() turns true and the main loop ends.
    if (position_ + sizeof value <= size_) std::memcpy(&value, data_ + position_, sizeof value);
    position_ += sizeof value;
    return value;
  }
  bool Done() const { return position_ >= size_; }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Input in(data, size);
  // Ranges from -2 to 67: byte 0 gives -2, byte 69 gives 67. This covers counts with no bins at
  // all.
  const auto bins = static_cast<std::int32_t>(in.Take<std::uint8_t>() % 70) - 2;
  const double lower = in.Take<double>();
  const double upper = in.Take<double>();
  std::unique_ptr<SRHistogram> histogram;
  try {
    histogram = std::make_unique<SRHistogram>(SRHistoPars(bins, lower, upper));
  } catch (const std::invalid_argument&) {
    // Only a bin count below 1 excuses a refusal; strange bounds alone must be accepted.
    if (bins >= 1) std::abort();
    return 0;
  }
  // Has 1 to 40 bins, so it is built outside the try block: a refusal here would count as a
  // failure.
  SRHistogram other(SRHistoPars(static_cast<std::int32_t>(in.Take<std::uint8_t>() % 40) + 1,
                                in.Take<double>(), in.Take<double>()));
  // The two histograms use 34 bytes, so shorter inputs never get here. Each pass takes at least
  // nine more, a double and a selector.
  while (!in.Done()) {
    const double value = in.Take<double>();
    const std::int32_t index = histogram->BinIndex(value);
    // Must hold for NaN and infinite values as well, since value is unfiltered.
    if (index < 0 || index >= histogram->GetNumberOfBins()) std::abort();
    switch (in.Take<std::uint8_t>() % 12) {
      case 0:
        histogram->AddValue(value);
        break;
      case 1:
        histogram->ReplaceValue(value, in.Take<double>());
        break;
      case 2:
        static_cast<void>(histogram->GetPercentile(value));
        static_cast<void>(histogram->GetMode());
        break;
      case 3:
        static_cast<void>(histogram->GetModeInRange(value, in.Take<double>()));
        static_cast<void>(histogram->GetMeanAbsDeviation(value, in.Take<double>()));
        break;
      case 4:
        histogram->SmoothInto(in.Take<std::int8_t>(), &other);
        break;
      case 5:
        // Source and destination are the same object here, so smoothing has to cope with
        // overwriting its own input. The width may be negative.
        histogram->SmoothInto(in.Take<std::int8_t>(), histogram.get());
        break;
      case 6:
        histogram->Rebin(in.Take<std::int8_t>(), &other);
        break;
      case 7:
        // Rebinning in place, the aliased counterpart of the previous case.
        other.Rebin(in.Take<std::int8_t>(), &other);
        break;
      case 8:
        // Both numbers are unrestricted 32-bit values, so negative and huge ones must be handled
        // inside CopyBins.
        histogram->CopyBins(other, in.Take<std::int32_t>(), in.Take<std::int32_t>());
        break;
      case 9:
        histogram->InterpolateFrom(other);
        break;
      case 10:
        other.InterpolateFrom(*histogram);
        break;
      default:
        // Writes through the returned reference, so a bin can hold a negative or extreme count,
        // which later passes then smooth, rebin and sum.
        histogram->GetBinCount(value) = in.Take<std::int32_t>();
        static_cast<void>(histogram->GetLogCount(value));
        break;
    }
    // The index was found before the operation above ran.
    static_cast<void>(histogram->BinCentre(index));
  }
  return 0;
}
