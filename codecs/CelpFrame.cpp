/*
 * Converts CELP frames between their packed bytes and integer fields, and turns those fields into
 * gains, pulses and linear predictors. Packing and unpacking walk the same group table and field
 * widths in the same order, so a change to one side has to be mirrored in the other. Indices
 * become reflection coefficients through a half-step grid, and these become predictor coefficients
 * through the step-up recursion. The envelope function runs that whole path for one frame. The
 * lookup tables are built at compile time, and the functions keep no state between calls; the
 * flat-subframe counter belongs to the caller.
 */
#include "codecs/CelpFrame.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "codecs/CelpFilters.h"

// Magnitudes only: the sign is carried by the code, which celp_adaptive_gain resolves.
const float kCelpAdaptiveGain[kCelpAdaptiveGainLevels] = {
    0.0945f, 0.2121f, 0.2936f, 0.3597f, 0.4183f, 0.4705f, 0.5186f, 0.5652f, 0.611f,  0.6559f, 0.7f,
    0.7445f, 0.7884f, 0.8329f, 0.8779f, 0.9242f, 0.9728f, 1.0256f, 1.0849f, 1.1538f, 1.2394f, 1.3465f,
    1.4907f, 1.7012f, 2.0636f, 2.8398f, 5.4233f, 10.847f, 21.693f, 43.386f, 86.772f, 173.54f,
};

// Five bits can carry index 31, but the last entry here is 30, so unpack_celp_frame clamps the
// index before it is used.
const float kCelpFixedGain[kCelpFixedGainLevels] = {
    2.0f,      2.8267f,   3.632f,    4.8605f,   6.4876f,   8.38f,     10.7813f,  13.5654f,
    17.0676f,  21.1388f,  26.2852f,  32.1299f,  39.0193f,  46.9503f,  55.906f,   65.7851f,
    76.4025f,  88.617f,   102.7842f, 117.662f,  135.2277f, 154.798f,  178.1373f, 204.7267f,
    239.0199f, 280.5263f, 334.0282f, 408.3218f, 505.7104f, 665.3362f, 1026.0f,
};

// These are factors, not gains: cbf_search multiplies the chosen one by its reference gain.
const float kCelpRelativeGain[kCelpRelativeGainLevels] = {0.1f,    0.3912f, 0.6614f, 0.8954f,
                                                          1.1651f, 1.558f,  2.7f,    6.5f};

