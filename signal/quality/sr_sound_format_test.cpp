/*
 * Checks the numbered mono formats, the block geometry of the format kinds and the conversion
 * between byte counts and milliseconds against tables of expected values. A parameterised test
 * sends each geometry row through the block and unit functions; plain tests cover the numbering,
 * an infinite rate and both directions of conversion. Where a table gives the expected output, the
 * argument starts at 99, so a function that refuses a format without first writing 0 is caught.
 */
#include "signal/quality/sr_sound_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

namespace {

TEST(SoundFormatCode, EveryNumberGivesItsMonoFormatOrTheUnsetOne) {
  struct Case {
    SRAudioFormatCode code;
    std::uint32_t kind;
    std::uint16_t bits;
    double rate;
  };
  // Rows of kind 0 between 1 and 32 are gaps in the numbering. The last four rows probe both ends
  // of the range and negative numbers, down to the smallest 32-bit value, where computing code - 1
  // would overflow.
  const Case cases[] = {
      {1, 3, 0, 16000},   {2, 2, 0, 16000},   {3, 1, 16, 16000},
      {4, 0, 0, 0},       {5, 1, 8, 11025},   {6, 0, 0, 0},
      {7, 1, 16, 11025},  {8, 0, 0, 0},       {9, 1, 8, 22050},
      {10, 0, 0, 0},      {11, 1, 16, 22050}, {12, 0, 0, 0},
      {13, 1, 8, 44100},  {14, 0, 0, 0},      {15, 1, 16, 44100},
      {16, 0, 0, 0},      {17, 1, 8, 8000},   {18, 1, 16, 8000},
      {19, 0, 0, 0},      {20, 0, 0, 0},      {21, 0, 0, 0},
      {22, 4, 0, 8000},   {23, 1, 8, 32000},  {24, 1, 16, 32000},
      {25, 1, 8, 64000},  {26, 1, 16, 64000}, {27, 1, 8, 88200},
      {28, 1, 16, 88200}, {29, 1, 8, 176400}, {30, 1, 16, 176400},
      {31, 1, 16, 12000}, {32, 5, 0, 16000},  {0, 0, 0, 0},
      {33, 0, 0, 0},      {-3, 0, 0, 0},      {std::numeric_limits<std::int32_t>::min(), 0, 0, 0},
  };
  for (const Case& c : cases) {
    const SRAudioFormat format = SRAudioFormatFromCode(c.code);
    EXPECT_EQ(format.kind, c.kind) << c.code;
    EXPECT_EQ(format.bits, c.bits) << c.code;
    EXPECT_EQ(format.rate, c.rate) << c.code;
    EXPECT_EQ(format.channels, 1) << c.code;
    // Holds for the gaps as well: such a number gives the unset format, and the comparison looks
    // the same number up again.
    EXPECT_TRUE(EqualsCode(format, c.code)) << c.code;
    EXPECT_FALSE(DiffersFromCode(format, c.code)) << c.code;
  }
}

TEST(SoundFormatCode, ComparisonLooksAtEveryFieldAndTheExactRate) {
  const SRAudioFormat pcm16k(1, 16000.0, 16, 1);
  EXPECT_TRUE(EqualsCode(pcm16k, 3));
  // From here each format departs from code 3 in a single field: channels, then bits, rate and
  // kind.
  EXPECT_TRUE(DiffersFromCode(SRAudioFormat(1, 16000.0, 16, 2), 3));
  EXPECT_TRUE(DiffersFromCode(SRAudioFormat(1, 16000.0, 8, 1), 3));
  // nextafter gives the largest double below 16000, so a comparison with even a tiny tolerance
  // would fail here.
  EXPECT_TRUE(DiffersFromCode(SRAudioFormat(1, std::nextafter(16000.0, 0.0), 16, 1), 3));
  EXPECT_TRUE(DiffersFromCode(SRAudioFormat(3, 16000.0, 16, 1), 3));
  // The unset format is what every number without a format names.
  EXPECT_TRUE(EqualsCode(SRAudioFormat(), 4));
  EXPECT_TRUE(DiffersFromCode(pcm16k, 4));
}

// The geometry of one format, as the format's blocks and units work out.
struct GeometryCase {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  SRAudioFormat format;
  // Each answer has its own flag because the functions fail independently: 12-bit PCM has a
  // duration but no byte size, kind 5 a byte size but no sample count.
  bool has_samples;
  std::uint32_t samples_per_block;
  bool has_align;
  std::uint32_t block_align;
  bool has_duration;
  double block_ms;
  bool has_unit;  // whole-ms unit found
  std::uint32_t blocks_per_unit;
  std::uint32_t unit_ms;
};

// GoogleTest finds this overload through the argument's namespace and prints the row's name in
// failures instead of the raw bytes of the struct.
void PrintTo(const GeometryCase& c, std::ostream* out) {
  *out << c.name;
}

class SoundFormatGeometry : public testing::TestWithParam<GeometryCase> {};

TEST_P(SoundFormatGeometry, BlocksAndWholeMillisecondUnits) {
  const GeometryCase& c = GetParam();
  std::uint32_t samples = 99;
  EXPECT_EQ(GetSamplesPerBlock(c.format, samples), c.has_samples);
  EXPECT_EQ(samples, c.has_samples ? c.samples_per_block : 0u);

  std::uint32_t align = 99;
  EXPECT_EQ(GetBlockAlign(c.format, align), c.has_align);
  EXPECT_EQ(align, c.has_align ? c.block_align : 0u);

  double block_ms = 99.0;
  EXPECT_EQ(GetBlockDurationMs(c.format, block_ms), c.has_duration);
  // Allows a few units in the last place, since 1 / 11.025 and 1 / (11025 / 1000) may round
  // differently.
  EXPECT_DOUBLE_EQ(block_ms, c.has_duration ? c.block_ms : 0.0);

  std::uint32_t blocks = 99;
  std::uint32_t unit_ms = 99;
  std::uint32_t unit_bytes = 99;
  EXPECT_EQ(GetBlocksPerWholeMs(c.format, blocks), c.has_unit);
  EXPECT_EQ(GetWholeMsUnit(c.format, unit_ms), c.has_unit);
  // Needs both parts: 12-bit PCM at 8000 Hz has a unit of 8 blocks, but without a block size there
  // is no byte count to give.
  EXPECT_EQ(GetBytesPerWholeMsUnit(c.format, unit_bytes), c.has_unit && c.has_align);
  EXPECT_EQ(blocks, c.has_unit ? c.blocks_per_unit : 0u);
  EXPECT_EQ(unit_ms, c.has_unit ? c.unit_ms : 0u);
  EXPECT_EQ(unit_bytes, c.has_unit && c.has_align ? c.blocks_per_unit * c.block_align : 0u);
  if (c.has_unit) {
    // The unit really is whole: its blocks last exactly its milliseconds.
    EXPECT_EQ(c.blocks_per_unit * c.block_ms, static_cast<double>(c.unit_ms));
    EXPECT_TRUE(IsWholeMsUnits(c.format, 3 * c.unit_ms));
    // One millisecond past a unit is whole only where the unit is 1 ms: 41 fails against a unit of
    // 40, while 2 passes against a unit of 1.
    EXPECT_EQ(IsWholeMsUnits(c.format, c.unit_ms + 1), c.unit_ms == 1);
  } else {
    // Zero is a multiple of any unit, so a false here can come only from the missing unit.
    EXPECT_FALSE(IsWholeMsUnits(c.format, 0));
  }
}

// A function in spite of its constant-like name. It takes unsigned rates, which is why the
// negative and NaN rows build their format directly.
SRAudioFormat kPcm16(std::uint32_t rate) {
  return SRAudioFormat(1, rate, 16, 1);
}

// The units follow from reducing the rate: n frames at 11025 Hz last n * 40 / 441 ms, and as 40
// and 441 share no factor, 441 frames and 40 ms are the smallest whole pair. Each doubling of the
// rate up to 88200 Hz halves the milliseconds and keeps the 441. For kind 2, 320 samples at 16 per
// millisecond give 20 ms, already whole with one block.
INSTANTIATE_TEST_SUITE_P(
    Formats, SoundFormatGeometry,
    testing::Values(
        GeometryCase{"pcm8000", kPcm16(8000), true, 1, true, 2, true, 0.125, true, 8, 1},
        GeometryCase{"pcm11025", kPcm16(11025), true, 1, true, 2, true, 1 / 11.025, true, 441, 40},
        GeometryCase{"pcm12000", kPcm16(12000), true, 1, true, 2, true, 1 / 12.0, true, 12, 1},
        GeometryCase{"pcm16000", kPcm16(16000), true, 1, true, 2, true, 0.0625, true, 16, 1},
        GeometryCase{"pcm22050", kPcm16(22050), true, 1, true, 2, true, 1 / 22.05, true, 441, 20},
        GeometryCase{"pcm32000", kPcm16(32000), true, 1, true, 2, true, 1 / 32.0, true, 32, 1},
        GeometryCase{"pcm44100", kPcm16(44100), true, 1, true, 2, true, 1 / 44.1, true, 441, 10},
        GeometryCase{"pcm64000", kPcm16(64000), true, 1, true, 2, true, 1 / 64.0, true, 64, 1},
        GeometryCase{"pcm88200", kPcm16(88200), true, 1, true, 2, true, 1 / 88.2, true, 441, 5},
        GeometryCase{"pcm176400", kPcm16(176400), true, 1, true, 2, true, 1 / 176.4, false, 0, 0},
        GeometryCase{"pcm8bit", SRAudioFormat(1, 8000, 8, 1), true, 1, true, 1, true, 0.125, true, 8, 1},
        GeometryCase{"pcm16stereo", SRAudioFormat(1, 8000, 16, 2), true, 1, true, 4, true, 0.125, true, 8, 1},
        GeometryCase{"pcm8stereo", SRAudioFormat(1, 8000, 8, 2), true, 1, true, 2, true, 0.125, true, 8, 1},
        GeometryCase{"pcm12bit", SRAudioFormat(1, 8000, 12, 1), true, 1, false, 0, true, 0.125, true, 8, 1},
        GeometryCase{"pcmNoChannels", SRAudioFormat(1, 8000, 16, 0), true, 1, false, 0, true, 0.125, true, 8,
                     1},
        GeometryCase{"kind2", SRAudioFormat(2, 16000, 0, 1), true, 320, true, 243, true, 20, true, 1, 20},
        GeometryCase{"kind3", SRAudioFormat(3, 16000, 0, 1), true, 160, true, 24, true, 10, true, 1, 10},
        GeometryCase{"kind4", SRAudioFormat(4, 8000, 0, 1), true, 80, true, 24, true, 10, true, 1, 10},
        GeometryCase{"kind5", SRAudioFormat(5, 16000, 0, 1), false, 0, true, 1028, false, 0, false, 0, 0},
        GeometryCase{"kind6", SRAudioFormat(6, 16000, 16, 1), false, 0, false, 0, false, 0, false, 0, 0},
        GeometryCase{"unset", SRAudioFormat(), false, 0, false, 0, false, 0, false, 0, 0},
        GeometryCase{"zeroRate", kPcm16(0), false, 0, false, 0, false, 0, false, 0, 0},
        GeometryCase{"negativeRate", SRAudioFormat(1, -8000.0, 16, 1), false, 0, false, 0, false, 0, false, 0,
                     0},
        GeometryCase{"nanRate", SRAudioFormat(1, std::nan(""), 16, 1), false, 0, false, 0, false, 0, false, 0,
                     0}),
    [](const testing::TestParamInfo<GeometryCase>& param_info) {
      return std::string(param_info.param.name);
    });

// Infinity passes a test for rates of 0 or less and for NaN. A block would then last 1 / infinity
// = 0 ms, which is a whole number, yet a unit of 0 ms cannot serve as a divisor, so it has to be
// refused.
TEST(SoundFormatGeometry, AnInfiniteRateHasNoWholeUnit) {
  const SRAudioFormat format(1, std::numeric_limits<double>::infinity(), 16, 1);
  std::uint32_t value = 9;
  EXPECT_FALSE(GetWholeMsUnit(format, value));
  EXPECT_FALSE(IsWholeMsUnits(format, 0));
  double ms = 9.0;
  EXPECT_FALSE(GetDurationMs(format, 2, ms));
  EXPECT_FALSE(GetByteCountForMs(format, 0, value));
}

TEST(SoundFormatGeometry, DurationsOfByteCounts) {
  struct Case {
    SRAudioFormat format;
    std::uint32_t bytes;
    bool whole_blocks;
    bool ok;
    double ms;
  };
  // Whole blocks do not imply a duration: kind 5 and PCM at 176400 Hz pass the block check but
  // have no unit to reckon with. In the first row 882 bytes are 441 two-byte samples, one unit of
  // 40 ms. The unset format refuses even 0 bytes, as it has no block size.
  const Case cases[] = {
      {kPcm16(11025), 882, true, true, 40.0},
      {kPcm16(11025), 881, false, false, 0.0},
      {kPcm16(11025), 1000, true, true, 45.0},  // 500 samples: trunc(500 / 441 * 40)
      {kPcm16(11025), 0, true, true, 0.0},
      {kPcm16(11025), 882 * 1000, true, true, 40000.0},
      {kPcm16(16000), 32, true, true, 1.0},
      {kPcm16(16000), 30, true, true, 0.0},  // 15 samples are not yet a millisecond
      {kPcm16(16000), 33, false, false, 0.0},
      {SRAudioFormat(1, 8000, 8, 1), 12, true, true, 1.0},
      {SRAudioFormat(2, 16000, 0, 1), 243 * 3, true, true, 60.0},
      {SRAudioFormat(2, 16000, 0, 1), 244, false, false, 0.0},
      {SRAudioFormat(3, 16000, 0, 1), 48, true, true, 20.0},
      {SRAudioFormat(5, 16000, 0, 1), 1028, true, false, 0.0},
      {kPcm16(176400), 2, true, false, 0.0},
      {SRAudioFormat(), 0, false, false, 0.0},
  };
  for (const Case& c : cases) {
    double ms = 99.0;
    EXPECT_EQ(GetDurationMs(c.format, c.bytes, ms), c.ok) << c.format.rate << " " << c.bytes;
    // Compared exactly, because the expected results are whole milliseconds, which a double holds
    // without rounding.
    EXPECT_EQ(ms, c.ms) << c.format.rate << " " << c.bytes;
    EXPECT_EQ(IsWholeBlocks(c.format, c.bytes), c.whole_blocks) << c.format.rate << " " << c.bytes;
  }
}

TEST(SoundFormatGeometry, ByteCountsOfDurations) {
  struct Case {
    SRAudioFormat format;
    std::uint32_t ms;
    bool ok;
    std::uint32_t bytes;
  };
  // Bytes are units times bytes per unit: 80 ms at 11025 Hz is 2 units of 882 bytes, so 1764, and
  // 40 ms of kind 2 is 2 blocks of 243, so 486. In the last row 4000000000 ms at 32 bytes each
  // would need 128000000000 bytes.
  const Case cases[] = {
      {kPcm16(11025), 30, false, 0},  // the unit is 40 ms
      {kPcm16(11025), 80, true, 1764},
      {kPcm16(16000), 30, true, 960},
      {kPcm16(16000), 0, true, 0},
      {SRAudioFormat(1, 8000, 8, 1), 30, true, 240},
      {SRAudioFormat(2, 16000, 0, 1), 40, true, 486},
      {SRAudioFormat(2, 16000, 0, 1), 30, false, 0},
      {SRAudioFormat(4, 8000, 0, 1), 30, true, 72},
      {SRAudioFormat(5, 16000, 0, 1), 20, false, 0},
      {kPcm16(176400), 10, false, 0},
      // More bytes than 32 bits hold.
      {kPcm16(16000), 4000000000u, false, 0},
  };
  for (const Case& c : cases) {
    std::uint32_t bytes = 99;
    EXPECT_EQ(GetByteCountForMs(c.format, c.ms, bytes), c.ok) << c.format.rate << " " << c.ms;
    EXPECT_EQ(bytes, c.bytes) << c.format.rate << " " << c.ms;
  }
}

}  // namespace
