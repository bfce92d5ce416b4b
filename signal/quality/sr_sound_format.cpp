/*
 * Works out how sound splits into blocks and converts between byte counts and milliseconds. One
 * constant table maps numeric codes to mono formats, the other gives samples and bytes per block
 * for each kind and is searched by FindGeometry. GetUnit combines the block size with a run of
 * blocks that lasts whole milliseconds, and both conversions count in that unit. Public functions
 * with an output parameter set it to 0 first, so a false result leaves 0 there.
 */
#include "signal/quality/sr_sound_format.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

struct FormatCodeRow {
  SRAudioFormatCode code;
  std::uint32_t kind;
  std::uint16_t bits;
  double rate;
};

// Codes 4, 6, 8, 10, 12, 14, 16, 19, 20 and 21 name no format.
constexpr FormatCodeRow kFormatCodes[] = {
    {1, kSrFormatCelp16000, 0, 16000.0}, {2, kSrFormatLpc16000, 0, 16000.0},
    {3, kSrFormatPcm, 16, 16000.0},      {5, kSrFormatPcm, 8, 11025.0},
    {7, kSrFormatPcm, 16, 11025.0},      {9, kSrFormatPcm, 8, 22050.0},
    {11, kSrFormatPcm, 16, 22050.0},     {13, kSrFormatPcm, 8, 44100.0},
    {15, kSrFormatPcm, 16, 44100.0},     {17, kSrFormatPcm, 8, 8000.0},
    {18, kSrFormatPcm, 16, 8000.0},      {22, kSrFormatCelp8000, 0, 8000.0},
    {23, kSrFormatPcm, 8, 32000.0},      {24, kSrFormatPcm, 16, 32000.0},
    {25, kSrFormatPcm, 8, 64000.0},      {26, kSrFormatPcm, 16, 64000.0},
    {27, kSrFormatPcm, 8, 88200.0},      {28, kSrFormatPcm, 16, 88200.0},
    {29, kSrFormatPcm, 8, 176400.0},     {30, kSrFormatPcm, 16, 176400.0},
    {31, kSrFormatPcm, 16, 12000.0},     {32, 5, 0, 16000.0},
};

struct KindGeometryRow {
  std::uint32_t kind;
  std::uint32_t samples_per_block;  // 0: the kind has no sample count, hence no durations
  std::uint32_t bytes_per_block;    // 0: PCM, from the sample size and channels
};

// Kind 5 is the coded kind of 1028-byte blocks; the converters have no name
// for it.
constexpr KindGeometryRow kKindGeometry[] = {
    {kSrFormatPcm, 1, 0},
    {kSrFormatLpc16000, 320, 243},
    {kSrFormatCelp16000, 160, 24},
    {kSrFormatCelp8000, 80, 24},
    {5, 0, 1028},
};

const KindGeometryRow* FindGeometry(const SRAudioFormat& format) {
  // A rate of 0 or less, or not a number, leaves every block without geometry.
  if (!(format.rate > 0.0)) return nullptr;
  for (const KindGeometryRow& row : kKindGeometry) {
    if (row.kind == format.kind) return &row;
  }
  return nullptr;
}

// trunc(value) as an unsigned 32-bit number, when it is one.
bool TruncToU32(double value, std::uint32_t& result) {
  const double whole = std::trunc(value);
  // The negated test also refuses NaN, and the upper bound is exact in a double, so the cast stays
  // in range. A value such as -0.5 truncates to zero and is accepted as 0.
  if (!(whole >= 0.0) || whole > static_cast<double>(std::numeric_limits<std::uint32_t>::max())) return false;
  result = static_cast<std::uint32_t>(whole);
  return true;
}

bool MultiplyU32(std::uint32_t a, std::uint32_t b, std::uint32_t& product) {
  // Widening first keeps the full product for the range test. On overflow the output is left as it
  // was, which is 0 for the callers here.
  const std::uint64_t wide = static_cast<std::uint64_t>(a) * b;
  if (wide > std::numeric_limits<std::uint32_t>::max()) return false;
  product = static_cast<std::uint32_t>(wide);
  return true;
}

// The three numbers every conversion between bytes and milliseconds needs.
struct WholeMsUnit {
  std::uint32_t block_align = 0;
  std::uint32_t blocks = 0;
  std::uint32_t milliseconds = 0;
  std::uint32_t bytes = 0;
};

// Success means all four numbers are above zero, so callers may divide by them. For 11025 Hz,
// 16-bit mono they are 2 bytes per block, 441 blocks, 40 ms and 882 bytes. Kind 5 fails here
// because it has no sample count.
bool GetUnit(const SRAudioFormat& format, WholeMsUnit& unit) {
  if (!GetBlockAlign(format, unit.block_align)) return false;
  if (!GetBlocksPerWholeMs(format, unit.blocks)) return false;
  if (!GetWholeMsUnit(format, unit.milliseconds)) return false;
  return MultiplyU32(unit.block_align, unit.blocks, unit.bytes);
}

}  // namespace

SRAudioFormat SRAudioFormatFromCode(SRAudioFormatCode code) {
  for (const FormatCodeRow& row : kFormatCodes) {
    if (row.code == code) return SRAudioFormat(row.kind, row.rate, row.bits, 1);
  }
  return SRAudioFormat();
}

bool GetSamplesPerBlock(const SRAudioFormat& format, std::uint32_t& samples) {
  samples = 0;
  const KindGeometryRow* row = FindGeometry(format);
  if (row == nullptr || row->samples_per_block == 0) return false;
  samples = row->samples_per_block;
  return true;
}