namespace {

constexpr int kCelpMaxLength = 40;  // the longest subframe

// The grid in half steps: v(j) at 2 j, t(j) (between v(j) and v(j + 1)) at
// 2 j + 1.
constexpr std::array<float, 2 * kCelpGridLevels - 1> HalfSteps() {
  std::array<float, 2 * kCelpGridLevels - 1> steps{};
  for (size_t j = 0; j < kCelpGridLevels; ++j) {
    steps[2 * j] = kCelpGridValue[j];
    // The grid has 49 values but only 48 gaps between them, so the threshold of the last level has
    // no slot among the 97 entries and is left out.
    if (2 * j + 1 < steps.size()) steps[2 * j + 1] = kCelpGridThreshold[j];
  }
  return steps;
}

constexpr auto kHalfSteps = HalfSteps();

// The five signs of every pulse code 0..242.
using PulseSigns = std::array<int8_t, kCelpPulses>;
constexpr std::array<PulseSigns, kCelpPulseCodeSilent + 1> PulseTable() {
  std::array<PulseSigns, kCelpPulseCodeSilent + 1> table{};
  for (int32_t code = 0; code <= kCelpPulseCodeSilent; ++code) {
    int32_t rest = code;
    // The remainder yields the last digit first, so the pulses are filled from the last to the
    // first. Code 100 = 81 + 2 * 9 + 1 has the digits 1 0 2 0 1 and gives +1, -1, 0, -1, +1.
    for (int j = kCelpPulses - 1; j >= 0; --j) {
      const int32_t digit = rest % 3;
      rest /= 3;
      table[static_cast<size_t>(code)][static_cast<size_t>(j)] = digit == 1 ? 1 : digit == 0 ? -1 : 0;
    }
  }
  return table;
}

constexpr auto kPulseTable = PulseTable();

// Both ends of the window count: 13..48 gives 36 levels. This is also the index's radix in its
// group.
constexpr int32_t Levels(int i) {
  return kCelpWindows[i].hi - kCelpWindows[i].lo + 1;
}

// One radix group of spectral indices: the members in order, most
// significant first, and the group's width in bits.
struct IndexGroup {
  int bits;
  int count;
  int members[4];
};

// The product of a group's radices must not exceed 2^bits, or the group value would run into the
// field before it. The first group needs 36 * 14 = 504 of 512 values, and {9, 10, 13} uses all 8 *
// 8 * 8 = 512. Widening a window in kCelpWindows therefore means checking its group's width again.
constexpr IndexGroup kGroups[] = {
    {9, 2, {0, 3}},      {15, 4, {1, 2, 7, 11}}, {11, 3, {4, 5, 6}},   {6, 2, {8, 12}},
    {9, 3, {9, 10, 13}}, {8, 3, {14, 15, 16}},   {8, 3, {17, 18, 19}},
};

// Field widths of a subframe: adaptive-gain field, lag, fixed gain, phase, pulses.
constexpr int kAdaptiveGainBits = 6;
constexpr int kLagBits = 8;
constexpr int kFixedGainBits0 = 5;
constexpr int kFixedGainBits = 3;
constexpr int kPhaseBits = 3;
constexpr int kPulseBits = 8;
constexpr int32_t kNonNegativeGain = 32;  // the sign bit of the adaptive-gain field

// Writes fields of up to 32 bits, most significant bit first.
class BitWriter {
 public:
  explicit BitWriter(uint8_t* bytes) : bytes_(bytes) {}
  // The value must already fit its width, since it is not masked here and extra bits would alter
  // the fields before it. Fewer than 8 bits stay pending between calls, so a 32-bit field needs at
  // most 39 of the 64 bits. Nothing flushes a partial byte: the total written has to be a multiple
  // of 8.
  void Put(uint32_t value, int width) {
    pending_ = (pending_ << width) | value;
    count_ += width;
    while (count_ >= 8) {
      count_ -= 8;
      *bytes_++ = static_cast<uint8_t>(pending_ >> count_);
    }
  }

