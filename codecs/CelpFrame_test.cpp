/*
 * Checks the frame functions with round trips, a hand-built byte pattern and small cases worked
 * out by hand. Random and extreme in-window fields must survive packing and unpacking, while an
 * all-ones frame exercises the clamps that in-window fields never reach. The remaining tests feed
 * the gain, pulse, grid, step-up and envelope functions inputs whose results can be followed on
 * paper. Each test builds its own data, so their order does not matter.
 */
#include "codecs/CelpFrame.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>

namespace {

using Frame = std::array<uint8_t, kCelpFrameBytes>;

bool SameFields(const CelpFrameFields& a, const CelpFrameFields& b) {
  // A bytewise comparison works because the struct is 41 int32_t with no padding, as the header
  // asserts. Callers zero the target first, so a field left unwritten cannot match by leftover
  // memory.
  return std::memcmp(&a, &b, sizeof a) == 0;
}

int32_t Levels(int i) {
  return kCelpWindows[i].hi - kCelpWindows[i].lo + 1;
}

// Draws each field from exactly the range that packing preserves. A wider range would trigger
// cutting or clamping and break the round trip.
CelpFrameFields RandomFields(std::mt19937& random) {
  auto pick = [&random](int32_t lo, int32_t hi) {
    return std::uniform_int_distribution<int32_t>(lo, hi)(random);
  };
  CelpFrameFields f{};
  for (int i = 0; i < kCelpOrder; ++i) f.indices[i] = pick(0, Levels(i) - 1);
  f.energy = pick(-127, 127);
  for (int s = 0; s < kCelpSubframes; ++s) {
    // Covers all 64 codes: 0 to 31 for positive gains and -1 to -32 for negative ones.
    f.subframes[s].adaptive_gain = pick(-32, 31);
    f.subframes[s].lag_index = pick(0, 255);
    f.subframes[s].fixed_gain =
        s == 0 ? pick(0, kCelpFixedGainLevels - 1) : pick(0, kCelpRelativeGainLevels - 1);
    f.subframes[s].pulse_phase = pick(0, 7);
    f.subframes[s].pulse_code = pick(0, kCelpPulseCodeSilent);
  }
  return f;
}

TEST(CelpFrame, PackAndUnpackAreInversesForFieldsInTheirWindows) {
  // The fixed seed repeats the same sequence on each run, so a reported trial number can be
  // reproduced.
  std::mt19937 random(17);
  for (int trial = 0; trial < 2000; ++trial) {
    const CelpFrameFields fields = RandomFields(random);
    Frame frame{};
    pack_celp_frame(fields, frame.data());
    EXPECT_EQ(frame[kCelpResetByte] & 3, 3) << "bits 182 and 183";
    EXPECT_EQ(frame[0] >> 6, 3) << "bits 0 and 1";
    CelpFrameFields back{};
    unpack_celp_frame(frame.data(), back);
    ASSERT_TRUE(SameFields(fields, back)) << "trial " << trial;
  }
}

TEST(CelpFrame, TheLargestGroupValuesFitTheirWidths) {
  CelpFrameFields top{};
  // Puts each radix group at its largest value, such as 35 * 14 + 13 = 503 in nine bits. If a
  // group outgrew its width, its top bits would spill and the fields would not come back equal.
  for (int i = 0; i < kCelpOrder; ++i) top.indices[i] = Levels(i) - 1;
  top.energy = -127;
  Frame frame{};
  pack_celp_frame(top, frame.data());
  CelpFrameFields back{};
  unpack_celp_frame(frame.data(), back);
  EXPECT_TRUE(SameFields(top, back));
}

// Built by hand from the bit table: c0 = 1, c3 = 2 (group 16), c11 = 1,
// c8 = 1 (group 7), c16 = 1; subframe 0 gain +TA[5] (field 100101), lag 1,
// fixed gain 3, phase 2, no pulse (242); subframes 1 to 3 gain -TA[0] and
// all else 0; energy -127.
TEST(CelpFrame, GoldenFrameFromTheBitTable) {
  // Byte 0 is 11 followed by the top of the nine-bit value 16 (000010000), hence 0xC2. The gain
  // field 100101 starts at bit 68, so it is split between the low half of byte 8 (0x09) and the
  // top of byte 9 (0x40).
  const Frame golden = {0xC2, 0x00, 0x00, 0x40, 0x00, 0xE0, 0x00, 0x10, 0x09, 0x40, 0x46, 0xBC,
                        0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x03, 0x81};
  CelpFrameFields fields{};
  fields.indices[0] = 1;
  fields.indices[3] = 2;
  fields.indices[11] = 1;
  fields.indices[8] = 1;
  fields.indices[16] = 1;
  fields.energy = -127;
  fields.subframes[0] = {5, 1, 3, 2, kCelpPulseCodeSilent};
  // Code -1 packs to a zero field, so these three subframes add no set bits.
  for (int s = 1; s < kCelpSubframes; ++s) fields.subframes[s] = {-1, 0, 0, 0, 0};

  Frame packed{};
  pack_celp_frame(fields, packed.data());
  EXPECT_EQ(packed, golden);
  CelpFrameFields unpacked{};
  unpack_celp_frame(golden.data(), unpacked);
  EXPECT_TRUE(SameFields(unpacked, fields));
}

// Every bit set: each field whose bits can carry more than its window is
// clamped to the window's end.
TEST(CelpFrame, UntrustedFieldsAreClampedToTheirWindows) {
  Frame ones;
  ones.fill(0xFF);
  CelpFrameFields f{};
  unpack_celp_frame(ones.data(), f);
  // Follows from dividing the all-ones group values. In the first group 511 = 36 * 14 + 7, so c3
  // is 7 and c0 is clamped from 36 to 35. In the second, 32767 leaves c11 = 0, c7 = 6, c2 = 5 and
  // a leading 28 that is clamped to 27.
  const int32_t expected[kCelpOrder] = {35, 27, 5, 7, 12, 1, 7, 6, 8, 7, 7, 0, 0, 7, 6, 0, 3, 6, 0, 3};
  for (int i = 0; i < kCelpOrder; ++i) {
    EXPECT_EQ(f.indices[i], expected[i]) << "c" << i;
    EXPECT_LE(f.indices[i], Levels(i) - 1) << "c" << i;
  }
  EXPECT_EQ(f.subframes[0].fixed_gain, kCelpFixedGainLevels - 1) << "index 31 has no gain";
  for (int s = 0; s < kCelpSubframes; ++s) {
    EXPECT_EQ(f.subframes[s].adaptive_gain, 31);
    EXPECT_EQ(f.subframes[s].lag_index, 255) << "the decoder limits the lag by its rate";
    EXPECT_EQ(f.subframes[s].pulse_code, kCelpPulseCodeSilent) << "codes 243 to 255 carry a digit 3";
    EXPECT_EQ(f.subframes[s].pulse_phase, 7);
  }
  // Byte 23 is 0xFF, which is -1 as a signed byte.
  EXPECT_EQ(f.energy, -1);
}

TEST(CelpFrame, NegativeAdaptiveGainsKeepTheirMagnitude) {
  EXPECT_FLOAT_EQ(celp_adaptive_gain(0), 0.0945f);
  // There is no code for minus zero: -1 is the negative of entry 0, and -32 that of entry 31.
  EXPECT_FLOAT_EQ(celp_adaptive_gain(-1), -0.0945f);
  EXPECT_FLOAT_EQ(celp_adaptive_gain(31), 173.54f);
  EXPECT_FLOAT_EQ(celp_adaptive_gain(-32), -173.54f);
}

TEST(CelpFrame, PulseCodesAreBaseThreeDigitsFirstPulseFirst) {
  int8_t signs[kCelpPulses];
  celp_pulse_signs(kCelpPulseCodeSilent, signs);
  for (int8_t s : signs) EXPECT_EQ(s, 0) << "242 means no pulse";
  celp_pulse_signs(0, signs);
  for (int8_t s : signs) EXPECT_EQ(s, -1) << "0 means five pulses of -1";
  // Code 100 mixes all three digit values in an order that is not all alike, so a swapped digit
  // meaning shows up.
  celp_pulse_signs(81 + 2 * 9 + 1, signs);  // digits 1 0 2 0 1
  const int8_t expected[kCelpPulses] = {1, -1, 0, -1, 1};
  for (int j = 0; j < kCelpPulses; ++j) EXPECT_EQ(signs[j], expected[j]);
  EXPECT_EQ(celp_pulse_code(expected), 81 + 2 * 9 + 1);
}

TEST(CelpFrame, AHalfStepSelectsTheThresholdBetweenTwoLevels) {
  int32_t indices[kCelpOrder] = {};
  float previous[kCelpOrder] = {};
  indices[1] = 21;   // level 21 of c1's window (lo 0): v = 0
  previous[1] = 22;  // level 22: v = 0.1244
  float k[kCelpOrder];
  celp_reflection(indices, previous, 0.5f, k);
  EXPECT_FLOAT_EQ(k[1], kCelpGridThreshold[21]) << "x = 21.5";
  // x = 0.75 * 21 + 0.25 * 22 = 21.25, and doubling gives 42.5, which truncates to the even step
  // 42.
  celp_reflection(indices, previous, 0.75f, k);
  EXPECT_FLOAT_EQ(k[1], 0.0f) << "x = 21.25: a fraction below a half keeps level 21";
  celp_reflection(indices, previous, 1.0f, k);
  EXPECT_FLOAT_EQ(k[1], 0.0f);
  EXPECT_FLOAT_EQ(k[0], kCelpGridValue[13]) << "c0 = 0 is the window's lowest level";
}

TEST(CelpFrame, StepUpOfOneCoefficientAndOfTwo) {
  // The remaining coefficients are zero, and a zero order leaves the earlier coefficients
  // unchanged, so short recursions can be checked through the full-length function.
  float k[kCelpOrder] = {0.5f};
  float a[kCelpOrder];
  celp_step_up(k, a);
  EXPECT_FLOAT_EQ(a[0], 0.5f);
  for (int i = 1; i < kCelpOrder; ++i) EXPECT_EQ(a[i], 0.0f);
  k[1] = -0.25f;
  celp_step_up(k, a);
  // The second order rewrites the first coefficient: 0.5 + 0.25 * 0.5 = 0.625.
  EXPECT_FLOAT_EQ(a[0], 0.5f - (-0.25f) * 0.5f);
  EXPECT_FLOAT_EQ(a[1], -0.25f);
}

TEST(CelpFrame, EnvelopeOfASilentFrameIsFlatWithTheFloorPower) {
  CelpFrameFields silent{};
  // Window start 13 plus 8 is level 21, whose grid value is 0. The other indices are set to reach
  // the same level, so every reflection coefficient vanishes.
  silent.indices[0] = 8;
  silent.indices[1] = 21;
  for (int i = 2; i < kCelpOrder; ++i) silent.indices[i] = 21 - kCelpWindows[i].lo;
  silent.energy = -127;
  Frame frame{};
  pack_celp_frame(silent, frame.data());
  float a[kCelpOrder];
  float power = 0;
  celp_frame_envelope(frame.data(), 400, a, &power);
  for (float ai : a) EXPECT_EQ(ai, 0.0f);
  // With all coefficients zero the product of (1 - k^2) is 1, leaving exp((-127 + 172) / 18) *
  // 400, about 4873.
  EXPECT_NEAR(power, std::exp(45.0 / 18.0) * 400, 1e-2);
}

}  // namespace