bool GetBlockAlign(const SRAudioFormat& format, std::uint32_t& bytes) {
  bytes = 0;
  const KindGeometryRow* row = FindGeometry(format);
  if (row == nullptr) return false;
  if (row->bytes_per_block != 0) {
    bytes = row->bytes_per_block;
    return true;
  }
  if (format.bits != 8 && format.bits != 16) return false;
  bytes = static_cast<std::uint32_t>(format.bits / 8) * format.channels;
  // Zero channels would give a block of 0 bytes; refusing it lets callers take remainders by the
  // result.
  return bytes != 0;
}

bool GetBlockDurationMs(const SRAudioFormat& format, double& milliseconds) {
  milliseconds = 0.0;
  std::uint32_t samples = 0;
  if (!GetSamplesPerBlock(format, samples)) return false;
  // The divisor is samples per millisecond: 320 samples at 16000 Hz make 320 / 16 = 20 ms.
  milliseconds = samples / (format.rate / 1000.0);
  return true;
}

bool GetBlocksPerWholeMs(const SRAudioFormat& format, std::uint32_t& blocks) {
  blocks = 0;
  double duration = 0.0;
  if (!GetBlockDurationMs(format, duration)) return false;
  const double fraction = duration - std::trunc(duration);
  if (!(fraction > 0.0)) {
    blocks = 1;
    return true;
  }
  // 1 / fraction blocks make a whole millisecond when it is whole itself;
  // else its own fraction, rounded to 1 / y, says how many of those to take.
  const double per_ms = 1.0 / fraction;
  const double rest = per_ms - std::trunc(per_ms);
  // PCM at 16000 Hz ends here: 0.0625 ms per block gives 16 blocks.
  if (!(rest > 0.0)) return TruncToU32(per_ms, blocks);
  // At 11025 Hz per_ms is 11.025; its fraction 0.025 gives 40, and 40 * 11.025 is 441 blocks. At
  // 12300 Hz the fraction 0.3 gives 3, and 3 * 12.3 = 36.9 is not whole, so there is no unit.
  const double multiple = std::trunc(1.0 / rest + 0.5);
  const double whole = multiple * per_ms;
  if (whole - std::trunc(whole) > 0.0) return false;
  return TruncToU32(whole, blocks);
}

bool GetWholeMsUnit(const SRAudioFormat& format, std::uint32_t& milliseconds) {
  milliseconds = 0;
  std::uint32_t blocks = 0;
  double duration = 0.0;
  if (!GetBlocksPerWholeMs(format, blocks) || !GetBlockDurationMs(format, duration)) return false;
  std::uint32_t unit = 0;
  // A unit of 0 ms (an absurdly high rate) would divide by zero below.
  if (!TruncToU32(blocks * duration, unit) || unit == 0) return false;
  milliseconds = unit;
  return true;
}

bool GetBytesPerWholeMsUnit(const SRAudioFormat& format, std::uint32_t& bytes) {
  bytes = 0;
  WholeMsUnit unit;
  if (!GetUnit(format, unit)) return false;
  bytes = unit.bytes;
  return true;
}

bool GetDurationMs(const SRAudioFormat& format, std::uint32_t bytes, double& milliseconds) {
  milliseconds = 0.0;
  WholeMsUnit unit;
  if (!GetUnit(format, unit) || bytes % unit.block_align != 0) return false;
  // Whole units use the integer quotient, so no rounding error can pull the result below the exact
  // value: 1764 bytes at 882 per 40 ms give 80. Other sizes are scaled and truncated, 1000 bytes
  // to 45.
  if (bytes % unit.bytes == 0) {
    milliseconds = static_cast<double>(bytes / unit.bytes) * unit.milliseconds;
  } else {
    milliseconds = std::trunc(static_cast<double>(bytes) / unit.bytes * unit.milliseconds);
  }
  return true;
}

bool GetByteCountForMs(const SRAudioFormat& format, std::uint32_t milliseconds, std::uint32_t& bytes) {
  bytes = 0;
  WholeMsUnit unit;
  // With a 40 ms unit, 30 is refused, 120 gives 3 * 882 = 2646 bytes and 0 gives 0. A count beyond
  // 32 bits also fails and leaves 0.
  if (!GetUnit(format, unit) || milliseconds % unit.milliseconds != 0) return false;
  return MultiplyU32(milliseconds / unit.milliseconds, unit.bytes, bytes);
}

bool IsWholeBlocks(const SRAudioFormat& format, std::uint32_t bytes) {
  std::uint32_t align = 0;
  // The order matters: align is 0 when GetBlockAlign fails, and the short circuit then avoids a
  // remainder by zero.
  return GetBlockAlign(format, align) && bytes % align == 0;
}

bool IsWholeMsUnits(const SRAudioFormat& format, std::uint32_t milliseconds) {
  std::uint32_t unit = 0;
  return GetWholeMsUnit(format, unit) && milliseconds % unit == 0;
}

bool EqualsCode(const SRAudioFormat& format, SRAudioFormatCode code) {
  // A code without a table row becomes the unset format, so the unset format equals code 4, for
  // example.
  return format == SRAudioFormatFromCode(code);
}

bool DiffersFromCode(const SRAudioFormat& format, SRAudioFormatCode code) {
  return !EqualsCode(format, code);
}