 private:
  uint8_t* bytes_;
  uint64_t pending_ = 0;
  int count_ = 0;
};

// Reads fields of up to 24 bits, most significant bit first.
class BitReader {
 public:
  explicit BitReader(const uint8_t* bytes) { std::copy(bytes, bytes + kCelpFrameBytes, bytes_); }
  // Loads the four bytes around the cursor, shifts out the up to 7 bits already consumed, then
  // moves the field down to the low end. The width must be at least 1, because a shift by 32 is
  // undefined.
  uint32_t Get(int width) {
    const uint8_t* p = bytes_ + (at_ >> 3);
    const uint32_t word = (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
    const uint32_t value = (word << (at_ & 7)) >> (32 - width);
    at_ += width;
    return value;
  }

 private:
  uint8_t bytes_[kCelpFrameBytes + 4] = {};  // room for the last word
  int at_ = 0;
};

// Keeps the low bits of the two's complement form, so an oversized or negative value wraps within
// its own field.
uint32_t Cut(int32_t value, int width) {
  return static_cast<uint32_t>(value) & ((1u << width) - 1u);
}

int32_t Clamp(int32_t value, int32_t hi) {
  return std::clamp<int32_t>(value, 0, hi);
}

}  // namespace

void pack_celp_frame(const CelpFrameFields& fields, uint8_t frame[kCelpFrameBytes]) {
  BitWriter bits(frame);
  bits.Put(3, 2);
  for (const IndexGroup& group : kGroups) {
    uint32_t value = 0;
    for (int m = 0; m < group.count; ++m) {
      const int i = group.members[m];
      // Horner's scheme, leading member first: c0 = 1 and c3 = 2 give 1 * 14 + 2 = 16. Clamping
      // each index below its radix keeps the digits separable when unpacking.
      value = value * static_cast<uint32_t>(Levels(i)) +
              static_cast<uint32_t>(Clamp(fields.indices[i], Levels(i) - 1));
    }
    bits.Put(value, group.bits);
  }
  for (int s = 0; s < kCelpSubframes; ++s) {
    const CelpSubframeFields& sub = fields.subframes[s];
    // A set top bit marks a gain of zero or above. Code 5 becomes 32 | 5 = 37, while -1 becomes 0
    // and -32 becomes 31, so both signs use all 32 magnitudes.
    const int32_t gain = sub.adaptive_gain >= 0 ? kNonNegativeGain | Cut(sub.adaptive_gain, 5)
                                                : static_cast<int32_t>(Cut(-(sub.adaptive_gain + 1), 5));
    bits.Put(static_cast<uint32_t>(gain), kAdaptiveGainBits);
    bits.Put(Cut(sub.lag_index, kLagBits), kLagBits);
    const int gain_bits = s == 0 ? kFixedGainBits0 : kFixedGainBits;
    bits.Put(Cut(sub.fixed_gain, gain_bits), gain_bits);
    bits.Put(Cut(sub.pulse_phase, kPhaseBits), kPhaseBits);
    bits.Put(Cut(sub.pulse_code, kPulseBits), kPulseBits);
  }
  // These bits bring the total to 184, which completes byte 22 and leaves the writer with nothing
  // pending. With both set, celp_frame_resets is false for the packed frame.
  bits.Put(3, 2);
  frame[kCelpFrameBytes - 1] =
      static_cast<uint8_t>(static_cast<int8_t>(std::clamp(fields.energy, -127, 127)));
}

void unpack_celp_frame(const uint8_t frame[kCelpFrameBytes], CelpFrameFields& fields) {
  BitReader bits(frame);
  // Read only to move the cursor past the two leading bits.
  bits.Get(2);
  for (const IndexGroup& group : kGroups) {
    uint32_t value = bits.Get(group.bits);
    // Undoes the packing from the last member back, as the remainder holds the least significant
    // digit. For 16 in the first group, 16 % 14 = 2 is c3 and 16 / 14 = 1 is left for c0.
    for (int m = group.count - 1; m > 0; --m) {
      const int i = group.members[m];
      fields.indices[i] = static_cast<int32_t>(value % static_cast<uint32_t>(Levels(i)));
      value /= static_cast<uint32_t>(Levels(i));
    }
    // Only the leading member can come out beyond its window.
    const int first = group.members[0];
    fields.indices[first] = Clamp(static_cast<int32_t>(value), Levels(first) - 1);
  }
  for (int s = 0; s < kCelpSubframes; ++s) {
    CelpSubframeFields& sub = fields.subframes[s];
    const auto gain = static_cast<int32_t>(bits.Get(kAdaptiveGainBits));
    const int32_t m = gain & (kNonNegativeGain - 1);
    // Field 37 gives m = 5 and code 5; field 0 gives m = 0 and code -1.
    sub.adaptive_gain = (gain & kNonNegativeGain) != 0 ? m : -(m + 1);
    sub.lag_index = static_cast<int32_t>(bits.Get(kLagBits));
    // The three-bit index of the later subframes needs no clamp, as all 8 values have a table
    // entry.
    sub.fixed_gain = s == 0 ? Clamp(static_cast<int32_t>(bits.Get(kFixedGainBits0)), kCelpFixedGainLevels - 1)
                            : static_cast<int32_t>(bits.Get(kFixedGainBits));
    sub.pulse_phase = static_cast<int32_t>(bits.Get(kPhaseBits));
    sub.pulse_code = Clamp(static_cast<int32_t>(bits.Get(kPulseBits)), kCelpPulseCodeSilent);
  }
  // The cast to a signed byte restores the sign: 0x81 reads as -127.
  fields.energy = static_cast<int8_t>(frame[kCelpFrameBytes - 1]);
}

float celp_adaptive_gain(int32_t code) {
  // Valid codes run from -32 to 31 and are not checked here. Code -32 reads entry 31 and negates
  // it.
  return code >= 0 ? kCelpAdaptiveGain[code] : -kCelpAdaptiveGain[-code - 1];
}

void celp_reflection(const int32_t indices[kCelpOrder], const float previous[kCelpOrder], float weight,
                     float k[kCelpOrder]) {
  const float rest = 1.0f - weight;
  for (int i = 0; i < kCelpOrder; ++i) {
    const float x = weight * static_cast<float>(indices[i]) + rest * previous[i];
    // Doubling before truncation makes odd numbers stand for fractions of a half or more. With lo
    // = 0 and x = 21.5, h is 43 and selects threshold 21. The clamp on the next line keeps the
    // lookup inside the table.
    const int h = static_cast<int>(2.0f * (static_cast<float>(kCelpWindows[i].lo) + x));
    k[i] = kHalfSteps[static_cast<size_t>(std::clamp(h, 0, static_cast<int>(kHalfSteps.size()) - 1))];
  }
}

namespace {

// One order of the step-up recursion: a_i = a_i - k a_(M-i) for i < M on
// the old values, then a_(M+1) = k. The order is a constant, so that the
// whole recursion unrolls into straight code whose coefficients stay in
// registers.
template <int M>
inline void StepUpOrder(float (&a)[kCelpOrder], float k) {
  // The update reads the old coefficients from both ends, so it needs a copy. Order 0 has none,
  // but an array may not have length zero.
  float old[M > 0 ? M : 1];
#pragma GCC unroll 20
  for (int i = 0; i < M; ++i) old[i] = a[i];
#pragma GCC unroll 20
  for (int i = 0; i < M; ++i) a[i] = old[i] - k * old[M - 1 - i];
  a[M] = k;
}

template <int... M>
inline void StepUp(float (&a)[kCelpOrder], const float* k, std::integer_sequence<int, M...>) {
  (StepUpOrder<M>(a, k[M]), ...);
}

}  // namespace

void celp_step_up(const float k[kCelpOrder], float a[kCelpOrder]) {
  // Working in a local array lets the caller pass the same array for k and a.
  float p[kCelpOrder] = {};
  StepUp(p, k, std::make_integer_sequence<int, kCelpOrder>{});
  std::copy(p, p + kCelpOrder, a);
}

void celp_subframe_predictor(int32_t* flat_subframes, const int32_t indices[kCelpOrder],
                             const float previous[kCelpOrder], int s, float a[kCelpOrder]) {
  // All-zero reflection coefficients step up to an all-zero predictor, so the flat case needs no
  // branch of its own below.
  float k[kCelpOrder] = {};
  if (*flat_subframes > 0) {
    --*flat_subframes;
  } else {
    // The weights are 0.25, 0.5, 0.75 and 1, so the last subframe rests on this frame's indices
    // alone.
    celp_reflection(indices, previous, static_cast<float>(s + 1) * 0.25f, k);
  }
  celp_step_up(k, a);
}

void celp_excitation(float ga, const float* v, float gf, int32_t pulse_code, int32_t phase, int32_t spacing,
                     int32_t length, float* e) {
  // The length must not exceed this buffer, and the phase must not be negative, as only the upper
  // end is checked below.
  float fixed[kCelpMaxLength] = {};
  int8_t signs[kCelpPulses];
  celp_pulse_signs(pulse_code, signs);
  for (int j = 0; j < kCelpPulses; ++j) {
    const int32_t at = phase + j * spacing;
    if (at < length) fixed[at] = signs[j];
  }
  for (int n = 0; n < length; ++n) e[n] = ga * v[n] + gf * fixed[n];
}

void celp_pulse_signs(int32_t code, int8_t signs[kCelpPulses]) {
  const PulseSigns& table = kPulseTable[static_cast<size_t>(std::clamp(code, 0, kCelpPulseCodeSilent))];
  std::copy(table.begin(), table.end(), signs);
}

int32_t celp_pulse_code(const int8_t signs[kCelpPulses]) {
  int32_t code = 0;
  // The inverse of the table lookup, with the first pulse as the most significant digit. Five
  // absent pulses give 242.
  for (int j = 0; j < kCelpPulses; ++j) code = code * 3 + (signs[j] > 0 ? 1 : signs[j] < 0 ? 0 : 2);
  return code;
}

void celp_frame_envelope(const uint8_t frame[kCelpFrameBytes], int32_t window_length, float a[kCelpOrder],
                         float* power) {
  CelpFrameFields fields;
  unpack_celp_frame(frame, fields);
  float k[kCelpOrder];
  // With weight 1 the previous indices drop out and h is always even, so each coefficient is a
  // grid value and never a threshold.
  const float none[kCelpOrder] = {};
  celp_reflection(fields.indices, none, 1.0f, k);
  double e = std::exp((fields.energy + 172) / 18.0) * window_length;
  // Every grid value is below 1 in magnitude, so each factor is positive and the power cannot
  // reach zero through it.
  for (float ki : k) e *= 1.0 - static_cast<double>(ki) * ki;
  *power = static_cast<float>(e);
  celp_step_up(k, a);
  // Applied after the power is computed, so the expansion changes the predictor but not the
  // reported power.
  for (int i = 0; i < kCelpOrder; ++i) a[i] *= kCelpBandwidthExpansion[i];
}
