// The quality check's view of a sound format: the numbered mono formats
// (SRAudioFormatCode) and the block geometry of each format kind.
//
// Sound is moved as whole coded blocks: a PCM block is one sample frame, a
// coded block one codec frame. Durations are reckoned in whole-millisecond
// units, the smallest number of blocks that lasts a whole number of
// milliseconds, so that byte counts and milliseconds convert without rounding.
//
// Every operation that answers bool writes its result through the output
// argument, which it sets to 0 first; false means the geometry of the format
// is not defined (kind 0 or above 5, kind 5 for durations, PCM with other
// than 8 or 16 bits or no channels, a rate of 0 or less or not a number) or
// the numbers asked for are no whole blocks or units, or do not fit.
#pragma once

#include <cstdint>

#include "signal/convert/sr_audio_format.h"

// A signed number 1 to 32 naming a mono format; see the code table in the
// source. Numbers that name no format give the unset format.
using SRAudioFormatCode = std::int32_t;

// The format named by `code`, always with 1 channel; the unset format (kind 0,
// rate 0.0, 0 bits, 1 channel) for a number that names none.
SRAudioFormat SRAudioFormatFromCode(SRAudioFormatCode code);

// Samples in one block of kinds 1 to 4.
bool GetSamplesPerBlock(const SRAudioFormat& format, std::uint32_t& samples);
// Bytes in one block of kinds 1 to 5.
bool GetBlockAlign(const SRAudioFormat& format, std::uint32_t& bytes);
// Milliseconds one block lasts (samples per block / (rate / 1000)).
bool GetBlockDurationMs(const SRAudioFormat& format, double& milliseconds);
// The smallest number of blocks lasting a whole number of milliseconds;
// false when the search finds none (PCM at 176400 Hz).
bool GetBlocksPerWholeMs(const SRAudioFormat& format, std::uint32_t& blocks);
// The whole milliseconds that number of blocks lasts.
bool GetWholeMsUnit(const SRAudioFormat& format, std::uint32_t& milliseconds);
// The bytes of that number of blocks.
bool GetBytesPerWholeMsUnit(const SRAudioFormat& format, std::uint32_t& bytes);
// The duration of `bytes` bytes, which must be whole blocks: exact for whole
// units, else truncated to whole milliseconds.
bool GetDurationMs(const SRAudioFormat& format, std::uint32_t bytes, double& milliseconds);
// The bytes of `milliseconds`, which must be whole units.
bool GetByteCountForMs(const SRAudioFormat& format, std::uint32_t milliseconds, std::uint32_t& bytes);

// True when `bytes` is whole blocks; false also when the geometry fails.
bool IsWholeBlocks(const SRAudioFormat& format, std::uint32_t bytes);
// True when `milliseconds` is whole units; false also when the geometry fails.
bool IsWholeMsUnits(const SRAudioFormat& format, std::uint32_t milliseconds);

// Kind, rate (exactly), bits and channels against the format of `code`.
bool EqualsCode(const SRAudioFormat& format, SRAudioFormatCode code);
bool DiffersFromCode(const SRAudioFormat& format, SRAudioFormatCode code);
